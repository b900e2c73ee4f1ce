// SPDX-License-Identifier: MIT
// toSVG is the library's SVG: physical size in mm (the size measure()
// reports), one unit per module with the quiet zone, a background
// rectangle unless transparent, and one path of horizontal runs in row
// order; the same text as the native library's for the same request.
import { test } from 'node:test';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import assert from 'node:assert/strict';
import { draw, measure, matrix, toSVG } from '../src/index.js';
import { parseOptions } from '../src/options.js';
import { nativeHelper, runNative, optionFields } from './support/native.js';
import { readsBack } from './support/reader.js';
import { onWhite } from './support/pictures.js';

const ROOT = /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" version="1\.1" width="([0-9.]+)mm" height="([0-9.]+)mm" viewBox="0 0 (\d+) (\d+)" shape-rendering="crispEdges">\n/;

// The dark modules the path paints, checked run by run.
function parse(svg) {
  const root = ROOT.exec(svg);
  assert.ok(root, `root element: ${svg.slice(0, 200)}`);
  const [, w, h, c, r] = root;
  const columns = Number(c), rows = Number(r);
  const rest = svg.slice(root[0].length);
  const m = /^(<rect width="(\d+)" height="(\d+)" fill="(#[0-9A-F]{6})"(?: fill-opacity="([0-9.]+)")?\/>\n)?<path fill="(#[0-9A-F]{6})"(?: fill-opacity="([0-9.]+)")? d="([^"]*)"\/>\n<\/svg>\n$/.exec(rest);
  assert.ok(m, `body: ${rest.slice(0, 200)}`);
  if (m[1]) assert.deepEqual([Number(m[2]), Number(m[3])], [columns, rows]);
  const dark = Array.from({ length: rows }, () => new Array(columns).fill(false));
  let last = [-1, -1];
  for (const run of m[8].matchAll(/M(\d+) (\d+)h(\d+)v1h-(\d+)z|(.)/g)) {
    assert.equal(run[5], undefined, `path holds only runs: ${run[0]}`);
    const [x, y, n, back] = run.slice(1, 5).map(Number);
    assert.equal(n, back);
    assert.ok(y > last[0] || (y === last[0] && x > last[1]), 'runs in row order, then column order');
    for (let k = x; k < x + n; k++) { assert.equal(dark[y][k], false); dark[y][k] = true; }
    // Runs are maximal: no run starts where the one before ended.
    assert.ok(!(y === last[0] && x === last[1]), `run at ${x},${y} continues the one before`);
    last = [y, x + n];
  }
  return { width: w, height: h, columns, rows, background: m[4], color: m[6], backOpacity: m[5], colorOpacity: m[7], dark };
}

// An RGBA picture of the parsed modules, for the reader.
function raster({ columns, rows, dark }, px = 4) {
  const data = new Uint8ClampedArray(columns * px * rows * px * 4).fill(255);
  for (let y = 0; y < rows * px; y++) for (let x = 0; x < columns * px; x++) {
    if (dark[(y / px) | 0][(x / px) | 0]) data.fill(0, (y * columns * px + x) * 4, (y * columns * px + x) * 4 + 3);
  }
  return onWhite({ width: columns * px, height: rows * px, data });
}

// The modules of matrix() inside a light quiet zone of q modules.
function framed({ rows, columns, modules }, q) {
  return Array.from({ length: rows + 2 * q }, (_, y) => Array.from({ length: columns + 2 * q }, (_, x) =>
    y >= q && x >= q && y < rows + q && x < columns + q && modules[(y - q) * columns + x - q] === 1));
}

const CASES = [
  ['ABCDEF', {}],
  ['ABCDEF', { moduleSize: 0.5, unit: 'mm' }],
  ['ABCDEF', { moduleSize: 0.3, unit: 'mm' }],
  ['ABCDEF', { moduleSize: 10, unit: 'mils', dpi: 300 }],
  ['ABCDEF', { rectangular: true, moduleSize: 1, unit: 'mm' }],
  ['Grüße €', { size: '16x48', moduleSize: 0.3, unit: 'mm', rotate: 90 }],
  ['ROTATED', { rotate: 270, quietZone: 0 }],
  ['QUIET', { quietZone: 6, rotate: 180, dpi: 203 }],
  ['DMRE 8x48', { size: '8x48', rotate: 90 }],
  ['>*TC*\r* **>>va>*  o\r\r*>\r*', {}],
  ['>*TC*\r* **>>va>*  o\r\r*>\r*', { encodation: 'original' }],
  ['9'.repeat(3000), { moduleSize: 0.25, unit: 'mm' }],
];

test('the SVG has the size measure() reports and the modules of matrix()', async () => {
  for (const [message, options] of CASES) {
    const what = JSON.stringify(options);
    const svg = parse(toSVG(message, options));
    const m = measure(message, options);
    const mx = matrix(message, options);
    // Millimetres to four decimals against micrometres: the same size.
    assert.ok(Math.abs(Number(svg.width) - m.widthMm) < 0.0006, `${what}: SVG ${svg.width} mm, measure ${m.widthMm} mm`);
    assert.ok(Math.abs(Number(svg.height) - m.heightMm) < 0.0006, `${what}: SVG ${svg.height} mm, measure ${m.heightMm} mm`);
    assert.equal(svg.columns, m.columns + 2 * m.quietZone, what);
    assert.equal(svg.rows, m.rows + 2 * m.quietZone, what);
    assert.ok(m.moduleSize >= 2, `${what}: never less than 2 pixels a module`);
    assert.equal(svg.background, '#FFFFFF');
    assert.equal(svg.color, '#000000');
    assert.deepEqual(svg.dark, framed(mx, m.quietZone), what);
    await readsBack(raster(svg), message, `SVG ${what}`);
  }
});

