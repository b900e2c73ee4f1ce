// SPDX-License-Identifier: MIT
// The caller's units and resolutions: what the library takes as a resolution,
// and the conversions between pixels and the caller's units, both ways.
#pragma once

#include <cstdint>

namespace qx {

// a * b / c rounded to nearest, halves away from zero; -1 when the result
// does not fit 32 bits. Wide arguments so that products of resolutions
// (x 10 for millimetres) never overflow before the division.
int32_t ScaleRounded(int64_t a, int64_t b, int64_t c);

// The dots per inch an X resolution field stands for: bits 29 and 30 are
// not part of it.
int32_t EffectiveXResolution(int32_t xField);

// The Y resolution field, or the effective X resolution when it is 0.
int32_t EffectiveYResolution(int32_t yField, int32_t xField);

// True for the units that cannot be converted without a resolution.
bool UnitsNeedResolution(int32_t units);

// A rectangle value in units to pixels at resolution (not 0 when
// UnitsNeedResolution), and a pixel extent back; pixels for any other code.
int32_t ToPixels(int32_t value, int32_t units, int32_t resolution);
int32_t FromPixels(uint32_t pixels, int32_t units, int32_t resolution);

// A module size in thousandths of an inch, whatever the units, to pixels;
// never below 2, so with no resolution every module is 2 pixels; INT32_MAX
// when the pixels overflow 32 bits, so that no image holds the symbol.
int32_t ModulePixels(int32_t moduleSize, int32_t xResolution);

}  // namespace qx
