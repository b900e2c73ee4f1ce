// SPDX-License-Identifier: MIT
// matrix() is the library's module matrix: module for module what draw()
// paints, for every size and rotation, with the size and codeword counts
// the library settled.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, matrix, measure, symbolSizes } from '../src/index.js';
import { pixel } from './support/pictures.js';

test('the matrix equals the drawn picture for every size and rotation', () => {
  for (const size of symbolSizes()) {
    for (const rotate of [0, 90, 180, 270]) {
      const options = { size: size.name, rotate, moduleSize: 2, quietZone: rotate / 90 };
      const what = `${size.name} turned ${rotate}`;
      const m = matrix('M1', options);
      const turned = rotate === 90 || rotate === 270;
      assert.deepEqual([m.rows, m.columns], turned ? [size.columns, size.rows] : [size.rows, size.columns], what);
      assert.equal(m.size, size.name, what);
      assert.equal(m.dataCodewords, size.dataCodewords, what);
      assert.equal(m.quietZone, rotate / 90, what);
      assert.ok(m.usedCodewords >= 2 && m.usedCodewords <= m.dataCodewords, what);
      const picture = draw('M1', options);
      const q = m.quietZone;
      assert.deepEqual([picture.width, picture.height], [(m.columns + 2 * q) * 2, (m.rows + 2 * q) * 2], what);
      for (let y = 0; y < m.rows + 2 * q; y++) {
        for (let x = 0; x < m.columns + 2 * q; x++) {
          const inside = y >= q && x >= q && y < m.rows + q && x < m.columns + q;
          const dark = inside && m.modules[(y - q) * m.columns + (x - q)] === 1;
          // Both pixels of the module's first row, both of its last.
          for (const [dx, dy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
            assert.equal(pixel(picture, 2 * x + dx, 2 * y + dy)[0] === 0, dark, `${what}: module ${x},${y}`);
          }
        }
      }
    }
  }
});

test('matrix and measure report the same symbol: "37 of 44 codewords"', () => {
  const cases = [['ABCDEF', {}], ['9'.repeat(60), { rectangular: true }], ['Grüße €', { size: '26x26', rotate: 180 }]];
  for (const [message, options] of cases) {
    const m = matrix(message, options), s = measure(message, options);
    for (const key of ['rows', 'columns', 'size', 'dataCodewords', 'usedCodewords', 'eccCodewords', 'quietZone', 'moduleSize']) {
      assert.equal(m[key], s[key], `${key} of ${JSON.stringify(options)}`);
    }
    assert.ok(m.modules instanceof Uint8Array && m.modules.every((v) => v === 0 || v === 1));
  }
});
