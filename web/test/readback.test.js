// SPDX-License-Identifier: MIT
// Every picture of the corpus, drawn or drawn into, read back exactly by
// an independent reader (zxing-wasm), as it shows over white.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, measure, toSVG, toPNG } from '../src/index.js';
import { CORPUS } from './support/corpus.js';
import { readsBack } from './support/reader.js';
import { overWhite, onWhite } from './support/pictures.js';

const successes = CORPUS.filter((c) => !c.fails && !c.unread);

test('every drawn picture reads back', async () => {
  for (const c of successes.filter((k) => !k.into)) {
    const found = await readsBack(onWhite(overWhite(draw(c.message, c.options))), c.reads ?? c.message, c.name);
    const m = measure(c.message, c.options);
    assert.equal(JSON.parse(found.extra).Version, m.size, `${c.name}: size`);
  }
});

test('every picture drawn into reads back', async () => {
  for (const c of successes.filter((k) => k.into)) {
    const { width, height } = c.into;
    const target = { width, height, data: new Uint8ClampedArray(width * height * 4).fill(255) };
    drawInto(target, c.message, c.options);
    await readsBack(target, c.reads ?? c.message, c.name);
  }
});

test('an empty message is refused unless allowed, and then the smallest square symbol', () => {
  for (const call of [draw, measure, toSVG, toPNG]) {
    for (const empty of ['', new Uint8Array(0)]) {
      assert.throws(() => call(empty), { name: 'Qxbar7wuError', code: 'ERR_QX_EMPTY' }, call.name);
    }
  }
  assert.throws(() => drawInto({ width: 40, height: 40, data: new Uint8ClampedArray(6400) }, ''), { code: 'ERR_QX_EMPTY' });
  const m = measure('', { allowEmpty: true });
  assert.deepEqual([m.rows, m.columns], [10, 10]);
});

test('structured append: the reader sees the position, count and file id', async () => {
  const found = await readsBack(draw('part two', { structuredAppend: { position: 2, count: 3, fileId: [17, 254] } }), 'part two');
  assert.equal(found.sequenceIndex, 1);
  assert.equal(found.sequenceSize, 3);
  assert.equal(found.sequenceId, String(17 * 256 + 254));
});

test('a 144x144 symbol with its uneven blocks reads back', async () => {
  const message = 'Q'.repeat(1800) + 'x'.repeat(300);
  const m = measure(message, { moduleSize: 2 });
  assert.deepEqual([m.rows, m.columns], [144, 144]);
  await readsBack(draw(message, { moduleSize: 2 }), message, '144x144');
});

test('what the reader sees of ECI, UTF-8 marking, reader programming and macros', async () => {
  const cases = [
    // message, options, hasECI, readerInit
    ['Grüße', {}, true, false],
    ['Grüße', { utf8Eci: false }, false, false],
    ['plain ASCII', {}, false, false],
    [Uint8Array.of(0x63, 0x61, 0x66, 0xe9), { eci: 3 }, true, false],
    ['PROGRAM', { readerInit: true }, false, true],
    ['[)>\x1e05\x1dMACRO\x1e\x04', {}, false, false],
    ['DMRE', { size: '8x64', rotate: 180, quietZone: 1 }, false, false],
  ];
  for (const [message, options, hasECI, readerInit] of cases) {
    const what = `${JSON.stringify(typeof message === 'string' ? message : [...message])} ${JSON.stringify(options)}`;
    const found = await readsBack(onWhite(draw(message, options)), message, what);
    assert.equal(found.hasECI, hasECI, `${what}: ECI`);
    assert.equal(found.readerInit, readerInit, `${what}: reader programming`);
    if (options.size) assert.equal(JSON.parse(found.extra).Version, options.size, `${what}: size`);
  }
  // A macro takes one codeword for its header and trailer; without it they are data.
  const macro = '[)>\x1e06\x1dMACRO\x1e\x04';
  assert.ok(measure(macro).usedCodewords < measure(macro, { macro: false }).usedCodewords);
});
