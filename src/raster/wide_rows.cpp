// SPDX-License-Identifier: MIT
// The wide rows gathered from the codewords (wide_rows.h).
#include "raster/wide_rows.h"

#include <cstring>

namespace qx {
namespace {

// A codeword's three groups of the usual shape, each at the foot of a
// byte, one table for each gap in the shape (wide_shapes.h): the columns at
// bits 2, 1, 0 of a group, or 4, 1, 0 with a region's end after the first,
// or 4, 3, 0 with one after the second.
constexpr GroupTable MakeGroups(int left, int middle) {
    GroupTable t{};
    for (int c = 0; c < 256; ++c) {
        auto put = [&](int hi, int mid, int lo) {
            return static_cast<uint8_t>((((c >> hi) & 1) << left) | (((c >> mid) & 1) << middle) |
                                        (lo >= 0 ? (c >> lo) & 1 : 0));
        };
        t.g[c] = {put(7, 6, -1), put(5, 4, 3), put(2, 1, 0), 0};
    }
    return t;
}

inline constexpr GroupTable kGroups[kGapKinds] = {MakeGroups(2, 1), MakeGroups(4, 1),
                                                  MakeGroups(4, 3)};

inline uint64_t RotateRight(uint64_t v, unsigned r) { return (v >> r) | (v << ((64 - r) & 63)); }

}  // namespace

void GatherWideRows(const SymbolSize& size, const uint8_t* codewords, uint64_t* rows) {
    const WideShapes& shapes = ShapesOfWideRows(size);
    const int mr = size.mappingRows;
    uint64_t m[kGatherWords * kMostMappingRows];
    std::memset(m, 0, sizeof(uint64_t) * kGatherWords * mr);
    const WideCodeword* u = shapes.usual;
    for (int gap = 0; gap < kGapKinds; ++gap) {
        const GroupTable& groups = kGroups[gap];
#pragma GCC unroll 4
        for (const WideCodeword* end = u + shapes.usualCount[gap]; u != end; ++u) {
            const GroupBytes& g = groups.g[codewords[u->codeword]];
            uint64_t* const word = m + (u->at >> 6);
            const int s = u->at & 63;
            word[0] |= uint64_t{g.top} << s;
            word[kGatherWords] |= uint64_t{g.middle} << s;
            word[2 * kGatherWords] |= uint64_t{g.low} << s;
        }
    }
    for (const WideRun *r = shapes.runs, *end = r + shapes.runCount; r != end; ++r)
        m[r->word] |= RotateRight(codewords[r->codeword] & r->mask, r->rot);
    for (int j = 0; j < 2; ++j) m[shapes.cornerWord[j]] |= shapes.cornerMask[j];
    // The overlapping words become the row's own, each gathered word
    // shifted by how far it starts from the row's word. Data row i is
    // region row i + 1: the right column is dark in odd ones, and every
    // region has an even number of them.
    const uint64_t* x = m;
    uint64_t* out = rows;
    for (int j = 0; j < mr; ++j, x += kGatherWords, out += kRowWords) {
        const RowBits& frame = j % 2 == 0 ? shapes.frameEven : shapes.frameOdd;
#pragma GCC unroll 4
        for (int k = 0; k < kRowWords; ++k) {
            uint64_t w = frame.w[k];
#pragma GCC unroll 4
            for (int e = 0; e < kGatherWords; ++e) {
                const int d = kGatherStep * e - 64 * k;  // where word e starts in word k
                if (d >= 64 || d <= -64) continue;
                w |= d >= 0 ? x[e] >> d : x[e] << -d;
            }
            out[k] = w;
        }
    }
}

}  // namespace qx
