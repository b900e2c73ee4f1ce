// SPDX-License-Identifier: MIT
// Fills the library's two records (WriteParams, ImageDesc) in the shared
// region, at their 32-bit offsets, and calls the entry points on them.
import { lib, views, region, PARAMS, IMAGE } from './module.js';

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

// Runs QX7WriteGetSize; on success the size is in sizeOut[0], sizeOut[1].
export function getSize(sizeOut) {
  const rc = lib.QX7WriteGetSize(region.base + IMAGE, region.base + PARAMS);
  if (rc === RC_SUCCESS) {
    const { i32 } = views();
    const p = (region.base + PARAMS) >> 2;
    sizeOut[0] = i32[p + 4];
    sizeOut[1] = i32[p + 5];
  }
  return rc;
}

export function write() {
  return lib.QX7Write(region.base + IMAGE, region.base + PARAMS);
}
