// SPDX-License-Identifier: MIT
// A finished codeword stream painted as a symbol with its quiet zone.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"

namespace qx {

// Destination pixel memory as the fills see it.
struct RasterTarget {
    uint8_t* bits;         // first byte of the top row
    int32_t stride;        // negative for bottom-up storage
    uint32_t imageHeight;
    uint16_t bitsPerPixel;
    uint8_t lsbFirst;
};

struct SymbolInk {
    uint32_t forePixel;    // dark modules
    uint32_t backPixel;    // light modules and quiet zone
    bool noBackground;     // leave light modules and quiet zone unpainted
};

// (left, top) is the quiet zone's upper-left pixel. Returns RC_SUCCESS, or
// RC_NO_MEMORY before painting anything when the matrix cannot be allocated.
int RenderSymbol(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
                 const uint8_t* codewords, int symbolIndex, int32_t moduleWidth,
                 int32_t moduleHeight);

// The dark modules of the symbol of that size, one fill each, from its
// placement matrix (the general road, and the reference of the others).
void PaintModules(const RasterTarget& target, uint32_t forePixel, const uint8_t* codewords,
                  const int32_t* matrix, int64_t left, int64_t top, int32_t moduleWidth,
                  int32_t moduleHeight, const SymbolSize& size);

}  // namespace qx
