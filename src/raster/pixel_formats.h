// SPDX-License-Identifier: MIT
// Pixel values for images that are not laid out as GDI's: 32-bit words of
// a chosen byte order with alpha, and grey levels at 4 and 8 bits.
#pragma once

#include <cstdint>

namespace qx {

enum PixelFormat : int32_t {
    kPixelsNative = 0,  // palette indexes, colour words as they are
    kPixelsRgba = 1,
    kPixelsBgra = 2,
    kPixelsGrey = 3,
};

// The grey level 0..255 of a COLORREF: the weighted sum that keeps a
// coloured symbol's contrast (0.299 red, 0.587 green, 0.114 blue), rounded.
uint8_t Luminance(uint32_t colorRef);

// The pixel value of a COLORREF in the format at the depth (32 for RGBA and
// BGRA, 4 or 8 for grey). alpha: the colour's high byte is its alpha, else
// the pixel is opaque.
uint32_t FormatPixel(int32_t format, uint32_t colorRef, bool alpha, uint16_t bitsPerPixel);

// Whether the format can be drawn at the depth.
bool FormatFitsDepth(int32_t format, uint16_t bitsPerPixel);

}  // namespace qx
