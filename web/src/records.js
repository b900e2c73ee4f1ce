// SPDX-License-Identifier: MIT
// Fills the library's records (WriteParams, ImageDesc, WriteOptions) in
// the shared region, at their 32-bit offsets, and calls the extended
// entry points on them.
import { lib, views, region, scratch, cString, PARAMS, IMAGE, OPTIONS, INFO, LENGTH, SCRATCH_BYTES } from './module.js';

export const WF_STRUCTURED_APPEND = 0x0002;
export const WF_ALIGN_RIGHT = 0x0010;
export const WF_ALIGN_HCENTER = 0x0020;
export const WF_ALIGN_BOTTOM = 0x0040;
export const WF_ALIGN_VCENTER = 0x0080;
export const WF_BASE256 = 0x0100;
export const WF_COLORS = 0x0200;
export const WF_TRANSPARENT = 0x0400;
export const WF_RECTANGULAR = 0x0800;
export const ALIGN_FLAGS = WF_ALIGN_RIGHT | WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM | WF_ALIGN_VCENTER;

export const RC_SUCCESS = 0;
export const RC_OUTPUT_TOO_SMALL = 63;

const OPT_QUIET_ZONE = 0x0001;
const OPT_ALPHA = 0x0002;
const OPT_ECI = 0x0004;
const OPT_UTF8_ECI = 0x0008;
const OPT_READER_INIT = 0x0010;
const OPT_MACRO = 0x0020;
const OPT_GS1_GS_SEPARATOR = 0x0040;
const OPT_GS1_NO_CHECK = 0x0080;
const SIZING_SMALLEST = 1;
const PIXELS_RGBA = 1;
const OPTIONS_BYTES = 60;
const INFO_BYTES = 72;

// request: the parsed options (options.js); rect in pixels; flags may
// differ from request.flags (alignment is left to the caller).
export function setParams(request, dataLength, flags, left, top, width, height) {
  const { i32, i16, u8 } = views();
  const p = (region.base + PARAMS) >> 2;
  i32[p] = 56;                 // size
  i32[p + 1] = 0;              // units: pixels
  i32[p + 2] = left;
  i32[p + 3] = top;
  i32[p + 4] = width;
  i32[p + 5] = height;
  i32[p + 6] = flags;
  i32[p + 7] = region.message; // data
  i32[p + 8] = 0;              // dataHandle
  i32[p + 9] = dataLength;
  const b = region.base + PARAMS + 40;
  u8[b] = request.appendPosition;
  u8[b + 1] = request.appendCount;
  u8[b + 2] = request.fileId1;
  u8[b + 3] = request.fileId2;
  i16[(b + 4) >> 1] = request.symbolNumber;
  i16[(b + 6) >> 1] = request.moduleSize;
  i32[p + 12] = request.foreColor;
  i32[p + 13] = request.backColor;
}

// An image of width x height pixels at bitsPerPixel in the pixel area.
export function setImage(request, width, height, stride, bitsPerPixel) {
  const { i32, u16, u8 } = views();
  const q = (region.base + IMAGE) >> 2;
  i32[q] = 0;
  i32[q + 1] = width;
  i32[q + 2] = height;
  i32[q + 3] = stride;
  const h = (region.base + IMAGE + 16) >> 1;
  u16[h] = 1;                  // planes
  u16[h + 1] = bitsPerPixel;
  i32[q + 5] = region.pixels;  // bits
  i32[q + 6] = height;         // defaultHeight
  i32[q + 7] = request.xResolution;
  i32[q + 8] = 0;              // yResolution: as X
  i32[q + 9] = 46;
  i32[q + 10] = 0;             // bitsHandle
  u8[region.base + IMAGE + 44] = 0;  // lsbFirst
  u8[region.base + IMAGE + 45] = 0;  // oneIsLight: 1-bits are dark
}

// What the call in progress put in place besides its request: whether
// the message was a string (UTF-8), which the ECI 26 flag depends on.
export const message = { isString: false };

// The options record's flags for a request: the quiet zone, alpha only
// when a colour has its own, an ECI designator, ECI 26 for a string with
// characters beyond ASCII, reader programming, macros, GS1's separator
// and its checks.
export function optionFlags(request, isString) {
  return (request.quietZone >= 0 ? OPT_QUIET_ZONE : 0) | (request.alpha ? OPT_ALPHA : 0) |
    (request.eci >= 0 ? OPT_ECI : 0) | (request.utf8Eci && isString ? OPT_UTF8_ECI : 0) |
    (request.readerInit ? OPT_READER_INIT : 0) | (request.macro ? OPT_MACRO : 0) |
    (request.gs1Separator ? OPT_GS1_GS_SEPARATOR : 0) | (request.gs1NoCheck ? OPT_GS1_NO_CHECK : 0);
}

