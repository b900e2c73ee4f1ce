// SPDX-License-Identifier: MIT
#include "ecc/placement.h"

#include "encode/symbol_size_table.h"

namespace qx {
namespace {

// Everything one placement call works on; never shared between calls.
struct Placement {
    int32_t* matrix;
    int nrow;
    int ncol;

    constexpr int32_t& At(int row, int col) const { return matrix[row * ncol + col]; }
};

// b counts the codeword's bits from 1 (most significant) to 8.
constexpr void PlaceBit(const Placement& p, int row, int col, int n, int b) {
    if (row < 0) {
        row += p.nrow;
        col += 4 - ((p.nrow + 4) % 8);
    }
    if (col < 0) {
        col += p.ncol;
        row += 4 - ((p.ncol + 4) % 8);
    }
    // Only 26x40 and 26x48 (24 rows, columns 4 past a multiple of 8) wrap a
    // module below the last row: it belongs at the top, where their corner
    // is left free. No other size comes here.
    if (row >= p.nrow) row -= p.nrow;
    p.At(row, col) = 8 * n + (b - 1);
}

// The standard shape, its lower-right module at (row, col).
constexpr void PlaceUtah(const Placement& p, int row, int col, int n) {
    if (row >= 2 && col >= 2) {
        // Away from the top and left edges nothing wraps: the eight modules
        // are written straight, in the same order.
        int32_t* top = p.matrix + (row - 2) * p.ncol + col;
        int32_t* mid = top + p.ncol;
        int32_t* low = mid + p.ncol;
        const int32_t v = 8 * n;
        top[-2] = v;
        top[-1] = v + 1;
        mid[-2] = v + 2;
        mid[-1] = v + 3;
        mid[0] = v + 4;
        low[-2] = v + 5;
        low[-1] = v + 6;
        low[0] = v + 7;
        return;
    }
    PlaceBit(p, row - 2, col - 2, n, 1);
    PlaceBit(p, row - 2, col - 1, n, 2);
    PlaceBit(p, row - 1, col - 2, n, 3);
    PlaceBit(p, row - 1, col - 1, n, 4);
    PlaceBit(p, row - 1, col, n, 5);
    PlaceBit(p, row, col - 2, n, 6);
    PlaceBit(p, row, col - 1, n, 7);
    PlaceBit(p, row, col, n, 8);
}

constexpr void PlaceCorner1(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 1, 0, n, 1);
    PlaceBit(p, r - 1, 1, n, 2);
    PlaceBit(p, r - 1, 2, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 1, n, 6);
    PlaceBit(p, 2, c - 1, n, 7);
    PlaceBit(p, 3, c - 1, n, 8);
}

constexpr void PlaceCorner2(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 3, 0, n, 1);
    PlaceBit(p, r - 2, 0, n, 2);
    PlaceBit(p, r - 1, 0, n, 3);
    PlaceBit(p, 0, c - 4, n, 4);
    PlaceBit(p, 0, c - 3, n, 5);
    PlaceBit(p, 0, c - 2, n, 6);
    PlaceBit(p, 0, c - 1, n, 7);
    PlaceBit(p, 1, c - 1, n, 8);
}

constexpr void PlaceCorner3(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 3, 0, n, 1);
    PlaceBit(p, r - 2, 0, n, 2);
    PlaceBit(p, r - 1, 0, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 1, n, 6);
    PlaceBit(p, 2, c - 1, n, 7);
    PlaceBit(p, 3, c - 1, n, 8);
}

constexpr void PlaceCorner4(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 1, 0, n, 1);
    PlaceBit(p, r - 1, c - 1, n, 2);
    PlaceBit(p, 0, c - 3, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 3, n, 6);
    PlaceBit(p, 1, c - 2, n, 7);
    PlaceBit(p, 1, c - 1, n, 8);
}

// matrix: all PM_EMPTY.
constexpr void PlaceOnEmpty(int nrow, int ncol, int32_t* matrix) {
    const Placement p{matrix, nrow, ncol};

    int n = 1;
    int row = 4;
    int col = 0;
    do {
        if (row == nrow && col == 0) PlaceCorner1(p, n++);
        if (row == nrow - 2 && col == 0 && ncol % 4 != 0) PlaceCorner2(p, n++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4) PlaceCorner3(p, n++);
        if (row == nrow + 4 && col == 2 && ncol % 8 == 0) PlaceCorner4(p, n++);

        do {  // up and to the right
            if (row < nrow && col >= 0 && p.At(row, col) == PM_EMPTY) PlaceUtah(p, row, col, n++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;

        do {  // down and to the left
            if (row >= 0 && col < ncol && p.At(row, col) == PM_EMPTY) PlaceUtah(p, row, col, n++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);

    // Four modules are left over when 8 does not divide the area evenly.
    if (p.At(nrow - 1, ncol - 1) == PM_EMPTY) {
        p.At(nrow - 1, ncol - 1) = PM_FIXED_DARK;
        p.At(nrow - 2, ncol - 2) = PM_FIXED_DARK;
    }
}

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
