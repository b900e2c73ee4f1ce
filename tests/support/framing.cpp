// SPDX-License-Identifier: MIT
#include "support/framing.h"

#include <algorithm>

namespace qxtest::detail {

std::vector<uint8_t> CropToDark(const std::vector<uint8_t>& grey, int width, int height,
                                int& outWidth, int& outHeight) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = &grey[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            if (row[x] < 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        outWidth = width;
        outHeight = height;
        return grey;
    }
    outWidth = x1 - x0 + 1;
    outHeight = y1 - y0 + 1;
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight);
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* src = &grey[static_cast<size_t>(y + y0) * width + x0];
        std::copy(src, src + outWidth, &out[static_cast<size_t>(y) * outWidth]);
    }
    return out;
}

std::vector<uint8_t> Framed(const std::vector<uint8_t>& grey, int width, int height, int scale,
                            int margin, int& outWidth, int& outHeight) {
    const int side = std::max(width, height) * scale + 2 * margin;
    outWidth = side;
    outHeight = side;
    std::vector<uint8_t> out(static_cast<size_t>(side) * side, 255);
    const int left = (side - width * scale) / 2;
    const int top = (side - height * scale) / 2;
    for (int y = 0; y < height * scale; ++y) {
        const uint8_t* src = &grey[static_cast<size_t>(y / scale) * width];
        uint8_t* dst = &out[static_cast<size_t>(y + top) * outWidth + left];
        for (int x = 0; x < width * scale; ++x) dst[x] = src[x / scale];
    }
    return out;
}

int DarkRunRight(const std::vector<uint8_t>& grey, int width, int height, int x, int y) {
    if (y < 0 || y >= height || x < 0) return 0;
    int run = 0;
    while (x + run < width && grey[static_cast<size_t>(y) * width + x + run] < 128) ++run;
    return run;
}

}  // namespace qxtest::detail
