// SPDX-License-Identifier: MIT
// Arguments that change between reads, lie about their length, are far
// too large or are not what they claim: every call either works or throws
// a Qxbar7wuError with a code, never writes where it should not, leaves
// nothing of its message behind, and every later call still works.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { draw, drawInto, measure, matrix, toSVG, toPNG, toDataURL, symbolSizes, Qxbar7wuError, MAX_PICTURE_BYTES } from '../src/index.js';
import { lib } from '../src/module.js';
import { readsBack } from './support/reader.js';

const refused = (code) => (e) => {
  assert.ok(e instanceof Qxbar7wuError, `${e && e.name}: ${e && e.message}`);
  assert.equal(e.code, code, e.message);
  return true;
};

function memoryHolds(text) {
  return Buffer.from(lib.memory.buffer).includes(Buffer.from(text));
}

test('pictures beyond the limit are refused before anything is reserved, and the module lives on', async () => {
  const canary = draw('CANARY', { moduleSize: 3 });
  const calls = [
    (o) => draw('A', o), (o) => toPNG('A', o),
    (o) => drawInto({ width: 10, height: 10, data: new Uint8ClampedArray(400) }, 'A', o),
  ];
  // 18 modules of 1,656 pixels and more: 2^31 bytes of RGBA and beyond,
  // where 32-bit size arithmetic wraps.
  for (const moduleSize of [1656, 2341, 2575, 3000, 4681, 32767]) {
    for (const call of calls) {
      assert.throws(() => call({ moduleSize }), (e) => e.code === 'ERR_QX_TOO_LARGE' || e.code === 'RC_TOO_WIDE', `moduleSize ${moduleSize}`);
    }
    // Measuring reserves no pixels; the library's own limit is 65,535 pixels a
    // side. Its largest module is 32,767 mils: 3,145 pixels at 96 dpi, more at 300.
    const dpi = moduleSize > 3145 ? 300 : 96;
    if (moduleSize > 9830) assert.throws(() => measure('A', { moduleSize, dpi }), refused('ERR_QX_TOO_LARGE'));
    else if (14 * moduleSize <= 65535) assert.equal(measure('A', { moduleSize, dpi }).width, 14 * moduleSize);   // 10x10 and its quiet zone
    else assert.throws(() => measure('A', { moduleSize, dpi }), refused('RC_TOO_WIDE'));
    assert.deepEqual(draw('CANARY', { moduleSize: 3 }), canary);
  }
  // Just past the limit, and the largest square just inside it.
  const side = Math.floor(Math.sqrt(MAX_PICTURE_BYTES / 4) / 14);
  assert.throws(() => draw('A', { moduleSize: side + 1 }), refused('ERR_QX_TOO_LARGE'));
  const grown = lib.memory.buffer.byteLength;
  for (const message of ['B', 'C']) {
    const big = draw(message, { moduleSize: side >> 2 });
    assert.equal(big.width, 14 * (side >> 2));
  }
  // The large block was given back and taken again: no second growth.
  const after = lib.memory.buffer.byteLength;
  draw('D', { moduleSize: side >> 2 });
  assert.equal(lib.memory.buffer.byteLength, after, `memory grew from ${grown} to ${after} and again`);
  await readsBack(draw('HELLO'), 'HELLO', 'after the refusals');
});

test('no surface leaves its message in the module\'s memory, as a string or as bytes, with options or without', () => {
  const target = () => ({ width: 120, height: 120, data: new Uint8ClampedArray(120 * 120 * 4) });
  const surfaces = [
    ['draw', (m, o) => draw(m, o)], ['drawInto', (m, o) => drawInto(target(), m, o)], ['measure', (m, o) => measure(m, o)],
    ['matrix', (m, o) => matrix(m, o)], ['toSVG', (m, o) => toSVG(m, o)], ['toPNG', (m, o) => toPNG(m, o)],
  ];
  let k = 0;
  for (const [name, call] of surfaces) {
    for (const options of [undefined, { moduleSize: 3, align: 'center' }, { quietZone: 0, rotate: 90 }]) {
      for (const asBytes of [false, true]) {
        const secret = `SECRET-PASSWORD-${name}-${k++}`;
        call(asBytes ? new TextEncoder().encode(secret) : secret, options);
        // Any part of it: its tail.
        assert.equal(memoryHolds(secret.slice(-10)), false, `${name} ${JSON.stringify(options)}${asBytes ? ' bytes' : ''}: the message stays in the module's memory`);
      }
    }
  }
  // A refused call as well.
  assert.throws(() => drawInto({ width: 10, height: 10, data: new Uint8ClampedArray(400) }, 'SECRET-REFUSED-PASSWORD'));
  assert.equal(memoryHolds('SECRET-REFUSED-PASSWORD'), false, 'a refused call leaves its message');
});

