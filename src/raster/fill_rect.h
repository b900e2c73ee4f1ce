// The one operation that paints pixels.
#pragma once

#include <cstdint>

namespace qx {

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
