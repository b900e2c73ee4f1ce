// SPDX-License-Identifier: MIT
// The codewords' shapes of every size with rows wider than a word, found
// by the compiler from the placement walk itself, as codeword_shapes.cpp
// finds them for the smaller sizes: nothing is assumed about which
// codewords are which, and every placed bit must be in exactly one shape.
#include "raster/wide_shapes.h"

#include <array>
#include <cstddef>
#include <utility>

#include "ecc/placement_walk.h"

namespace qx {
namespace {

constexpr int kMostWideCells = MostOver(HasWideRows, MappingCellsOf);
constexpr int kMostWideCodewords = MostOver(HasWideRows, CodewordsOf);

static_assert(64 * kGatherWords * kMostMappingRows <= 65536, "bits are named in 16 bits");
static_assert(64 - kGatherStep >= 5, "a group of five modules lies in one gathered word");

// A region's end lies between the shape's columns at most once.
constexpr bool RegionsAtLeastThreeWide() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (HasWideRows(s) && s.regionColumns < 3) return false;
    return true;
}
static_assert(RegionsAtLeastThreeWide(), "a shape crosses at most one region's end");

static_assert(RegionRowsPairUp(HasWideRows), "every region has an even number of data rows");

// Where mapping column j lies in its module row, from the row's first module.
constexpr int RowModuleOf(const SymbolSize& s, int j) {
    return kQuietModules + (j / s.regionColumns) * (s.regionColumns + 2) + 1 + j % s.regionColumns;
}
// The gathered word that holds a group from module m, and m's bit there.
constexpr int WordOf(int module) { return module / kGatherStep; }
constexpr int BitIn(int word, int module) { return 63 - (module - kGatherStep * word); }

struct Counts {
    int usual[kGapKinds] = {};
    int runs = 0;
    int cornerCell[2] = {-1, -1};
    bool consistent = false;  // every placed bit accounted for once
};

// Walks size i and finds its shapes; the outputs may be null to count.
// usual[g] is where gap g's entries go.
constexpr Counts Derive(int i, WideCodeword* const* usual, WideRun* runs) {
    const SymbolSize& s = SymbolSizeTable[i];
    const int nr = s.mappingRows, nc = s.mappingColumns, n = s.totalCodewords;
    int32_t matrix[kMostWideCells] = {};
    placement_walk::PlaceOnEmpty(nr, nc, matrix);
    int cellOf[8 * (kMostWideCodewords + 1)] = {};
    for (int e = 0; e < 8 * (n + 1); ++e) cellOf[e] = -1;
    Counts c;
    int fixed = 0, placedBits = 0;
    for (int cell = 0; cell < nr * nc; ++cell) {
        const int32_t e = matrix[cell];
        if (e == PM_FIXED_DARK && fixed < 2) c.cornerCell[fixed] = cell;
        if (e == PM_FIXED_DARK) ++fixed;
        if (e >= 8) {
            cellOf[e] = cell;
            ++placedBits;
        }
    }
    int coveredBits = 0;
    constexpr int kUp[8] = {2, 2, 1, 1, 1, 0, 0, 0};    // rows above bit 0's
    constexpr int kLeft[8] = {2, 1, 2, 1, 0, 2, 1, 0};  // columns left of it
    for (int w = 1; w <= n; ++w) {
        const int* cells = cellOf + 8 * w;  // k = 0 is the most significant bit
        const int last = cells[7];
        const int r = last / nc, col = last % nc;
        bool straight = last >= 0 && r >= 2 && col >= 2;
        for (int k = 0; k < 8 && straight; ++k)
            straight = cells[k] == (r - kUp[k]) * nc + col - kLeft[k];
        if (straight) {
            const int p0 = RowModuleOf(s, col - 2), p1 = RowModuleOf(s, col - 1),
                      p2 = RowModuleOf(s, col);
            const int gap = p1 == p0 + 1 && p2 == p1 + 1   ? kNoGap
                            : p1 == p0 + 3 && p2 == p1 + 1 ? kGapAfterFirst
                                                           : kGapAfterSecond;
            const int word = kGatherWords * (r - 2) + WordOf(p0);
            if (usual != nullptr)
                usual[gap][c.usual[gap]] = {static_cast<uint16_t>(w - 1),
                                            static_cast<uint16_t>(64 * word + BitIn(WordOf(p0), p2))};
            ++c.usual[gap];
            coveredBits += 8;
            continue;
        }
        for (int k = 0; k < 8;) {
            if (cells[k] < 0) {  // never placed: it shows nowhere
                ++k;
                continue;
            }
            // The run goes on while the next bit lies just right of this one
            // in the same gathered word.
            const int first = k;
            const int row = cells[first] / nc;
            const int at = RowModuleOf(s, cells[first] % nc);
            const int word = WordOf(at);
            unsigned mask = 0;
            for (;;) {
                mask |= 1u << (7 - k);
                ++k;
                if (k >= 8 || cells[k] < 0 || cells[k] / nc != row) break;
                const int next = RowModuleOf(s, cells[k] % nc);
                if (next != at + (k - first) || BitIn(word, next) < 0) break;
            }
            if (runs != nullptr) {
                // Bit 7 - first lands on the run's first module.
                const int rot = ((7 - first - BitIn(word, at)) % 64 + 64) % 64;
                runs[c.runs] = {static_cast<uint16_t>(w - 1),
                                static_cast<uint16_t>(kGatherWords * row + word),
                                static_cast<uint8_t>(rot), static_cast<uint8_t>(mask)};
            }
            ++c.runs;
            coveredBits += k - first;
        }
    }
    c.consistent = coveredBits == placedBits && (fixed == 0 || fixed == 2);
    return c;
}

template <int I>
struct SizeShapes {
    static constexpr Counts kCounts = HasWideRows(SymbolSizeTable[I])
                                          ? Derive(I, nullptr, nullptr)
                                          : Counts{{}, 0, {-1, -1}, true};
    static_assert(kCounts.consistent, "every placed bit is in one shape");
    static constexpr int kUsual = kCounts.usual[0] + kCounts.usual[1] + kCounts.usual[2];
    WideCodeword usual[kUsual > 0 ? kUsual : 1];
    WideRun runs[kCounts.runs > 0 ? kCounts.runs : 1];
};

template <int I>
constexpr SizeShapes<I> MakeSizeShapes() {
    SizeShapes<I> t{};
    if constexpr (HasWideRows(SymbolSizeTable[I])) {
        constexpr Counts c = SizeShapes<I>::kCounts;
        WideCodeword* const to[kGapKinds] = {t.usual, t.usual + c.usual[0],
                                             t.usual + c.usual[0] + c.usual[1]};
        Derive(I, to, t.runs);
    }
    return t;
}

template <int I>
inline constexpr SizeShapes<I> kSizeShapes = MakeSizeShapes<I>();

constexpr void SetModule(RowBits& b, int module) {
    b.w[module / 64] |= uint64_t{1} << (63 - module % 64);
}

template <int I>
constexpr WideShapes ShapesOf() {
    constexpr SymbolSize s = SymbolSizeTable[I];
    if constexpr (!HasWideRows(s)) {
        return WideShapes{};
    } else {
        const SizeShapes<I>& t = kSizeShapes<I>;
        constexpr Counts k = SizeShapes<I>::kCounts;
        WideShapes c{};
        c.usual = t.usual;
        c.runs = t.runs;
        for (int g = 0; g < kGapKinds; ++g) c.usualCount[g] = static_cast<uint16_t>(k.usual[g]);
        c.runCount = static_cast<uint16_t>(k.runs);
        for (int j = 0; j < 2; ++j) {
            if (k.cornerCell[j] < 0) continue;
            const int module = RowModuleOf(s, k.cornerCell[j] % s.mappingColumns);
            const int row = k.cornerCell[j] / s.mappingColumns;
            c.cornerWord[j] = static_cast<uint16_t>(kGatherWords * row + WordOf(module));
            c.cornerMask[j] = uint64_t{1} << BitIn(WordOf(module), module);
        }
        const int rc = s.regionColumns;
        for (int left = kQuietModules; left < kQuietModules + s.symbolColumns; left += rc + 2) {
            SetModule(c.frameOdd, left);
            SetModule(c.frameEven, left);
            SetModule(c.frameEven, left + rc + 1);
        }
        return c;
    }
}

template <std::size_t... I>
constexpr std::array<WideShapes, sizeof...(I)> MakeAllShapes(std::index_sequence<I...>) {
    return {{ShapesOf<static_cast<int>(I)>()...}};
}

inline constexpr std::array<WideShapes, kAllSymbolCount> kAllShapes =
    MakeAllShapes(std::make_index_sequence<kAllSymbolCount>());

}  // namespace

const WideShapes& ShapesOfWideRows(const SymbolSize& size) {
    int i = 0;
    while (SymbolSizeTable[i].symbolRows != size.symbolRows ||
           SymbolSizeTable[i].symbolColumns != size.symbolColumns)
        ++i;
    return kAllShapes[i];
}

}  // namespace qx
