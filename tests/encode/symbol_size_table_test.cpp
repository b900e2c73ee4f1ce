// SPDX-License-Identifier: MIT
#include "encode/symbol_size_table.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// Regions stacked in each direction, as ECC 200 lays the sizes out.
int RegionsPerSide(int modulesWithoutFinder, int regionModules) {
    return modulesWithoutFinder / regionModules;
}

TEST(SymbolSizeTable, EveryEntryIsConsistent) {
    for (int i = 0; i < kAllSymbolCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSize& s = SymbolSizeTable[i];
        EXPECT_EQ(s.totalCodewords, s.dataCodewords + s.eccCodewords);
        EXPECT_EQ(s.eccCodewords, s.blockCount * s.eccPerBlock);
        if (i == 23) {
            // Its last two blocks hold one data codeword less than stated.
            EXPECT_EQ(s.dataCodewords, (s.blockCount - 2) * s.dataPerBlock +
                                           2 * (s.dataPerBlock - 1));
        } else {
            EXPECT_EQ(s.dataCodewords, s.blockCount * s.dataPerBlock);
        }
        ASSERT_GT(s.regionRows, 0);
        ASSERT_GT(s.regionColumns, 0);
        EXPECT_EQ(s.mappingRows % s.regionRows, 0);
        EXPECT_EQ(s.mappingColumns % s.regionColumns, 0);
        EXPECT_EQ(s.symbolRows, s.mappingRows + 2 * (s.mappingRows / s.regionRows));
        EXPECT_EQ(s.symbolColumns, s.mappingColumns + 2 * (s.mappingColumns / s.regionColumns));

        // Placement fills every module with codeword bits, except a 2x2
        // corner that four sizes leave over.
        const bool cornerLeftOver = i == 1 || i == 3 || i == 5 || i == 7;
        EXPECT_EQ(s.mappingRows * s.mappingColumns, 8 * s.totalCodewords + (cornerLeftOver ? 4 : 0));
    }
}

TEST(SymbolSizeTable, RegionLayoutsFollowTheSymbolSize) {
    for (int i = 0; i < kSquareCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSize& s = SymbolSizeTable[i];
        const int side = s.symbolRows;
        const int expected = side < 32 ? 1 : side <= 52 ? 2 : side <= 104 ? 4 : 6;
        EXPECT_EQ(RegionsPerSide(s.mappingRows, s.regionRows), expected);
        EXPECT_EQ(RegionsPerSide(s.mappingColumns, s.regionColumns), expected);
    }
    for (int i = kSquareCount; i < kSymbolCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSize& s = SymbolSizeTable[i];
        const bool twoSideBySide = s.symbolColumns == 32 || s.symbolColumns >= 36;
        EXPECT_EQ(RegionsPerSide(s.mappingRows, s.regionRows), 1);
        EXPECT_EQ(RegionsPerSide(s.mappingColumns, s.regionColumns), twoSideBySide ? 2 : 1);
    }
}

TEST(SymbolSizeTable, GroupsAreOrderedByCapacity) {
    for (int i = 0; i < kSymbolCount; ++i) {
        SCOPED_TRACE(i);
        const SymbolSize& s = SymbolSizeTable[i];
        if (i < kSquareCount) {
            EXPECT_EQ(s.symbolRows, s.symbolColumns);
        } else {
            EXPECT_LT(s.symbolRows, s.symbolColumns);
        }
        if (i != 0 && i != kSquareCount) {
            const SymbolSize& previous = SymbolSizeTable[i - 1];
            EXPECT_GT(s.dataCodewords, previous.dataCodewords);
            EXPECT_GT(s.symbolRows * s.symbolColumns, previous.symbolRows * previous.symbolColumns);
        }
    }
}

