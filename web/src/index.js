// SPDX-License-Identifier: MIT
// Qxbar7wu for JavaScript: Data Matrix ECC 200 symbols drawn by the
// library's WebAssembly build straight into RGBA pixels (canvas ImageData),
// measured, or written out as SVG.
import { lib, reserve, views, region, cString } from './module.js';
import { setParams, setImage, getSize, write, RC_SUCCESS, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER,
  WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER } from './records.js';
import { parseOptions, OptionError, DEFAULTS } from './options.js';
import { symbolSizes } from './sizes.js';
import { painted, guessable, paintGuessed, remember, firstWidth, widestWidth } from './paint.js';
import { svgFromModules } from './svg.js';

export { symbolSizes, DEFAULTS };

const v = lib.QX7WriteGetVersion();
export const version = `${v >>> 16}.${v & 0xffff}`;

export class Qxbar7wuError extends Error {
  constructor(rc) {
    super(cString(lib.qx7js_result_text(rc)));
    this.name = 'Qxbar7wuError';
    this.code = cString(lib.qx7js_result_name(rc));
    this.result = rc;
  }
}

function fail(rc) {
  throw new Qxbar7wuError(rc);
}

const encoder = new TextEncoder();
const size = [0, 0];

// Puts the message into the region and returns its length in bytes.
// Strings are encoded as UTF-8 in place; a zero byte follows, so that an
// empty message is one of length 0 to the library as well.
function putMessage(message, pixelBytes) {
  if (typeof message === 'string') {
    reserve(message.length * 3 + 1, pixelBytes);
    const { u8 } = views();
    const { written } = encoder.encodeInto(message, u8.subarray(region.message, region.message + message.length * 3));
    u8[region.message + written] = 0;
    return written;
  }
  if (message instanceof Uint8Array || message instanceof Uint8ClampedArray) {
    reserve(message.length + 1, pixelBytes);
    const { u8 } = views();
    u8.set(message, region.message);
    u8[region.message + message.length] = 0;
    return message.length;
  }
  throw new OptionError('message must be a string or a Uint8Array');
}

// Width and height in pixels of the symbol with its quiet zone, in a
// target rectangle of rw x rh pixels (0: unbounded).
function sizeOf(request, length, flags, left, top, rw, rh) {
  setParams(request, length, flags, left, top, rw, rh);
  setImage(request, 1, 1, 4, 32);
  const rc = getSize(size);
  if (rc !== RC_SUCCESS) fail(rc);
}

// Paints the symbol (w x h pixels) at the top left of the pixel area.
function paint(request, length, w, h) {
  reserve(0, w * h * 4);
  setParams(request, length, request.flags, 0, 0, 0, 0);
  setImage(request, w, h, w * 4, 32);
  const rc = write();
  if (rc !== RC_SUCCESS) fail(rc);
  painted.width = w;
  painted.height = h;
  painted.stride = w * 4;
}

// Paints the symbol into the pixel area (painted tells its size and the
// stride there), in a target rectangle of rw x rh pixels (0: unbounded)
// whose corner lies inside the picture unless outLeft or outTop. Before
// painting a transparent symbol, under(w, h) puts in what its light
// modules must leave; without it they stay clear.
function paintSymbol(request, message, outLeft, outTop, rw, rh, under) {
  const m = outLeft || outTop ? 0 : guessable(request);
  const length = putMessage(message, 0);
  if (m) {
    let rc = paintGuessed(request, length, m, rw, rh, firstWidth(m));
    if (rc === -1) rc = paintGuessed(request, length, m, rw, rh, widestWidth(m));
    if (rc === RC_SUCCESS) {
      remember(m, painted.width);
      return;
    }
    if (rc !== -1) fail(rc);
  }
  sizeOf(request, length, request.flags, outLeft ? 0xffff : 0, outTop ? 0xffff : 0, rw, rh);
  const w = size[0], h = size[1];
  reserve(0, w * h * 4);
  if (under) under(w, h);
  else if (request.transparent) views().u8.fill(0, region.pixels, region.pixels + w * h * 4);
  paint(request, length, w, h);
}

// Copies the painted symbol to data at byte offset `at`, `stride` bytes a
// row. Where data's rows are as long as the symbol's, the rows are first
// moved together in place (no view per row) and copied at once.
function copyOut(data, at, stride) {
  const { u8 } = views();
  const rowBytes = painted.width * 4, from = painted.stride, p = region.pixels;
  if (rowBytes === stride) {
    if (from !== rowBytes) {
      for (let r = 1; r < painted.height; r++) u8.copyWithin(p + r * rowBytes, p + r * from, p + r * from + rowBytes);
    }
    data.set(u8.subarray(p, p + rowBytes * painted.height), at);
    return;
  }
  for (let r = 0, s = p; r < painted.height; r++, s += from, at += stride) {
    data.set(u8.subarray(s, s + rowBytes), at);
  }
}

