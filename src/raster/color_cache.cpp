// SPDX-License-Identifier: MIT
// A caller's colour table searched once: QX7WriteDIB callers keep one DIB
// and one pair of colours, and the search of a 256-entry table costs more
// than painting a small symbol. The result depends only on the entries
// searched and the low 24 bits of the two colours, which form the key.
#include <cstring>

#include "raster/color_select.h"

namespace qx {
namespace {

uint32_t EntriesSearched(uint16_t bitCount) {
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

}  // namespace

void SelectPixelValuesCached(const BitmapInfoHeader& header, const RgbQuad* palette,
                             uint32_t foreColor, uint32_t backColor, PixelValueCache& cache,
                             uint32_t* forePixel, uint32_t* backPixel) {
    const uint32_t n = EntriesSearched(header.biBitCount);
    if (n == 0) {
        SelectPixelValues(header, palette, foreColor, backColor, forePixel, backPixel);
        return;
    }
    const uint32_t fore = foreColor & 0x00FFFFFFu, back = backColor & 0x00FFFFFFu;
    if (cache.valid != 0 && cache.bitCount == header.biBitCount && cache.foreColor == fore &&
        cache.backColor == back && std::memcmp(cache.palette, palette, n * sizeof(RgbQuad)) == 0) {
        *forePixel = cache.forePixel;
        *backPixel = cache.backPixel;
        return;
    }
    // Searched in the copy: a caller's table may be bytes at any address.
    std::memcpy(cache.palette, palette, n * sizeof(RgbQuad));
    SelectPixelValues(header, cache.palette, foreColor, backColor, forePixel, backPixel);
    cache.valid = 1;
    cache.bitCount = header.biBitCount;
    cache.foreColor = fore;
    cache.backColor = back;
    cache.forePixel = *forePixel;
    cache.backPixel = *backPixel;
}

}  // namespace qx
