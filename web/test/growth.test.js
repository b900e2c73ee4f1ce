// SPDX-License-Identifier: MIT
// The shared region grows when a call needs more pixels than it holds,
// after the message is already in place: the message must move with it.
// (A file of its own: the region's history is this file's alone.)
import { test } from 'node:test';
import { draw, measure } from '../src/index.js';
import { lib } from '../src/module.js';
import { readsBack } from './support/reader.js';

test('a long message drawn large after the region has moved', async () => {
  measure('1'.repeat(2000));  // room for a long message, little for pixels
  lib.malloc(16);             // behind the region, so that it cannot grow in place
  const message = 'DATA MATRIX '.repeat(180);
  await readsBack(draw(message, { moduleSize: 3 }), message, 'after the move');
});