test('a message is read once, through the typed array\'s own length', async () => {
  draw('SECRET-PASSWORD-1234');
  assert.equal(memoryHolds('SECRET-PASSWORD'), false, 'the message stays in the module\'s memory');
  let reads = 0;
  class Lying extends Uint8Array { get length() { return reads++ ? 4096 : 20; } }
  class Offset extends Uint8Array { get length() { return -(1 << 20); } }
  const cases = [
    [new Lying([0x41]), 'A'],
    [new Offset([0x42, 0x43]), 'BC'],
    [new Uint8Array(new Uint8Array([9, 0x44, 0x45, 9]).buffer, 1, 2), 'DE'],
  ];
  for (const [message, text] of cases) {
    await readsBack(draw(message), text, text);
    assert.equal(measure(message).columns, 10);
  }
  for (let k = 0; k < 40; k++) await readsBack(draw(`LATER ${k}`), `LATER ${k}`, `later symbol ${k}`);
});

test('messages that are not strings or bytes are refused with a code', () => {
  const detached = new Uint8Array([1, 2, 3]);
  structuredClone(detached.buffer, { transfer: [detached.buffer] });
  const cases = [
    [new Proxy(new Uint8Array([65]), {}), 'ERR_QX_OPTION'],
    [new Proxy({}, { get() { throw new Error('no'); } }), 'ERR_QX_OPTION'],
    [[65, 66], 'ERR_QX_OPTION'],
    [new Uint16Array([65]), 'ERR_QX_OPTION'],
    [new DataView(new ArrayBuffer(2)), 'ERR_QX_OPTION'],
    [65n, 'ERR_QX_OPTION'],
    [Symbol('m'), 'ERR_QX_OPTION'],
    [null, 'ERR_QX_OPTION'],
    [new String('boxed'), 'ERR_QX_OPTION'],
    [detached, 'ERR_QX_EMPTY'],
    ['9'.repeat(70000), 'RC_DATA_TOO_LONG'],
    [new Uint8Array(70000), 'RC_DATA_TOO_LONG'],
  ];
  for (const [message, code] of cases) {
    for (const call of [draw, measure, toSVG, toPNG]) assert.throws(() => call(message), refused(code), `${call.name} ${code}`);
  }
});

test('drawInto reads its target once and checks the rectangle as integers in range', async () => {
  let reads = 0;
  const data = new Uint8ClampedArray(48 * 48 * 4).fill(255);
  const shifty = { get width() { return reads++ ? 4096 : 48; }, height: 48, data };
  const at = drawInto(shifty, 'AB', { moduleSize: 3 });
  assert.equal(reads, 1);
  assert.ok(at.left + at.width <= 48 && at.top + at.height <= 48);
  await readsBack({ width: 48, height: 48, data }, 'AB', 'drawn into the shifty target');

  // Pixels whose class lies about its length and replaces set(): the
  // picture is written through the typed array's own length and set, at
  // the place the library gave, and nothing else of it changes.
  let lies = 0;
  class Sly extends Uint8ClampedArray {
    get length() { lies++; return 16; }
    set() { lies++; throw new Error('set called'); }
  }
  for (const transparent of [false, true]) {
    const sly = { width: 80, height: 70, data: new Sly(80 * 70 * 4).fill(7) };
    const placed = drawInto(sly, 'SLY', { align: 'right', valign: 'bottom', transparent });
    assert.equal(lies, 0, 'the class\'s length or set was used');
    const plain = new Uint8ClampedArray(sly.data);
    for (let y = 0; y < 70; y++) for (let x = 0; x < 80; x++) {
      const inside = x >= placed.left && x < placed.left + placed.width && y >= placed.top && y < placed.top + placed.height;
      if (!inside) assert.equal(plain[(y * 80 + x) * 4], 7, `pixel ${x},${y} outside the symbol changed`);
    }
    if (!transparent) {
      for (let k = 0; k < plain.length; k += 4) if (plain[k] === 7) plain.fill(255, k, k + 4);
      await readsBack({ width: 80, height: 70, data: plain }, 'SLY', 'drawn into the sly target');
    }
  }

  const target = () => ({ width: 40, height: 40, data: new Uint8ClampedArray(6400) });
  const cases = [
    [{ rect: { left: 2 ** 32 } }, 'ERR_QX_OPTION', /rect\.left/],
    [{ rect: { left: 5 - 2 ** 40, top: 2 ** 32 + 10 } }, 'ERR_QX_OPTION', /rect\.left/],
    [{ rect: { width: -1 } }, 'ERR_QX_OPTION', /rect\.width/],
    [{ rect: { height: -5 } }, 'ERR_QX_OPTION', /rect\.height/],
    [{ rect: { left: NaN } }, 'ERR_QX_OPTION', /rect\.left/],
    [{ rect: { left: -1 } }, 'RC_BAD_VALUE', /rectLeft -1 is negative/],
    [{ rect: { top: -3 } }, 'RC_BAD_VALUE', /rectTop -3 is negative/],
    [{ rect: { lft: 3 } }, 'ERR_QX_OPTION', /"lft"; did you mean "left"/],
  ];
  for (const [options, code, text] of cases) {
    const t = target();
    assert.throws(() => drawInto(t, 'x', options), (e) => refused(code)(e) && text.test(e.message), JSON.stringify(options));
    assert.ok(t.data.every((v) => v === 0), 'nothing drawn');
  }
  const targets = [
    [{ width: 10, height: 10, data: Array(400).fill(0) }, /Uint8ClampedArray or Uint8Array, not an array/],
    [{ width: 10, height: 10, data: new Uint8Array(399) }, /399 bytes/],
    [{ width: 2 ** 31, height: 1, data: new Uint8Array(4) }, /width/],
    [{ width: 10.5, height: 10, data: new Uint8Array(400) }, /width/],
    [{ width: 10, height: 10, data: new Float32Array(400) }, /data/],
    [{ width: 10, height: 10, data: (() => { const d = new Uint8Array(400); structuredClone(d.buffer, { transfer: [d.buffer] }); return d; })() }, /holds 0 bytes/],
    [null, /ImageData/],
  ];
  for (const [t, text] of targets) {
    assert.throws(() => drawInto(t, 'x'), (e) => refused('ERR_QX_OPTION')(e) && text.test(e.message), String(text));
  }
});

