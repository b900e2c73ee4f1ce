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

}  // namespace qx