// The options record: always the smallest automatic size and RGBA bytes,
// opaque unless a colour has alpha below 255 (then the colour's own); the
// encodation the caller chose (minimal unless 'original'), the content kind.
export function setOptions(request) {
  const { u32, i32, i16 } = views();
  const o = (region.base + OPTIONS) >> 2;
  u32.fill(0, o, o + OPTIONS_BYTES / 4);
  u32[o] = OPTIONS_BYTES;
  u32[o + 1] = optionFlags(request, message.isString);
  i32[o + 2] = SIZING_SMALLEST;
  i32[o + 3] = request.encodation;
  i32[o + 4] = request.sizeSet;
  i16[(region.base + OPTIONS + 20) >> 1] = request.symbolRows;
  i16[(region.base + OPTIONS + 22) >> 1] = request.symbolColumns;
  i32[o + 6] = request.quietZone >= 0 ? request.quietZone : 0;
  i32[o + 9] = request.content;
  i32[o + 10] = request.eci >= 0 ? request.eci : 0;
  i32[o + 7] = request.rotate;
  i32[o + 8] = PIXELS_RGBA;
  const n = (region.base + INFO) >> 2;
  u32.fill(0, n, n + INFO_BYTES / 4);
  u32[n] = INFO_BYTES;
}

const INFO_FIELDS = ['rows', 'columns', 'symbolRows', 'symbolColumns', 'symbolNumber', 'dataCodewords',
  'usedCodewords', 'eccCodewords', 'moduleWidth', 'moduleHeight', 'quietZone', 'extentLeft', 'extentTop',
  'extentWidth', 'extentHeight', 'widthMicrometres', 'heightMicrometres'];

// What the last call settled (SymbolInfo), as a plain object.
export function readInfo() {
  const { i32 } = views();
  const n = ((region.base + INFO) >> 2) + 1;
  const info = {};
  INFO_FIELDS.forEach((name, k) => { info[name] = i32[n + k]; });
  return info;
}

// QX7WriteGetSizeEx on the records: the size in the info record.
export function getSizeEx() {
  return lib.QX7WriteGetSizeEx(region.base + IMAGE, region.base + PARAMS, region.base + OPTIONS, region.base + INFO);
}

// QX7WriteEx into the pixel area, bytes long.
export function writeEx(bytes) {
  return lib.QX7WriteEx(region.base + IMAGE, region.base + PARAMS, region.base + OPTIONS, bytes);
}

// QX7WriteMatrix: the modules at `at` (0 with bytes 0: the info only).
export function writeMatrix(at, bytes) {
  return lib.QX7WriteMatrix(region.base + IMAGE, region.base + PARAMS, region.base + OPTIONS, at, bytes, region.base + INFO);
}

// QX7WriteSVG into `at`, bytes long; the document's length is in svgLength().
export function writeSVG(at, bytes) {
  return lib.QX7WriteSVG(region.base + IMAGE, region.base + PARAMS, region.base + OPTIONS, at, bytes, region.base + LENGTH);
}

export function svgLength() {
  return views().u32[(region.base + LENGTH) >> 2];
}

// The calling thread's detail text of the last extended call ('' after a success).
export function detailText() {
  const n = lib.QX7WriteGetDetail(scratch.at, SCRATCH_BYTES);
  if (n <= 0) return '';
  const text = cString(scratch.at);
  views().u8.fill(0, scratch.at, scratch.at + Math.min(n + 1, SCRATCH_BYTES));
  return text;
}

// The library's size list: rows, columns, capacity and family of each.
export function sizeList() {
  const count = lib.QX7WriteGetSizes(0, 0);
  const max = Math.min(count, SCRATCH_BYTES / 16);
  lib.QX7WriteGetSizes(scratch.at, max);
  const { i32 } = views();
  const list = [];
  for (let k = 0, p = scratch.at >> 2; k < max; k++, p += 4) {
    list.push({ rows: i32[p], columns: i32[p + 1], dataCodewords: i32[p + 2], family: i32[p + 3] });
  }
  return list;
}
