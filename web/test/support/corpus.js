// SPDX-License-Identifier: MIT
// Requests drawn by the package and by the native library alike: every
// option, both message kinds, drawInto's rectangles and alignments, and
// failures. into: a picture of width x height filled with the pattern of
// the seed, for drawInto; without it the case goes through draw().

const digits = (n) => Array.from({ length: n }, (_, i) => String((i * 7 + 3) % 10)).join('');
const latin1 = (text) => Uint8Array.from(text, (c) => c.charCodeAt(0));
const bytes = (n, mul = 37) => Uint8Array.from({ length: n }, (_, i) => (i * mul + 11) & 255);

// Messages whose shortest stream is shorter than the look-ahead's (most
// of them a size smaller): mixed runs of capitals, digits, punctuation,
// C40/X12/EDIFACT characters, lower case and bytes above 127.
export const MINIMAL_MESSAGES = [
  ['a word and digits', 'Qxbar7wu'],
  ['text, words and digits', 'HELLO world HELLO world 12345'],
  ['bytes, lower case, digits', latin1('\xe9n--hlgwau289')],
  ['a byte before C40', latin1('*\xe9UU486357')],
  ['X12 with CR', 'YMR\r  >>.'],
  ['punctuation, digits, lower case, bytes', latin1('/:/--.179641735ftfu\xfc\xfc \xfc LAIGJ.-:.')],
  ['X12, lower case, CR', '>*TC*\r* **>>va>*  o\r\r*>\r*'],
  ['EDIFACT and C40 runs', '*> \r>*18872DMW.-:/JVGJ-.--/grwcmndac'],
  ['capitals, digits, bytes', latin1('OAPWQ>YSVMN853477kc  \xe9\xe9\xfc')],
];

// GS1 element strings: the bracketed form, what a reader hands back as
// bytes (FNC1 separators as GS), as its human-readable text.
export const PHARMA = '(01)09506000134352(17)261231(10)ABC123(21)XYZ987';
export const PHARMA_READ = '01095060001343521726123110ABC123\x1d21XYZ987';

