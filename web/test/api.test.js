// SPDX-License-Identifier: MIT
// The package's options, results and errors.
import { test } from 'node:test';
import { readFileSync } from 'node:fs';
import { lib } from '../src/module.js';
import assert from 'node:assert/strict';
import { draw, drawInto, measure, toSVG, symbolSizes, version, Qxbar7wuError } from '../src/index.js';
import { pattern } from './support/corpus.js';
import { pixel } from './support/pictures.js';
import { readsBack } from './support/reader.js';
import { sentence } from './support/header.js';


test('version is the package\'s, on the library\'s; the 48 sizes come from the library', () => {
  const pkg = JSON.parse(readFileSync(new URL('../package.json', import.meta.url), 'utf8'));
  assert.equal(version, pkg.version);
  const v = lib.QX7WriteGetVersion();
  assert.equal(version.split('.').slice(0, 2).join('.'), `${v >>> 16}.${v & 0xffff}`);
  const sizes = symbolSizes();
  assert.equal(sizes.length, 48);
  // DMRE sizes have no number: they are asked for by name.
  assert.deepEqual(sizes.filter((s) => s.family === 'dmre').map((s) => s.number), new Array(18).fill(0));
  assert.ok(sizes.some((s) => s.name === '8x48' && s.family === 'dmre'));
  assert.deepEqual(sizes[0], { number: 1, rows: 10, columns: 10, name: '10x10', rectangular: false, dataCodewords: 3, family: 'square' });
  assert.deepEqual(sizes[23], { number: 24, rows: 144, columns: 144, name: '144x144', rectangular: false, dataCodewords: 1558, family: 'square' });
  assert.deepEqual(sizes[29], { number: 30, rows: 16, columns: 48, name: '16x48', rectangular: true, dataCodewords: 49, family: 'rectangular' });
  assert.deepEqual(sizes.filter((s) => s.family === 'rectangular').map((s) => s.name), ['8x18', '8x32', '12x26', '12x36', '16x36', '16x48']);
});

test('the symbol size: automatic (the smallest that holds the message), rectangular, by name or number', () => {
  const cases = [
    [{}, '12x12'],
    [{ rectangular: true }, '8x18'],
    [{ size: 'auto' }, '12x12'],
    [{ size: '16x16' }, '16x16'],
    [{ size: '12 x 36' }, '12x36'],
    [{ size: 25 }, '8x18'],
    [{ size: 30, rectangular: false }, '16x48'],
    [{ size: '20x20', rectangular: true }, '20x20'],
    [{ size: '8x48' }, '8x48'],
    [{ size: '26 x 40', rotate: 90 }, '26x40'],
    [{ sizes: 'square', rectangular: true }, '12x12'],
    [{ sizes: 'rectangular' }, '8x18'],
    [{ sizes: 'rectangular-dmre' }, '8x18'],
    [{ sizes: 'all' }, '12x12'],   // 144 modules as 8x18; the square first
  ];
  for (const [options, name] of cases) {
    const m = measure('ABCDEF', options);
    assert.equal(m.size, name, JSON.stringify(options));
    assert.equal(`${m.rows}x${m.columns}`, options.rotate ? name.split('x').reverse().join('x') : name, JSON.stringify(options));
  }
});

test('Base 256 takes the whole message as bytes', () => {
  assert.equal(measure('123456').columns, 10);                    // three digit pairs
  assert.equal(measure('123456', { base256: true }).columns, 14);  // latch, length, six bytes
});

