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
    for (int i = 0; i < kSymbolCount; ++i) {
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

}  // namespace
}  // namespace qx
