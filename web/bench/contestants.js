// SPDX-License-Identifier: MIT
// The contestants of the web benchmark, each with a check that reads its
// output back. Ours: drawInto and draw (RGBA), toSVG, and the module's
// own QX7Write called directly. Peers, as black boxes: bwip-js (raw
// module matrix, toSVG) and zxing-wasm's writer.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import bwipjs from 'bwip-js';
import { prepareZXingModule, writeBarcode } from 'zxing-wasm/writer';
import { draw, drawInto, measure, toSVG } from '../src/index.js';
import { lib, views, region } from '../src/module.js';
import { parseOptions } from '../src/options.js';
import { readsBack, readHri } from '../test/support/reader.js';

const require = createRequire(import.meta.url);
const writerWasm = require.resolve('zxing-wasm/writer').replace(/dist[\\/].*$/, 'dist/writer/zxing_writer.wasm');
prepareZXingModule({ overrides: { wasmBinary: readFileSync(writerWasm).buffer }, fireImmediately: true });

// The module's own QX7Write draws as bench/ does: 2-pixel modules,
// automatic square size. The package's calls draw at the module size
// run.js is given (4 pixels, the default, unless told): at the default
// they pass no options object at all, as most callers do; the GS1 class
// passes { gs1: true }. Each class's options object is made once, as a
// caller's would be.
const DIRECT = { moduleSize: 2 };
export const settings = { moduleSize: 4 };
function oursFor(c) {
  const o = {};
  if (settings.moduleSize !== 4) o.moduleSize = settings.moduleSize;
  if (c.gs1) o.gs1 = true;
  return Object.keys(o).length ? o : undefined;
}

// A picture of ours holds the class's message: its bytes, or for GS1 its
// element string as a GS1 reader shows it (]d2 and the bracketed text).
async function holds(picture, c, i, what) {
  if (!c.gs1) return readsBack(picture, c.bytes[i], what);
  const found = await readHri(picture, what);
  if (found.text !== c.texts[i] || found.symbologyIdentifier !== ']d2') {
    throw new Error(`${what}: read back ${found.symbologyIdentifier} ${JSON.stringify(found.text)}, not ]d2 ${JSON.stringify(c.texts[i])}`);
  }
  return found;
}

// A picture of a module matrix (true: dark) with a 2-module quiet zone, 2 px a module.
function matrixPicture(columns, rows, isDark) {
  const W = (columns + 4) * 2, H = (rows + 4) * 2;
  const data = new Uint8ClampedArray(W * H * 4).fill(255);
  for (let y = 0; y < rows; y++) for (let x = 0; x < columns; x++) {
    if (!isDark(x, y)) continue;
    for (let dy = 0; dy < 2; dy++) {
      const k = (((y + 2) * 2 + dy) * W + (x + 2) * 2) * 4;
      data.fill(0, k, k + 3);
      data.fill(0, k + 4, k + 7);
    }
  }
  return { width: W, height: H, data };
}

// Our SVG: runs "M{x} {y}h{n}v1h-{n}z" in module units, quiet zone included.
function ourSvgPicture(svg) {
  const [, c, r] = /viewBox="0 0 (\d+) (\d+)"/.exec(svg);
  const dark = new Set();
  for (const [, x, y, n] of svg.matchAll(/M(\d+) (\d+)h(\d+)v1h-\d+z/g)) {
    for (let k = 0; k < +n; k++) dark.add(`${+x + k - 2},${+y - 2}`);
  }
  return matrixPicture(+c - 4, +r - 4, (x, y) => dark.has(`${x},${y}`));
}

