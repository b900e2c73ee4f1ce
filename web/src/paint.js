// SPDX-License-Identifier: MIT
// Painting an opaque symbol in one library call when its width is
// guessed right, instead of measuring it first (which encodes the message
// a second time).
//
// The guess is the width of the last symbol drawn with the same module
// size; a symbol wider than that is drawn again into a picture as wide as
// the widest symbol (two encodings, as many as measuring first takes), and
// rows narrower than the picture are moved together afterwards. The picture in the pixel area is that wide and as high as the
// highest symbol. The library paints the whole extent of an opaque symbol,
// quiet zone included, so marks one bit off the background colour just
// past every possible right and bottom edge tell the extent: the first
// mark left standing is the edge. A symbol wider than the guess fails to
// fit (RC_TOO_WIDE). Pictures above 4 MB are not used: such symbols are
// measured first and then drawn.
import { reserve, views, region, touched } from './module.js';
import { setParams, setImage, setOptions, writeEx, RC_SUCCESS } from './records.js';
import { modulePixels, symbolExtents, quietZoneOf } from './sizes.js';

export const RC_TOO_WIDE = 44;
const MAX_BYTES = 4 * 1024 * 1024;

let guessModule = 0;
let guessWidth = 0;
let guessQuiet = -1;
let guessRotate = 0;

// The painted symbol: width and height in pixels, stride in bytes.
export const painted = { width: 0, height: 0, stride: 0 };

// After any opaque drawing: the next symbol at this module size is
// guessed as wide.
export function remember(request, m, width) {
  guessModule = m;
  guessQuiet = request.quietZone;
  guessRotate = request.rotate;
  guessWidth = width;
}

// Before the message is put in place: the module size in pixels when the
// one-call path may be tried, else 0.
export function guessable(request) {
  if (request.guess >= 0) return request.guess;
  // A mark the colour of the dark modules could not be told from them
  // where the symbol's own edge row is drawn (no quiet zone).
  if (request.transparent || (request.foreColor ^ 1) === request.backColor) return (request.guess = 0);
  const m = modulePixels(request);
  return (request.guess = quietZoneOf(request) >= 0 ? m : 0);
}

// Worked out once per request (requests are made once per options object).
const extentsOf = (request) => request.extents || (request.extents = symbolExtents(quietZoneOf(request), request.rotate));

// The first width to try, then the widest symbol's.
export function firstWidth(request, m) {
  return m === guessModule && request.quietZone === guessQuiet && request.rotate === guessRotate ? guessWidth : widestWidth(request, m);
}

export function widestWidth(request, m) {
  const { widths } = extentsOf(request);
  return widths[widths.length - 1] * m;
}

// Paints into a picture W pixels wide. Returns RC_SUCCESS (painted says
// where), a result code that stands, or -1 when the picture was too
// narrow or would be too large. rw x rh: the target rectangle in pixels
// (0: unbounded), its corner inside the picture.
export function paintGuessed(request, length, m, rw, rh, W) {
  const { widths, heights } = extentsOf(request);
  const H = heights[heights.length - 1] * m + 1;
  if (W * H * 4 > MAX_BYTES) return -1;
  if (!reserve(0, W * H * 4)) return -1;
  const { u32 } = views();
  const base = region.pixels >> 2;
  const mark = (request.backColor ^ 1) >>> 0;
  for (let k = 0; k < widths.length && widths[k] * m < W; k++) u32[base + widths[k] * m] = mark;
  for (let k = 0; k < heights.length; k++) u32[base + heights[k] * m * W] = mark;
  const rectWidth = rw > 0 && rw < W ? rw : 0;
  setParams(request, length, request.flags, 0, 0, rectWidth, rh > 0 && rh < H ? rh : 0);
  setImage(request, W, H, W * 4, 32);
  setOptions(request);
  const rc = writeEx(W * H * 4);
  if (rc === RC_TOO_WIDE && rectWidth === 0) return -1;
  if (rc !== RC_SUCCESS) return rc;
  const after = views().u32;
  let w = W, h = 0;
  for (let k = 0; k < widths.length && widths[k] * m < W; k++) {
    if (after[base + widths[k] * m] === mark) { w = widths[k] * m; break; }
  }
  for (let k = 0; k < heights.length; k++) {
    if (after[base + heights[k] * m * W] === mark) { h = heights[k] * m; break; }
  }
  painted.width = w;
  painted.height = h;
  painted.stride = W * 4;
  touched(W * 4 * h);
  return RC_SUCCESS;
}
