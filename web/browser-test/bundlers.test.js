// SPDX-License-Identifier: MIT
// The packed package as a web developer bundles it: a page built with
// Vite (the .wasm found through new URL(..., import.meta.url)), served by
// Vite's dev server, and built with
// esbuild (the .wasm imported with the file loader and given to init()),
// each drawing on a canvas, in a module worker on an OffscreenCanvas, a
// transferred picture and a data: URL, all read back in chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build as viteBuild, createServer as viteServer } from 'vite';
import { build as esbuild } from 'esbuild';
import { launch } from './chromium.js';
import { serve } from './static-server.js';
import { readsBack } from '../test/support/reader.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const app = fileURLToPath(new URL('./app/', import.meta.url));
let work, browser;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'qx-bundlers-'));
  // The package as npm installs it: the tarball, unpacked.
  execFileSync('npm', ['pack', '--silent', '--pack-destination', work], { cwd: web, stdio: ['ignore', 'ignore', 'inherit'] });
  const tarball = readdirSync(work).find((f) => f.endsWith('.tgz'));
  const installed = join(work, 'project', 'node_modules', 'qxbar7wu');
  mkdirSync(installed, { recursive: true });
  execFileSync('tar', ['-xzf', join(work, tarball), '-C', installed, '--strip-components=1']);
  cpSync(app, join(work, 'project'), { recursive: true });
  browser = await launch();
});

after(async () => {
  await browser?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const asImageData = (p) => ({ width: p.width, height: p.height, data: Uint8ClampedArray.from(p.data) });

// dist: a folder to serve, or a server already listening ({ url, close }).
async function checkPage(dist, what) {
  const server = typeof dist === 'string' ? await serve(dist) : dist;
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  page.on('response', (r) => { if (r.status() >= 400 && !r.url().endsWith('/favicon.ico')) problems.push(`${r.status()} ${r.url()}`); });
  try {
    await page.goto(`${server.url}/index.html`);
    await page.waitForFunction(() => window.result, null, { timeout: 20000 });
    const result = await page.evaluate(() => window.result);
    assert.equal(result.error, undefined, `${what}: ${result.error}`);
    assert.deepEqual(problems, [], what);
    await readsBack(asImageData(result.page), 'BUNDLED PAGE', `${what}: page canvas`);
    await readsBack(asImageData(result.worker), 'IN A WORKER', `${what}: OffscreenCanvas in a worker`);
    // Rectangular, turned upright, with a 3-module quiet zone (12 pixels).
    assert.ok(result.worker.height > result.worker.width, `${what}: ${result.worker.width}x${result.worker.height} is turned`);
    assert.deepEqual(result.worker.data.slice((12 * result.worker.width + 11) * 4, (12 * result.worker.width + 13) * 4),
      [255, 255, 255, 255, 0, 0, 0, 255], `${what}: quiet zone, then the first module`);
    await readsBack(asImageData(result.echoed), 'TRANSFERRED', `${what}: picture transferred to the worker`);
    assert.equal(result.transferred, 0, `${what}: the transferred buffer left the page`);
    await readsBack(asImageData(result.after), 'AFTER TRANSFER', `${what}: drawn after the transfer`);
    await readsBack(asImageData(result.img), 'DATA URL', `${what}: <img> from toDataURL`);
  } finally {
    await page.close();
    await server.close();
  }
}

test('a page built with Vite', async () => {
  const root = join(work, 'project');
  const outDir = join(work, 'vite-dist');
  await viteBuild({
    root, logLevel: 'error', configFile: false,
    build: { outDir, emptyOutDir: true },
    worker: { format: 'es' },
  });
  const assets = readdirSync(join(outDir, 'assets'));
  assert.ok(assets.some((f) => /^qxbar7wu-.*\.wasm$/.test(f)), `the .wasm is among the assets: ${assets}`);
  await checkPage(outDir, 'Vite');
});

// The dev server pre-bundles dependencies into a folder of its own, away
// from the .wasm: the README's optimizeDeps.exclude keeps the package as
// it is; without it the load fails with a sentence that says why.
test('Vite\'s dev server, the package kept out of pre-bundling', async () => {
  const root = join(work, 'project');
  for (const exclude of [true, false]) {
    const dev = await viteServer({
      root, configFile: false, logLevel: 'error', cacheDir: join(work, `vite-cache-${exclude}`),
      server: { host: '127.0.0.1', port: 0, strictPort: false },
      optimizeDeps: exclude ? { exclude: ['qxbar7wu'] } : {}, worker: { format: 'es' },
    });
    await dev.listen();
    const server = { url: dev.resolvedUrls.local[0].replace(/\/$/, ''), close: () => dev.close() };
    if (exclude) {
      await checkPage(server, 'Vite dev server');
      continue;
    }
    const page = await browser.newPage();
    try {
      await page.goto(`${server.url}/index.html`);
      await page.waitForFunction(() => window.result, null, { timeout: 20000 });
      const { error } = await page.evaluate(() => window.result);
      assert.match(error, /qxbar7wu\.wasm is not a WebAssembly module \(it starts with "<!do"\); see "Using it with a bundler"/);
    } finally {
      await page.close();
      await server.close();
    }
  }
});

test('a page built with esbuild', async () => {
  const root = join(work, 'project');
  const outdir = join(work, 'esbuild-dist');
  await esbuild({
    absWorkingDir: root, entryPoints: ['esbuild-main.js', 'worker.js'], bundle: true, format: 'esm',
    platform: 'browser', outdir, loader: { '.wasm': 'file' }, logLevel: 'error',
  });
  writeFileSync(join(outdir, 'index.html'),
    readFileSync(join(root, 'index.html'), 'utf8').replace('./vite-main.js', './esbuild-main.js'));
  const bundle = readFileSync(join(outdir, 'esbuild-main.js'), 'utf8');
  assert.doesNotMatch(bundle, /node:fs/, 'nothing of Node in the browser bundle');
  await checkPage(outdir, 'esbuild');
});