// bwip-js's SVG: rectilinear outlines; a module is dark when its centre
// lies inside by the even-odd rule.
function bwipSvgPicture(svg, columns, rows) {
  const [, vw] = /viewBox="0 0 ([\d.]+) ([\d.]+)"/.exec(svg);
  const unit = +vw / columns;
  const edges = [];
  for (const [, d] of svg.matchAll(/<path[^>]* d="([^"]*)"/g)) {
    for (const poly of d.split(/Z/i)) {
      const pts = [...poly.matchAll(/[ML]\s*([\d.]+)[ ,]([\d.]+)/g)].map((m) => [+m[1], +m[2]]);
      for (let i = 0; i < pts.length; i++) edges.push([pts[i], pts[(i + 1) % pts.length]]);
    }
  }
  return matrixPicture(columns, rows, (x, y) => {
    const px = (x + 0.5) * unit, py = (y + 0.5) * unit;
    let inside = false;
    for (const [[x1, y1], [x2, y2]] of edges) {
      if (x1 === x2 && x1 > px && (y1 > py) !== (y2 > py)) inside = !inside;
    }
    return inside;
  });
}

// QX7Write with records prepared once per message, as bench/ calls it:
// the original function, whose size (its own sizing and look-ahead)
// QX7WriteGetSize tells.
function directWriter(messages) {
  const request = parseOptions(DIRECT);
  const slots = messages.map((m) => {
    const data = lib.malloc(m.length + 1);
    const params = lib.malloc(56), image = lib.malloc(48);
    let { u8, i32, i16 } = views();
    u8.set(m, data);
    u8[data + m.length] = 0;
    u8.fill(0, params, params + 56);
    u8.fill(0, image, image + 48);
    i32.set([56, 0, 0, 0, 0, 0, request.flags, data, 0, m.length], params >> 2);
    i16[(params + 44) >> 1] = -1;
    i16[(params + 46) >> 1] = 2;
    i32[(params + 48) >> 2] = request.foreColor;
    i32[(params + 52) >> 2] = request.backColor;
    i16[(image + 16) >> 1] = 1;
    i16[(image + 18) >> 1] = 32;
    i32[(image + 28) >> 2] = 1000;
    if (lib.QX7WriteGetSize(image, params) !== 0) throw new Error('QX7WriteGetSize failed');
    ({ i32 } = views());
    const width = i32[(params + 16) >> 2];
    i32[(params + 16) >> 2] = i32[(params + 20) >> 2] = 0;
    const pixels = lib.malloc(width * width * 4);
    ({ i32 } = views());
    i32.set([0, width, width, width * 4], image >> 2);
    i32[(image + 20) >> 2] = pixels;
    return { params, image, pixels, width };
  });
  return {
    run: (i) => lib.QX7Write(slots[i].image, slots[i].params),
    picture: (i) => {
      const s = slots[i];
      return { width: s.width, height: s.width, data: views().clamped.slice(s.pixels, s.pixels + s.width * s.width * 4) };
    },
  };
}

