// SPDX-License-Identifier: MIT
// Picture preparation shared by the reader wrappers.
#pragma once

#include <cstdint>
#include <vector>

namespace qxtest::detail {

// The box around the dark pixels (the whole picture when there are none).
std::vector<uint8_t> CropToDark(const std::vector<uint8_t>& grey, int width, int height,
                                int& outWidth, int& outHeight);

// The picture scaled up by a whole factor and centred on a white square with
// at least margin pixels on every side.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& grey, int width, int height, int scale,
                            int margin, int& outWidth, int& outHeight);

// Length of the run of dark pixels starting at (x, y) going right: the
// module width when (x, y) is a symbol's upper-left corner.
int DarkRunRight(const std::vector<uint8_t>& grey, int width, int height, int x, int y);

}  // namespace qxtest::detail
