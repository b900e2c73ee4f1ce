// SPDX-License-Identifier: MIT
// bwip-js as a black-box peer: with the default (shortest) encodation our
// symbol is never larger than its datamatrix and gs1datamatrix symbols,
// and what its GS1 checks refuse we refuse too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import bwipjs from 'bwip-js';
import { measure } from '../src/index.js';
import { MINIMAL_MESSAGES, PHARMA } from './support/corpus.js';

const area = (size) => size.split('x').reduce((a, b) => a * b);
const latin1 = (bytes) => String.fromCharCode(...bytes);

function peerSize(bcid, text) {
  const [r] = bwipjs.raw({ bcid, text });
  return `${r.pixy}x${r.pixx}`;
}

const GS1_VALID = [
  PHARMA,
  '(00)095060001343528006',
  '(01)09506000134352(3103)001250(15)270100(30)12',
  '(01)09506000134352(17)270100(10)LOT-4711(21)SERIAL0000123456',
  '(01)09506000134352(11)250101(10)ABCDEFGHIJKLMNOPQRST(240)PART-7',
  '(00)095060001343528006(02)09506000134352(37)12(400)PO-998877',
  '(414)9506000134352(254)A1',
];

const GS1_INVALID = [
  '(01)09506000134353',
  '(17)261331',
  '(11)250230',
  `(10)${'A'.repeat(21)}`,
  '(02)09506000134352',
  '(02)09506000134352(37)12',
  '(01)09506000134352(02)09506000134352(37)1',
  '(00)095060001343528007',
  '(01)0950600013435',
  '(3103)12345A',
];

test('our symbols are never larger than bwip-js\'s', () => {
  const rows = [
    ...MINIMAL_MESSAGES.map(([, m]) => ['datamatrix', typeof m === 'string' ? m : latin1(m), m, {}]),
    ...GS1_VALID.map((m) => ['gs1datamatrix', m, m, { gs1: true }]),
  ];
  let smaller = 0;
  for (const [bcid, text, message, options] of rows) {
    const ours = measure(message, options).size, theirs = peerSize(bcid, text);
    assert.ok(area(ours) <= area(theirs), `${JSON.stringify(text)}: ${ours} here, ${theirs} from bwip-js ${bcid}`);
    if (area(ours) < area(theirs)) smaller++;
  }
  assert.ok(smaller > 0, 'the shortest encodation beats bwip-js on some of the table');
});

test('GS1 strings bwip-js refuses are refused here, with a detail text', () => {
  for (const text of GS1_INVALID) {
    assert.throws(() => bwipjs.raw({ bcid: 'gs1datamatrix', text }), /GS1/, `bwip-js takes ${text}`);
    assert.throws(() => measure(text, { gs1: true }), (e) => e.code === 'RC_BAD_GS1' && e.detail.length > 0, text);
  }
});
