// SPDX-License-Identifier: MIT
// The pixel depths a destination may have, and the palette each carries.
#pragma once

#include <cstdint>

namespace qx {

// Bits per pixel of an image descriptor or a 40-byte DIB header.
constexpr bool IsSupportedDepth(uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: case 4: case 8: case 16: case 24: case 32: return true;
        default: return false;
    }
}

// The 12-byte core header knows neither 16 nor 32 bits per pixel.
constexpr bool IsSupportedCoreDepth(uint32_t bitsPerPixel) {
    return bitsPerPixel != 16 && bitsPerPixel != 32 && IsSupportedDepth(bitsPerPixel);
}

// Palette entries at a supported depth; 0 for the direct-colour depths.
constexpr int PaletteEntries(uint32_t bitsPerPixel) {
    switch (bitsPerPixel) {
        case 1: return 2;
        case 4: return 16;
        case 8: return 256;
        default: return 0;
    }
}

}  // namespace qx
