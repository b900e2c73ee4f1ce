// SPDX-License-Identifier: MIT
// The module rows of a small symbol as words, from the codewords: each
// codeword's bits join its mapping rows a few at a time where the
// compiler found them (codeword_shapes.h), and each mapping row then gets
// its region's frame.
#include "raster/module_bits.h"

#include <cstddef>

#include "raster/codeword_shapes.h"

namespace qx {

namespace {

// A codeword's three groups of the usual shape, each at the foot of a byte.
constexpr GroupTable MakeGroups() {
    GroupTable t{};
    for (int c = 0; c < 256; ++c)
        t.g[c] = {static_cast<uint8_t>((c >> 5) & 6), static_cast<uint8_t>((c >> 3) & 7),
                  static_cast<uint8_t>(c & 7), 0};
    return t;
}

inline constexpr GroupTable kGroups = MakeGroups();

}  // namespace

int GatherWordRows(const SymbolSize& size, const uint8_t* codewords, uint64_t* rows) {
    const CodewordShapes& shapes = ShapesOfWordRows(size);
    const int mr = size.mappingRows, mc = size.mappingColumns;
    constexpr int kApart = kRowApart;
    uint64_t m[kApart * (kRowsAbove + kMostWordMappingRows)];
    for (int j = 0; j < kApart * (kRowsAbove + mr); ++j) m[j] = 0;
#pragma GCC unroll 4
    for (const UsualCodeword *u = shapes.usual, *end = u + shapes.usualCount; u != end; ++u) {
        const GroupBytes& g = kGroups.g[codewords[u->codeword]];
        uint64_t* const row = m + u->row;
        const int s = u->shift;
        row[0] |= uint64_t{g.top} << s;
        row[kApart] |= uint64_t{g.middle} << s;
        row[2 * kApart] |= uint64_t{g.low} << s;
    }
    for (const CodewordRun *r = shapes.runs, *end = r + shapes.runCount; r != end; ++r)
        m[r->row] |= static_cast<uint64_t>(codewords[r->codeword] & r->mask) << r->shift;
    uint64_t* const last = m + kApart * (kRowsAbove + mr - 1);
    if (shapes.fixedCorner) {
        last[0] |= uint64_t{1} << (kFirstDataBit - (mc - 1));
        last[-kApart] |= uint64_t{1} << (kFirstDataBit - (mc - 2));
    }
    // What was gathered off the edges goes where the placement wraps it:
    // the rows above first, since some of it then lies left of a row.
    last[-kApart] |= (m[0] >> shapes.aboveRight) << shapes.aboveLeft;
    last[0] |= (m[kApart] >> shapes.aboveRight) << shapes.aboveLeft;
    constexpr uint64_t kLeftColumns = uint64_t{3} << (kFirstDataBit + 1);
    for (const LeftColumnsMove *v = shapes.moves, *end = v + shapes.moveCount; v != end; ++v)
        m[v->to] |= (m[v->from] & kLeftColumns) >> mc;
    const uint64_t* x = m + kApart * kRowsAbove;
    const uint64_t kept = shapes.kept, moved = shapes.moved;
    uint64_t* out = rows;
    *out++ = 0;
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += size.regionRows + 2) {
        *out++ = shapes.topRow;
        // Data row i is region row i + 1: the right column is dark in odd
        // ones, and every region has an even number of them.
        for (uint64_t* const end = out + size.regionRows; out != end; out += 2, x += 2 * kApart) {
            out[0] = shapes.frameEven | (x[0] & kept) | ((x[0] & moved) >> 2);
            out[1] = shapes.frameOdd | (x[kApart] & kept) | ((x[kApart] & moved) >> 2);
        }
        *out++ = shapes.bottomRow;
    }
    *out++ = 0;
    const int count = static_cast<int>(out - rows);
    return count;
}

}  // namespace qx
