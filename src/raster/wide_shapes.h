// SPDX-License-Identifier: MIT
// Where each codeword's bits lie in the module rows of a symbol whose rows
// are wider than a word (module_bits.h), so that those rows too are
// gathered from the codewords a few bits at a time.
//
// Each mapping row is gathered with every mapping column already where the
// module row has it: past the quiet zone, the solid left columns and the
// dark-or-light right ones of the regions before it. The row is held in
// kGatherWords words that overlap: word e holds modules kGatherStep * e to
// kGatherStep * e + 63, the first in bit 63, so that a codeword's group of
// up to five modules always lies in one of them; the words are merged
// into the row's own when it is finished. A codeword whose three groups lie
// straight is one entry; the others (at the edges, where the placement
// wraps them) are runs of bits that lie side by side.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"
#include "raster/module_bits.h"
#include "raster/size_bounds.h"
#include "raster/symbol_layout.h"

namespace qx {

constexpr bool HasWideRows(const SymbolSize& s) { return WithQuietZone(s.symbolColumns) > 64; }

constexpr int kMostMappingRows = MostOver([](const SymbolSize&) { return true; }, MappingRowsOf);

constexpr int kGatherStep = 56;
constexpr int kGatherWords = (kMostRowModules - 1) / kGatherStep + 1;

// A codeword in the usual shape: bits 7 and 6 in row `row`, then 5, 4, 3
// and 2, 1, 0 in the next two, the shape's right column at bit `shift` of
// word `word` in each. Its groups lie as one of three gaps says:
enum WideGap {
    kNoGap,          // three columns side by side
    kGapAfterFirst,  // a region's end after the shape's left column
    kGapAfterSecond, // a region's end before its right column
    kGapKinds
};

// Gathered words are named from the first row's first word:
// kGatherWords * row + word.
struct WideCodeword {
    uint16_t codeword;  // from 0
    uint16_t at;        // 64 * the word of bits 7 and 6 + shift
};

// The rest: (c & mask) rotated right by rot lands in gathered word `word`.
struct WideRun {
    uint16_t codeword;
    uint16_t word;
    uint8_t rot;
    uint8_t mask;
};

struct WideShapes {
    const WideCodeword* usual;  // kNoGap's first, then the other gaps' in turn
    const WideRun* runs;
    uint16_t usualCount[kGapKinds];
    uint16_t runCount;
    // The two leftover modules that are always dark, where there are: a
    // mask in gathered word cornerWord[k].
    uint16_t cornerWord[2];
    uint64_t cornerMask[2];
    RowBits frameEven;  // data rows 0, 2, ...: solid left columns, dark right ones
    RowBits frameOdd;   // the others: solid left columns
};

// The shapes of a size whose rows are wider than a word (HasWideRows).
const WideShapes& ShapesOfWideRows(const SymbolSize& size);

}  // namespace qx
