// SPDX-License-Identifier: MIT
// Qxbar7wu for JavaScript: Data Matrix ECC 200 symbols drawn by the
// library's WebAssembly build straight into RGBA pixels (canvas ImageData),
// measured, or written out as SVG or PNG. The entry points (index.js,
// browser.js) add init(), which starts the module.
import { lib, reserve, views, region, touched, scrub, restart, MAX_PICTURE_BYTES } from './module.js';
import { setParams, setImage, getSize, write, RC_SUCCESS, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER,
  WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER } from './records.js';
import { parseOptions, DEFAULTS, show } from './options.js';
import { Qxbar7wuError, OptionError, fail } from './errors.js';
import { symbolSizes as sizeTable } from './sizes.js';
import { painted, guessable, paintGuessed, remember, firstWidth, widestWidth } from './paint.js';
import { svgFromModules } from './svg.js';
import { pngFromBits, base64 } from './png.js';
import { bytesOf } from './bytes.js';
import { PACKAGE_VERSION } from './version.js';

export { DEFAULTS, Qxbar7wuError, OptionError, MAX_PICTURE_BYTES };

/** The package's version; its major and minor are the library's. */
export const version = PACKAGE_VERSION;

const encoder = new TextEncoder();
const size = [0, 0];
// Longer messages never fit a symbol: refused before anything is reserved.
const MAX_MESSAGE = 65536;

// Every call runs here: before the module is started it refuses; after it
// the message and picture are cleared from the module's memory; a trap
// (which must not happen, but would leave the memory untrusted) starts a
// fresh instance and is reported with a code.
function run(call) {
  if (!lib) throw new Qxbar7wuError('ERR_QX_NOT_READY', 'qxbar7wu: the module is not loaded yet; await init() first');
  try {
    return call();
  } catch (e) {
    if (e instanceof WebAssembly.RuntimeError) {
      restart();
      throw new Qxbar7wuError('ERR_QX_TRAPPED', `qxbar7wu: the module failed (${e.message}) and was started afresh`);
    }
    if (e instanceof RangeError) throw tooLarge();
    throw e;
  } finally {
    scrub();
  }
}

function tooLarge() {
  return new Qxbar7wuError('ERR_QX_TOO_LARGE',
    `qxbar7wu: the picture would need more than ${MAX_PICTURE_BYTES / 1048576} MiB; draw it with smaller modules`);
}

function room(messageBytes, pixelBytes) {
  if (pixelBytes > MAX_PICTURE_BYTES || !reserve(messageBytes, pixelBytes)) throw tooLarge();
  touched(pixelBytes);
}

// Puts the message into the region and returns its length in bytes.
// The caller's value is read once: a string is encoded as UTF-8 in
// place, bytes are copied through a view of our own (a subclass's length
// or a Proxy cannot change what is read). A zero byte follows, so that
// an empty message is one of length 0 to the library as well.
function putMessage(message, request) {
  let length;
  if (typeof message === 'string') {
    if (message.length > MAX_MESSAGE) fail(RC_DATA_TOO_LONG);
    room(message.length * 3 + 1, 0);
    const { u8 } = views();
    length = encoder.encodeInto(message, u8.subarray(region.message, region.message + message.length * 3)).written;
    u8[region.message + length] = 0;
  } else {
    const bytes = bytesOf(message);
    if (!bytes) throw new OptionError(`message must be a string, a Uint8Array or a Uint8ClampedArray, not ${show(message)}`);
    length = bytes.length;
    if (length > MAX_MESSAGE) fail(RC_DATA_TOO_LONG);
    room(length + 1, 0);
    const { u8 } = views();
    u8.set(bytes, region.message);
    u8[region.message + length] = 0;
  }
  if (length === 0 && !request.allowEmpty) {
    throw new Qxbar7wuError('ERR_QX_EMPTY', 'qxbar7wu: the message is empty (pass allowEmpty: true to draw an empty symbol)');
  }
  return length;
}
const RC_DATA_TOO_LONG = 47;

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
  room(0, w * h * 4);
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
  const length = putMessage(message, request);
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
  room(0, w * h * 4);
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


// The result owns its pixels: it may be kept, transferred to a worker or
// handed to ImageData. drawInto reuses the caller's own pixels instead.
export function draw(message, options) {
  return run(() => {
    const request = parseOptions(options);
    paintSymbol(request, message, false, false, 0, 0, null);
    const w = painted.width, h = painted.height;
    const data = new Uint8ClampedArray(w * h * 4);
    copyOut(data, 0, w * 4);
    return { width: w, height: h, data };
  });
}

// The caller's picture, read once: its width, height and a view of our
// own over its pixels.
function targetOf(imageData) {
  if (imageData === null || typeof imageData !== 'object') {
    throw new OptionError(`drawInto needs an ImageData, or { width, height, data }, not ${show(imageData)}`);
  }
  const W = imageData.width, H = imageData.height, data = imageData.data;
  for (const [what, value] of [['width', W], ['height', H]]) {
    if (!Number.isInteger(value) || value < 1 || value > 0x7fffffff) {
      throw new OptionError(`drawInto: the picture's ${what} must be an integer from 1 to 2147483647, not ${show(value)}`);
    }
  }
  const bytes = bytesOf(data);
  if (!bytes) throw new OptionError(`drawInto: the picture's data must be a Uint8ClampedArray or Uint8Array, not ${show(data)}`);
  if (bytes.length < W * H * 4) {
    throw new OptionError(`drawInto: the picture's data holds ${bytes.length} bytes, fewer than width x height x 4 = ${W * H * 4}`);
  }
  return { W, H, data: bytes };
}

