// SPDX-License-Identifier: MIT
// The WebAssembly build is the same library: every request of the corpus
// gives, byte for byte, the picture and the result that the native
// library gives for the same record at 32 bits per pixel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, measure } from '../src/index.js';
import { parseOptions } from '../src/options.js';
import { CORPUS, pattern } from './support/corpus.js';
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
