// SPDX-License-Identifier: MIT
#include "ecc/placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "encode/symbol_size_table.h"

namespace qx {
namespace {

struct Matrix {
    int nrow;
    int ncol;
    std::vector<int32_t> cells;  // exactly nrow*ncol, so a stray write shows under ASan

    int32_t At(int row, int col) const { return cells[row * ncol + col]; }
};

Matrix Place(int nrow, int ncol, int32_t fill = 0) {
    Matrix m{nrow, ncol, std::vector<int32_t>(static_cast<size_t>(nrow * ncol), fill)};
    PlaceModules(nrow, ncol, m.cells.data());
    return m;
}

Matrix PlaceSymbol(int symbolIndex, int32_t fill = 0) {
    const SymbolSize& s = SymbolSizeTable[symbolIndex];
    return Place(s.mappingRows, s.mappingColumns, fill);
}

TEST(PlaceModules, EightByEightMatrix) {
    const int32_t expected[8][8] = {
        {16, 17, 29, 30, 31, 34, 35, 36}, {18, 19, 20, 40, 41, 37, 38, 39},
        {21, 22, 23, 42, 43, 44, 8, 9},   {12, 48, 49, 45, 46, 47, 10, 11},
        {15, 50, 51, 52, 64, 65, 13, 14}, {57, 53, 54, 55, 66, 67, 68, 56},
        {59, 60, 24, 25, 69, 70, 71, 58}, {62, 63, 26, 27, 28, 32, 33, 61},
    };
    const Matrix m = Place(8, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) EXPECT_EQ(m.At(r, c), expected[r][c]) << "(" << r << ", " << c << ")";
}

// Every bit of codewords 1..T exactly once, nothing else but the four fixed
// cells of the matrices whose area leaves four modules over.
TEST(PlaceModules, EverySizeHoldsEachCodewordBitOnce) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        SCOPED_TRACE(idx);
        const SymbolSize& s = SymbolSizeTable[idx];
        const int T = s.totalCodewords;
        const Matrix m = PlaceSymbol(idx);
        std::vector<int> count(static_cast<size_t>(8 * (T + 1)), 0);
        int fixedCells = 0;
        for (int32_t v : m.cells) {
            if (v == PM_EMPTY || v == PM_FIXED_DARK) {
                ++fixedCells;
                continue;
            }
            ASSERT_GE(v, 8);
            ASSERT_LT(v, 8 * (T + 1)) << "codeword beyond " << T;
            ++count[v];
        }
        for (int v = 8; v < 8 * (T + 1); ++v) ASSERT_EQ(count[v], 1) << "codeword " << v / 8 << " bit " << v % 8;
        EXPECT_EQ(fixedCells, s.mappingRows * s.mappingColumns - 8 * T);
    }
}

TEST(PlaceModules, FixedCornerPatternOnlyWhereFourModulesRemain) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& s = SymbolSizeTable[idx];
        const Matrix m = PlaceSymbol(idx);
        const int r = s.mappingRows, c = s.mappingColumns;
        const bool fixed = (r == 10 || r == 14 || r == 18 || r == 22) && r == c;
        SCOPED_TRACE(std::to_string(r) + "x" + std::to_string(c));
        if (fixed) {
            EXPECT_EQ(m.At(r - 1, c - 1), PM_FIXED_DARK);
            EXPECT_EQ(m.At(r - 2, c - 2), PM_FIXED_DARK);
            EXPECT_EQ(m.At(r - 1, c - 2), PM_EMPTY);
            EXPECT_EQ(m.At(r - 2, c - 1), PM_EMPTY);
        } else {
            for (int32_t v : m.cells) ASSERT_GE(v, 8);
        }
    }
}

TEST(PlaceModules, GarbageInStorageGivesSameMatrix) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const Matrix clean = PlaceSymbol(idx, 0);
        EXPECT_EQ(PlaceSymbol(idx, 9).cells, clean.cells) << idx;
        EXPECT_EQ(PlaceSymbol(idx, -1).cells, clean.cells) << idx;
        EXPECT_EQ(PlaceSymbol(idx, PM_FIXED_DARK).cells, clean.cells) << idx;
    }
}

using Cell = std::pair<int, int>;

// The eight modules of each corner shape, bit 1 first.
std::array<Cell, 8> CornerCells(int shape, int r, int c) {
    switch (shape) {
        case 1:
            return {{{r - 1, 0}, {r - 1, 1}, {r - 1, 2}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}}};
        case 2:
            return {{{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 4}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 1}}};
        case 3:
            return {{{r - 3, 0}, {r - 2, 0}, {r - 1, 0}, {0, c - 2}, {0, c - 1}, {1, c - 1}, {2, c - 1}, {3, c - 1}}};
        default:
            return {{{r - 1, 0}, {r - 1, c - 1}, {0, c - 3}, {0, c - 2}, {0, c - 1}, {1, c - 3}, {1, c - 2}, {1, c - 1}}};
    }
}

// Codeword number n when the shape's cells hold its bits 1..8 in order, else 0.
int CodewordInShape(const Matrix& m, int shape) {
    const std::array<Cell, 8> cells = CornerCells(shape, m.nrow, m.ncol);
    const int32_t first = m.At(cells[0].first, cells[0].second);
    if (first < 8 || first % 8 != 0) return 0;
    for (int b = 1; b < 8; ++b)
        if (m.At(cells[b].first, cells[b].second) != first + b) return 0;
    return first / 8;
}

