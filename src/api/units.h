// SPDX-License-Identifier: MIT
// The caller's units and resolutions: what the library takes as a resolution,
// and the conversions between pixels and the caller's units, both ways.
#pragma once

#include <cstdint>

#include "qxbar7wu.h"

namespace qx {

// a * b / c rounded to nearest, halves away from zero; -1 when the result
// does not fit 32 bits. Wide arguments so that products of resolutions
// (x 10 for millimetres) never overflow before the division.
int32_t ScaleRounded(int64_t a, int64_t b, int64_t c);

// The dots per inch an X resolution field stands for: bits 29 and 30 are
// not part of it.
inline int32_t EffectiveXResolution(int32_t xField) {
    return static_cast<int32_t>(static_cast<uint32_t>(xField) & 0x9FFFFFFFu);
}

// The Y resolution field, or the effective X resolution when it is 0.
inline int32_t EffectiveYResolution(int32_t yField, int32_t xField) {
    return yField != 0 ? yField : EffectiveXResolution(xField);
}

// True for the units that cannot be converted without a resolution.
inline bool UnitsNeedResolution(int32_t units) {
    return units == UNITS_HUNDREDTHS_OF_INCH || units == UNITS_MILLIMETRES;
}

// A rectangle value in units to pixels at resolution (not 0 when
// UnitsNeedResolution), and a pixel extent back; pixels for any other code.
int32_t ToPixels(int32_t value, int32_t units, int32_t resolution);
int32_t FromPixels(uint32_t pixels, int32_t units, int32_t resolution);

// A module size in thousandths of an inch, whatever the units, to pixels;
// never below 2, so with no resolution every module is 2 pixels; INT32_MAX
// when the pixels overflow 32 bits, so that no image holds the symbol.
int32_t ModulePixels(int32_t moduleSize, int32_t xResolution);

}  // namespace qx
