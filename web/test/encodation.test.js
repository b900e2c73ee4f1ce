// SPDX-License-Identifier: MIT
// encodation: the shortest codeword stream by default, the look-ahead of
// the C API's original functions on request. Both read back on every
// surface, and the shortest never takes more codewords or a larger size.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, drawToCanvas, measure, matrix, toSVG, toPNG, DEFAULTS } from '../src/index.js';
import { CORPUS, MINIMAL_MESSAGES } from './support/corpus.js';
import { readsBack } from './support/reader.js';
import { onWhite } from './support/pictures.js';

const SIZE_CHOICES = [{}, { rectangular: true }, { sizes: 'all' }, { size: '26x26' }, { size: '16x48', rotate: 90 }];
const ORIGINAL = { encodation: 'original' };

test('the shortest stream is the default and never longer than the look-ahead\'s', () => {
  assert.equal(DEFAULTS.encodation, 'minimal');
  let smaller = 0, shorter = 0;
  for (const [name, message] of MINIMAL_MESSAGES) {
    for (const options of SIZE_CHOICES) {
      const what = `${name} ${JSON.stringify(options)}`;
      const min = measure(message, options);
      assert.deepEqual(measure(message, { ...options, encodation: 'minimal' }), min, `${what}: minimal is the default`);
      const orig = measure(message, { ...options, ...ORIGINAL });
      assert.ok(min.usedCodewords <= orig.usedCodewords, `${what}: ${min.usedCodewords} codewords, look-ahead ${orig.usedCodewords}`);
      assert.ok(min.dataCodewords <= orig.dataCodewords, `${what}: ${min.size}, look-ahead ${orig.size}`);
      if (min.usedCodewords < orig.usedCodewords) shorter++;
      if (min.dataCodewords < orig.dataCodewords) smaller++;
    }
  }
  // The table is made of messages the look-ahead writes longer.
  assert.ok(shorter >= MINIMAL_MESSAGES.length * 4, `${shorter} streams shorter`);
  assert.ok(smaller >= MINIMAL_MESSAGES.length, `${smaller} symbols smaller`);
  // And on the whole corpus, whatever its options.
  for (const c of CORPUS.filter((k) => !k.fails && !k.into && !(k.options && k.options.encodation))) {
    const min = measure(c.message, c.options), orig = measure(c.message, { ...c.options, ...ORIGINAL });
    assert.ok(min.usedCodewords <= orig.usedCodewords && min.dataCodewords <= orig.dataCodewords,
      `${c.name}: ${min.usedCodewords} in ${min.size}, look-ahead ${orig.usedCodewords} in ${orig.size}`);
  }
});

test('both encodations read back from draw, drawInto, toPNG, toSVG\'s modules and drawToCanvas', async () => {
  const shimmed = typeof globalThis.ImageData === 'undefined';
  if (shimmed) globalThis.ImageData = class { constructor(data, width, height) { Object.assign(this, { data, width, height }); } };
  try {
    for (const [name, message] of MINIMAL_MESSAGES) {
      for (const encodation of ['minimal', 'original']) {
        const what = `${name} (${encodation})`;
        const options = { encodation, moduleSize: 2 };
        const m = measure(message, options);
        const found = await readsBack(draw(message, options), message, `draw ${what}`);
        assert.equal(JSON.parse(found.extra).Version, m.size, `${what}: size`);
        const target = { width: m.width + 9, height: m.height + 9, data: new Uint8ClampedArray((m.width + 9) * (m.height + 9) * 4).fill(255) };
        drawInto(target, message, { ...options, align: 'right', valign: 'bottom' });
        await readsBack(target, message, `drawInto ${what}`);
        await readsBack(toPNG(message, options), message, `toPNG ${what}`);
        // The SVG and the matrix are the drawn symbol's modules.
        const mx = matrix(message, options);
        assert.deepEqual([mx.rows, mx.columns, mx.usedCodewords], [m.rows, m.columns, m.usedCodewords], `matrix ${what}`);
        const svg = toSVG(message, options);
        assert.match(svg, new RegExp(`viewBox="0 0 ${m.columns + 4} ${m.rows + 4}"`), `toSVG ${what}`);
        let put;
        const canvas = { width: 0, height: 0, getContext: () => ({ putImageData: (d) => { put = d; } }) };
        drawToCanvas(canvas, message, options);
        await readsBack(onWhite(put), message, `drawToCanvas ${what}`);
      }
    }
  } finally {
    if (shimmed) delete globalThis.ImageData;
  }
});

test('encodation takes only its two names', () => {
  for (const bad of ['Minimal', 'fast', 1, true, null]) {
    assert.throws(() => measure('x', { encodation: bad }), { code: 'ERR_QX_OPTION', message: /encodation must be 'minimal' or 'original'/ }, String(bad));
  }
  assert.throws(() => measure('x', { encoding: 'minimal' }), { message: /did you mean "encodation"\?/ });
});
