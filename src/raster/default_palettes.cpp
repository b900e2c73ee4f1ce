// SPDX-License-Identifier: MIT
#include <cstddef>

#include "raster/color_select.h"

namespace qx {
namespace {

constexpr RgbQuad Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return RgbQuad{blue, green, red, 0};
}

// The 256-colour cube: index 32r + 4g + b, 8 red by 8 green by 4 blue
// levels, each scale reaching full intensity at its top step.
constexpr uint8_t kLevel8[8] = {0, 32, 64, 96, 128, 160, 192, 255};
constexpr uint8_t kLevel4[4] = {0, 64, 128, 255};

constexpr RgbQuad CubeEntry(std::size_t i) {
    return Rgb(kLevel8[(i >> 5) & 7], kLevel8[(i >> 2) & 7], kLevel4[i & 3]);
}

}  // namespace

extern constexpr RgbQuad DefaultPalette16[16] = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),   Rgb(0, 128, 0),   Rgb(128, 128, 0),
    Rgb(0, 0, 128),     Rgb(128, 0, 128), Rgb(0, 128, 128), Rgb(192, 192, 192),
    Rgb(128, 128, 128), Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(255, 255, 0),
    Rgb(0, 0, 255),     Rgb(255, 0, 255), Rgb(0, 255, 255), Rgb(255, 255, 255),
};

#define QX_CUBE4(i) CubeEntry(i), CubeEntry((i) + 1), CubeEntry((i) + 2), CubeEntry((i) + 3)
#define QX_CUBE16(i) QX_CUBE4(i), QX_CUBE4((i) + 4), QX_CUBE4((i) + 8), QX_CUBE4((i) + 12)
#define QX_CUBE64(i) QX_CUBE16(i), QX_CUBE16((i) + 16), QX_CUBE16((i) + 32), QX_CUBE16((i) + 48)

extern constexpr RgbQuad DefaultPalette256[256] = {
    QX_CUBE64(0), QX_CUBE64(64), QX_CUBE64(128), QX_CUBE64(192),
};

#undef QX_CUBE64
#undef QX_CUBE16
#undef QX_CUBE4

}  // namespace qx
