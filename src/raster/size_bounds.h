// SPDX-License-Identifier: MIT
// Bounds over a group of sizes (the sizes with one-word rows, those with
// wider ones), for the tables the compiler builds for each group.
#pragma once

#include "encode/symbol_size_table.h"

namespace qx {

// The largest value(s) over the sizes in the group (0 if none).
template <typename In, typename Value>
constexpr int MostOver(In in, Value value) {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (in(s) && value(s) > most) most = value(s);
    return most;
}

constexpr int MappingRowsOf(const SymbolSize& s) { return s.mappingRows; }
constexpr int MappingCellsOf(const SymbolSize& s) { return s.mappingRows * s.mappingColumns; }
constexpr int CodewordsOf(const SymbolSize& s) { return s.totalCodewords; }

// Data rows are finished two at a time, an even and an odd one.
template <typename In>
constexpr bool RegionRowsPairUp(In in) {
    for (const SymbolSize& s : SymbolSizeTable)
        if (in(s) && s.regionRows % 2 != 0) return false;
    return true;
}

}  // namespace qx
