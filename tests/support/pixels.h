// SPDX-License-Identifier: MIT
// Reading pixels back out of a drawn image, at any depth and bit order.
#pragma once

#include <cstdint>
#include <vector>

namespace qxtest {

// The pixel value at (x, y); row y starts at top + y * stride.
uint32_t PixelAt(const uint8_t* top, int32_t stride, int x, int y, int bitsPerPixel,
                 bool lsbFirst);

// An 8-bit grey picture: 0 where the pixel equals darkValue, 255 elsewhere.
std::vector<uint8_t> DarkMask(const uint8_t* top, int32_t stride, int width, int height,
                              int bitsPerPixel, bool lsbFirst, uint32_t darkValue);

}  // namespace qxtest
