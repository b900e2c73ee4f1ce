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
// Inline, so that a constant divisor costs no division.
inline int32_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
    int64_t ab = 0;
    int64_t p = 0;
    // Only results far outside 32 bits overflow here, and they give -1 anyway.
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, int64_t{2}, &p)) return -1;
    if (c == 0) return -1;
    int64_t q = p / c;
    if (q > 0) q += 1;
    q >>= 1;  // arithmetic: halves toward minus infinity
    if (q < INT32_MIN || q > INT32_MAX) return -1;
    return static_cast<int32_t>(q);
}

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
inline int32_t FromPixels(uint32_t pixels, int32_t units, int32_t resolution) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return ScaleRounded(pixels, 100, resolution);
        case UNITS_MILLIMETRES: return ScaleRounded(pixels, 254, int64_t{resolution} * 10);
        default: return static_cast<int32_t>(pixels);
    }
}

// A module size in thousandths of an inch, whatever the units, to pixels;
// never below 2, so with no resolution every module is 2 pixels; INT32_MAX
// when the pixels overflow 32 bits, so that no image holds the symbol.
inline int32_t ModulePixels(int32_t moduleSize, int32_t xResolution) {
    constexpr int32_t kMinModulePixels = 2;
    const int32_t pixels = ScaleRounded(moduleSize, xResolution, 1000);
    // Positive factors give -1 only when the module is wider than 32 bits
    // hold: wider than any image, not the smallest module.
    if (pixels < 0 && moduleSize > 0 && xResolution > 0) return INT32_MAX;
    return pixels < kMinModulePixels ? kMinModulePixels : pixels;
}

}  // namespace qx