TEST(SymbolSizeTable, LimitsMatchTheLargestEntries) {
    int largestTotal = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        largestTotal = s.totalCodewords > largestTotal ? s.totalCodewords : largestTotal;
    EXPECT_EQ(largestTotal, kCodewordBufferSize);
    EXPECT_EQ(SymbolSizeTable[kSquareCount - 1].dataCodewords, kMaxSquareCapacity);
    EXPECT_EQ(SymbolSizeTable[kSymbolCount - 1].dataCodewords, kMaxRectangularCapacity);
    // 144x144 alone must not have its capacity derived from its blocks.
    EXPECT_EQ(SymbolSizeTable[23].blockCount * SymbolSizeTable[23].dataPerBlock, 1560);
}

// The rectangular extension as ISO/IEC 21471 lists it: symbol size, data
// region, regions side by side, data and error-correction codewords; one
// row of regions and one Reed-Solomon block in every size.
struct DmreFigures {
    int rows, columns;
    int regionRows, regionColumns, regionsAcross;
    int data, ecc;
};

constexpr DmreFigures kDmre[] = {
    {8, 48, 6, 22, 2, 18, 15},   {8, 64, 6, 14, 4, 24, 18},   {8, 80, 6, 18, 4, 32, 22},
    {8, 96, 6, 22, 4, 38, 28},   {8, 120, 6, 18, 6, 49, 32},  {8, 144, 6, 22, 6, 63, 36},
    {12, 64, 10, 14, 4, 43, 27}, {12, 88, 10, 20, 4, 64, 36}, {16, 64, 14, 14, 4, 62, 36},
    {20, 36, 18, 16, 2, 44, 28}, {20, 44, 18, 20, 2, 56, 34}, {20, 64, 18, 14, 4, 84, 42},
    {22, 48, 20, 22, 2, 72, 38}, {24, 48, 22, 22, 2, 80, 41}, {24, 64, 22, 14, 4, 108, 46},
    {26, 40, 24, 18, 2, 70, 38}, {26, 48, 24, 22, 2, 90, 42}, {26, 64, 24, 14, 4, 118, 50},
};

TEST(SymbolSizeTable, DmreSizesFollowTheOriginalThirtyAsTheStandardListsThem) {
    static_assert(sizeof kDmre / sizeof kDmre[0] == kDmreCount, "eighteen sizes");
    for (int k = 0; k < kDmreCount; ++k) {
        const DmreFigures& f = kDmre[k];
        const SymbolSize& s = SymbolSizeTable[kFirstDmre + k];
        SCOPED_TRACE(testing::Message() << f.rows << "x" << f.columns);
        EXPECT_EQ(s.symbolRows, f.rows);
        EXPECT_EQ(s.symbolColumns, f.columns);
        EXPECT_EQ(s.regionRows, f.regionRows);
        EXPECT_EQ(s.regionColumns, f.regionColumns);
        EXPECT_EQ(s.mappingRows, f.regionRows);
        EXPECT_EQ(s.mappingColumns, f.regionColumns * f.regionsAcross);
        EXPECT_EQ(s.dataCodewords, f.data);
        EXPECT_EQ(s.eccCodewords, f.ecc);
        EXPECT_EQ(s.totalCodewords, f.data + f.ecc);
        EXPECT_EQ(s.blockCount, 1);
        EXPECT_EQ(s.family, kFamilyDmre);
        // No corner is left over: every module carries a codeword bit.
        EXPECT_EQ(s.mappingRows * s.mappingColumns, 8 * s.totalCodewords);
    }
}

TEST(SymbolSizeTable, FamiliesKeepTheOriginalIndexes) {
    EXPECT_EQ(kSymbolCount, 30) << "the original records name 30 sizes";
    EXPECT_EQ(kAllSymbolCount, 48);
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const int expected = i < kSquareCount ? kFamilySquare
                             : i < kOriginalSymbolCount ? kFamilyRectangular : kFamilyDmre;
        EXPECT_EQ(SymbolSizeTable[i].family, expected) << i;
    }
    int largestTotal = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        largestTotal = s.totalCodewords > largestTotal ? s.totalCodewords : largestTotal;
    EXPECT_EQ(largestTotal, kCodewordBufferSize) << "no extension size needs a larger buffer";
}

}  // namespace
}  // namespace qx