// Each contestant: prepare(class) -> { run(i), check: async (i) }.
export const CONTESTANTS = [
  {
    name: 'qx drawInto', output: 'RGBA into the caller\'s ImageData', ours: true,
    prepare(c) {
      const options = oursFor(c);
      const targets = c.bytes.map((m) => { const { width, height } = measure(m, options); return { width, height, data: new Uint8ClampedArray(width * height * 4) }; });
      return {
        run: (i) => drawInto(targets[i], c.bytes[i], options),
        check: async (i) => { drawInto(targets[i], c.bytes[i], options); await holds(targets[i], c, i, 'drawInto'); },
      };
    },
  },
  {
    name: 'qx draw', output: 'RGBA, a new Uint8ClampedArray', ours: true,
    prepare(c) {
      const options = oursFor(c);
      return { run: (i) => draw(c.bytes[i], options), check: (i) => holds(draw(c.bytes[i], options), c, i, 'draw') };
    },
  },
  {
    // What draw pays beside drawInto, alone: its result's own memory and the
    // copy into it, as draw makes it (the bytes of the class's picture,
    // sliced out of the module's memory), nothing drawn.
    name: 'owned copy', output: 'a new Uint8ClampedArray of the picture\'s bytes copied out of the module (draw\'s result alone, nothing drawn)', ours: true, floor: true,
    prepare(c) {
      const options = oursFor(c);
      const bytes = c.bytes.map((m) => { const { width, height } = measure(m, options); return width * height * 4; });
      const run = (i) => views().clamped.slice(region.pixels, region.pixels + bytes[i]);
      return {
        run,
        check: async (i) => { const copy = run(i); if (copy.length !== bytes[i] || copy.buffer.byteLength !== bytes[i]) throw new Error('owned copy: not the picture\'s bytes in a buffer of their own'); },
      };
    },
  },
  {
    name: 'qx QX7Write', output: 'the module\'s QX7Write at 32 bpp, records ready (not GS1: the original call has no GS1)', ours: true, direct: true,
    prepare(c) {
      if (c.gs1) return null;
      const w = directWriter(c.bytes);
      return { run: w.run, check: async (i) => { const rc = w.run(i); if (rc !== 0) throw new Error(`QX7Write failed: ${rc}`); await readsBack(w.picture(i), c.bytes[i], 'QX7Write'); } };
    },
  },
  {
    name: 'qx toSVG', output: 'SVG string', ours: true, svg: true,
    prepare(c) {
      const options = oursFor(c);
      return { run: (i) => toSVG(c.bytes[i], options), check: (i) => holds(ourSvgPicture(toSVG(c.bytes[i], options)), c, i, 'toSVG') };
    },
  },
  {
    name: 'bwip-js raw', output: 'module matrix (bwip-js raw; gs1datamatrix for GS1)',
    prepare(c) {
      const opts = bwipOptions(c);
      return {
        run: (i) => bwipjs.raw(opts[i]),
        check: async (i) => {
          const [{ pixs, pixx, pixy }] = bwipjs.raw(opts[i]);
          await holds(matrixPicture(pixx, pixy, (x, y) => pixs[y * pixx + x] === 1), c, i, 'bwip-js raw');
        },
      };
    },
  },
  {
    name: 'bwip-js toSVG', output: 'SVG string (bwip-js toSVG)', svg: true,
    prepare(c) {
      const opts = bwipOptions(c);
      return {
        run: (i) => bwipjs.toSVG(opts[i]),
        check: async (i) => {
          const [{ pixx, pixy }] = bwipjs.raw(opts[i]);
          await holds(bwipSvgPicture(bwipjs.toSVG(opts[i]), pixx, pixy), c, i, 'bwip-js toSVG');
        },
      };
    },
  },
  {
    name: 'zxing-wasm write', output: 'writeBarcode: matrix, SVG and PNG (zxing-wasm; options gs1 for GS1)', async: true,
    prepare(c) {
      const opts = { format: 'DataMatrix', options: c.gs1 ? 'forceSquare,gs1' : 'forceSquare' };
      // Its GS1 input is text in square brackets.
      const input = c.gs1 ? c.texts.map((t) => t.replace(/\((\d+)\)/g, '[$1]')) : c.bytes;
      return {
        run: (i) => writeBarcode(input[i], opts),
        check: async (i) => {
          const r = await writeBarcode(input[i], opts);
          if (r.error) throw new Error(`zxing-wasm: ${r.error}`);
          const { width, height, data } = r.symbol;
          // The symbol as a one-channel picture, quiet zone included or not.
          const rgba = new Uint8ClampedArray(width * height * 4);
          for (let k = 0; k < width * height; k++) { rgba.fill(data[k], 4 * k, 4 * k + 3); rgba[4 * k + 3] = 255; }
          const framed = { width: width + 8, height: height + 8, data: new Uint8ClampedArray((width + 8) * (height + 8) * 4).fill(255) };
          for (let y = 0; y < height; y++) framed.data.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), ((y + 4) * framed.width + 4) * 4);
          await holds(framed, c, i, 'zxing-wasm writer');
        },
      };
    },
  },
];

// bwip-js's options for each message of a class, made once.
function bwipOptions(c) {
  return c.texts.map((text) => (c.gs1 ? { bcid: 'gs1datamatrix', text } : { bcid: 'datamatrix', text, binarytext: true }));
}
