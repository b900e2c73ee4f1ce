// SPDX-License-Identifier: MIT
// Qxbar7wu for JavaScript: Data Matrix ECC 200 symbols drawn by the
// library's WebAssembly build straight into RGBA pixels (canvas ImageData),
// measured, or written out as SVG or PNG. The entry points (index.js,
// browser.js) add init(), which starts the module.
import { lib, reserve, views, region, touched, touchedMessage, scrub, restart, MAX_PICTURE_BYTES } from './module.js';
import { setParams, setImage, setOptions, getSizeEx, writeEx, writeMatrix, writeSVG, svgLength, readInfo,
  message as putMessageKind, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER, WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER, RC_SUCCESS, RC_OUTPUT_TOO_SMALL } from './records.js';
import { parseOptions, DEFAULTS, show } from './options.js';
import { Qxbar7wuError, OptionError, fail } from './errors.js';
import { symbolSizes as sizeTable } from './sizes.js';
import { painted, guessable, paintGuessed, remember, firstWidth, widestWidth } from './paint.js';
import { pngFromModules, base64 } from './png.js';
import { bytesOf, bytesLength, copyInto, copyFrom, isBytes, isClamped } from './bytes.js';
import { PACKAGE_VERSION } from './version.js';

export { DEFAULTS, Qxbar7wuError, OptionError, MAX_PICTURE_BYTES };

/** The package's version; its major and minor are the library's. */
export const version = PACKAGE_VERSION;

const encoder = new TextEncoder();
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
  touchedMessage(messageBytes);
  touched(pixelBytes);
}

// Puts the message into the region and returns its length in bytes.
// The caller's value is read once: a string is encoded as UTF-8 in
// place, bytes are copied through a view of our own (a subclass's length
// or a Proxy cannot change what is read). A zero byte follows, so that
// an empty message is one of length 0 to the library as well.
function putMessage(message, request) {
  let length;
  putMessageKind.isString = typeof message === 'string';
  if (typeof message === 'string') {
    if (message.length > MAX_MESSAGE) tooLong(message.length, 'characters');
    room(message.length * 3 + 1, 0);
    const { u8 } = views();
    length = encoder.encodeInto(message, u8.subarray(region.message, region.message + message.length * 3)).written;
    u8[region.message + length] = 0;
  } else {
    length = bytesLength(message);
    if (length < 0) throw new OptionError(`message must be a string, a Uint8Array or a Uint8ClampedArray, not ${show(message)}`);
    if (length > MAX_MESSAGE) tooLong(length, 'bytes');
    room(length + 1, 0);
    const { u8, clamped } = views();
    if (length > 0) copyFrom(isClamped(message) ? clamped : u8, message, region.message);
    u8[region.message + length] = 0;
  }
  if (length === 0 && !request.allowEmpty) {
    throw new Qxbar7wuError('ERR_QX_EMPTY', 'qxbar7wu: the message is empty (pass allowEmpty: true to draw an empty symbol)');
  }
  return length;
}
const RC_DATA_TOO_LONG = 47;
function tooLong(n, what) {
  throw new Qxbar7wuError(RC_DATA_TOO_LONG, undefined, `message of ${n.toLocaleString('en-US')} ${what}, more than any symbol holds`);
}

// What the library settles for the request (SymbolInfo): the size, the
// module, the quiet zone and the extent in a virtual picture.
function sizeOf(request, length) {
  setParams(request, length, request.flags, 0, 0, 0, 0);
  setImage(request, 1, 1, 4, 32);
  setOptions(request);
  const rc = getSizeEx();
  if (rc !== RC_SUCCESS) fail(rc);
  return readInfo();
}

// Paints the symbol (w x h pixels) at the top left of the pixel area.
function paint(request, length, w, h) {
  room(0, w * h * 4);
  setParams(request, length, request.flags, 0, 0, 0, 0);
  setImage(request, w, h, w * 4, 32);
  setOptions(request);
  const rc = writeEx(w * h * 4);
  if (rc !== RC_SUCCESS) fail(rc);
  painted.width = w;
  painted.height = h;
  painted.stride = w * 4;
}

// Paints the symbol into the pixel area (painted tells its size and the
// stride there).
function paintSymbol(request, message) {
  const m = guessable(request);
  const length = putMessage(message, request);
  if (m) {
    let rc = paintGuessed(request, length, m, 0, 0, firstWidth(request, m));
    if (rc === -1) rc = paintGuessed(request, length, m, 0, 0, widestWidth(request, m));
    if (rc === RC_SUCCESS) {
      remember(request, m, painted.width);
      return;
    }
    if (rc !== -1) fail(rc);
  }
  const info = sizeOf(request, length);
  const w = info.extentWidth, h = info.extentHeight;
  room(0, w * h * 4);
  if (request.transparent) views().u8.fill(0, region.pixels, region.pixels + w * h * 4);
  paint(request, length, w, h);
}

