// SPDX-License-Identifier: MIT
// The one operation that paints pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx {

// |stride| without the int32 overflow of abs(INT32_MIN).
constexpr int64_t RowBytes(int32_t stride) {
    return stride < 0 ? -static_cast<int64_t>(stride) : static_cast<int64_t>(stride);
}

// Pixels a row holds at a depth, as the fills clip them; -1 for a depth
// that has no fill.
constexpr int64_t PixelsPerRow(int32_t stride, uint16_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return RowBytes(stride) * 8;
    case 4: return RowBytes(stride) * 2;
    case 8: return RowBytes(stride);
    case 16: return RowBytes(stride) / 2;
    case 24: return RowBytes(stride) / 3;
    case 32: return RowBytes(stride) / 4;
    default: return -1;
    }
}

// Start of row y; the product is formed in 64 bits, since y * stride can
// exceed 32 bits for a tall bottom-up image.
inline uint8_t* RowStart(uint8_t* bits, int32_t stride, int64_t y) {
    return bits + static_cast<ptrdiff_t>(y * static_cast<int64_t>(stride));
}

// Paints x1 <= x < x2, y1 <= y < y2 (corners in either order) with one pixel
// value, clipped to W pixels (from |stride|) and imageHeight rows. Row y
// starts at bits + y*stride. Coordinates are 64-bit so that no caller value
// can overflow the clipping arithmetic.
void FillRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
              int32_t stride, uint32_t imageHeight, uint16_t bitsPerPixel, uint8_t lsbFirst);

void FillRect1(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight, uint8_t lsbFirst);
void FillRect4(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight, uint8_t lsbFirst);
void FillRect8(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight);
void FillRect16(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight);
void FillRect24(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight);
void FillRect32(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight);

// For y2 - y1 rows from p: byte = (byte & ~mask) | (fill & mask).
void FillByteColumn(uint8_t* p, int32_t stride, int64_t y1, int64_t y2, uint8_t mask,
                    uint8_t fill);

}  // namespace qx
