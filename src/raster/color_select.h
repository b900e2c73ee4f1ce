// SPDX-License-Identifier: MIT
// Requested COLORREF colours to the pixel values that the fills paint.
#pragma once

#include <cstdint>

#include "raster/dib.h"

namespace qx {

extern const RgbQuad DefaultPalette16[16];
extern const RgbQuad DefaultPalette256[256];

uint32_t ColorDistance(const RgbQuad& entry, uint32_t color);

// Palette indexes at bit counts 1, 4 and 8 (searching 2, 16, 256 entries),
// otherwise the colours unchanged.
void SelectPixelValues(const BitmapInfoHeader& header, const RgbQuad* palette,
                       uint32_t foreColor, uint32_t backColor, uint32_t* forePixel,
                       uint32_t* backPixel);

// The last palette search of a thread: a caller who draws again with the
// same colour table and colours gets the same indexes without searching
// (color_cache.cpp). A zero-filled cache holds nothing.
struct PixelValueCache {
    uint32_t valid;
    uint16_t bitCount;
    uint32_t foreColor;  // low 24 bits: the only ones the search compares
    uint32_t backColor;
    uint32_t forePixel;
    uint32_t backPixel;
    RgbQuad palette[256];  // the entries searched, reserved bytes as given
};

// SelectPixelValues through the cache.
void SelectPixelValuesCached(const BitmapInfoHeader& header, const RgbQuad* palette,
                             uint32_t foreColor, uint32_t backColor, PixelValueCache& cache,
                             uint32_t* forePixel, uint32_t* backPixel);

// The same pixel values as SelectPixelValues with the default palette of
// the depth (DefaultPalette16 at 4 bits, DefaultPalette256 at 8), found
// without a copy of the palette: at 8 bits without a search, at 4 through
// the cache (default_pixel_values.cpp).
void SelectDefaultPalettePixels(uint16_t bitsPerPixel, uint32_t foreColor, uint32_t backColor,
                                PixelValueCache& cache, uint32_t* forePixel, uint32_t* backPixel);

}  // namespace qx
