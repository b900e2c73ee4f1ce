// SPDX-License-Identifier: MIT
// The whole-row painters against one fill per module, over the cases that
// choose between them: depth and bit order, module width (1 bit per pixel
// rows of one word or more; byte rows of 1 to 64+ bytes a module, whole
// modules of 16 to 64 bytes, stores of a few modules from a row of bits, pairs of
// modules of every width up to 8 bytes), module height 1 (no second row)
// to 3 (copied rows), the start pixel within a byte, and painting with and
// without the background.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "raster/fill_rect.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"
#include "qxbar7wu.h"

namespace qx {
namespace {

int SizeIndex(int rows, int columns) {
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (SymbolSizeTable[i].symbolRows == rows && SymbolSizeTable[i].symbolColumns == columns)
            return i;
    return -1;
}

struct Case {
    int rows, columns;  // symbol size
    uint16_t bpp;
    uint8_t lsbFirst;
    int32_t moduleWidth, moduleHeight;
};

// Symbol sizes: rows of one word at 1 bit per pixel with narrow modules
// (10x10, 14x14, 8x18, and 8x48 with two regions across), rows of more
// (26x26; 32x32 with four regions), 16x48 with two regions across, and of
// the extension 26x40 and 8x144 with six regions across; with 12x12, 20x20
// and 22x22, every region width that has a painter of its own; and 64x64,
// rows of more than a word with four regions across and down.
const int kSizes[][2] = {{10, 10}, {12, 12}, {14, 14}, {8, 18},  {20, 20}, {22, 22}, {26, 26},
                         {32, 32}, {16, 48}, {8, 48},  {26, 40}, {8, 144}, {64, 64}};

std::vector<Case> Cases() {
    std::vector<Case> cases;
    const struct { uint16_t bpp; uint8_t lsb; } depths[] = {{1, 0}, {1, 1}, {4, 0}, {4, 1}, {8, 0},
                                                         {16, 0}, {24, 0}, {32, 0}};
    for (const auto& s : kSizes)
        for (const auto& d : depths)
            for (int32_t mw : {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 17})
                for (int32_t mh : {1, 2, 3}) cases.push_back({s[0], s[1], d.bpp, d.lsb, mw, mh});
    return cases;
}

TEST(RowPaths, EveryPainterMatchesOneFillPerModule) {
    std::mt19937 rng(8);
    for (const Case& c : Cases()) {
        const int index = SizeIndex(c.rows, c.columns);
        ASSERT_GE(index, 0);
        const SymbolSize& size = SymbolSizeTable[index];
        std::vector<uint8_t> codewords(size.totalCodewords);
        for (uint8_t& b : codewords) b = static_cast<uint8_t>(rng());
        std::vector<int32_t> matrix(static_cast<size_t>(size.mappingRows) * size.mappingColumns);
        PlaceModules(size.mappingRows, size.mappingColumns, matrix.data());

        const int64_t symbolWidth = int64_t{c.moduleWidth} * WithQuietZone(size.symbolColumns);
        const int64_t symbolHeight = int64_t{c.moduleHeight} * WithQuietZone(size.symbolRows);
        for (int64_t left : {0, 5, 6}) {
            for (bool noBackground : {false, true}) {
                // A pixel of room on the right and a row below, so that a
                // painter reaching past the symbol shows.
                const int64_t width = left + symbolWidth + 1;
                const int32_t stride = static_cast<int32_t>((width * c.bpp + 31) / 32 * 4);
                const uint32_t height = static_cast<uint32_t>(symbolHeight + 2);
                std::vector<uint8_t> prior(static_cast<size_t>(stride) * height);
                for (uint8_t& b : prior) b = static_cast<uint8_t>(rng());
                std::vector<uint8_t> fast = prior, slow = prior;
                const uint32_t mask = c.bpp == 32 ? ~0u : (1u << c.bpp) - 1;
                const uint32_t fore = rng() & mask, back = rng() & mask;

                RasterTarget ft{fast.data(), stride, height, c.bpp, c.lsbFirst};
                ASSERT_EQ(RenderSymbol(ft, SymbolInk{fore, back, noBackground}, left, 1,
                                       codewords.data(), index, c.moduleWidth, c.moduleHeight),
                          RC_SUCCESS);

                RasterTarget st{slow.data(), stride, height, c.bpp, c.lsbFirst};
                if (!noBackground)
                    FillRect(left, 1, left + symbolWidth, 1 + symbolHeight, back, st.bits, stride,
                             height, c.bpp, c.lsbFirst);
                PaintModules(st, fore, codewords.data(), matrix.data(), left, 1, c.moduleWidth,
                             c.moduleHeight, size);

                size_t first = 0;
                while (first < fast.size() && fast[first] == slow[first]) ++first;
                EXPECT_EQ(first, fast.size())
                    << c.rows << "x" << c.columns << " at " << c.bpp << " bpp (lsb first "
                    << int{c.lsbFirst} << "), modules " << c.moduleWidth << "x" << c.moduleHeight
                    << ", left " << left << (noBackground ? ", no background" : "")
                    << ": first differing byte " << first << " of row " << first / stride;
            }
        }
    }
}

}  // namespace
}  // namespace qx
