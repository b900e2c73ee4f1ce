// SPDX-License-Identifier: MIT
// The sets of sizes that automatic choice picks from, each an index list in
// the order the choice tries them, built by the compiler from the table.
//
// The order is: smallest symbol area first; of equal areas, the original
// families before the extension (every reader reads them, libdmtx reads no
// DMRE size); then the smaller capacity. The first size of a list that holds
// the codewords is then the smallest footprint that holds them, which is what
// a label has room for; choosing by capacity instead would take 8x96 (768
// modules, 38 codewords) for 33 to 38 codewords where 20x36 (720 modules, 44)
// is smaller and holds more. Within the square and the original rectangular
// sets area and capacity rise together, so those two lists are the table's
// own index order and the original choice is unchanged (asserted below).
//
// A size of the extension that another size beats on both counts (8x80,
// 8x96, 8x120, 8x144, 12x64, 12x88, 20x64) is never chosen automatically;
// it is reached by giving its rows and columns.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"

namespace qx {

// As the options record numbers them; 0 there means "as the original
// records say" and is mapped to kSizesSquare or kSizesRectangular by the caller.
enum SizeSet : int32_t {
    kSizesSquare = 1,
    kSizesRectangular = 2,
    kSizesRectangularDmre = 3,
    kSizesAll = 4,
};
constexpr int kSizeSetCount = 5;  // 0 unused

// Automatic selectors in a symbolIndex: -1 and -2 as the original ones, then
// -3 rectangular with the extension, -4 all 48.
constexpr int kAutoRectangularDmre = -3;
constexpr int kAutoAll = -4;

constexpr int AutoSelector(int set) { return -set; }
constexpr int SizeSetOfSelector(int selector) {
    return selector >= kAutoAll && selector <= kAutoSquare ? -selector : 0;
}

struct SizeList {
    int count;
    int8_t index[kAllSymbolCount];  // in the order automatic choice tries them
    int maxCapacity;                // the provisional capacity of automatic sizing
};

constexpr bool InSet(const SymbolSize& s, int set) {
    switch (set) {
    case kSizesSquare: return s.family == kFamilySquare;
    case kSizesRectangular: return s.family == kFamilyRectangular;
    case kSizesRectangularDmre: return s.family != kFamilySquare;
    case kSizesAll: return true;
    default: return false;
    }
}

// True when a is tried before b.
constexpr bool TriedBefore(const SymbolSize& a, const SymbolSize& b) {
    const int areaA = a.symbolRows * a.symbolColumns, areaB = b.symbolRows * b.symbolColumns;
    if (areaA != areaB) return areaA < areaB;
    if (a.family != b.family) return a.family < b.family;
    return a.dataCodewords < b.dataCodewords;
}

constexpr SizeList BuildSizeList(int set) {
    SizeList list{};
    for (int i = 0; i < kAllSymbolCount; ++i) {
        if (!InSet(SymbolSizeTable[i], set)) continue;
        // Insertion in choice order; the table is small and this runs once, in the compiler.
        int at = list.count;
        while (at > 0 && TriedBefore(SymbolSizeTable[i], SymbolSizeTable[list.index[at - 1]])) {
            list.index[at] = list.index[at - 1];
            --at;
        }
        list.index[at] = static_cast<int8_t>(i);
        ++list.count;
        if (SymbolSizeTable[i].dataCodewords > list.maxCapacity)
            list.maxCapacity = SymbolSizeTable[i].dataCodewords;
    }
    return list;
}

inline constexpr SizeList kSizeLists[kSizeSetCount] = {
    SizeList{}, BuildSizeList(kSizesSquare), BuildSizeList(kSizesRectangular),
    BuildSizeList(kSizesRectangularDmre), BuildSizeList(kSizesAll)};

constexpr int SmallestSizeInListOrder(int required, int set) {
    const SizeList& list = kSizeLists[set];
    for (int k = 0; k < list.count; ++k)
        if (SymbolSizeTable[list.index[k]].dataCodewords >= required) return list.index[k];
    return -1;
}

// The answers for the short streams most requests make, looked up instead
// of walked to.
constexpr int kQuickRequired = 255;

struct QuickSizeTable {
    int8_t index[kSizeSetCount][kQuickRequired + 1];
};

constexpr QuickSizeTable MakeQuickSizes() {
    QuickSizeTable t{};
    for (int set = kSizesSquare; set <= kSizesAll; ++set)
        for (int r = 0; r <= kQuickRequired; ++r)
            t.index[set][r] = static_cast<int8_t>(SmallestSizeInListOrder(r, set));
    return t;
}

inline constexpr QuickSizeTable kQuickSizes = MakeQuickSizes();

// The first size of the set's list that holds required codewords: the index
// (0..47), or -1 when required is negative, the set unknown, or none holds them.
constexpr int SmallestSizeInSet(int required, int set) {
    if (required < 0 || set < kSizesSquare || set > kSizesAll) return -1;
    if (required <= kQuickRequired) return kQuickSizes.index[set][required];
    return SmallestSizeInListOrder(required, set);
}

// The size with these outer dimensions (any of the 48), or -1.
constexpr int SizeByDimensions(int rows, int columns) {
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (SymbolSizeTable[i].symbolRows == rows && SymbolSizeTable[i].symbolColumns == columns)
            return i;
    return -1;
}

namespace size_sets_detail {

constexpr bool IsTableOrder(const SizeList& list, int first, int count) {
    if (list.count != count) return false;
    for (int k = 0; k < count; ++k)
        if (list.index[k] != first + k) return false;
    return true;
}

// Along a list no later size is smaller, and the last holds the most.
constexpr bool AreaNeverFalls(const SizeList& list) {
    for (int k = 1; k < list.count; ++k) {
        const SymbolSize& a = SymbolSizeTable[list.index[k - 1]];
        const SymbolSize& b = SymbolSizeTable[list.index[k]];
        if (a.symbolRows * a.symbolColumns > b.symbolRows * b.symbolColumns) return false;
    }
    return SymbolSizeTable[list.index[list.count - 1]].dataCodewords == list.maxCapacity;
}

constexpr bool DimensionsAreUnique() {
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (SizeByDimensions(SymbolSizeTable[i].symbolRows, SymbolSizeTable[i].symbolColumns) != i)
            return false;
    return true;
}

}  // namespace size_sets_detail

static_assert(size_sets_detail::IsTableOrder(kSizeLists[kSizesSquare], 0, kSquareCount),
              "square choice keeps the table's order, as the original sizing has it");
static_assert(size_sets_detail::IsTableOrder(kSizeLists[kSizesRectangular], kSquareCount,
                                             kOriginalSymbolCount - kSquareCount),
              "rectangular choice keeps the table's order, as the original sizing has it");
static_assert(kSizeLists[kSizesRectangularDmre].count == kAllSymbolCount - kSquareCount &&
                  kSizeLists[kSizesAll].count == kAllSymbolCount,
              "every size of a family is in its sets");
static_assert(size_sets_detail::AreaNeverFalls(kSizeLists[kSizesSquare]) &&
                  size_sets_detail::AreaNeverFalls(kSizeLists[kSizesRectangular]) &&
                  size_sets_detail::AreaNeverFalls(kSizeLists[kSizesRectangularDmre]) &&
                  size_sets_detail::AreaNeverFalls(kSizeLists[kSizesAll]),
              "each list runs from the smallest symbol to the one that holds the most");
static_assert(kSizeLists[kSizesSquare].maxCapacity == kMaxSquareCapacity &&
                  kSizeLists[kSizesRectangular].maxCapacity == kMaxRectangularCapacity &&
                  kSizeLists[kSizesRectangularDmre].maxCapacity == 118 &&
                  kSizeLists[kSizesAll].maxCapacity == kMaxSquareCapacity,
              "the provisional capacities of automatic sizing");
static_assert(size_sets_detail::DimensionsAreUnique(), "rows and columns name one size");
static_assert(SmallestSizeInSet(33, kSizesRectangularDmre) == SizeByDimensions(20, 36),
              "33 codewords take 20x36, not the larger 8x96");

}  // namespace qx
