// SPDX-License-Identifier: MIT
#include "raster/color_select.h"

#include "raster/pixel_depths.h"

namespace qx {
namespace {

// Nearest palette entry; the strict less-than keeps the lowest index among
// equally near entries, and an exact match ends the search.
uint32_t NearestIndex(const RgbQuad* palette, uint32_t count, uint32_t color) {
    uint32_t best = 0xFFFFFFFFu;
    uint32_t result = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t d = ColorDistance(palette[i], color);
        if (d < best) {
            result = i;
            if (d == 0) break;
            best = d;
        }
    }
    return result;
}

constexpr uint32_t AbsDiff(uint8_t a, uint8_t b) {
    return a > b ? static_cast<uint32_t>(a - b) : static_cast<uint32_t>(b - a);
}

}  // namespace

uint32_t ColorDistance(const RgbQuad& entry, uint32_t color) {
    const uint32_t entryColor = (static_cast<uint32_t>(entry.blue) << 16) |
                                (static_cast<uint32_t>(entry.green) << 8) | entry.red;
    if (entryColor == (color & 0x00FFFFFFu)) return 0;
    const uint32_t dr = AbsDiff(entry.red, static_cast<uint8_t>(color));
    const uint32_t dg = AbsDiff(entry.green, static_cast<uint8_t>(color >> 8));
    const uint32_t db = AbsDiff(entry.blue, static_cast<uint8_t>(color >> 16));
    return dr * dr + dg * dg + db * db;
}

void SelectPixelValues(const BitmapInfoHeader& header, const RgbQuad* palette,
                       uint32_t foreColor, uint32_t backColor, uint32_t* forePixel,
                       uint32_t* backPixel) {
    const uint32_t count = static_cast<uint32_t>(PaletteEntries(header.biBitCount));
    if (count == 0) {
        // Direct colour: the fills lay the COLORREF out themselves.
        *forePixel = foreColor;
        *backPixel = backColor;
        return;
    }
    *forePixel = NearestIndex(palette, count, foreColor);
    *backPixel = NearestIndex(palette, count, backColor);
}

}  // namespace qx
