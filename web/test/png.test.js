// SPDX-License-Identifier: MIT
// toPNG and toDataURL: the file, decoded here with node:zlib, has the
// very pixels draw() gives, and the reader reads the file itself.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { inflateSync } from 'node:zlib';
import { draw, toPNG, toDataURL } from '../src/index.js';
import { readsBack } from './support/reader.js';

// RGBA pixels of a one-bit palette PNG (filters none and up), checking
// every chunk's CRC on the way.
function decode(png) {
  const bytes = Buffer.from(png);
  assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8, width = 0, height = 0, palette = null, alpha = [255, 255];
  const idat = [];
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (b) => { let c = 0xffffffff; for (const v of b) c = crcTable[(c ^ v) & 255] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  for (;;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    assert.equal(bytes.readUInt32BE(at + 8 + length), crc(bytes.subarray(at + 4, at + 8 + length)), `${type} CRC`);
    at += 12 + length;
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      assert.deepEqual([...data.subarray(8)], [1, 3, 0, 0, 0]);
    } else if (type === 'PLTE') palette = [...data];
    else if (type === 'tRNS') alpha = [...data];
    else if (type === 'IDAT') idat.push(data);
    else if (type === 'IEND') break;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const rowBytes = Math.ceil(width / 8);
  assert.equal(raw.length, (rowBytes + 1) * height);
  const out = new Uint8ClampedArray(width * height * 4);
  let previous = new Uint8Array(rowBytes);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (rowBytes + 1)];
    const row = Uint8Array.from(raw.subarray(y * (rowBytes + 1) + 1, (y + 1) * (rowBytes + 1)));
    assert.ok(filter === 0 || filter === 2, `filter ${filter}`);
    if (filter === 2) for (let k = 0; k < rowBytes; k++) row[k] = (row[k] + previous[k]) & 255;
    for (let x = 0; x < width; x++) {
      const i = (row[x >> 3] >> (7 - (x & 7))) & 1;
      out.set([palette[3 * i], palette[3 * i + 1], palette[3 * i + 2], alpha[i]], (y * width + x) * 4);
    }
    previous = row;
  }
  return { width, height, data: out };
}

const CASES = [
  ['defaults', 'PNG 1', {}],
  ['odd width', 'PNG 2', { moduleSize: 3 }],
  ['colours with alpha', 'PNG 3', { color: '#1a2b3c', background: '#f0e0d080' }],
  ['transparent', 'PNG 4', { transparent: true, color: '#c00' }],
  ['rectangular in mm', 'PNG rectangular', { rectangular: true, moduleSize: 0.5, unit: 'mm', dpi: 300 }],
  ['144x144', 'Q'.repeat(1800) + 'x'.repeat(300), { moduleSize: 2 }],
  ['turned, wide quiet zone', 'PNG turned', { rotate: 90, quietZone: 6, size: '12x36', moduleSize: 3 }],
  ['upside down, one module of quiet zone', 'PNG 180', { rotate: 180, quietZone: 1 }],
  ['no quiet zone', 'PNG bare', { quietZone: 0, rotate: 270 }, 'unread'],
];

test('toPNG holds the pixels draw() gives', () => {
  for (const [name, message, options] of CASES) {
    const png = toPNG(message, options);
    assert.ok(png instanceof Uint8Array);
    const picture = decode(png);
    const drawn = draw(message, options);
    assert.deepEqual([picture.width, picture.height], [drawn.width, drawn.height], name);
    assert.ok(Buffer.from(picture.data.buffer).equals(Buffer.from(drawn.data.buffer)), `${name}: pixels differ`);
    // Repeated rows and runs compress: below the raw bit rows.
    assert.ok(png.length < (Math.ceil(drawn.width / 8) + 1) * drawn.height, `${name}: ${png.length} bytes`);
  }
});

test('PNG files and data URLs read back', async () => {
  // Without a quiet zone the file alone is not found: pictures of it are read on a margin elsewhere.
  for (const [name, message, options] of CASES.filter((c) => !c[2].transparent && !c[3])) {
    await readsBack(toPNG(message, options), message, name);
  }
  const url = toDataURL('data url', { moduleSize: 3 });
  assert.match(url, /^data:image\/png;base64,[A-Za-z0-9+/]+=*$/);
  const bytes = Buffer.from(url.slice(url.indexOf(',') + 1), 'base64');
  assert.ok(bytes.equals(Buffer.from(toPNG('data url', { moduleSize: 3 }))));
  await readsBack(new Uint8Array(bytes), 'data url', 'data URL');
});