// Copies the painted symbol to data at byte offset `at`, `stride` bytes a
// row. Where data's rows are as long as the symbol's, the rows are first
// moved together in place (no view per row) and copied at once.
function copyOut(data, at, stride) {
  const { u8, clamped } = views();
  const from8 = isClamped(data) ? clamped : u8;
  const rowBytes = painted.width * 4, from = painted.stride, p = region.pixels;
  if (rowBytes === stride) {
    if (from !== rowBytes) {
      for (let r = 1; r < painted.height; r++) u8.copyWithin(p + r * rowBytes, p + r * from, p + r * from + rowBytes);
    }
    copyInto(data, from8.subarray(p, p + rowBytes * painted.height), at);
    return;
  }
  for (let r = 0, s = p; r < painted.height; r++, s += from, at += stride) {
    copyInto(data, from8.subarray(s, s + rowBytes), at);
  }
}


// The result owns its pixels: it may be kept, transferred to a worker or
// handed to ImageData. drawInto reuses the caller's own pixels instead.
export function draw(message, options) {
  return run(() => {
    const request = parseOptions(options);
    paintSymbol(request, message, false, false, 0, 0, null);
    const w = painted.width, h = painted.height;
    // Rows moved together, then one copy into a buffer of the result's own
    // (slice: one allocation and one copy). The engine clears the new
    // buffer first; Node's uncleared Buffer.allocUnsafeSlow was measured no
    // faster, as the copy's first writes to the fresh memory then cost what
    // the clearing did.
    const rowBytes = w * 4, from = painted.stride, p = region.pixels;
    const { clamped } = views();
    if (from !== rowBytes) {
      for (let r = 1; r < h; r++) clamped.copyWithin(p + r * rowBytes, p + r * from, p + r * from + rowBytes);
    }
    return { width: w, height: h, data: clamped.slice(p, p + rowBytes * h) };
  });
}

function side(value, what) {
  if (!Number.isInteger(value) || value < 1 || value > 0x7fffffff) {
    throw new OptionError(`drawInto: the picture's ${what} must be an integer from 1 to 2147483647, not ${show(value)}`);
  }
}

// The caller's picture, read once: its width, height and a view of our
// own over its pixels.
function targetOf(imageData) {
  if (imageData === null || typeof imageData !== 'object') {
    throw new OptionError(`drawInto needs an ImageData, or { width, height, data }, not ${show(imageData)}`);
  }
  const W = imageData.width, H = imageData.height, data = imageData.data;
  side(W, 'width');
  side(H, 'height');
  const length = bytesLength(data);
  if (length < 0) throw new OptionError(`drawInto: the picture's data must be a Uint8ClampedArray or Uint8Array, not ${show(data)}`);
  if (length < W * H * 4) {
    throw new OptionError(`drawInto: the picture's data holds ${length} bytes, fewer than width x height x 4 = ${W * H * 4}`);
  }
  return { W, H, data };
}

// drawInto(imageData, message, options), or drawInto(imageData, options)
// with the message in options.message.
export function drawInto(imageData, message, options) {
  return run(() => {
    let request;
    if (options === undefined && message !== null && typeof message === 'object' && !isBytes(message)) {
      request = parseOptions(message, ['message']);
      message = request.extra.message;
    } else {
      request = parseOptions(options);
    }
    if (message === undefined) throw new OptionError('drawInto needs a message');
    const { W, H, data } = targetOf(imageData);
    return drawIntoTarget(request, message, W, H, data);
  });
}