test('a drawn picture owns its memory: transferring one breaks nothing', async () => {
  const a = draw('A'), b = draw('B');
  const bBefore = Uint8ClampedArray.from(b.data);
  assert.equal(a.data.buffer.byteLength, a.data.length, 'the buffer is the picture alone');
  const { port1, port2 } = new MessageChannel();
  port1.postMessage(a, [a.data.buffer]);
  port1.close();
  port2.close();
  assert.equal(a.data.length, 0);
  assert.deepEqual(b.data, bBefore);
  await readsBack(draw('C'), 'C', 'after a transfer');
});

// A small generator of hostile calls, the same sequence every run.
function random(seed) {
  let s = seed >>> 0;
  const next = () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
  const int = (n) => Math.floor(next() * n);
  const pick = (list) => list[int(list.length)];
  return { next, int, pick };
}

const HOSTILE = [undefined, null, true, false, 'false', 'true', '', 0, -0, 1, -1, 2, 3.5, NaN, Infinity, -Infinity,
  2 ** 31, 2 ** 32, 2 ** 53, -(2 ** 31) - 1, 255, 256, 65536, 1n, Symbol('x'), {}, [], [1, 2], [1, 2, 3], 'auto',
  '16x16', '8x18', '#000', '#12345', 'center', 'middle', 'mm', 'mils', 'px', () => 1, new Uint8Array(2)];
const KEYS = ['size', 'rectangular', 'base256', 'structuredAppend', 'moduleSize', 'unit', 'dpi', 'color', 'background',
  'transparent', 'align', 'valign', 'rect', 'allowEmpty', 'quietZone', 'rotate', 'sizes', 'eci', 'utf8Eci', 'readerInit',
  'macro', 'encodation', 'gs1', 'gs1Separator', 'gs1Check', 'modulesize', 'message', '__proto__', 'toString'];

function hostileOptions(r) {
  if (r.next() < 0.1) return r.pick(HOSTILE);
  const o = {};
  for (let n = r.int(4); n > 0; n--) {
    const key = r.pick(KEYS);
    if (Object.prototype.hasOwnProperty.call(o, key)) continue;
    let value = r.pick(HOSTILE);
    if (key === 'moduleSize' && r.next() < 0.7) value = r.pick([1, 2, 3, 40, 1656, 2341, 32767, 0.5]);
    if (key === 'quietZone' && r.next() < 0.7) value = r.pick([0, 1, 2, 16, 17, -1, 2.5, 2 ** 31]);
    if (key === 'size' && r.next() < 0.3) value = r.pick(['8x48', '26x40', '8x120', '22x22']);
    if (key === 'sizes' && r.next() < 0.7) value = r.pick(['default', 'square', 'rectangular', 'rectangular-dmre', 'all', 'dmre']);
    if (key === 'eci' && r.next() < 0.7) value = r.pick([0, 3, 26, 899, 999999, 1000000, -1, 2.5]);
    if (key === 'rotate' && r.next() < 0.7) value = r.pick([0, 90, 180, 270, 360, -90, 45, '90']);
    if (key === 'encodation' && r.next() < 0.7) value = r.pick(['minimal', 'original', 'fast', 1]);
    if (key === 'gs1' && r.next() < 0.8) value = r.pick([true, true, 'raw', false, 'bracketed']);
    if (key === 'gs1Separator' && r.next() < 0.7) value = r.pick(['fnc1', 'gs', 'GS']);
    if (key === 'gs1Check' && r.next() < 0.7) value = r.pick([true, false]);
    if (key === 'structuredAppend' && r.next() < 0.6) {
      value = { position: r.pick(HOSTILE), count: r.pick([2, 3, 300, -1, 1.5]), fileId: r.pick([[1, 2], [0, 300], [1], 'x']) };
    }
    if (key === 'rect' && r.next() < 0.7) {
      value = { left: r.pick([0, 5, -1, 2 ** 32, 1e300]), top: r.pick([0, 3, -(2 ** 40), 7.5]), width: r.pick([0, 10, -1, 2 ** 31]) };
    }
    if (r.next() < 0.1) {
      let reads = 0;
      Object.defineProperty(o, key, { enumerable: true, get: () => (reads++ ? r.pick(HOSTILE) : value) });
    } else {
      o[key] = value;
    }
  }
  return o;
}