// drawInto(imageData, message, options), or drawInto(imageData, options)
// with the message in options.message.
export function drawInto(imageData, message, options) {
  return run(() => {
    let request;
    if (options === undefined && message !== null && typeof message === 'object' && bytesOf(message) === null) {
      request = parseOptions(message, ['message']);
      message = request.extra.message;
    } else {
      request = parseOptions(options);
    }
    if (message === undefined) throw new OptionError('drawInto needs a message');
    const { W, H, data } = targetOf(imageData);
    try {
      return drawIntoTarget(request, message, W, H, data);
    } catch (e) {
      // The library knows only that the rectangle starts outside; a
      // negative corner is said as such.
      if (e.code === 'RC_TOO_WIDE' && request.rectLeft < 0) e.message = `qxbar7wu: rect.left ${request.rectLeft} is negative; the target rectangle must start inside the picture`;
      if (e.code === 'RC_TOO_HIGH' && request.rectTop < 0) e.message = `qxbar7wu: rect.top ${request.rectTop} is negative; the target rectangle must start inside the picture`;
      throw e;
    }
  });
}

function drawIntoTarget(request, message, W, H, data) {
  // The target rectangle, clipped to the picture as the library clips it;
  // a rectangle that starts outside is handed on as one that starts
  // outside any picture, so that the library reports it in its own order.
  const left = request.rectLeft, top = request.rectTop;
  const leftOut = left < 0 || left >= W, topOut = top < 0 || top >= H;
  let rw = request.rectWidth, rh = request.rectHeight;
  if (!leftOut && (rw === 0 || rw > W - left)) rw = W - left;
  if (!topOut && (rh === 0 || rh > H - top)) rh = H - top;
  const a = request.alignFlags;
  let x = 0, y = 0;
  const place = (w, h) => {
    x = left + ((a & WF_ALIGN_RIGHT) ? rw - w : (a & WF_ALIGN_HCENTER) ? Math.floor((rw - w) / 2) : 0);
    y = top + ((a & WF_ALIGN_BOTTOM) ? rh - h : (a & WF_ALIGN_VCENTER) ? Math.floor((rh - h) / 2) : 0);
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
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    sizeOf(request, length, request.flags, 0, 0, 0, 0);
    const width = size[0], height = size[1];
    const modules = moduleMatrixSize(request, length);
    const mm = 25.4 / request.dpi;
    return {
      width, height, columns: modules.columns, rows: modules.rows,
      widthMm: width * mm, heightMm: height * mm,
      widthIn: width / request.dpi, heightIn: height / request.dpi,
    };
  });
}

// The same request with 2-pixel modules, the library's smallest.
function moduleRequest(request) {
  return { ...request, moduleSize: 2, xResolution: 1000, flags: request.flags, foreColor: 0, backColor: -1 };
}

function moduleMatrixSize(request, length) {
  sizeOf(moduleRequest(request), length, request.flags, 0, 0, 0, 0);
  return { columns: size[0] / 2 - 4, rows: size[1] / 2 - 4 };
}

// The symbol at one bit a pixel in the pixel area (1: dark), `stride`
// bytes a row; returns its width, height and stride.
function paintBits(request, length) {
  sizeOf(request, length, request.flags, 0, 0, 0, 0);
  const w = size[0], h = size[1];
  // The same limit as the RGBA picture of the same size.
  if (w * h * 4 > MAX_PICTURE_BYTES) throw tooLarge();
  const stride = Math.ceil(w / 32) * 4;
  room(0, stride * h);
  // A transparent symbol leaves its light pixels as they were: clear.
  views().u8.fill(0, region.pixels, region.pixels + stride * h);
  setParams(request, length, request.flags, 0, 0, 0, 0);
  setImage(request, w, h, stride, 1);
  const rc = write();
  if (rc !== RC_SUCCESS) fail(rc);
  return { w, h, stride };
}

export function toSVG(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    const { w, h, stride } = paintBits(moduleRequest(request), length);
    return svgFromModules(views().u8, region.pixels, stride, w >> 1, h >> 1, request);
  });
}

/** The symbol as PNG file bytes: two colours (alpha kept) at the picture's pixel size. */
export function toPNG(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    const { w, h, stride } = paintBits({ ...request, foreColor: 0, backColor: -1 }, length);
    return pngFromBits(views().u8, region.pixels, stride, w, h, request);
  });
}

/** The PNG as a data: URL, for an <img>. */
export function toDataURL(message, options) {
  return `data:image/png;base64,${base64(toPNG(message, options))}`;
}

/**
 * Draws the symbol into a <canvas> or OffscreenCanvas (page or worker),
 * which takes the symbol's size.
 */
export function drawToCanvas(canvas, message, options) {
  if (canvas === null || typeof canvas !== 'object' || typeof canvas.getContext !== 'function') {
    throw new OptionError(`drawToCanvas needs a canvas or OffscreenCanvas, not ${show(canvas)}`);
  }
  const picture = draw(message, options);
  canvas.width = picture.width;
  canvas.height = picture.height;
  const context = canvas.getContext('2d');
  if (!context) throw new OptionError('drawToCanvas: the canvas has no 2d context (it may already hold another kind)');
  context.putImageData(new ImageData(picture.data, picture.width, picture.height), 0, 0);
  return { width: picture.width, height: picture.height };
}

export function symbolSizes() {
  return run(sizeTable);
}
