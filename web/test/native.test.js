// SPDX-License-Identifier: MIT
// The WebAssembly build is the same library: every request of the corpus
// gives, byte for byte, the picture and the result that the native
// library gives for the same record at 32 bits per pixel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, measure } from '../src/index.js';
import { parseOptions } from '../src/options.js';
import { CORPUS, pattern } from './support/corpus.js';
import { lib, views } from '../src/module.js';
import { nativeHelper, runNative, optionFields } from './support/native.js';

const RC = { RC_SUCCESS: 0, RC_TOO_WIDE: 44, RC_TOO_HIGH: 45, RC_DATA_TOO_LONG: 47, RC_BAD_STRUCTURED_APPEND: 53, RC_BAD_VALUE: 62, RC_BAD_GS1: 70, RC_CONFLICTING_OPTIONS: 71 };
const helper = nativeHelper();
const required = process.env.QX_REQUIRE_NATIVE === '1';
if (helper.reason && required) throw new Error(helper.reason);

function hex(message) {
  const b = typeof message === 'string' ? new TextEncoder().encode(message) : message;
  return b.length ? Buffer.from(b).toString('hex') : '-';
}

// What the package draws, and the record line that asks the native
// library for the same picture (with the library's own clipping and
// alignment of the target rectangle).
function packageSide(c) {
  const r = parseOptions(c.options);
  let width, height, seed, data, code = 'RC_SUCCESS', detail = '';
  if (c.into) {
    ({ width, height, seed } = c.into);
    data = pattern(width, height, seed);
    try { drawInto({ width, height, data }, c.message, c.options); } catch (e) { code = e.code; detail = e.detail; }
  } else {
    seed = 256;
    try {
      const out = draw(c.message, c.options);
      ({ width, height, data } = out);
    } catch (e) {
      code = e.code;
      detail = e.detail;
      width = height = 1;
      data = pattern(1, 1, seed);
    }
  }
  const flags = r.flags | (c.into ? r.alignFlags : 0);
  const rect = c.into ? [r.rectLeft, r.rectTop, r.rectWidth, r.rectHeight] : [0, 0, 0, 0];
  const line = ['draw', width, height, seed, flags, r.symbolNumber, r.moduleSize, r.xResolution,
    r.foreColor >>> 0, r.backColor >>> 0, r.appendPosition, r.appendCount, r.fileId1, r.fileId2,
    ...rect, ...optionFields(r, typeof c.message === 'string'), hex(c.message)].join(' ');
  return { line, bytes: width * height * 4, data, code, detail, width, height, seed };
}

test('the corpus draws the same pixels as the native build', { skip: helper.reason }, () => {
  const sides = CORPUS.map(packageSide);
  const native = runNative(helper.program, sides.map((s) => s.line), sides.map((s) => s.bytes));
  let pictures = 0;
  CORPUS.forEach((c, i) => {
    const s = sides[i], n = native[i];
    assert.equal(s.code, c.fails || 'RC_SUCCESS', `${c.name}: package result`);
    assert.equal(n.rc, RC[s.code], `${c.name}: native result ${n.rc}, package ${s.code}`);
    // The package's error carries the library's own detail text.
    if (c.fails) assert.equal(s.detail, n.detail, `${c.name}: detail text`);
    if (s.code === 'RC_SUCCESS' || c.into) {
      const same = Buffer.compare(Buffer.from(s.data.buffer, s.data.byteOffset, s.data.length), n.pixels) === 0;
      if (!same) {
        const at = s.data.findIndex((v, k) => v !== n.pixels[k]);
        assert.fail(`${c.name}: pixels differ first at byte ${at} (pixel ${at >> 2} of ${s.width}x${s.height})`);
      }
      pictures++;
    }
    if (c.fails && c.into) {
      assert.deepEqual(s.data, pattern(s.width, s.height, s.seed), `${c.name}: a failure draws nothing`);
    }
  });
  assert.ok(pictures > 50, `${pictures} pictures compared`);
});