// The library places the symbol in the caller's picture (the rectangle
// clipped, the alignment applied) and says where; it is then painted
// into the pixel area and copied there. An opaque symbol with no
// rectangle is painted first, in one call as draw() paints it, and placed
// as the library places it in the whole picture: the alignment's share
// of what is left, halves rounded down. When it does not fit or fails
// (a symbol too large for any picture), the library is asked as above,
// for its refusal of this picture.
function drawIntoTarget(request, message, W, H, data) {
  if ((request.rectLeft | request.rectTop | request.rectWidth | request.rectHeight) === 0 && guessable(request)) {
    let fits = false;
    try {
      paintSymbol(request, message);
      fits = painted.width <= W && painted.height <= H;
    } catch (e) {
      if (!(e instanceof Qxbar7wuError || e instanceof RangeError)) throw e;
    }
    const w = painted.width, h = painted.height;
    if (fits) {
      const a = request.alignFlags;
      const x = a & WF_ALIGN_RIGHT ? W - w : a & WF_ALIGN_HCENTER ? (W - w) >>> 1 : 0;
      const y = a & WF_ALIGN_BOTTOM ? H - h : a & WF_ALIGN_VCENTER ? (H - h) >>> 1 : 0;
      copyOut(data, (y * W + x) * 4, W * 4);
      return { left: x, top: y, width: w, height: h };
    }
  }
  const length = putMessage(message, request);
  setParams(request, length, request.flags | request.alignFlags,
    request.rectLeft, request.rectTop, request.rectWidth, request.rectHeight);
  setImage(request, W, H, W * 4, 32);
  setOptions(request);
  const rc = writeMatrix(0, 0);
  if (rc !== RC_SUCCESS) fail(rc);
  const { extentLeft: x, extentTop: y, extentWidth: w, extentHeight: h } = readInfo();
  room(0, w * h * 4);
  if (request.transparent) {
    // Light modules keep what the picture had under them.
    const { u8 } = views();
    const bytes = bytesOf(data);
    for (let r = 0, s = (y * W + x) * 4, d = region.pixels; r < h; r++, s += W * 4, d += w * 4) {
      u8.set(bytes.subarray(s, s + w * 4), d);
    }
  }
  paint(request, length, w, h);
  copyOut(data, (y * W + x) * 4, W * 4);
  return { left: x, top: y, width: w, height: h };
}

export function measure(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    const info = sizeOf(request, length);
    return {
      width: info.extentWidth, height: info.extentHeight, columns: info.columns, rows: info.rows,
      widthMm: info.widthMicrometres / 1000, heightMm: info.heightMicrometres / 1000,
      widthIn: info.widthMicrometres / 25400, heightIn: info.heightMicrometres / 25400,
      ...symbolOf(info),
    };
  });
}

// What measure() and matrix() say of the symbol beyond its extent.
function symbolOf(info) {
  return {
    size: `${info.symbolRows}x${info.symbolColumns}`, moduleSize: info.moduleWidth, quietZone: info.quietZone,
    dataCodewords: info.dataCodewords, usedCodewords: info.usedCodewords, eccCodewords: info.eccCodewords,
  };
}

// The module matrix in the pixel area, one byte a module (1 dark), after
// rotation, without the quiet zone; returns the library's SymbolInfo.
function modulesOf(request, length) {
  setParams(request, length, request.flags, 0, 0, 0, 0);
  setImage(request, 0, 0, 0, 32);
  setOptions(request);
  let rc = writeMatrix(0, 0);
  if (rc !== RC_SUCCESS) fail(rc);
  const info = readInfo();
  const bytes = info.rows * info.columns;
  room(0, bytes);
  rc = writeMatrix(region.pixels, bytes);
  if (rc !== RC_SUCCESS) fail(rc);
  return info;
}

/** The module matrix: rows x columns bytes, 1 dark, 0 light, as drawn (turned), without the quiet zone. */
export function matrix(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    const info = modulesOf(request, length);
    const modules = views().u8.slice(region.pixels, region.pixels + info.rows * info.columns);
    return { rows: info.rows, columns: info.columns, modules, ...symbolOf(info) };
  });
}

// The library's SVG document; its resolution gives the size in millimetres.
export function toSVG(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    setParams(request, length, request.flags, 0, 0, 0, 0);
    setImage(request, 0, 0, 0, 32);
    setOptions(request);
    // One call when the document fits the room of the last one (or 16 KB),
    // a second one sized as the library says when not.
    room(0, svgRoom);
    let rc = writeSVG(region.pixels, svgRoom);
    let bytes = svgLength();
    if (rc === RC_OUTPUT_TOO_SMALL) {
      svgRoom = Math.min(bytes + 1, 256 * 1024);
      room(0, bytes + 1);
      rc = writeSVG(region.pixels, bytes + 1);
      bytes = svgLength();
    }
    if (rc !== RC_SUCCESS) fail(rc);
    return ascii.decode(views().u8.subarray(region.pixels, region.pixels + bytes));
  });
}
const ascii = new TextDecoder('latin1');
let svgRoom = 16 * 1024;

/** The symbol as PNG file bytes: two colours (alpha kept) at the picture's pixel size. */
export function toPNG(message, options) {
  return run(() => {
    const request = parseOptions(options);
    const length = putMessage(message, request);
    const info = modulesOf(request, length);
    const w = (info.columns + 2 * info.quietZone) * info.moduleWidth;
    const h = (info.rows + 2 * info.quietZone) * info.moduleHeight;
    // The same limit as the RGBA picture of the same size.
    if (w * h * 4 > MAX_PICTURE_BYTES) throw tooLarge();
    return pngFromModules(views().u8, region.pixels, info, request);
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
