// SPDX-License-Identifier: MIT
// zxing-wasm's reader (zxing-cpp as WebAssembly), used as a black box:
// its module is read from node_modules, never fetched.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import assert from 'node:assert/strict';
import { prepareZXingModule, readBarcodes } from 'zxing-wasm/reader';

const require = createRequire(import.meta.url);
const wasmPath = require.resolve('zxing-wasm/reader').replace(/dist[\\/].*$/, 'dist/reader/zxing_reader.wasm');
prepareZXingModule({ overrides: { wasmBinary: readFileSync(wasmPath).buffer }, fireImmediately: true });

const OPTIONS = { formats: ['DataMatrix'], tryHarder: true, tryInvert: false, maxNumberOfSymbols: 4, textMode: 'Plain' };

// All Data Matrix symbols found in an RGBA picture or an image file.
export async function read(input) {
  const results = await readBarcodes(input, OPTIONS);
  return results.filter((r) => r.isValid);
}

// The one symbol in the picture as a GS1 reader shows it: the
// human-readable text (the bracketed form) and the symbology identifier.
export async function readHri(input, what = '') {
  const found = (await readBarcodes(input, { ...OPTIONS, textMode: 'HRI' })).filter((r) => r.isValid);
  assert.equal(found.length, 1, `${what}: one symbol expected, found ${found.length}`);
  return found[0];
}

const encoder = new TextEncoder();

// The picture holds exactly one symbol, whose bytes are the message.
export async function readsBack(input, message, what = '') {
  const found = await read(input);
  assert.equal(found.length, 1, `${what}: one symbol expected, found ${found.length}`);
  const expected = typeof message === 'string' ? encoder.encode(message) : message;
  assert.deepEqual(Buffer.from(found[0].bytes), Buffer.from(expected), `${what}: bytes read back`);
  return found[0];
}
