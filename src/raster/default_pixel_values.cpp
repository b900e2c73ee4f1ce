// SPDX-License-Identifier: MIT
// Pixel values for the default palettes, the usual request of QX7Write and
// QX7WriteBitmap at 4 and 8 bits. The 256-colour palette is a cube of
// levels: the squared distance is a sum over the three channels, so the
// nearest entry is the nearest level of each channel, and among equally
// near entries the lowest index has the lowest level of each channel (the
// index grows with every channel's level). An exact match is the nearest
// level at distance 0. That is what the search over the 256 entries finds.
// The 16 colours are no such product; their search is cached like a
// caller's table.
#include <cstddef>

#include "raster/color_select.h"

namespace qx {
namespace {

struct NearestLevel {
    uint8_t index[256];
};

// For every channel value, the first of the levels at the least distance.
template <size_t N>
constexpr NearestLevel MakeNearest(const uint8_t (&levels)[N]) {
    NearestLevel t{};
    for (int v = 0; v < 256; ++v) {
        int best = 0;
        for (size_t i = 1; i < N; ++i) {
            const int d = v - levels[i], bd = v - levels[best];
            if (d * d < bd * bd) best = static_cast<int>(i);
        }
        t.index[v] = static_cast<uint8_t>(best);
    }
    return t;
}

// The levels of DefaultPalette256 (default_palettes.cpp), index 32r + 4g + b.
constexpr uint8_t kCubeLevel8[8] = {0, 32, 64, 96, 128, 160, 192, 255};
constexpr uint8_t kCubeLevel4[4] = {0, 64, 128, 255};
constexpr NearestLevel kNearest8 = MakeNearest(kCubeLevel8);
constexpr NearestLevel kNearest4 = MakeNearest(kCubeLevel4);

uint32_t NearestCubeIndex(uint32_t color) {
    const uint32_t r = kNearest8.index[color & 0xFFu];
    const uint32_t g = kNearest8.index[(color >> 8) & 0xFFu];
    const uint32_t b = kNearest4.index[(color >> 16) & 0xFFu];
    return 32 * r + 4 * g + b;
}

}  // namespace

void SelectDefaultPalettePixels(uint16_t bitsPerPixel, uint32_t foreColor, uint32_t backColor,
                                PixelValueCache& cache, uint32_t* forePixel, uint32_t* backPixel) {
    switch (bitsPerPixel) {
    case 4: {
        BitmapInfoHeader header{};
        header.biBitCount = 4;
        SelectPixelValuesCached(header, DefaultPalette16, foreColor, backColor, cache, forePixel,
                                backPixel);
        return;
    }
    case 8:
        *forePixel = NearestCubeIndex(foreColor);
        *backPixel = NearestCubeIndex(backColor);
        return;
    default:
        *forePixel = foreColor;
        *backPixel = backColor;
        return;
    }
}

}  // namespace qx
