// SPDX-License-Identifier: MIT
// PNG files of a symbol from the library's module matrix: a two-colour
// palette (alpha in tRNS), rows that repeat a row above sent as "up"
// rows of zeros, and a small deflate of its own (fixed codes, runs as
// matches one byte back), the same synchronous code in Node and browsers.

const CRC = new Int32Array(256);
for (let n = 0; n < 256; n++) {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  CRC[n] = c;
}

function crc32(bytes, from, to) {
  let c = -1;
  for (let i = from; i < to; i++) c = CRC[(c ^ bytes[i]) & 255] ^ (c >>> 8);
  return (c ^ -1) >>> 0;
}

function adler32(bytes) {
  let a = 1, b = 0;
  for (let i = 0; i < bytes.length;) {
    const end = Math.min(i + 5552, bytes.length);
    for (; i < end; i++) { a += bytes[i]; b += a; }
    a %= 65521;
    b %= 65521;
  }
  return ((b << 16) | a) >>> 0;
}

// Bits out, least significant first, as deflate packs them.
class BitWriter {
  constructor(capacity) {
    this.out = new Uint8Array(capacity);
    this.at = 0;
    this.bits = 0;
    this.count = 0;
  }
  put(value, n) {
    this.bits |= value << this.count;
    this.count += n;
    while (this.count >= 8) {
      if (this.at === this.out.length) {
        const more = new Uint8Array(this.out.length * 2);
        more.set(this.out);
        this.out = more;
      }
      this.out[this.at++] = this.bits & 255;
      this.bits >>>= 8;
      this.count -= 8;
    }
  }
  // A Huffman code, sent most significant bit first.
  code(value, n) {
    let r = 0;
    for (let k = 0; k < n; k++) r |= ((value >> k) & 1) << (n - 1 - k);
    this.put(r, n);
  }
  end() {
    if (this.count > 0) this.put(0, 8 - this.count);
    return this.out.subarray(0, this.at);
  }
}

function literal(w, v) {
  if (v < 144) w.code(0x30 + v, 8);
  else w.code(0x190 + v - 144, 9);
}

const LENGTH_BASE = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258];
const LENGTH_EXTRA = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0];

// A match of `length` (3 to 258) bytes one byte back.
function match(w, length) {
  let k = LENGTH_BASE.length - 1;
  while (LENGTH_BASE[k] > length) k--;
  const symbol = 257 + k;
  if (symbol < 280) w.code(symbol - 256, 7);
  else w.code(0xc0 + symbol - 280, 8);
  if (LENGTH_EXTRA[k]) w.put(length - LENGTH_BASE[k], LENGTH_EXTRA[k]);
  w.code(0, 5);  // distance 1
}

// zlib stream of bytes: one final block with the fixed codes.
export function deflate(bytes) {
  const w = new BitWriter(64 + (bytes.length >> 2));
  w.put(0x78, 8);
  w.put(0x01, 8);
  w.put(1, 1);   // final
  w.put(1, 2);   // fixed codes
  let i = 0;
  while (i < bytes.length) {
    const v = bytes[i];
    literal(w, v);
    i++;
    let run = 0;
    while (i + run < bytes.length && bytes[i + run] === v) run++;
    while (run >= 3) {
      const n = Math.min(run, 258);
      if (run - n > 0 && run - n < 3 && n === 258) {
        // Leave at least three for the next match.
        match(w, 255);
        run -= 255;
        i += 255;
        continue;
      }
      match(w, n);
      run -= n;
      i += n;
    }
    for (; run > 0; run--, i++) literal(w, v);
  }
  w.code(0, 7);  // end of block
  const body = w.end();
  const out = new Uint8Array(body.length + 4);
  out.set(body);
  new DataView(out.buffer).setUint32(body.length, adler32(bytes));
  return out;
}

function chunk(parts, type, data) {
  const c = new Uint8Array(12 + data.length);
  const view = new DataView(c.buffer);
  view.setUint32(0, data.length);
  for (let k = 0; k < 4; k++) c[4 + k] = type.charCodeAt(k);
  c.set(data, 8);
  view.setUint32(8 + data.length, crc32(c, 4, 8 + data.length));
  parts.push(c);
}

// modules: one byte a module at offset (1 dark), info: the library's
// SymbolInfo of it (rows, columns, quiet zone, module pixels); request:
// the parsed options (colours, transparency). One bit a pixel, most
// significant first, 1 dark; each module row's pixel row is built once and
// its repeats sent as "up" rows of zeros.
export function pngFromModules(modules, offset, info, request) {
  const q = info.quietZone, mw = info.moduleWidth, mh = info.moduleHeight;
  const w = (info.columns + 2 * q) * mw, h = (info.rows + 2 * q) * mh;
  const rowBytes = Math.ceil(w / 8);
  const raw = new Uint8Array((rowBytes + 1) * h);
  const line = new Uint8Array(rowBytes);
  let at = 0;
  const upRows = (n) => { for (let k = 0; k < n; k++, at += rowBytes + 1) raw[at] = 2; };
  // The quiet zone's rows: all light (zeros), after the first all "up".
  if (q > 0) {
    at += rowBytes + 1;
    upRows(q * mh - 1);
  }
  for (let r = 0; r < info.rows; r++) {
    line.fill(0);
    const row = offset + r * info.columns;
    for (let c = 0; c < info.columns; c++) {
      if (!modules[row + c]) continue;
      for (let x = (q + c) * mw, end = x + mw; x < end; x++) line[x >> 3] |= 0x80 >> (x & 7);
    }
    raw.set(line, at + 1);
    at += rowBytes + 1;
    upRows(mh - 1);
  }
  if (q > 0) {
    at += rowBytes + 1;   // light again: a row of zeros, filter none
    upRows(q * mh - 1);
  }
  const light = request.transparent ? { r: 0, g: 0, b: 0, a: 0 } : request.back, dark = request.fore;
  const parts = [Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a)];
  const header = new Uint8Array(13);
  const hv = new DataView(header.buffer);
  hv.setUint32(0, w);
  hv.setUint32(4, h);
  header.set([1, 3, 0, 0, 0], 8);   // 1 bit, palette
  chunk(parts, 'IHDR', header);
  chunk(parts, 'PLTE', Uint8Array.of(light.r, light.g, light.b, dark.r, dark.g, dark.b));
  if (light.a !== 255 || dark.a !== 255) chunk(parts, 'tRNS', Uint8Array.of(light.a, dark.a));
  chunk(parts, 'IDAT', deflate(raw));
  chunk(parts, 'IEND', new Uint8Array(0));
  const png = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
  let to = 0;
  for (const p of parts) { png.set(p, to); to += p.length; }
  return png;
}

export function base64(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
  return btoa(text);
}
