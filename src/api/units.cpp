// SPDX-License-Identifier: MIT
#include "api/units.h"

#include "qxbar7wu.h"

namespace qx {

namespace {

constexpr int32_t kMinModulePixels = 2;

}  // namespace

int32_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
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

int32_t ToPixels(int32_t value, int32_t units, int32_t resolution) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return ScaleRounded(value, resolution, 100);
        case UNITS_MILLIMETRES: return ScaleRounded(value, int64_t{resolution} * 10, 254);
        default: return value;
    }
}

int32_t FromPixels(uint32_t pixels, int32_t units, int32_t resolution) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return ScaleRounded(pixels, 100, resolution);
        case UNITS_MILLIMETRES: return ScaleRounded(pixels, 254, int64_t{resolution} * 10);
        default: return static_cast<int32_t>(pixels);
    }
}

int32_t ModulePixels(int32_t moduleSize, int32_t xResolution) {
    const int32_t pixels = ScaleRounded(moduleSize, xResolution, 1000);
    // Positive factors give -1 only when the module is wider than 32 bits
    // hold: wider than any image, not the smallest module.
    if (pixels < 0 && moduleSize > 0 && xResolution > 0) return INT32_MAX;
    return pixels < kMinModulePixels ? kMinModulePixels : pixels;
}

}  // namespace qx