const helper = nativeHelper();
if (helper.reason && process.env.QX_REQUIRE_NATIVE === '1') throw new Error(helper.reason);

test('toSVG writes what the native library writes for the same request', { skip: helper.reason }, () => {
  const cases = [...CASES, ['colour', { color: '#1a2b3c', background: '#f0e0d0' }], ['clear', { transparent: true, color: '#c00' }],
    ['alpha', { color: '#00000080' }]];
  const lines = cases.map(([message, options]) => {
    const r = parseOptions(options);
    const bytes = new TextEncoder().encode(message);
    return ['svg', 0, 0, 256, r.flags, r.symbolNumber, r.moduleSize, r.xResolution, r.foreColor >>> 0, r.backColor >>> 0,
      r.appendPosition, r.appendCount, r.fileId1, r.fileId2, 0, 0, 0, 0, ...optionFields(r, typeof message === 'string'),
      Buffer.from(bytes).toString('hex')].join(' ');
  });
  const native = runNative(helper.program, lines, cases.map(() => 'svg'));
  cases.forEach(([message, options], i) => {
    assert.equal(native[i].rc, 0, JSON.stringify(options));
    assert.equal(toSVG(message, options), native[i].svg, JSON.stringify(options));
  });
});

test('SVG colours and transparency', () => {
  const coloured = parse(toSVG('ABC', { color: '#1a2b3c', background: '#f0e0d0' }));
  assert.deepEqual([coloured.color, coloured.background], ['#1A2B3C', '#F0E0D0']);
  const clear = parse(toSVG('ABC', { color: '#c00', transparent: true }));
  assert.deepEqual([clear.color, clear.background], ['#CC0000', undefined]);
});

// A colour's alpha is its fill's opacity, as the raster calls keep it;
// opaque colours give the document without any, whatever their notation.
test('SVG colours with alpha', async () => {
  const cases = [
    [{ color: '#00000080' }, undefined, '0.502'],
    [{ color: '#0d47a1c0', background: '#fff8e100' }, '0', '0.7529'],
    [{ color: '#000f', background: '#ffffff40' }, '0.251', undefined],
    [{ color: '#c00c', transparent: true }, undefined, '0.8'],
  ];
  for (const [options, backOpacity, colorOpacity] of cases) {
    const what = JSON.stringify(options);
    const text = toSVG('alpha 42', options);
    const svg = parse(text);
    assert.deepEqual([svg.backOpacity, svg.colorOpacity], [backOpacity, colorOpacity], what);
    assert.equal(svg.background === undefined, options.transparent === true, what);
    assert.deepEqual(svg.dark, framed(matrix('alpha 42', options), 2), what);
    // Only the opacities differ from the opaque colours' document.
    const opaque = { ...options, color: options.color.slice(0, options.color.length === 5 ? 4 : 7) };
    if (options.background) opaque.background = options.background.slice(0, 7);
    assert.equal(text.replace(/ fill-opacity="[0-9.]+"/g, ''), toSVG('alpha 42', opaque), what);
    await readsBack(raster(svg), 'alpha 42', `SVG ${what}`);
  }
  assert.equal(toSVG('ABC', { color: '#000000ff', background: '#ffff' }), toSVG('ABC'));
});

// The tool's SVG and toSVG are the same text for the same request: both
// are the library's. The tool takes its message as bytes, unmarked.
const tool = process.env.QX_NATIVE_BUILD && `${process.env.QX_NATIVE_BUILD}/tools/qxbarw/qxbarw`;
test('toSVG writes what qxbarw writes', { skip: !(tool && existsSync(tool)) && 'no native qxbarw (QX_NATIVE_BUILD)' }, () => {
  const cases = [
    [['--module', '0.5mm'], { moduleSize: 0.5, unit: 'mm' }],
    [['--module', '15mil'], { moduleSize: 15, unit: 'mils' }],
    [['--module', '0.5mm', '--fg', '#0D47A1', '--bg', '#FFF8E1'], { moduleSize: 0.5, unit: 'mm', color: '#0D47A1', background: '#FFF8E1' }],
    [['--module', '0.5mm', '--transparent'], { moduleSize: 0.5, unit: 'mm', transparent: true }],
    [['--module', '0.5mm', '-r'], { moduleSize: 0.5, unit: 'mm', rectangular: true }],
    [['--module', '0.5mm', '--rotate', '90', '--quiet-zone', '4'], { moduleSize: 0.5, unit: 'mm', rotate: 90, quietZone: 4 }],
  ].map(([args, options]) => [['--dpi', '300', ...args], { ...options, dpi: 300, utf8Eci: false }]);
  for (const [args, options] of cases) {
    for (const message of ['LOT 4711-0815', '\u00e9t\u00e9 2024']) {
      const expected = execFileSync(tool, ['--format', 'svg', '-o', '-', ...args, '--', message], { encoding: 'utf8' });
      assert.equal(toSVG(message, options), expected, `${args.join(' ')} ${message}`);
    }
  }
});
