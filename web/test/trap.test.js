// SPDX-License-Identifier: MIT
// Should the module ever trap, its memory is not trusted again: the call
// reports ERR_QX_TRAPPED and a fresh instance serves every later call.
// The trap is forced by pointing the region outside the module's memory.
// (A file of its own: it replaces the module's instance.)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, toSVG, Qxbar7wuError } from '../src/index.js';
import { lib, region } from '../src/module.js';
import { readsBack } from './support/reader.js';

test('a trap starts the module afresh', async () => {
  const before = lib;
  draw('WARM UP', { moduleSize: 2 });
  region.base = 0x7ffffff0;
  region.message = region.base + 112;
  region.pixels = region.message + 4096;
  assert.throws(() => draw('x', { allowEmpty: true }), (e) => {
    assert.ok(e instanceof Qxbar7wuError);
    assert.equal(e.code, 'ERR_QX_TRAPPED');
    return true;
  });
  assert.notEqual(lib, before, 'a new instance');
  for (const message of ['AFTER', 'THE TRAP']) await readsBack(draw(message), message, message);
  assert.match(toSVG('SVG'), /^<svg /);
});
