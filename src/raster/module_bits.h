// SPDX-License-Identifier: MIT
// A module row as bits, quiet zones included: the leftmost module in bit 63
// of word 0, 1 dark, bits past the row zero (a row of up to 64 modules is
// word 0 alone). The painters of whole rows
// read a row's modules from here a few at a time, so each data module is
// looked up once however many pixels and pixel rows it covers.
#pragma once

#include <cstdint>

#include "raster/symbol_layout.h"

namespace qx {

// A codeword's three groups of modules in the usual shape, each at the foot
// of a byte, by the codeword's value: what both gathers add to their rows.
struct GroupBytes {
    uint8_t top, middle, low, unused;
};
struct GroupTable {
    GroupBytes g[256];
};


constexpr int kRowWords = (kMostRowModules + 63) / 64;

struct RowBits {
    uint64_t w[kRowWords];
};

// The frame rows and the quiet zone's, the same for every region row: made
// once per symbol.
struct FrameBits {
    RowBits quiet, top, bottom;
};

inline FrameBits MakeFrameBits(int symbolColumns) {
    FrameBits f{};
    for (int k = 0; k < kRowWords; ++k) {
        // Modules kQuietModules to kQuietModules + symbolColumns - 1 of the
        // row are the symbol's; word k holds modules 64k to 64k + 63.
        const int from = kQuietModules - 64 * k, to = kQuietModules + symbolColumns - 64 * k;
        uint64_t span = 0;
        if (to > 0 && from < 64) {
            const int a = from < 0 ? 0 : from, b = to > 64 ? 64 : to;
            span = (b - a == 64 ? ~uint64_t{0} : ((uint64_t{1} << (b - a)) - 1) << (64 - b));
        }
        f.bottom.w[k] = span;
        // The top row is dark at the symbol's even columns, the row's even
        // modules (the quiet zone is an even number wide): bits 63, 61, ...
        f.top.w[k] = span & 0xAAAAAAAAAAAAAAAAull;
    }
    static_assert(kQuietModules % 2 == 0, "the top row's dark modules are the row's even ones");
    return f;
}

// g modules of the row from module o, as the low g bits (the first the most
// significant); 1 <= g <= 16.
inline unsigned ModulesAt(const RowBits& b, int o, int g) {
    const int k = o / 64, s = o % 64;
    uint64_t v = b.w[k] << s;
    if (s + g > 64) v |= b.w[k + 1] >> (64 - s);
    return static_cast<unsigned>(v >> (64 - g));
}

constexpr int TallestSymbol() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.symbolRows > most) most = s.symbolRows;
    return most;
}

// A symbol of up to 64 modules a row, quiet zone included, as one word a
// module row, laid out as RowBits' word 0. Rows: the quiet zone above (one
// word for its kQuietModules rows), each symbol row, the quiet zone below.
constexpr int kMostWordRows = TallestSymbol() + 2;

inline bool RowIsAWord(int symbolColumns) { return WithQuietZone(symbolColumns) <= 64; }

// Fills rows (kMostWordRows words) from the codewords of a size whose rows
// are a word (RowIsAWord), and returns how many it holds (module_bits.cpp).
int GatherWordRows(const SymbolSize& size, const uint8_t* codewords, uint64_t* rows);

// As ModulesAt, from a row's words.
inline unsigned ModulesAt(const uint64_t* w, int o, int g) {
    const int k = o / 64, s = o % 64;
    uint64_t v = w[k] << s;
    if (s + g > 64) v |= w[k + 1] >> (64 - s);
    return static_cast<unsigned>(v >> (64 - g));
}

}  // namespace qx
