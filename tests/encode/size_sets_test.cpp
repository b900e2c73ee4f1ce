// SPDX-License-Identifier: MIT
#include "encode/size_sets.h"

#include <gtest/gtest.h>

#include <string>

#include "encode/message_encoder.h"

namespace qx {
namespace {

std::string Name(int index) {
    if (index < 0) return "none";
    return std::to_string(SymbolSizeTable[index].symbolRows) + "x" +
           std::to_string(SymbolSizeTable[index].symbolColumns);
}

struct Choice {
    int set;
    int required;
    const char* size;
};

// The smallest symbol that holds the codewords; of equal areas the original
// family; the sizes that another beats on area and capacity never.
TEST(SizeSets, AutomaticChoiceTakesTheSmallestSymbolThatHolds) {
    const Choice cases[] = {
        {kSizesRectangularDmre, 0, "8x18"},    {kSizesRectangularDmre, 5, "8x18"},
        {kSizesRectangularDmre, 16, "12x26"},  {kSizesRectangularDmre, 17, "8x48"},
        {kSizesRectangularDmre, 18, "8x48"},   {kSizesRectangularDmre, 19, "12x36"},
        {kSizesRectangularDmre, 23, "8x64"},   {kSizesRectangularDmre, 25, "16x36"},
        {kSizesRectangularDmre, 32, "16x36"},  {kSizesRectangularDmre, 33, "20x36"},
        {kSizesRectangularDmre, 44, "20x36"},  {kSizesRectangularDmre, 45, "16x48"},
        {kSizesRectangularDmre, 49, "16x48"},  {kSizesRectangularDmre, 50, "20x44"},
        {kSizesRectangularDmre, 57, "16x64"},  {kSizesRectangularDmre, 63, "26x40"},
        {kSizesRectangularDmre, 71, "22x48"},  {kSizesRectangularDmre, 73, "24x48"},
        {kSizesRectangularDmre, 81, "26x48"},  {kSizesRectangularDmre, 90, "26x48"},
        {kSizesRectangularDmre, 91, "24x64"},  {kSizesRectangularDmre, 109, "26x64"},
        {kSizesRectangularDmre, 118, "26x64"}, {kSizesRectangularDmre, 119, "none"},
        // Ties in area go to the original family: 12x12 before 8x18, 32x32
        // before 16x64.
        {kSizesAll, 4, "12x12"},               {kSizesAll, 9, "16x16"},
        {kSizesAll, 31, "24x24"},              {kSizesAll, 45, "16x48"},
        {kSizesAll, 57, "32x32"},              {kSizesAll, 63, "26x40"},
        {kSizesAll, 119, "44x44"},             {kSizesAll, 1558, "144x144"},
        {kSizesAll, 1559, "none"},
        {kSizesSquare, 45, "32x32"},           {kSizesRectangular, 45, "16x48"},
        {kSizesRectangular, 50, "none"},       {kSizesSquare, -1, "none"},
        {0, 3, "none"},                        {5, 3, "none"},
    };
    for (const Choice& c : cases)
        EXPECT_EQ(Name(SmallestSizeInSet(c.required, c.set)), c.size)
            << "set " << c.set << ", " << c.required << " codewords";
}

// The two original sets choose exactly as the original sizing does.
TEST(SizeSets, OriginalSetsChooseAsTheOriginalSizing) {
    for (int required = -1; required <= 1560; ++required) {
        ASSERT_EQ(SmallestSizeInSet(required, kSizesSquare), SmallestSymbol(required, kAutoSquare))
            << required;
        ASSERT_EQ(SmallestSizeInSet(required, kSizesRectangular),
                  SmallestSymbol(required, kAutoRectangular))
            << required;
    }
}

TEST(SizeSets, NeverChosenAutomaticallyAreTheSizesAnotherBeats) {
    bool chosen[kAllSymbolCount] = {};
    for (int required = 0; required <= kMaxSquareCapacity; ++required)
        for (int set = kSizesSquare; set <= kSizesAll; ++set) {
            const int index = SmallestSizeInSet(required, set);
            if (index >= 0) chosen[index] = true;
        }
    std::string never;
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (!chosen[i]) never += Name(i) + " ";
    EXPECT_EQ(never, "8x80 8x96 8x120 8x144 12x64 12x88 20x64 ");
}

TEST(SizeSets, RowsAndColumnsNameEverySize) {
    for (int i = 0; i < kAllSymbolCount; ++i)
        EXPECT_EQ(SizeByDimensions(SymbolSizeTable[i].symbolRows, SymbolSizeTable[i].symbolColumns), i);
    EXPECT_EQ(SizeByDimensions(8, 48), kFirstDmre);
    EXPECT_EQ(SizeByDimensions(48, 8), -1) << "rows and columns are not interchangeable";
    EXPECT_EQ(SizeByDimensions(9, 9), -1);
    EXPECT_EQ(SizeByDimensions(0, 0), -1);
}

TEST(SizeSets, SelectorsNameTheirSets) {
    EXPECT_EQ(AutoSelector(kSizesSquare), kAutoSquare);
    EXPECT_EQ(AutoSelector(kSizesRectangular), kAutoRectangular);
    for (int set = kSizesSquare; set <= kSizesAll; ++set) EXPECT_EQ(SizeSetOfSelector(AutoSelector(set)), set);
    EXPECT_EQ(SizeSetOfSelector(0), 0);
    EXPECT_EQ(SizeSetOfSelector(-5), 0);
    EXPECT_EQ(kSizeLists[kSizesRectangularDmre].maxCapacity, 118);
}

}  // namespace
}  // namespace qx
