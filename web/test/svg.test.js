// SPDX-License-Identifier: MIT
// toSVG follows the shared SVG convention: physical size in mm, one unit
// per module with the quiet zone, a background rectangle unless
// transparent, and one path of horizontal runs in row order.
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import assert from 'node:assert/strict';
import { draw, measure, toSVG } from '../src/index.js';
import { millimetres } from '../src/svg.js';
import { readsBack } from './support/reader.js';
import { modulesOf } from './support/pictures.js';

const ROOT = /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" version="1\.1" width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 (\d+) (\d+)" shape-rendering="crispEdges">\n/;

// The dark modules the path paints, checked run by run.
function parse(svg) {
  const root = ROOT.exec(svg);
  assert.ok(root, `root element: ${svg.slice(0, 200)}`);
  const [, w, h, c, r] = root;
  const columns = Number(c), rows = Number(r);
  const rest = svg.slice(root[0].length);
  const m = /^(<rect width="(\d+)" height="(\d+)" fill="(#[0-9A-F]{6})"\/>\n)?<path fill="(#[0-9A-F]{6})" d="([^"]*)"\/>\n<\/svg>\n$/.exec(rest);
  assert.ok(m, `body: ${rest.slice(0, 200)}`);
  if (m[1]) assert.deepEqual([Number(m[2]), Number(m[3])], [columns, rows]);
  const dark = Array.from({ length: rows }, () => new Array(columns).fill(false));
  let last = [-1, -1];
  for (const run of m[6].matchAll(/M(\d+) (\d+)h(\d+)v1h-(\d+)z|(.)/g)) {
    assert.equal(run[5], undefined, `path holds only runs: ${run[0]}`);
    const [x, y, n, back] = run.slice(1, 5).map(Number);
    assert.equal(n, back);
    assert.ok(y > last[0] || (y === last[0] && x > last[1]), 'runs in row order, then column order');
    for (let k = x; k < x + n; k++) { assert.equal(dark[y][k], false); dark[y][k] = true; }
    // Runs are maximal: no run starts where the one before ended.
    assert.ok(!(y === last[0] && x === last[1]), `run at ${x},${y} continues the one before`);
    last = [y, x + n];
  }
  return { width: w, height: h, columns, rows, background: m[4], color: m[5], dark };
}

// An RGBA picture of the parsed modules, for the reader.
function raster({ columns, rows, dark }, px = 4) {
  const data = new Uint8ClampedArray(columns * px * rows * px * 4).fill(255);
  for (let y = 0; y < rows * px; y++) for (let x = 0; x < columns * px; x++) {
    if (dark[(y / px) | 0][(x / px) | 0]) data.fill(0, (y * columns * px + x) * 4, (y * columns * px + x) * 4 + 3);
  }
  return { width: columns * px, height: rows * px, data };
}

test('millimetres: up to four decimals, trailing zeros trimmed', () => {
  const cases = [[19.05, '19.05'], [18, '18'], [4.572, '4.572'], [1 / 3, '0.3333'], [2.00004, '2'], [0.99996, '1'], [12.5, '12.5']];
  for (const [value, text] of cases) assert.equal(millimetres(value), text);
});

test('the SVG has the size and the modules of the drawn symbol', async () => {
  const cases = [
    ['ABCDEF', {}, '19.05', 18],                                     // 4 px at 96 dpi
    ['ABCDEF', { moduleSize: 0.5, unit: 'mm' }, '9', 18],
    ['ABCDEF', { moduleSize: 10, unit: 'mils', dpi: 300 }, '4.572', 18],
    ['ABCDEF', { rectangular: true, moduleSize: 1, unit: 'mm' }, '36', 36],
    ['Grüße €', { size: '16x48', moduleSize: 0.3, unit: 'mm' }, '15.6', 52],
    ['9'.repeat(3000), { moduleSize: 0.25, unit: 'mm' }, '37', 148],
  ];
  for (const [message, options, width, columns] of cases) {
    const svg = parse(toSVG(message, options));
    const m = measure(message, options);
    assert.equal(svg.width, width, JSON.stringify(options));
    assert.equal(svg.columns, columns);
    assert.equal(svg.columns, m.columns + 4);
    assert.equal(svg.rows, m.rows + 4);
    assert.equal(svg.background, '#FFFFFF');
    assert.equal(svg.color, '#000000');
    // The same modules as the pixels of draw() at 2 pixels a module.
    const drawn = modulesOf(draw(message, { ...options, moduleSize: 2, unit: 'px' }), 2, (p) => p[0] === 0);
    assert.deepEqual(svg.dark, drawn, JSON.stringify(options));
    assert.equal(svg.dark[2][2], true, 'the first dark module is at 2, 2');
    await readsBack(raster(svg), message, `SVG ${JSON.stringify(options)}`);
  }
});

test('SVG colours and transparency', () => {
  const coloured = parse(toSVG('ABC', { color: '#1a2b3c', background: '#f0e0d0' }));
  assert.deepEqual([coloured.color, coloured.background], ['#1A2B3C', '#F0E0D0']);
  const clear = parse(toSVG('ABC', { color: '#c00', transparent: true }));
  assert.deepEqual([clear.color, clear.background], ['#CC0000', undefined]);
  assert.match(toSVG('ABC', { color: '#00000080' }), /<path fill="#000000" fill-opacity="0\.502" d=/);
});

// The tool's SVG and toSVG are the same text for the same request.
const tool = process.env.QX_NATIVE_BUILD && `${process.env.QX_NATIVE_BUILD}/tools/qxbarw/qxbarw`;
test('toSVG writes what qxbarw writes', { skip: !(tool && existsSync(tool)) && 'no native qxbarw (QX_NATIVE_BUILD)' }, () => {
  const cases = [
    [['--module', '0.5mm'], { moduleSize: 0.5, unit: 'mm' }],
    [['--module', '15mil'], { moduleSize: 15, unit: 'mils' }],
    [['--module', '0.5mm', '--fg', '#0D47A1', '--bg', '#FFF8E1'], { moduleSize: 0.5, unit: 'mm', color: '#0D47A1', background: '#FFF8E1' }],
    [['--module', '0.5mm', '--transparent'], { moduleSize: 0.5, unit: 'mm', transparent: true }],
    [['--module', '0.5mm', '-r'], { moduleSize: 0.5, unit: 'mm', rectangular: true }],
  ];
  for (const [args, options] of cases) {
    for (const message of ['LOT 4711-0815', '\u00e9t\u00e9 2024']) {
      const expected = execFileSync(tool, ['--format', 'svg', '-o', '-', ...args, '--', message], { encoding: 'utf8' });
      assert.equal(toSVG(message, options), expected, `${args.join(' ')} ${message}`);
    }
  }
});