function hostileMessage(r) {
  switch (r.int(9)) {
    case 0: return r.pick(HOSTILE);
    case 1: { let n = 0; class L extends Uint8Array { get length() { return n++ ? 1 << 20 : 3; } } return new L([65, 66, 67]); }
    case 2: return new Proxy(new Uint8Array([1, 2]), {});
    case 3: { const u = new Uint8Array(r.int(40)); structuredClone(u.buffer, { transfer: [u.buffer] }); return u; }
    case 4: return Uint8Array.from({ length: r.int(400) }, () => r.int(256));
    // GS1 element strings, whole and broken (for calls with gs1 and without).
    case 5: return r.pick(['(01)09506000134352(17)261231(10)AB', '[01]09506000134352', '(01', '()', '((10)', '(10)A\\', '(10)\u00e9',
      '(01)09506000134352[10]x', '0109506000134352\x1d\x1d', '\x1d10AB', 'https://id.gs1.org/01/', '(8006)' + '9'.repeat(200),
      '(10)' + '(21)x'.repeat(600)]);
    default: return 'Q'.repeat(r.int(60)) + (r.next() < 0.2 ? '€\u{1F600}' : '');
  }
}

function hostileTarget(r) {
  const w = r.pick([1, 10, 40, 64, 2 ** 31, -1, 0.5, NaN]), h = r.pick([1, 10, 40, 64]);
  const bytes = Number.isInteger(w) && w > 0 && w < 100 ? w * h * 4 : 16;
  const data = r.pick([new Uint8ClampedArray(bytes), new Uint8Array(bytes), new Uint8ClampedArray(Math.max(0, bytes - 4)),
    Array(bytes).fill(0), null]);
  if (r.next() < 0.2) {
    let reads = 0;
    return { get width() { return reads++ ? 1 << 20 : w; }, height: h, data };
  }
  return r.pick([{ width: w, height: h, data }, null, 5, { width: w, height: h }]);
}

test('hostile calls: every failure is a Qxbar7wuError with a code, and the module stays sound', async () => {
  const r = random(25);
  const canary = draw('CANARY', { moduleSize: 2 });
  // Bounded by calls and by a few seconds, whichever comes first.
  const until = Date.now() + 3000;
  let calls = 0, failures = 0;
  for (; calls < 200000 && Date.now() < until; calls++) {
    const which = r.int(8);
    try {
      switch (which) {
        case 0: { const p = draw(hostileMessage(r), hostileOptions(r)); assert.equal(p.data.length, p.width * p.height * 4); break; }
        case 1: drawInto(hostileTarget(r), hostileMessage(r), hostileOptions(r)); break;
        case 2: drawInto(hostileTarget(r), hostileOptions(r)); break;
        case 3: measure(hostileMessage(r), hostileOptions(r)); break;
        case 4: toSVG(hostileMessage(r), hostileOptions(r)); break;
        case 5: toPNG(hostileMessage(r), hostileOptions(r)); break;
        case 6: { const m = matrix(hostileMessage(r), hostileOptions(r)); assert.equal(m.modules.length, m.rows * m.columns); break; }
        default: toDataURL(hostileMessage(r), hostileOptions(r)); break;
      }
    } catch (e) {
      failures++;
      assert.ok(e instanceof Qxbar7wuError, `call ${calls} (${which}): ${e && e.name}: ${e && e.message}`);
      assert.ok(typeof e.code === 'string' && e.code.length > 0);
    }
    if (calls % 256 === 0) assert.deepEqual(draw('CANARY', { moduleSize: 2 }), canary, `after call ${calls}`);
  }
  assert.ok(calls > 100 && failures > 0 && failures < calls, `${calls} calls, ${failures} refused`);
  assert.equal(symbolSizes().length, 48);
  await readsBack(draw('HELLO'), 'HELLO', `after ${calls} hostile calls`);
});
