// SPDX-License-Identifier: MIT
// GS1 element strings: every input form drawn, read back by zxing-wasm as
// the bracketed text with the symbology identifier ]d2 (a Digital Link
// URI as plain text, ]d1), and every rule's refusal with the library's
// code and detail text, nothing drawn.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, measure, matrix, toSVG, toPNG } from '../src/index.js';
import { PHARMA, PHARMA_READ, pattern } from './support/corpus.js';
import { readHri } from './support/reader.js';

const GS = '\x1d';

// message, options, the text the reader shows, its symbology identifier.
const VALID = [
  [PHARMA, { gs1: true }, PHARMA, ']d2'],
  ['[01]09506000134352[17]261231[10]ABC123[21]XYZ987', { gs1: true }, PHARMA, ']d2'],
  [PHARMA_READ, { gs1: 'raw' }, PHARMA, ']d2'],
  [PHARMA, { gs1: true, gs1Separator: 'gs' }, PHARMA, ']d2'],
  [PHARMA, { gs1: true, encodation: 'original' }, PHARMA, ']d2'],
  // Fixed length (00), variable numeric (30), decimal point (3103), date with day 00, alphanumeric (21).
  ['(00)095060001343528006', { gs1: true }, '(00)095060001343528006', ']d2'],
  ['(01)09506000134352(3103)001250(15)270100(30)12', { gs1: true }, '(01)09506000134352(3103)001250(15)270100(30)12', ']d2'],
  ['(01)09506000134352(21)a-b/c%"&', { gs1: true, size: '20x20' }, '(01)09506000134352(21)a-b/c%"&', ']d2'],
  // A literal bracket in a value, escaped.
  ['(01)09506000134352(10)A\\(B\\)C', { gs1: true }, '(01)09506000134352(10)A(B)C', ']d2'],
  [`0109506000134352${'10AB'}${GS}17261231`, { gs1: 'raw', rotate: 180, quietZone: 1 }, '(01)09506000134352(10)AB(17)261231', ']d2'],
  ['(01)09506000134353', { gs1: true, gs1Check: false }, '(01)09506000134353', ']d2'],
  ['https://id.gs1.org/01/09506000134352/10/ABC123', { gs1: true }, 'https://id.gs1.org/01/09506000134352/10/ABC123', ']d1'],
];

test('GS1 element strings read back as their bracketed text with ]d2', async () => {
  for (const [message, options, text, id] of VALID) {
    const what = `${JSON.stringify(message)} ${JSON.stringify(options)}`;
    const found = await readHri(draw(message, options), what);
    assert.equal(found.text, text, `${what}: text`);
    assert.equal(found.symbologyIdentifier, id, `${what}: symbology identifier`);
    const min = measure(message, options), orig = measure(message, { ...options, encodation: 'original' });
    assert.ok(min.usedCodewords <= orig.usedCodewords, `${what}: ${min.usedCodewords} codewords, look-ahead ${orig.usedCodewords}`);
  }
});

test('every surface draws GS1: drawInto, toPNG, matrix and toSVG', async () => {
  const options = { gs1: true, moduleSize: 3 };
  const m = measure(PHARMA, options);
  const target = { width: m.width + 6, height: m.height + 6, data: new Uint8ClampedArray((m.width + 6) * (m.height + 6) * 4).fill(255) };
  drawInto(target, PHARMA, { ...options, align: 'center', valign: 'middle' });
  assert.equal((await readHri(target, 'drawInto')).text, PHARMA);
  assert.equal((await readHri(toPNG(PHARMA, options), 'toPNG')).text, PHARMA);
  const mx = matrix(PHARMA, options);
  assert.deepEqual([mx.size, mx.usedCodewords], [m.size, m.usedCodewords]);
  assert.match(toSVG(PHARMA, options), new RegExp(`viewBox="0 0 ${m.columns + 4} ${m.rows + 4}"`));
  // The FNC1s are not the message's bytes: without gs1 it is other data.
  assert.notEqual((await readHri(draw(PHARMA), 'no gs1')).symbologyIdentifier, ']d2');
});

// message, options, code, detail text.
const REFUSED = [
  ['(01)09506000134353', {}, 'RC_BAD_GS1', 'AI (01): check digit is 3, should be 2'],
  ['(01)09506000134352(17)261331', {}, 'RC_BAD_GS1', 'AI (17): month 13'],
  [`(01)09506000134352(10)${'A'.repeat(21)}`, {}, 'RC_BAD_GS1', 'AI (10): 21 characters, at most 20'],
  ['(99X)1', {}, 'RC_BAD_GS1', 'unknown AI (99X)'],
  ['(02)09506000134352', {}, 'RC_BAD_GS1', 'AI (02) needs AI (37)'],
  ['https://id.gs1.org/01/09506000134353/10/ABC123', {}, 'RC_BAD_GS1', 'AI (01): check digit is 3, should be 2'],
  [PHARMA, { eci: 3 }, 'RC_CONFLICTING_OPTIONS', 'an ECI designator cannot be combined with GS1 data'],
  [PHARMA, { readerInit: true }, 'RC_CONFLICTING_OPTIONS', 'reader programming cannot be combined with GS1 data'],
];

test('a GS1 string that breaks a rule is refused with the library\'s detail, and nothing is drawn', () => {
  for (const [message, extra, code, detail] of REFUSED) {
    const options = { gs1: true, ...extra };
    const what = `${JSON.stringify(message)} ${JSON.stringify(extra)}`;
    for (const call of [draw, measure, matrix, toSVG, toPNG]) {
      assert.throws(() => call(message, options), { name: 'Qxbar7wuError', code, detail }, `${call.name} ${what}`);
    }
    const target = { width: 60, height: 60, data: pattern(60, 60, 21) };
    assert.throws(() => drawInto(target, message, options), { code, detail }, `drawInto ${what}`);
    assert.deepEqual(target.data, pattern(60, 60, 21), `${what}: nothing drawn`);
  }
  assert.throws(() => draw('(01)09506000134353', { gs1: true }), { result: 70, message: /\(AI \(01\): check digit is 3, should be 2\)$/ });
});

test('GS1 options take only their values, and the GS1 switches need gs1', () => {
  const cases = [
    [{ gs1: 'bracketed' }, /gs1 must be true \(a bracketed element string\), 'raw' \(GS-separated\) or false/],
    [{ gs1: 1 }, /gs1 must be true/],
    [{ gs1: true, gs1Separator: 'GS' }, /gs1Separator must be 'fnc1' or 'gs'/],
    [{ gs1: true, gs1Check: 'no' }, /gs1Check must be true or false/],
    [{ gs1Separator: 'gs' }, /gs1Separator: 'gs' needs gs1: true or 'raw'/],
    [{ gs1Check: false }, /gs1Check: false needs gs1: true or 'raw'/],
    [{ gs1: true, base256: true }, /base256 cannot hold a GS1 element string/],
    [{ gs1: true, gs1check: false }, /did you mean "gs1Check"\?/],
  ];
  for (const [options, message] of cases) {
    assert.throws(() => measure(PHARMA, options), { code: 'ERR_QX_OPTION', message }, JSON.stringify(options));
  }
  // The defaults said out loud change nothing.
  assert.deepEqual(draw('plain', { gs1: false, gs1Separator: 'fnc1', gs1Check: true }), draw('plain'));
});