struct CornerUse {
    int nrow;
    int ncol;
    int shape;     // 0: none
    int codeword;
};

TEST(PlaceModules, CornerShapesFireForTheRightSizesAndCodewords) {
    const CornerUse uses[] = {
        {12, 12, 1, 8},    {20, 20, 1, 23},   {28, 28, 1, 46},   {36, 36, 1, 77},   {44, 44, 1, 116},
        {108, 108, 1, 716}, {132, 132, 1, 1073}, {14, 14, 2, 8}, {22, 22, 2, 23},   {6, 28, 3, 1},
        {14, 44, 3, 8},    {6, 16, 4, 7},     {14, 32, 4, 22},
        // The rectangular extension's sizes follow the same rules.
        {6, 44, 3, 1},     {6, 108, 3, 1},    {6, 132, 3, 1},    {22, 44, 3, 23},   {20, 44, 1, 23},
        {6, 56, 4, 7},     {6, 72, 4, 7},     {6, 88, 4, 7},     {14, 56, 4, 22},   {22, 56, 4, 45},
    };
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& s = SymbolSizeTable[idx];
        const Matrix m = PlaceSymbol(idx);
        CornerUse expected{s.mappingRows, s.mappingColumns, 0, 0};
        for (const CornerUse& u : uses)
            if (u.nrow == s.mappingRows && u.ncol == s.mappingColumns) expected = u;
        SCOPED_TRACE(std::to_string(expected.nrow) + "x" + std::to_string(expected.ncol));
        for (int shape = 1; shape <= 4; ++shape)
            EXPECT_EQ(CodewordInShape(m, shape), shape == expected.shape ? expected.codeword : 0) << "shape " << shape;
    }
}

TEST(PlaceModules, RectangularCornerEntries) {
    const Matrix m6x16 = Place(6, 16);
    const Cell c4[] = {{5, 0}, {5, 15}, {0, 13}, {0, 14}, {0, 15}, {1, 13}, {1, 14}, {1, 15}};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(m6x16.At(c4[b].first, c4[b].second), 56 + b) << "6x16 bit " << b;

    const Matrix m6x28 = Place(6, 28);
    const Cell c3[] = {{3, 0}, {4, 0}, {5, 0}, {0, 26}, {0, 27}, {1, 27}, {2, 27}, {3, 27}};
    for (int b = 0; b < 8; ++b) EXPECT_EQ(m6x28.At(c3[b].first, c3[b].second), 8 + b) << "6x28 bit " << b;
}

// 26x40 and 26x48 (24 rows; 36 and 44 columns) take no corner shape; the
// upper-right corner that one would fill holds five modules that the walk
// wraps there from below the last row: bits 6 and 7 of codeword 23 and bits
// 1, 3 and 6 of codeword 45 (bits counted from 1), as zint places them.
TEST(PlaceModules, TwentyFourRowCornerHoldsTheModulesWrappedFromBelow) {
    for (int ncol : {36, 44}) {
        SCOPED_TRACE(ncol);
        const Matrix m = Place(24, ncol);
        const Cell cells[] = {{0, ncol - 2}, {0, ncol - 1}, {1, ncol - 1}, {2, ncol - 1}, {3, ncol - 1}};
        const int32_t expected[] = {8 * 23 + 5, 8 * 23 + 6, 8 * 45 + 0, 8 * 45 + 2, 8 * 45 + 5};
        for (int k = 0; k < 5; ++k) EXPECT_EQ(m.At(cells[k].first, cells[k].second), expected[k]) << k;
    }
}

// The painters read a small size's matrix from its kept placement by symbol
// index: each must be its own size's matrix, and the large sizes (placed at
// run time) and indexes outside the table have none.
TEST(KeptPlacement, EachSizeFindsItsOwnMatrix) {
    int kept = 0;
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        const int32_t* table = KeptPlacement(i);
        if (s.mappingRows * s.mappingColumns >= 32 * 32) {
            EXPECT_EQ(table, nullptr) << s.symbolRows << "x" << s.symbolColumns;
        }
        if (table == nullptr) continue;
        ++kept;
        const Matrix m = PlaceSymbol(i, -1);
        EXPECT_TRUE(std::equal(m.cells.begin(), m.cells.end(), table))
            << s.symbolRows << "x" << s.symbolColumns;
    }
    EXPECT_GE(kept, 6) << "the sizes up to 26x26 and the rectangular ones are kept";
    EXPECT_EQ(KeptPlacement(-1), nullptr);
    EXPECT_EQ(KeptPlacement(kAllSymbolCount), nullptr);
}

// Every size's matrix, from whichever table keeps it, against the walk.
TEST(PlaceModules, KeptMatricesEqualTheWalkForEverySize) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& s = SymbolSizeTable[idx];
        std::vector<int32_t> walked(static_cast<size_t>(s.mappingRows) * s.mappingColumns, 5);
        PlaceModulesByWalk(s.mappingRows, s.mappingColumns, walked.data());
        EXPECT_EQ(PlaceSymbol(idx, -1).cells, walked) << s.symbolRows << "x" << s.symbolColumns;
        std::vector<int32_t> zeroed(walked.size(), PM_EMPTY);
        PlaceModulesOnZeroed(s.mappingRows, s.mappingColumns, zeroed.data());
        EXPECT_EQ(zeroed, walked) << s.symbolRows << "x" << s.symbolColumns;
    }
}

}  // namespace
}  // namespace qx
