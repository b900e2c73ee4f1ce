// SPDX-License-Identifier: MIT
// The demo page in a real browser: Debian's chromium (found on PATH, or
// QX_CHROMIUM) driven by playwright-core, headless. The page is typed
// into, its canvas read back, its PNG and SVG downloads decoded, and a
// refused message must show its reason and keep the symbol.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { launch } from './chromium.js';
import { serve } from './static-server.js';
import { readsBack, readHri } from '../test/support/reader.js';
import { sentence } from '../test/support/header.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const artifacts = fileURLToPath(new URL('../test-artifacts/', import.meta.url));

let server, browser, page;

before(async () => {
  server = await serve(web);
  browser = await launch();
  page = await browser.newPage({ acceptDownloads: true, viewport: { width: 900, height: 640 } });
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));
  await page.goto(`${server.url}/demo/`);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 15000 });
  assert.deepEqual(problems, []);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Changes an input and waits for the page to redraw.
async function set(selector, action) {
  const drawn = await page.evaluate(() => Number(document.body.dataset.drawn));
  await action(page.locator(selector));
  await page.waitForFunction((n) => Number(document.body.dataset.drawn) > n, drawn);
}

async function canvasPicture() {
  return page.evaluate(() => {
    const c = document.getElementById('symbol');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
    return { width: d.width, height: d.height, data: Array.from(d.data) };
  });
}

const asImageData = (p) => ({ width: p.width, height: p.height, data: Uint8ClampedArray.from(p.data) });

async function downloaded(button) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: download.suggestedFilename(), bytes: readFileSync(await download.path()) };
}

test('typed messages and options show as a symbol that reads back', async () => {
  const message = 'Grüße aus Chromium, 2026';
  await set('#message', (l) => l.fill(message));
  let picture = asImageData(await canvasPicture());
  await readsBack(picture, message, 'canvas');
  assert.match(await page.textContent('#measure'), /^\d+ × \d+ modules · \d+ × \d+ px · [\d.]+ × [\d.]+ mm at 96 dpi$/);
  // The capacity indicator: the library's codeword counts, as measure() gives them.
  const counts = await page.evaluate(async (text) => {
    const { measure } = await import('/src/index.js');
    const m = measure(text);
    return `${m.usedCodewords} of ${m.dataCodewords} codewords (${m.size})`;
  }, message);
  assert.equal(await page.textContent('#capacity-text'), counts);
  assert.match(counts, /^\d+ of \d+ codewords/);

  await set('#rectangular', (l) => l.check());
  await set('#color', (l) => l.fill('#1a3d7c'));
  await set('#moduleSize', (l) => l.fill('0.5'));
  await set('#unit', (l) => l.selectOption('mm'));
  await set('#dpi', (l) => l.fill('300'));
  picture = asImageData(await canvasPicture());
  const found = await readsBack(picture, message, 'rectangular canvas');
  assert.ok(picture.width > picture.height, `${picture.width}x${picture.height} is rectangular`);
  assert.match(JSON.parse(found.extra).Version, /^(8|12|16)x/);
  // 6-pixel modules (0.5 mm at 300 dpi): the quiet zone is 12 pixels.
  const k = (12 * picture.width + 12) * 4;
  assert.deepEqual([...picture.data.subarray(k, k + 4)], [0x1a, 0x3d, 0x7c, 255]);
  assert.match(await page.textContent('#measure'), / px · [\d.]+ × [\d.]+ mm at 300 dpi$/);

  // A DMRE size from the picker.
  await set('#size', (l) => l.selectOption('26x48'));
  picture = asImageData(await canvasPicture());
  assert.equal(JSON.parse((await readsBack(picture, message, 'DMRE canvas')).extra).Version, '26x48');
  assert.match(await page.textContent('#capacity-text'), /codewords \(26x48\)$/);
  await set('#size', (l) => l.selectOption('auto'));

  // Turned, and with a wide quiet zone: 4 modules of 6 pixels.
  await set('#rotate', (l) => l.selectOption('90'));
  await set('#quietZone', (l) => l.fill('4'));
  picture = asImageData(await canvasPicture());
  await readsBack(picture, message, 'turned canvas with a wide quiet zone');
  assert.ok(picture.height > picture.width, `${picture.width}x${picture.height} is turned`);
  const q = (24 * picture.width + 23) * 4, d = (24 * picture.width + 24) * 4;
  assert.deepEqual([...picture.data.subarray(q, q + 4)], [255, 255, 255, 255], 'quiet zone');
  assert.deepEqual([...picture.data.subarray(d, d + 4)], [0x1a, 0x3d, 0x7c, 255], 'first module');
  await set('#rotate', (l) => l.selectOption('0'));
  await set('#quietZone', (l) => l.fill('2'));

  // The original look-ahead on request: a size larger for this message, read back.
  const mixed = 'WPYVIZ***  khvzrpe24307axzjo';
  await set('#rectangular', (l) => l.uncheck());
  await set('#message', (l) => l.fill(mixed));
  assert.equal(await page.textContent('#capacity-text'), '22 of 22 codewords (20x20)');
  await set('#encodation', (l) => l.selectOption('original'));
  assert.equal(await page.textContent('#capacity-text'), '25 of 30 codewords (22x22)');
  await readsBack(asImageData(await canvasPicture()), mixed, 'original look-ahead canvas');
  await set('#encodation', (l) => l.selectOption('minimal'));
  await set('#message', (l) => l.fill(message));

  mkdirSync(artifacts, { recursive: true });
  await page.screenshot({ path: `${artifacts}demo.png` });
});