export const CORPUS = [
  { name: 'defaults', message: 'Qxbar7wu' },
  // zxing-cpp reports no symbol when the content is empty: checked by size only.
  { name: 'empty message', message: '', options: { allowEmpty: true }, unread: true },
  { name: 'utf-8 text', message: 'Grüße, 東京 €5' },
  { name: 'bytes with zeros', message: Uint8Array.of(0, 1, 0, 255, 0x80, 0) },
  { name: 'binary 300', message: bytes(300) },
  { name: '144x144 digits', message: digits(3100), options: { moduleSize: 2 } },
  { name: '144x144 bytes', message: bytes(1500, 101), options: { moduleSize: 2 } },
  ...Array.from({ length: 30 }, (_, i) => ({ name: `size number ${i + 1}`, message: 'A1', options: { size: i + 1, moduleSize: 3 } })),
  { name: 'size by name 8x32', message: 'ABCDEF', options: { size: '8x32' } },
  { name: 'rectangular auto', message: 'ABCDEF', options: { rectangular: true } },
  { name: 'base256', message: 'ABCDEF', options: { base256: true } },
  { name: 'structured append', message: 'part two', options: { structuredAppend: { position: 2, count: 3, fileId: [17, 254] } } },
  { name: 'colours', message: 'colour', options: { color: '#1a2b3c', background: '#f0e0d0' } },
  { name: 'colours with alpha', message: 'alpha', options: { color: '#10203080', background: '#fff4' } },
  { name: 'transparent', message: 'clear', options: { transparent: true, color: '#c00' } },
  { name: 'module 1 px', message: 'small', options: { moduleSize: 1 } },
  { name: 'module 7 px', message: 'big', options: { moduleSize: 7 } },
  { name: 'module 0.5 mm at 300 dpi', message: 'mm', options: { moduleSize: 0.5, unit: 'mm', dpi: 300 } },
  { name: 'module 15 mils at 300 dpi', message: 'mils', options: { moduleSize: 15, unit: 'mils', dpi: 300 } },
  { name: 'module 10 mils at 203 dpi', message: 'mils', options: { moduleSize: 10, unit: 'mils', dpi: 203 } },
  // The same size twice, then a smaller and a larger one: the width of the
  // last symbol is guessed right, too wide and too narrow.
  { name: 'same size once', message: 'ABCDEF', options: { moduleSize: 3 } },
  { name: 'same size again', message: 'ABCDEG', options: { moduleSize: 3, color: '#123456' } },
  { name: 'smaller after', message: 'AB', options: { moduleSize: 3 } },
  { name: 'larger after', message: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', options: { moduleSize: 3 } },
  ...[0, 1, 5, 16].flatMap((quietZone) => [0, 90, 180, 270].map((rotate) => ({
    name: `quiet zone ${quietZone}, turned ${rotate}`, message: 'TURN 16x48', options: { quietZone, rotate, size: '16x48', moduleSize: 2 },
  }))),
  { name: 'DMRE by name', message: 'DMRE 8x48', options: { size: '8x48', moduleSize: 2 } },
  { name: 'DMRE turned', message: 'DMRE 26x40 turned', options: { size: '26x40', rotate: 270, moduleSize: 2 } },
  { name: 'size set with DMRE', message: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', options: { sizes: 'rectangular-dmre', moduleSize: 2 } },
  { name: 'size set all', message: 'ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789', options: { sizes: 'all', moduleSize: 2 } },
  { name: 'ECI 3 on bytes', message: Uint8Array.of(0x63, 0x61, 0x66, 0xe9), options: { eci: 3 } },
  { name: 'UTF-8 marked off', message: 'Grüße', options: { utf8Eci: false } },
  { name: 'reader programming', message: 'PROGRAM', options: { readerInit: true } },
  { name: 'macro 05', message: '[)>\x1e05\x1dMACRO-05\x1e\x04' },
  { name: 'macro 06 off', message: '[)>\x1e06\x1dMACRO-06\x1e\x04', options: { macro: false } },
  // The default encodation is the shortest; the look-ahead on request.
  ...MINIMAL_MESSAGES.flatMap(([name, message]) => [
    { name: `minimal: ${name}`, message, options: { moduleSize: 2 } },
    { name: `original: ${name}`, message, options: { moduleSize: 2, encodation: 'original' } },
  ]),
  { name: 'minimal in a fixed size, turned', message: MINIMAL_MESSAGES[7][1], options: { size: '22x22', encodation: 'minimal', rotate: 90, moduleSize: 2 } },
  { name: 'minimal with structured append and ECI', message: latin1('\xe9n--hlgwau289'), options: { eci: 3, structuredAppend: { position: 1, count: 2, fileId: [9, 9] }, moduleSize: 2 } },
  { name: 'minimal DMRE', message: '>*TC*\r* **>>va>*  o\r\r*>\r*', options: { sizes: 'rectangular-dmre', moduleSize: 2 } },
  { name: 'original too long for a size minimal fits', message: MINIMAL_MESSAGES[7][1], options: { size: '22x22', encodation: 'original' }, fails: 'RC_DATA_TOO_LONG' },
  // reads: the bytes a reader hands back, when they are not the message's.
  { name: 'GS1 bracketed', message: PHARMA, options: { gs1: true, moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 square brackets', message: PHARMA.replace(/\((\d+)\)/g, '[$1]'), options: { gs1: true, moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 raw', message: PHARMA_READ, options: { gs1: 'raw', moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 raw bytes', message: new TextEncoder().encode(PHARMA_READ), options: { gs1: 'raw', moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 with GS separators', message: PHARMA, options: { gs1: true, gs1Separator: 'gs', moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 unchecked', message: '(01)09506000134353(10)AB', options: { gs1: true, gs1Check: false, moduleSize: 2 }, reads: '010950600013435310AB' },
  { name: 'GS1 original encodation', message: PHARMA, options: { gs1: true, encodation: 'original', moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 DMRE turned', message: PHARMA, options: { gs1: true, sizes: 'rectangular-dmre', rotate: 90, moduleSize: 2 }, reads: PHARMA_READ },
  { name: 'GS1 structured append', message: '(00)095060001343528006', options: { gs1: true, structuredAppend: { position: 1, count: 2, fileId: [3, 4] }, moduleSize: 2 }, reads: '00095060001343528006' },
  { name: 'GS1 Digital Link', message: 'https://id.gs1.org/01/09506000134352/10/ABC123', options: { gs1: true, moduleSize: 2 } },
  { name: 'GS1 check digit', message: '(01)09506000134353', options: { gs1: true }, fails: 'RC_BAD_GS1' },
  { name: 'GS1 unknown AI', message: '(99X)1', options: { gs1: true }, fails: 'RC_BAD_GS1' },
  { name: 'GS1 raw too long for 10x10', message: '0109506000134352', options: { gs1: 'raw', size: '10x10' }, fails: 'RC_DATA_TOO_LONG' },
  { name: 'GS1 with ECI', message: PHARMA, options: { gs1: true, eci: 3 }, fails: 'RC_CONFLICTING_OPTIONS' },
  { name: 'reader programming with structured append', message: 'x', options: { readerInit: true, structuredAppend: { position: 1, count: 2, fileId: [1, 1] } }, fails: 'RC_CONFLICTING_OPTIONS' },
  { name: 'too long', message: digits(3200), fails: 'RC_DATA_TOO_LONG' },
  { name: 'too long for 10x10', message: 'ABCDEFGHIJKLMNOP', options: { size: '10x10' }, fails: 'RC_DATA_TOO_LONG' },
  { name: 'bad structured append', message: 'x', options: { structuredAppend: { position: 3, count: 2, fileId: [1, 1] } }, fails: 'RC_BAD_STRUCTURED_APPEND' },
  { name: 'structured append out of byte range', message: 'x', options: { structuredAppend: { position: 1, count: 258, fileId: [1, 1] } }, fails: 'RC_BAD_STRUCTURED_APPEND' },

  { name: 'into whole picture', message: 'into', into: { width: 80, height: 70, seed: 1 } },
  { name: 'into symbol-wide picture', message: 'into', into: { width: 64, height: 90, seed: 2 } },
  ...['left', 'center', 'right'].flatMap((align) => ['top', 'middle', 'bottom'].map((valign) => ({
    name: `into rect ${valign} ${align}`, message: 'ABCDEF',
    options: { align, valign, moduleSize: 2, rect: { left: 7, top: 5, width: 51, height: 43 } }, into: { width: 70, height: 60, seed: 3 },
  }))),
  { name: 'into transparent', message: 'see through', options: { transparent: true, color: '#204080' }, into: { width: 100, height: 100, seed: 4 } },
  { name: 'into rect past the edges', message: 'clip', options: { align: 'right', valign: 'bottom', moduleSize: 2, rect: { left: 20, top: 10, width: 500, height: 0 } }, into: { width: 70, height: 60, seed: 5 } },
  { name: 'into rect left outside', message: 'x', options: { rect: { left: 70 } }, into: { width: 70, height: 60, seed: 6 }, fails: 'RC_TOO_WIDE' },
  { name: 'into rect left negative', message: 'x', options: { rect: { left: -1 } }, into: { width: 70, height: 60, seed: 6 }, fails: 'RC_BAD_VALUE' },
  { name: 'into turned, no quiet zone, centred', message: 'TURNED', options: { rotate: 90, quietZone: 0, align: 'center', valign: 'middle', rect: { left: 3, top: 4, width: 60, height: 50 } }, into: { width: 70, height: 60, seed: 10 } },
  { name: 'into wide quiet zone too wide', message: 'WIDE', options: { quietZone: 16 }, into: { width: 70, height: 60, seed: 11 }, fails: 'RC_TOO_WIDE' },
  { name: 'into rect top outside', message: 'x', options: { rect: { top: 60 } }, into: { width: 70, height: 60, seed: 6 }, fails: 'RC_TOO_HIGH' },
  { name: 'into rect too narrow', message: 'ABCDEF', options: { moduleSize: 2, rect: { width: 30 } }, into: { width: 70, height: 60, seed: 7 }, fails: 'RC_TOO_WIDE' },
  { name: 'into rect too low', message: 'ABCDEF', options: { moduleSize: 2, rect: { height: 20 } }, into: { width: 70, height: 60, seed: 7 }, fails: 'RC_TOO_HIGH' },
  { name: 'into outside and bad append', message: 'x', options: { rect: { left: 99 }, structuredAppend: { position: 0, count: 2, fileId: [1, 1] } }, into: { width: 70, height: 60, seed: 8 }, fails: 'RC_BAD_STRUCTURED_APPEND' },
  { name: 'into minimal', message: MINIMAL_MESSAGES[6][1], options: { align: 'center', rect: { left: 3, top: 2 } }, into: { width: 120, height: 110, seed: 12 } },
  { name: 'into original', message: MINIMAL_MESSAGES[6][1], options: { encodation: 'original', align: 'center', rect: { left: 3, top: 2 } }, into: { width: 120, height: 110, seed: 12 } },
  { name: 'into GS1', message: PHARMA, options: { gs1: true, moduleSize: 2, align: 'right', valign: 'bottom' }, into: { width: 80, height: 70, seed: 13 }, reads: PHARMA_READ },
  { name: 'into GS1 month 13', message: '(01)09506000134352(17)261331', options: { gs1: true }, into: { width: 80, height: 70, seed: 14 }, fails: 'RC_BAD_GS1' },
  { name: 'into too long', message: digits(3200), into: { width: 400, height: 400, seed: 9 }, fails: 'RC_DATA_TOO_LONG' },
];

// The picture drawInto starts from; seed 256: all zero, as draw() starts.
export function pattern(width, height, seed) {
  const data = new Uint8ClampedArray(width * height * 4);
  if (seed < 256) for (let k = 0; k < data.length; k++) data[k] = (k * 31 + seed) & 255;
  return data;
}
