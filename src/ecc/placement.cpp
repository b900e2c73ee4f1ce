// SPDX-License-Identifier: MIT
#include "ecc/placement.h"

#include "ecc/placement_walk.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

using placement_walk::PlaceOnEmpty;

// The small symbols are placed by the compiler: for them the walk costs more
// than painting, and their matrices are small enough to keep. A size is
// kept when its mapping matrix has at most this many cells. The extension's
// sizes are kept only in 16 bits, below, so that the build that keeps no
// large placements carries none of theirs.
constexpr int kMostKeptCells = 24 * 24 + 40;

constexpr bool Kept(const SymbolSize& s) {
    return s.family != kFamilyDmre && s.mappingRows * s.mappingColumns <= kMostKeptCells;
}

constexpr int KeptCells() {
    int cells = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (Kept(s)) cells += s.mappingRows * s.mappingColumns;
    return cells;
}

struct KeptPlacements {
    int offset[kAllSymbolCount];    // -1 for sizes placed at run time
    int32_t entries[KeptCells()];   // as the live matrix holds them
};

constexpr KeptPlacements MakeKeptPlacements() {
    KeptPlacements t{};
    int offset = 0;
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        t.offset[i] = -1;
        if (!Kept(s)) continue;
        PlaceOnEmpty(s.mappingRows, s.mappingColumns, t.entries + offset);
        t.offset[i] = offset;
        offset += s.mappingRows * s.mappingColumns;
    }
    return t;
}

inline constexpr KeptPlacements kKeptPlacements = MakeKeptPlacements();

static_assert(kKeptPlacements.entries[0] == 16 && kKeptPlacements.entries[2] == 29,
              "the 10x10 matrix starts 16 17 29");

// The larger sizes are placed by the compiler too, but kept in 16 bits (the
// largest entry is 8 * 2178 + 7): the walk costs a sixth of drawing a
// 144x144 symbol, widening the kept entries into the call's matrix a few
// per cent. 16 bits halve what the library carries for them.
// A build that must stay small (the WebAssembly module, where they would
// add 180 KB) defines QX_KEEP_LARGE_PLACEMENTS=0 and walks them instead.
using CompactEntry = uint16_t;
constexpr int MostTotalCodewords() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.totalCodewords > most) most = s.totalCodewords;
    return most;
}
static_assert(MostTotalCodewords() <= kCodewordBufferSize && 8 * kCodewordBufferSize + 7 <= 0xFFFF,
              "every entry of every size fits 16 bits");
#ifndef QX_KEEP_LARGE_PLACEMENTS
#define QX_KEEP_LARGE_PLACEMENTS 1
#endif
constexpr bool kKeepLargePlacements = QX_KEEP_LARGE_PLACEMENTS != 0;
constexpr bool KeptCompact(const SymbolSize& s) { return kKeepLargePlacements && !Kept(s); }

constexpr int MostCells() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.mappingRows * s.mappingColumns > most) most = s.mappingRows * s.mappingColumns;
    return most;
}

constexpr int CompactCells() {
    int cells = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (KeptCompact(s)) cells += s.mappingRows * s.mappingColumns;
    return cells > 0 ? cells : 1;
}

struct CompactPlacements {
    int offset[kAllSymbolCount];          // -1 for the sizes kept whole
    CompactEntry entries[CompactCells()];
};

constexpr CompactPlacements MakeCompactPlacements() {
    CompactPlacements t{};
    int32_t matrix[MostCells()] = {};
    int offset = 0;
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        t.offset[i] = -1;
        if (!KeptCompact(s)) continue;
        const int cells = s.mappingRows * s.mappingColumns;
        for (int k = 0; k < cells; ++k) matrix[k] = PM_EMPTY;
        PlaceOnEmpty(s.mappingRows, s.mappingColumns, matrix);
        for (int k = 0; k < cells; ++k) t.entries[offset + k] = static_cast<CompactEntry>(matrix[k]);
        t.offset[i] = offset;
        offset += cells;
    }
    return t;
}

inline constexpr CompactPlacements kCompactPlacements = MakeCompactPlacements();

// The size with these mapping dimensions.
int SizeOfDimensions(int nrow, int ncol) {
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        if (s.mappingRows == nrow && s.mappingColumns == ncol) return i;
    }
    return -1;
}

}  // namespace

const int32_t* KeptPlacement(int symbolIndex) {
    if (symbolIndex < 0 || symbolIndex >= kAllSymbolCount) return nullptr;
    const int offset = kKeptPlacements.offset[symbolIndex];
    return offset < 0 ? nullptr : kKeptPlacements.entries + offset;
}

void PlaceModulesOnZeroed(int nrow, int ncol, int32_t* matrix) {
    const int size = SizeOfDimensions(nrow, ncol);
    if (size >= 0 && kKeptPlacements.offset[size] >= 0) {
        const int32_t* kept = kKeptPlacements.entries + kKeptPlacements.offset[size];
        for (int k = 0; k < nrow * ncol; ++k) matrix[k] = kept[k];
        return;
    }
    if (size >= 0 && kCompactPlacements.offset[size] >= 0) {
        const CompactEntry* kept = kCompactPlacements.entries + kCompactPlacements.offset[size];
        for (int k = 0; k < nrow * ncol; ++k) matrix[k] = kept[k];
        return;
    }
    PlaceOnEmpty(nrow, ncol, matrix);
}

bool PlacementFillsMatrix(int nrow, int ncol) {
    const int size = SizeOfDimensions(nrow, ncol);
    return size >= 0 && (kKeptPlacements.offset[size] >= 0 || kCompactPlacements.offset[size] >= 0);
}

void PlaceModulesByWalk(int nrow, int ncol, int32_t* matrix) {
    for (int i = 0; i < nrow * ncol; ++i) matrix[i] = PM_EMPTY;
    PlaceOnEmpty(nrow, ncol, matrix);
}

void PlaceModules(int nrow, int ncol, int32_t* matrix) {
    // The sweeps decide by the empty test, so stale contents would change the walk.
    for (int i = 0; i < nrow * ncol; ++i) matrix[i] = PM_EMPTY;
    PlaceModulesOnZeroed(nrow, ncol, matrix);
}

}  // namespace qx