test('the PNG and SVG downloads read back', async () => {
  const message = 'download me';
  await set('#message', (l) => l.fill(message));
  const png = await downloaded('#download-png');
  assert.equal(png.name, 'datamatrix.png');
  await readsBack(new Uint8Array(png.bytes), message, 'PNG download');

  const svg = await downloaded('#download-svg');
  assert.equal(svg.name, 'datamatrix.svg');
  const text = svg.bytes.toString('utf8');
  assert.match(text, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg" version="1\.1" width="[\d.]+mm"/);
  // The browser renders the SVG itself; its pixels are read back.
  const rendered = await page.evaluate(async (source) => {
    const image = new Image();
    image.src = URL.createObjectURL(new Blob([source], { type: 'image/svg+xml' }));
    await image.decode();
    const c = document.createElement('canvas');
    c.width = 400;
    c.height = Math.round((400 * image.naturalHeight) / image.naturalWidth);
    const g = c.getContext('2d');
    g.fillStyle = '#fff';
    g.fillRect(0, 0, c.width, c.height);
    g.drawImage(image, 0, 0, c.width, c.height);
    const d = g.getImageData(0, 0, c.width, c.height);
    return { width: d.width, height: d.height, data: Array.from(d.data) };
  }, text);
  await readsBack(asImageData(rendered), message, 'SVG download rendered by the browser');
});

test('an over-long message shows its reason and keeps the last symbol', async () => {
  await set('#message', (l) => l.fill('kept'));
  const before = await canvasPicture();
  await set('#message', (l) => l.fill('9'.repeat(3200)));
  const error = page.locator('#error');
  assert.equal(await error.isVisible(), true);
  // The code beside the sentence, and the library's numbers.
  assert.equal(await page.textContent('#error-code'), 'RC_DATA_TOO_LONG');
  const text = await page.textContent('#error-text');
  assert.ok(text.startsWith(`${sentence('RC_DATA_TOO_LONG')} (`), text);
  assert.match(text, /\(needs at least 1,600 data codewords; \d+x\d+ holds [\d,]+\)$/);
  assert.equal(await error.getAttribute('data-code'), 'RC_DATA_TOO_LONG');
  assert.deepEqual(await canvasPicture(), before);
  await readsBack(asImageData(before), 'kept', 'kept symbol');
  // The kept symbol is not the request's: greyed, and not offered for download.
  assert.equal(await page.locator('#symbol.stale').count(), 1);
  assert.equal(await page.locator('#download-png').isDisabled(), true);
  assert.equal(await page.locator('#download-svg').isDisabled(), true);
  assert.equal(await page.locator('#copy-png').isDisabled(), true);
  assert.equal(await page.locator('#copy-svg').isDisabled(), true);
  await set('#message', (l) => l.fill('fits again'));
  assert.equal(await error.isVisible(), false);
  assert.equal(await page.locator('#symbol.stale').count(), 0);
  const png = await downloaded('#download-png');
  await readsBack(new Uint8Array(png.bytes), 'fits again', 'PNG download after the refusal');
});

test('GS1: an element string reads back bracketed with ]d2; a bad check digit shows the library\'s reason', async () => {
  const pharma = '(01)09506000134352(17)261231(10)ABC123(21)XYZ987';
  await set('#message', (l) => l.fill(pharma));
  await set('#gs1', (l) => l.check());
  const found = await readHri(asImageData(await canvasPicture()), 'GS1 canvas');
  assert.deepEqual([found.text, found.symbologyIdentifier], [pharma, ']d2']);
  const png = await downloaded('#download-png');
  assert.equal((await readHri(new Uint8Array(png.bytes), 'GS1 PNG download')).text, pharma);
  await set('#message', (l) => l.fill('(01)09506000134353'));
  assert.equal(await page.textContent('#error-code'), 'RC_BAD_GS1');
  assert.equal(await page.textContent('#error-text'), `${sentence('RC_BAD_GS1')} (AI (01): check digit is 3, should be 2)`);
  assert.equal(await page.locator('#download-png').isDisabled(), true);
  await set('#gs1', (l) => l.uncheck());
  assert.equal(await page.locator('#error').isVisible(), false);
  await readsBack(asImageData(await canvasPicture()), '(01)09506000134353', 'the same text without GS1');
});

test('copy to the clipboard: the SVG as text, the PNG as an image, both read back', async () => {
  await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: server.url });
  const message = 'copy me';
  await set('#message', (l) => l.fill(message));
  await page.click('#copy-svg');
  await page.waitForFunction(() => document.getElementById('copied').textContent !== '');
  assert.equal(await page.textContent('#copied'), 'SVG copied');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  const svg = await downloaded('#download-svg');
  assert.equal(copied, svg.bytes.toString('utf8'), 'the copied SVG is the downloaded one');
  await page.click('#copy-png');
  await page.waitForFunction(() => document.getElementById('copied').textContent === 'PNG copied');
  const png = await page.evaluate(async () => {
    const items = await navigator.clipboard.read();
    const blob = await items[0].getType('image/png');
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  });
  await readsBack(Uint8Array.from(png), message, 'PNG from the clipboard');
});
