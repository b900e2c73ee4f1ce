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

constexpr int kRowWords = (kMostRowModules + 63) / 64;

struct RowBits {
    uint64_t w[kRowWords];
};

// Every region is narrower than a word, so that a region's modules are
// gathered in one register before they join the row.
constexpr bool RegionsFitAWord() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.regionColumns + 2 > 62) return false;
    return true;
}
static_assert(RegionsFitAWord(), "a region's modules must fit a word");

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

// A data row's bits from its placement entries, read from p onwards (p is
// left past them); dark[entry] is 0 or 1.
template <typename Dark>
inline void DataRowBits(RowBits& out, int dataRow, int symbolColumns, int regionColumns,
                        const int32_t*& p, const Dark& dark) {
    // Data row i is region row i + 1: the right column is dark in odd ones.
    const uint64_t right = ~dataRow & 1u;
    const int32_t* e = p;
    auto region = [&](uint64_t acc) {
        acc = acc * 2 + 1;  // the solid left column
        int j = 0;
        for (; j + 4 <= regionColumns; j += 4, e += 4) {
            const uint64_t four = ((uint64_t{dark[e[0]]} * 2 + dark[e[1]]) * 2 + dark[e[2]]) * 2 +
                                  dark[e[3]];
            acc = acc * 16 + four;
        }
        for (; j < regionColumns; ++j) acc = acc * 2 + dark[*e++];
        return acc * 2 + right;
    };
    const int n = WithQuietZone(symbolColumns);
    if (n <= 64) {
        uint64_t acc = 0;
        for (int done = 0; done < symbolColumns; done += regionColumns + 2) acc = region(acc);
        out.w[0] = acc << (64 - kQuietModules - symbolColumns);  // the only word read
        p = e;
        return;
    }
    // Regions join the row's words one by one.
    uint64_t* word = out.w;
    uint64_t acc = 0;
    int count = kQuietModules;  // bits in acc, the left quiet zone's zeros first
    const int len = regionColumns + 2;
    for (int done = 0; done < symbolColumns; done += len) {
        const uint64_t g = region(0);
        if (count + len < 64) {
            acc = (acc << len) | g;
            count += len;
            continue;
        }
        const int rest = count + len - 64;  // 0 <= rest < len
        *word++ = (acc << (len - rest)) | (g >> rest);
        acc = rest == 0 ? 0 : g & ((uint64_t{1} << rest) - 1);
        count = rest;
    }
    if (count > 0) *word++ = acc << (64 - count);
    while (word < out.w + kRowWords) *word++ = 0;
    p = e;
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

}  // namespace qx