test('drawInto draws what draw draws, where measure says', () => {
  for (const c of CORPUS.filter((k) => !k.fails && !k.into)) {
    const m = measure(c.message, c.options);
    const { width, height, data } = draw(c.message, c.options);
    assert.deepEqual([m.width, m.height], [width, height], c.name);
    const target = { width: width + 5, height: height + 3, data: new Uint8ClampedArray((width + 5) * (height + 3) * 4) };
    const at = drawInto(target, c.message, { ...c.options, align: 'right', valign: 'bottom' });
    assert.deepEqual(at, { left: 5, top: 3, width, height }, c.name);
    for (let y = 0; y < height; y++) {
      const row = target.data.subarray(((y + 3) * target.width + 5) * 4, ((y + 3) * target.width + 5 + width) * 4);
      assert.deepEqual(row, data.subarray(y * width * 4, (y + 1) * width * 4), `${c.name}: row ${y}`);
    }
  }
});

// The package draws RGBA only; the module's painters for the other depths
// and module widths (some of them only in the WebAssembly build) are held
// to the native ones through the original QX7Write: one small symbol for
// each painter's row shape (one word a row, regions 8 to 18 wide, 2x2
// regions, rows wider than a word), at every depth, at module sizes of 2
// to 16 pixels, on a byte boundary and off it.
test('the module\'s QX7Write paints at every depth what the native one paints', { skip: helper.reason }, () => {
  const messages = ['1234', 'ABC123-4567', '1'.repeat(34), '2'.repeat(58), '3'.repeat(120), 'aA1!'.repeat(60)];
  const WF_COLORS = 0x200;
  const cases = [];
  for (const message of messages) {
    for (const bpp of [1, 4, 8, 16, 24, 32]) {
      for (const moduleSize of [2, 3, 4, 5, 6, 7, 8, 12, 16]) {
        for (const left of [0, 3]) cases.push({ message, bpp, moduleSize, left });
      }
    }
  }
  const lines = [], sizes = [];
  for (const c of cases) {
    // Room for the largest symbol here (64x64 with its quiet zone) and a
    // margin that must stay as it was.
    c.width = c.height = Math.min(68 * c.moduleSize + c.left + 2, 400);
    c.stride = Math.ceil((c.width * c.bpp) / 32) * 4 + 4;
    c.flags = c.bpp >= 16 ? WF_COLORS : 0;
    lines.push(['write', c.width, c.height, c.bpp, c.stride, c.left, 1, c.moduleSize, c.flags, 0x123456, 0xfedcba, hex(c.message)].join(' '));
    sizes.push(c.stride * c.height);
  }
  const native = runNative(helper.program, lines, sizes);
  const bytes = new TextEncoder();
  let drawn = 0;
  cases.forEach((c, i) => {
    const m = bytes.encode(c.message), n = c.stride * c.height;
    const data = lib.malloc(m.length + 1), params = lib.malloc(56), image = lib.malloc(48), pixels = lib.malloc(n);
    try {
      const { u8, i32, i16 } = views();
      u8.set(m, data);
      u8[data + m.length] = 0;
      u8.fill(0, params, params + 56);
      u8.fill(0, image, image + 48);
      u8.fill(0x5a, pixels, pixels + n);
      i32.set([56, 0, c.left, 1, 0, 0, c.flags, data, 0, m.length], params >> 2);
      i16[(params + 44) >> 1] = -1;
      i16[(params + 46) >> 1] = c.moduleSize;
      i32.set([0x123456, 0xfedcba], (params + 48) >> 2);
      i32.set([0, c.width, c.height, c.stride], image >> 2);
      i16[(image + 16) >> 1] = 1;
      i16[(image + 18) >> 1] = c.bpp;
      i32.set([pixels, c.height, 1000, 0, 46], (image + 20) >> 2);
      const rc = lib.QX7Write(image, params);
      const what = `${JSON.stringify(c.message.slice(0, 12))} (${c.message.length} B) at ${c.bpp} bits, ${c.moduleSize}-pixel modules, left ${c.left}`;
      assert.equal(rc, native[i].rc, `${what}: result`);
      const ours = views().u8.subarray(pixels, pixels + n);
      if (Buffer.compare(ours, native[i].pixels) !== 0) {
        const at = ours.findIndex((v, k) => v !== native[i].pixels[k]);
        assert.fail(`${what}: pixels differ first at byte ${at} (row ${Math.floor(at / c.stride)})`);
      }
      if (rc === 0) drawn++;
    } finally {
      views().u8.fill(0, pixels, pixels + n);
      for (const p of [data, params, image, pixels]) lib.free(p);
    }
  });
  assert.ok(drawn > cases.length / 2, `${drawn} of ${cases.length} pictures drawn`);
});