test('module sizes in px, mm and mils, and the physical size reported', () => {
  const cases = [
    // options, pixels a module; 12x12 + quiet zone = 16 modules
    [{ moduleSize: 1 }, 2],            // the library's smallest module is 2 pixels
    [{ moduleSize: 2 }, 2],
    [{ moduleSize: 5 }, 5],
    [{ moduleSize: 0.5, unit: 'mm', dpi: 300 }, 6],      // 5.9 px
    [{ moduleSize: 0.25, unit: 'mm', dpi: 600 }, 6],
    [{ moduleSize: 15, unit: 'mils', dpi: 300 }, 5],     // 4.5 rounds up
    [{ moduleSize: 10, unit: 'mils', dpi: 203 }, 2],
    [{ moduleSize: 20, unit: 'mils', dpi: 96 }, 2],      // 1.92 px, raised to 2
  ];
  for (const [options, px] of cases) {
    const m = measure('ABCDEF', options);
    assert.equal(m.width, 16 * px, JSON.stringify(options));
    assert.equal(m.height, 16 * px, JSON.stringify(options));
    assert.equal(m.moduleSize, px);
    const dpi = options.dpi ?? 96;
    // The library's micrometres: the pixels at the resolution.
    assert.ok(Math.abs(m.widthMm - (16 * px * 25.4) / dpi) <= 0.0005);
    assert.ok(Math.abs(m.widthIn - (16 * px) / dpi) <= 0.0005 / 25.4);
  }
  const d = draw('ABCDEF', { moduleSize: 0.5, unit: 'mm', dpi: 300 });
  assert.deepEqual([d.width, d.height, d.data.length], [96, 96, 96 * 96 * 4]);
  assert.ok(d.data instanceof Uint8ClampedArray);
});

test('colours as CSS hex, alpha and transparency', () => {
  const cases = [
    [{}, [0, 0, 0, 255], [255, 255, 255, 255]],
    [{ color: '#1a2b3c', background: '#F0E0D0' }, [0x1a, 0x2b, 0x3c, 255], [0xf0, 0xe0, 0xd0, 255]],
    [{ color: '#c00', background: '#0c08' }, [0xcc, 0, 0, 255], [0, 0xcc, 0, 0x88]],
    [{ color: '#10203080' }, [0x10, 0x20, 0x30, 0x80], [255, 255, 255, 255]],
    [{ color: '#123', transparent: true }, [0x11, 0x22, 0x33, 255], [0, 0, 0, 0]],
  ];
  for (const [options, dark, light] of cases) {
    const d = draw('ABCDEF', { ...options, moduleSize: 2 });
    assert.deepEqual(pixel(d, 0, 0), light, `quiet zone, ${JSON.stringify(options)}`);
    assert.deepEqual(pixel(d, 4, 4), dark, `top left module, ${JSON.stringify(options)}`);
    assert.deepEqual(pixel(d, 6, 4), light, `light module of the top edge, ${JSON.stringify(options)}`);
  }
});

test('strings are UTF-8; byte arrays go as they are', async () => {
  const text = 'Grüße €';
  const utf8 = new TextEncoder().encode(text);
  // A string beyond ASCII is marked as UTF-8 (ECI 26) unless utf8Eci: false; bytes are not.
  assert.deepEqual(draw(text).data, draw(utf8, { eci: 26 }).data);
  assert.deepEqual(draw(text, { utf8Eci: false }).data, draw(utf8).data);
  assert.deepEqual(draw('ASCII only').data, draw(new TextEncoder().encode('ASCII only')).data);
  assert.equal(measure(text).usedCodewords, measure(utf8).usedCodewords + 2);
  const latin1 = Uint8Array.from([...'Grüße'].map((c) => c.charCodeAt(0)));
  assert.notDeepEqual(draw('Grüße').data, draw(latin1).data);
  await readsBack(draw(latin1), latin1, 'latin-1 bytes');
  await readsBack(draw(new Uint8ClampedArray([0, 200, 0])), Uint8Array.of(0, 200, 0), 'clamped bytes');
});

