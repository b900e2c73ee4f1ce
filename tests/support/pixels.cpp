// SPDX-License-Identifier: MIT
#include "support/pixels.h"

#include <cstddef>

namespace qxtest {

uint32_t PixelAt(const uint8_t* top, int32_t stride, int x, int y, int bitsPerPixel,
                 bool lsbFirst) {
    const uint8_t* row = top + static_cast<ptrdiff_t>(y) * stride;
    switch (bitsPerPixel) {
        case 1: {
            int bit = lsbFirst ? (x % 8) : 7 - (x % 8);
            return (row[x / 8] >> bit) & 1u;
        }
        case 4: {
            bool high = ((x % 2) == 0) != lsbFirst;
            return high ? (row[x / 2] >> 4) : (row[x / 2] & 0x0Fu);
        }
        case 8:
            return row[x];
        case 16:
            return row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
        case 24:
            return (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2];
        case 32:
            return row[4 * x] | (uint32_t{row[4 * x + 1]} << 8) | (uint32_t{row[4 * x + 2]} << 16) |
                   (uint32_t{row[4 * x + 3]} << 24);
        default:
            return 0;
    }
}

std::vector<uint8_t> DarkMask(const uint8_t* top, int32_t stride, int width, int height,
                              int bitsPerPixel, bool lsbFirst, uint32_t darkValue) {
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool dark = PixelAt(top, stride, x, y, bitsPerPixel, lsbFirst) == darkValue;
            grey[static_cast<size_t>(y) * width + x] = dark ? 0 : 255;
        }
    }
    return grey;
}

}  // namespace qxtest