export function draw(message, options) {
  const request = parseOptions(options);
  paintSymbol(request, message, false, false, 0, 0, null);
  const w = painted.width, h = painted.height;
  const data = resultArray(w * h * 4);
  copyOut(data, 0, w * 4);
  return { width: w, height: h, data };
}

// Results up to 256 KB are views into shared blocks of 1 MB: a fresh
// typed array per call costs more than drawing a small symbol. Larger
// ones get an array of their own.
const POOL_BYTES = 1024 * 1024;
const POOLED_MAX = 256 * 1024;
let pool = null;
let poolUsed = 0;

function resultArray(bytes) {
  if (bytes > POOLED_MAX) return new Uint8ClampedArray(bytes);
  if (pool === null || poolUsed + bytes > POOL_BYTES) {
    pool = new ArrayBuffer(POOL_BYTES);
    poolUsed = 0;
  }
  const array = new Uint8ClampedArray(pool, poolUsed, bytes);
  poolUsed += (bytes + 15) & ~15;
  return array;
}

// drawInto(imageData, message, options), or drawInto(imageData, options)
// with the message in options.message.
export function drawInto(imageData, message, options) {
  if (options === undefined && message !== null && typeof message === 'object' &&
      !(message instanceof Uint8Array)) {
    options = message;
    message = options.message;
  }
  if (message === undefined) throw new OptionError('drawInto needs a message');
  if (!imageData || !Number.isInteger(imageData.width) || !Number.isInteger(imageData.height) ||
      !imageData.data || imageData.data.length < imageData.width * imageData.height * 4) {
    throw new OptionError('drawInto needs an ImageData, or { width, height, data } with width x height RGBA pixels');
  }
  const request = parseOptions(options);
  const W = imageData.width, H = imageData.height, data = imageData.data;
  // The target rectangle, clipped to the picture as the library clips it;
  // a rectangle that starts outside is handed on as one that starts
  // outside any picture, so that the library reports it in its own order.
  const left = request.rectLeft, top = request.rectTop;
  const leftOut = (left >>> 0) >= W, topOut = (top >>> 0) >= H;
  let rw = request.rectWidth, rh = request.rectHeight;
  if (!leftOut && (rw === 0 || (rw >>> 0) > W - left)) rw = W - left;
  if (!topOut && (rh === 0 || (rh >>> 0) > H - top)) rh = H - top;
  const a = request.alignFlags;
  let x = 0, y = 0;
  const place = (w, h) => {
    x = left + ((a & WF_ALIGN_RIGHT) ? rw - w : (a & WF_ALIGN_HCENTER) ? (rw - w) >> 1 : 0);
    y = top + ((a & WF_ALIGN_BOTTOM) ? rh - h : (a & WF_ALIGN_VCENTER) ? (rh - h) >> 1 : 0);
  };
  // Transparent: light modules keep what the picture had under them.
  const under = request.transparent ? (w, h) => {
    place(w, h);
    const { u8 } = views();
    for (let r = 0, s = (y * W + x) * 4, d = region.pixels; r < h; r++, s += W * 4, d += w * 4) {
      u8.set(data.subarray(s, s + w * 4), d);
    }
  } : null;
  paintSymbol(request, message, leftOut, topOut, rw, rh, under);
  const w = painted.width, h = painted.height;
  if (!under) place(w, h);
  copyOut(data, (y * W + x) * 4, W * 4);
  return { left: x, top: y, width: w, height: h };
}

export function measure(message, options) {
  const request = parseOptions(options);
  const length = putMessage(message, 0);
  sizeOf(request, length, request.flags, 0, 0, 0, 0);
  const width = size[0], height = size[1];
  const modules = moduleMatrixSize(request, length);
  const mm = 25.4 / request.dpi;
  return {
    width, height, columns: modules.columns, rows: modules.rows,
    widthMm: width * mm, heightMm: height * mm,
    widthIn: width / request.dpi, heightIn: height / request.dpi,
  };
}

// The same request with 2-pixel modules, the library's smallest.
function moduleRequest(request) {
  return { ...request, moduleSize: 2, xResolution: 1000, flags: request.flags, foreColor: 0, backColor: -1 };
}

function moduleMatrixSize(request, length) {
  sizeOf(moduleRequest(request), length, request.flags, 0, 0, 0, 0);
  return { columns: size[0] / 2 - 4, rows: size[1] / 2 - 4 };
}

export function toSVG(message, options) {
  const request = parseOptions(options);
  const length = putMessage(message, 0);
  const modules = moduleRequest(request);
  sizeOf(modules, length, modules.flags, 0, 0, 0, 0);
  const w = size[0], h = size[1];
  const stride = (w + 31) >> 5 << 2;
  reserve(0, stride * h);
  setParams(modules, length, modules.flags, 0, 0, 0, 0);
  setImage(modules, w, h, stride, 1);
  const rc = write();
  if (rc !== RC_SUCCESS) fail(rc);
  return svgFromModules(views().u8, region.pixels, stride, w >> 1, h >> 1, request);
}