test('failures throw the library\'s name, sentence and detail text, and draw nothing', () => {
  const cases = [
    [() => draw('9'.repeat(3200)), 'RC_DATA_TOO_LONG'],
    [() => measure('ABCDEFGHIJKLMNOP', { size: '10x10' }), 'RC_DATA_TOO_LONG'],
    [() => toSVG('x', { structuredAppend: { position: 0, count: 2, fileId: [1, 1] } }), 'RC_BAD_STRUCTURED_APPEND'],
    [() => draw('x', { structuredAppend: { position: 1, count: 2, fileId: [0, 1] } }), 'RC_BAD_STRUCTURED_APPEND'],
    [() => draw('x', { structuredAppend: { position: 1, count: 2, fileId: [1, 256] } }), 'RC_BAD_STRUCTURED_APPEND'],
  ];
  for (const [call, name] of cases) {
    assert.throws(call, (e) => {
      assert.ok(e instanceof Qxbar7wuError && e instanceof Error);
      assert.equal(e.code, name);
      assert.equal(e.sentence, sentence(name));
      assert.ok(e.detail.length > 0, `${name}: a detail text`);
      assert.equal(e.message, `${sentence(name)} (${e.detail})`);
      return true;
    });
  }
  const target = { width: 40, height: 40, data: pattern(40, 40, 9) };
  assert.throws(() => drawInto(target, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'), { code: 'RC_TOO_WIDE', sentence: sentence('RC_TOO_WIDE') });
  // The shortest stream stops counting once it cannot fit; the look-ahead counts to the end.
  assert.throws(() => draw('9'.repeat(3200)), { detail: 'needs at least 1,600 data codewords; 144x144 holds 1,558' });
  assert.throws(() => draw('9'.repeat(3200), { encodation: 'original' }), { detail: 'needs 1,600 data codewords; 144x144 holds 1,558' });
  assert.deepEqual(target.data, pattern(40, 40, 9));
});

test('bad options throw a TypeError before anything is drawn', () => {
  const target = { width: 40, height: 40, data: pattern(40, 40, 3) };
  const cases = [
    { color: 'black' }, { color: '#12345' }, { background: 0xffffff }, { size: '11x11' }, { size: 31 },
    { unit: 'in' }, { moduleSize: 0 }, { moduleSize: -1 }, { moduleSize: 40000 }, { dpi: 0 },
    { align: 'middle' }, { valign: 'left' }, { rect: { left: 1.5 } },
  ];
  for (const options of cases) {
    assert.throws(() => drawInto(target, 'x', options), { name: 'TypeError', code: 'ERR_QX_OPTION' }, JSON.stringify(options));
    assert.throws(() => draw('x', options), { code: 'ERR_QX_OPTION' }, JSON.stringify(options));
  }
  assert.deepEqual(target.data, pattern(40, 40, 3));
  assert.throws(() => draw(42), { code: 'ERR_QX_OPTION' });
  assert.ok((() => { try { draw('x', { size: 31 }); } catch (e) { return e instanceof Qxbar7wuError; } })(), 'an option error is a Qxbar7wuError');
});

test('one option checker: booleans are booleans, unknown keys name the nearest known one, fileId is a pair', () => {
  const cases = [
    [{ transparent: 'false' }, /transparent must be true or false, not "false"/],
    [{ rectangular: 'false' }, /rectangular must be true or false/],
    [{ base256: 1 }, /base256 must be true or false, not 1/],
    [{ allowEmpty: 'yes' }, /allowEmpty must be true or false/],
    [{ modulesize: 3 }, /unknown option "modulesize"; did you mean "moduleSize"\?/],
    [{ colour: '#000' }, /unknown option "colour"; did you mean "color"\?/],
    [{ valign: 'center' }, /valign must be 'top', 'middle' or 'bottom', not "center" \(the vertical centre is 'middle'\)/],
    [{ align: 'middle' }, /align must be 'left', 'center' or 'right'/],
    [{ structuredAppend: { position: 1, count: 2, fileId: [5, 6, 7] } }, /fileId must be a pair/],
    [{ structuredAppend: { position: 1, count: 2 } }, /needs fileId/],
    [{ structuredAppend: { position: 1, count: 2, fileid: [1, 1] } }, /unknown structuredAppend field "fileid"; did you mean "fileId"\?/],
    [{ structuredAppend: { position: '1', count: 2, fileId: [1, 1] } }, /position must be an integer/],
    [{ rect: { left: 1, wdth: 4 } }, /unknown rect field "wdth"; did you mean "width"\?/],
    [{ message: 'x' }, /unknown option "message"/],
    [{ size: 10n }, /not 10n/],
  ];
  for (const [options, text] of cases) {
    assert.throws(() => draw('x', options), (e) => e.code === 'ERR_QX_OPTION' && text.test(e.message) || assert.fail(e.message), JSON.stringify(options, (k, v) => typeof v === 'bigint' ? String(v) : v));
  }
  // What is accepted: both forms of the file id, and message only where drawInto takes it.
  assert.equal(measure('x', { structuredAppend: { position: 1, count: 2, fileId1: 3, fileId2: 4 } }).columns, 12);   // 'x' and the four codewords of the sequence
  const target = { width: 40, height: 40, data: new Uint8ClampedArray(6400) };
  assert.deepEqual(drawInto(target, { message: 'x', valign: 'middle', moduleSize: 2 }), { left: 0, top: 6, width: 28, height: 28 });
  assert.throws(() => drawInto({ width: 10, height: 10, data: new Uint8ClampedArray(10) }, 'x'), { code: 'ERR_QX_OPTION' });
});

test('an options object used again is read afresh every call: changed values, added keys, nested objects, getters', () => {
  const options = { moduleSize: 2 };
  assert.equal(draw('x', options).width, 28);
  options.moduleSize = 3;
  assert.equal(draw('x', options).width, 42);
  options.quietZone = 0;
  assert.equal(draw('x', options).width, 30);
  options.moduleSize = 'big';
  assert.throws(() => draw('x', options), { code: 'ERR_QX_OPTION' });
  delete options.moduleSize;
  options.colour = '#000';
  assert.throws(() => draw('x', options), /unknown option "colour"/);
  delete options.colour;
  assert.equal(draw('x', options).width, 40);
  // A nested object may change inside.
  const target = { width: 60, height: 60, data: new Uint8ClampedArray(60 * 60 * 4) };
  const placed = { moduleSize: 2, rect: { left: 0, top: 0, width: 60, height: 60 }, align: 'right' };
  assert.equal(drawInto(target, 'x', placed).left, 32);
  placed.rect.width = 50;
  assert.equal(drawInto(target, 'x', placed).left, 22);
  // A getter is called once a call, and its value is the one used.
  let reads = 0;
  const lively = { get moduleSize() { reads++; return reads + 1; } };
  assert.deepEqual([1, 2, 3].map(() => draw('x', lively).width), [28, 42, 56]);
  assert.equal(reads, 3);
  // The defaults, and a frozen object, give what an empty object gives.
  assert.deepEqual(draw('x'), draw('x', {}));
  assert.deepEqual(draw('x', Object.freeze({ moduleSize: 1 })), draw('x', { moduleSize: 1 }));
});

test('drawInto changes only the symbol\'s pixels and says where it drew', () => {
  const W = 90, H = 70;
  const cases = [
    [{}, [0, 0]],
    [{ align: 'center', valign: 'middle' }, [29, 19]],
    [{ align: 'right', valign: 'bottom' }, [58, 38]],
    [{ align: 'center', rect: { left: 10, top: 20, width: 50 } }, [19, 20]],
    [{ valign: 'bottom', rect: { left: 50, top: 10, height: 0 } }, [50, 38]],
  ];
  for (const [options, [x, y]] of cases) {
    for (const transparent of [false, true]) {
      const data = pattern(W, H, 5);
      const at = drawInto({ width: W, height: H, data }, 'ABCDEF', { ...options, transparent, moduleSize: 2 });
      assert.deepEqual(at, { left: x, top: y, width: 32, height: 32 }, JSON.stringify(options));
      const before = pattern(W, H, 5);
      let changed = 0;
      for (let py = 0; py < H; py++) {
        for (let px = 0; px < W; px++) {
          const k = (py * W + px) * 4;
          const same = data[k] === before[k] && data[k + 1] === before[k + 1] && data[k + 2] === before[k + 2] && data[k + 3] === before[k + 3];
          const inside = px >= x && px < x + 32 && py >= y && py < y + 32;
          if (!inside) assert.ok(same, `pixel ${px},${py} outside the symbol changed, ${JSON.stringify(options)}`);
          else if (!same) changed++;
          // Transparent: only dark modules change.
          if (transparent && inside && !same) assert.deepEqual([data[k], data[k + 1], data[k + 2], data[k + 3]], [0, 0, 0, 255]);
        }
      }
      assert.ok(changed > (transparent ? 300 : 1000), `${changed} pixels drawn`);
    }
  }
});

test('drawInto without a rectangle places, draws and refuses as with the whole picture for its rectangle', () => {
  // The symbol is 32 px square; pictures from too small to roomy, even and odd leftovers.
  const whole = (W, H) => ({ left: 0, top: 0, width: W, height: H });
  const attempt = (W, H, options) => {
    const data = pattern(W, H, 7);
    try {
      return { at: drawInto({ width: W, height: H, data }, 'ABCDEF', options), data };
    } catch (e) {
      return { code: e.code, detail: e.detail, data };
    }
  };
  let drawn = 0, refused = 0;
  for (const [W, H] of [[32, 32], [31, 40], [40, 31], [33, 47], [90, 71], [32, 1000]]) {
    for (const align of ['left', 'center', 'right']) {
      for (const valign of ['top', 'middle', 'bottom']) {
        for (const extra of [{}, { quietZone: 0, color: '#102030' }]) {
          const options = { moduleSize: 2, align, valign, ...extra };
          const fast = attempt(W, H, options), library = attempt(W, H, { ...options, rect: whole(W, H) });
          assert.deepEqual(fast, library, `${W}x${H} ${JSON.stringify(options)}`);
          if (fast.at) drawn++; else refused++;
        }
      }
    }
  }
  assert.ok(drawn > 30 && refused > 10, `${drawn} drawn, ${refused} refused`);
  // Symbols far larger than the picture, and larger than any picture the
  // package draws: refused as the library refuses them for this picture.
  for (const [moduleSize, code] of [[300, 'RC_TOO_WIDE'], [2000, 'RC_TOO_WIDE'], [5000, 'ERR_QX_TOO_LARGE']]) {
    const fast = attempt(40, 40, { moduleSize }), library = attempt(40, 40, { moduleSize, rect: whole(40, 40) });
    assert.deepEqual(fast, library, `moduleSize ${moduleSize}`);
    assert.equal(fast.code, code, `moduleSize ${moduleSize}`);
  }
});

test('drawInto works on the ImageData-shaped objects of the package and on plain Uint8Array pixels', () => {
  const { width, height, data } = draw('ABC', { moduleSize: 3 });
  const target = { width, height, data: new Uint8Array(width * height * 4) };
  drawInto(target, { message: 'ABC', moduleSize: 3 });
  assert.deepEqual(Uint8ClampedArray.from(target.data), data);
});

test('the shared memory grows for large symbols and serves small ones after', async () => {
  const big = draw('9'.repeat(3000), { moduleSize: 16 });
  assert.equal(big.width, 148 * 16);
  const small = draw('ABC', { moduleSize: 2 });
  assert.deepEqual(small, draw('ABC', { moduleSize: 2 }));
  await readsBack(small, 'ABC', 'after growth');
  assert.deepEqual(pixel(big, 32, 32), [0, 0, 0, 255]);
  assert.deepEqual(pixel(big, 31, 31), [255, 255, 255, 255]);
});
