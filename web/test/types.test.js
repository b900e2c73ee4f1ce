// SPDX-License-Identifier: MIT
// The declarations as TypeScript --strict projects meet them, ES module
// and CommonJS (module nodenext): what runs type-checks, what the run
// time refuses does not, and the CommonJS build runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, writeFileSync, symlinkSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = fileURLToPath(new URL('..', import.meta.url));
const tsc = join(web, 'node_modules', 'typescript', 'bin', 'tsc');

// A project folder with the package linked in; returns tsc's diagnostics.
// main: the source of main.ts, or of several files by name.
function project(type, main, emit) {
  const files = typeof main === 'string' ? { 'main.ts': main } : main;
  const dir = mkdtempSync(join(tmpdir(), 'qx-types-'));
  mkdirSync(join(dir, 'node_modules'));
  symlinkSync(web, join(dir, 'node_modules', 'qxbar7wu'), 'dir');
  writeFileSync(join(dir, 'package.json'), JSON.stringify(type ? { type } : {}));
  writeFileSync(join(dir, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { module: 'nodenext', strict: true, lib: ['es2022', 'dom'], outDir: 'out', noEmit: !emit },
    files: Object.keys(files),
  }));
  for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  const r = spawnSync(process.execPath, [tsc, '-p', dir], { encoding: 'utf8' });
  return { dir, errors: r.stdout, ok: r.status === 0 };
}

test('an ES module project: what runs type-checks', () => {
  const p = project('module', `
    import { init, draw, drawInto, toPNG, toDataURL, toSVG, measure, matrix, drawToCanvas, Qxbar7wuError, OptionError,
      MAX_PICTURE_BYTES, type SymbolSize, type Options, type ModuleMatrix } from 'qxbar7wu';
    await init();
    const sizes: SymbolSize[] = ['auto', '16x48', '144x144', 30];
    const o: Options = { size: sizes[1], structuredAppend: { position: 1, count: 2, fileId: [1, 2] }, allowEmpty: true };
    const two: Options = { structuredAppend: { position: 1, count: 2, fileId1: 1, fileId2: 2 } };
    const gs1: Options[] = [{ gs1: true, gs1Separator: 'gs', gs1Check: false }, { gs1: 'raw' }, { gs1: false }];
    console.log(gs1.map((g) => measure('(01)09506000134352', g.gs1 === false ? {} : g).size));
    const p = draw('x', o);
    drawInto(p, 'y', two);
    const png: Uint8Array = toPNG('x');
    const url: string = toDataURL('x');
    try { measure('x'); } catch (e) { if (e instanceof Qxbar7wuError) console.log(e.code, e.result, e.sentence, e.detail); }
    const turned: Options = { rotate: 270, quietZone: 0, size: '8x48', sizes: 'rectangular-dmre', eci: 26, utf8Eci: false, readerInit: true, macro: false, encodation: 'original' };
    const m: ModuleMatrix = matrix('x', turned);
    const used: string = \`\${measure('x', turned).usedCodewords} of \${m.dataCodewords} codewords\`;
    const b: Uint8Array = m.modules;
    console.log(used, b, toSVG('x', turned), toPNG('x', { rotate: 90 }));
    const size: { width: number; height: number } = drawToCanvas(document.createElement('canvas'), 'x');
    drawToCanvas(new OffscreenCanvas(1, 1), 'x', { moduleSize: 3 });
    drawInto(new ImageData(40, 40), { message: new Uint8Array([65]), rect: { left: 2 }, valign: 'middle' });
    console.log(png, url, toSVG('x'), OptionError.name, MAX_PICTURE_BYTES, size);
  `);
  rmSync(p.dir, { recursive: true });
  assert.ok(p.ok, p.errors);
});

test('options the run time refuses do not type-check', () => {
  const cases = [
    `draw('x', { modulesize: 3 })`,
    `draw('x', { rectangular: 'false' })`,
    `draw('x', { transparent: 1 })`,
    `draw('x', { size: '11x11' })`,
    `draw('x', { size: 31 })`,
    `draw('x', { valign: 'center' })`,
    `draw('x', { align: 'middle' })`,
    `draw('x', { structuredAppend: { position: 1, count: 2, fileId: [1, 2, 3] } })`,
    `draw('x', { structuredAppend: { position: 1, count: 2 } })`,
    `draw([1, 2, 3])`,
    `draw('x', { rotate: 45 })`,
    `draw('x', { rotate: '90' })`,
    `draw('x', { quietZone: '2' })`,
    `draw('x', { size: '8x50' })`,
    `draw('x', { sizes: 'dmre' })`,
    `draw('x', { readerInit: 1 })`,
    `draw('x', { encodation: 'fast' })`,
    `draw('x', { gs1: 'bracketed' })`,
    `draw('x', { gs1: true, gs1Separator: 'GS' })`,
  ];
  // One project, a file for each case: every file must have its error.
  const p = project('module', Object.fromEntries(cases.map((call, k) => [`case${k}.ts`, `import { draw } from 'qxbar7wu';\n${call};\n`])));
  rmSync(p.dir, { recursive: true });
  cases.forEach((call, k) => assert.match(p.errors, new RegExp(`(^|/)case${k}\\.ts\\(`, 'm'), `${call} type-checks`));
});

test('a CommonJS project compiles to require() and runs after init()', () => {
  const p = project(null, `
    import { init, draw, version } from 'qxbar7wu';
    init().then(() => console.log(draw('CJS').width, version));
  `, true);
  assert.ok(p.ok, p.errors);
  const out = execFileSync(process.execPath, [join(p.dir, 'out', 'main.js')], { encoding: 'utf8' });
  rmSync(p.dir, { recursive: true });
  assert.match(out, /^\d+ \d+\.\d+\.\d+\n$/);
});
