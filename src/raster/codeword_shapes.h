// SPDX-License-Identifier: MIT
// Where each codeword's bits lie in the mapping rows of a symbol whose
// module rows are one word each (module_bits.h), so that a row is gathered
// from the codewords a few bits at a time instead of module by module.
//
// A mapping row is held as a word with mapping column j at bit 60 - j: the
// column of the symbol's first region lands where the module row has it
// (two quiet modules and the solid left column before it), and the second
// region's columns are moved down by two when the row is finished.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"
#include "raster/size_bounds.h"
#include "raster/symbol_layout.h"

namespace qx {

constexpr int kFirstDataBit = 60;  // mapping column 0 in a mapping row's word

constexpr bool HasWordRows(const SymbolSize& s) { return WithQuietZone(s.symbolColumns) <= 64; }

constexpr int kMostWordMappingRows = MostOver(HasWordRows, MappingRowsOf);

// A shape that runs off the top or the left edge is gathered whole all the
// same, into two rows above row 0 and two columns left of column 0 (bits
// 61 and 62), and those bits are moved where the placement wraps them
// afterwards: the rows above to the last two rows, shifted across, and the
// columns on the left of a row to the last two columns of another row.
constexpr int kRowsAbove = 2;

// The gather keeps mapping row j (from the first row above) in word
// kRowApart * j of its working rows, and the tables name rows by that word:
// rows side by side in memory lead the compiler to pair a codeword's three
// stores into vector ones, which cost more than the plain ones.
constexpr int kRowApart = 2;

// Most codewords lie in the usual shape over three mapping rows: bits 7 and
// 6 at the right of row `row` (the word of the row, above), then 5, 4, 3
// and 2, 1, 0 in the next two, the shape's right column at bit `shift` of
// each.
struct UsualCodeword {
    uint16_t codeword;  // from 0
    uint8_t row;
    uint8_t shift;
};

// The rest, at the corners, as runs of a codeword's bits that lie side by
// side in one row: (c & mask) << shift. Rows from 0.
struct CodewordRun {
    uint16_t codeword;
    uint8_t row;
    uint8_t shift;
    uint8_t mask;
};

// The columns left of row `from` go to the last two of row `to`.
struct LeftColumnsMove {
    uint8_t from, to;
};

struct CodewordShapes {
    const UsualCodeword* usual;
    const CodewordRun* runs;
    const LeftColumnsMove* moves;
    uint16_t usualCount;
    uint16_t runCount;
    uint8_t moveCount;
    // The rows above join the last two shifted right by aboveRight, or
    // left by aboveLeft.
    uint8_t aboveRight, aboveLeft;
    uint8_t fixedCorner;  // the two leftover modules that are always dark
    // A data row from its mapping row x: frame | (x & kept) | (x & moved) >> 2.
    uint64_t kept;        // the first region's columns
    uint64_t moved;       // the second region's columns, or 0
    uint64_t frameEven;   // the solid left columns and the dark right ones
    uint64_t frameOdd;    // the solid left columns
    uint64_t topRow;      // a region's top row: dark at the symbol's even columns
    uint64_t bottomRow;   // a region's bottom row: solid
};

// The shapes of the size, which must have rows of one word with its quiet
// zone (HasWordRows).
const CodewordShapes& ShapesOfWordRows(const SymbolSize& size);

}  // namespace qx
