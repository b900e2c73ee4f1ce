// SPDX-License-Identifier: MIT
#include "raster/pixel_formats.h"

#include <cstring>

namespace qx {

uint8_t Luminance(uint32_t colorRef) {
    const uint32_t r = colorRef & 0xFFu, g = (colorRef >> 8) & 0xFFu, b = (colorRef >> 16) & 0xFFu;
    return static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

bool FormatFitsDepth(int32_t format, uint16_t bitsPerPixel) {
    switch (format) {
    case kPixelsNative: return true;
    case kPixelsRgba:
    case kPixelsBgra: return bitsPerPixel == 32;
    case kPixelsGrey: return bitsPerPixel == 4 || bitsPerPixel == 8;
    default: return false;
    }
}

uint32_t FormatPixel(int32_t format, uint32_t colorRef, bool alpha, uint16_t bitsPerPixel) {
    const uint8_t r = colorRef & 0xFFu, g = (colorRef >> 8) & 0xFFu, b = (colorRef >> 16) & 0xFFu;
    const uint8_t a = alpha ? static_cast<uint8_t>(colorRef >> 24) : 0xFFu;
    if (format == kPixelsRgba || format == kPixelsBgra) {
        // The fills store a 32-bit value in the machine's byte order: lay
        // the bytes out in memory order and read them back as that value.
        const uint8_t bytes[4] = {format == kPixelsRgba ? r : b, g, format == kPixelsRgba ? b : r, a};
        uint32_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }
    if (format == kPixelsGrey) {
        const uint32_t y = Luminance(colorRef);
        return bitsPerPixel == 4 ? (y + 8) / 17 : y;  // 17 = 255 / 15: level n is grey 17 n
    }
    return colorRef;
}

}  // namespace qx
