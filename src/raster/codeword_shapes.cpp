// SPDX-License-Identifier: MIT
// The codewords' shapes of every size with one-word rows, found by the
// compiler from the placement walk itself: each size's matrix is walked,
// every codeword whose eight bits lie in the usual shape becomes one entry,
// and the bits of the others become runs. Nothing is assumed about which
// codewords are which, so the shapes say what the matrix says.
#include "raster/codeword_shapes.h"

#include <array>
#include <cstddef>
#include <utility>

#include "ecc/placement_walk.h"

namespace qx {
namespace {

constexpr int kMostWordCells = MostOver(HasWordRows, MappingCellsOf);
constexpr int kMostWordCodewords = MostOver(HasWordRows, CodewordsOf);

// The second region's columns are moved by two at the end, and nothing is
// said of a third: every size with one-word rows has at most two across.
constexpr bool AtMostTwoRegionsAcross() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (HasWordRows(s) && s.mappingColumns > 2 * s.regionColumns) return false;
    return true;
}
static_assert(AtMostTwoRegionsAcross(), "rows of one word have at most two regions across");

// Every run's shift is at least 0: the last mapping column is above bit 7.
constexpr bool RunsShiftLeft() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (HasWordRows(s) && kFirstDataBit - (s.mappingColumns - 1) < 7) return false;
    return true;
}
static_assert(RunsShiftLeft(), "a run's bits move up or stay");

static_assert(kRowApart * (kRowsAbove + kMostWordMappingRows) <= 255, "rows are named in a byte");

static_assert(RegionRowsPairUp(HasWordRows), "every region has an even number of data rows");

struct Counts {
    int usual = 0, runs = 0, moves = 0;
    int aboveShift = 0;  // the columns right that a row wrapped from the top moves
    bool fixedCorner = false;
    bool consistent = false;  // every bit accounted for once, every move agreed
};

// Walks size i and finds its shapes; the outputs may be null to count.
constexpr Counts Derive(int i, UsualCodeword* usual, CodewordRun* runs, LeftColumnsMove* moves) {
    const SymbolSize& s = SymbolSizeTable[i];
    const int nr = s.mappingRows, nc = s.mappingColumns, n = s.totalCodewords;
    int32_t matrix[kMostWordCells] = {};
    placement_walk::PlaceOnEmpty(nr, nc, matrix);
    // The cell of each entry 8n + k, or -1.
    int cellOf[8 * (kMostWordCodewords + 1)] = {};
    for (int e = 0; e < 8 * (n + 1); ++e) cellOf[e] = -1;
    int fixed = 0, placedBits = 0;
    for (int cell = 0; cell < nr * nc; ++cell) {
        const int32_t e = matrix[cell];
        if (e == PM_FIXED_DARK) ++fixed;
        if (e >= 8) {
            cellOf[e] = cell;
            ++placedBits;
        }
    }
    Counts c;
    c.fixedCorner = fixed == 2 && matrix[nr * nc - 1] == PM_FIXED_DARK &&
                    matrix[(nr - 2) * nc + nc - 2] == PM_FIXED_DARK;
    // The shift is at least -2: column 2 stays in the row.
    c.aboveShift = placement_walk::Wrapped(nr, nc, -1, 2).col - 2;
    int moveTo[kMostWordMappingRows] = {};
    for (int& t : moveTo) t = -1;
    bool movesAgree = true;
    int coveredBits = 0;
    constexpr int kUp[8] = {2, 2, 1, 1, 1, 0, 0, 0};    // rows above bit 0's
    constexpr int kLeft[8] = {2, 1, 2, 1, 0, 2, 1, 0};  // columns left of it
    for (int w = 1; w <= n; ++w) {
        const int* cells = cellOf + 8 * w;  // k = 0 is the most significant bit
        const int last = cells[7];
        const int r = last / nc, col = last % nc;
        // The usual shape, its lower-right module at (r, col), wherever the
        // placement wrapped its other modules, as long as the gather's moves
        // take each of them there: rows above shifted across into the last
        // rows, then at most two columns on the left moved to the right.
        bool isUsual = last >= 0;
        for (int k = 0; k < 8 && isUsual; ++k) {
            const int row = r - kUp[k], left = col - kLeft[k];
            const placement_walk::Cell f = placement_walk::Wrapped(nr, nc, row, left);
            const int across = row < 0 ? left + c.aboveShift : left;
            isUsual = f.row >= 0 && f.row < nr && f.col >= 0 && f.col < nc &&
                      cells[k] == f.row * nc + f.col && across >= -2 && across < nc;
        }
        if (isUsual) {
            for (int k = 0; k < 8; ++k) {
                const int row = r - kUp[k], left = col - kLeft[k];
                const int from = row < 0 ? row + nr : row;
                if ((row < 0 ? left + c.aboveShift : left) >= 0) continue;
                const int to = placement_walk::Wrapped(nr, nc, row, left).row;
                if (moveTo[from] >= 0 && moveTo[from] != to) movesAgree = false;
                moveTo[from] = to;
            }
            if (usual != nullptr)
                usual[c.usual] = {static_cast<uint16_t>(w - 1),
                                  static_cast<uint8_t>(kRowApart * (r - 2 + kRowsAbove)),
                                  static_cast<uint8_t>(kFirstDataBit - col)};
            ++c.usual;
            coveredBits += 8;
            continue;
        }
        for (int k = 0; k < 8;) {
            if (cells[k] < 0) {  // never placed: it shows nowhere
                ++k;
                continue;
            }
            // The run goes on while the next bit lies just right of this one.
            const int first = k;
            unsigned mask = 0;
            do {
                mask |= 1u << (7 - k);
                ++k;
            } while (k < 8 && cells[k] >= 0 && cells[k] == cells[k - 1] + 1 &&
                     cells[k] / nc == cells[first] / nc);
            if (runs != nullptr) {
                // Bit 7 - first lands on the run's first column.
                const int shift = kFirstDataBit - cells[first] % nc - (7 - first);
                runs[c.runs] = {static_cast<uint16_t>(w - 1),
                                static_cast<uint8_t>(kRowApart * (cells[first] / nc + kRowsAbove)),
                                static_cast<uint8_t>(shift), static_cast<uint8_t>(mask)};
            }
            ++c.runs;
            coveredBits += k - first;
        }
    }
    for (int from = 0; from < nr; ++from) {
        if (moveTo[from] < 0) continue;
        if (moves != nullptr)
            moves[c.moves] = {static_cast<uint8_t>(kRowApart * (from + kRowsAbove)),
                              static_cast<uint8_t>(kRowApart * (moveTo[from] + kRowsAbove))};
        ++c.moves;
    }
    c.consistent = coveredBits == placedBits && (fixed == 0 || c.fixedCorner) && movesAgree;
    return c;
}

template <int I>
struct SizeShapes {
    static constexpr Counts kCounts = Derive(I, nullptr, nullptr, nullptr);
    static_assert(kCounts.consistent, "every placed bit is in one shape");
    UsualCodeword usual[kCounts.usual > 0 ? kCounts.usual : 1];
    CodewordRun runs[kCounts.runs > 0 ? kCounts.runs : 1];
    LeftColumnsMove moves[kCounts.moves > 0 ? kCounts.moves : 1];
};

template <int I>
constexpr SizeShapes<I> MakeSizeShapes() {
    SizeShapes<I> t{};
    Derive(I, t.usual, t.runs, t.moves);
    return t;
}

template <int I>
inline constexpr SizeShapes<I> kSizeShapes = MakeSizeShapes<I>();

constexpr uint64_t Bit(int b) { return uint64_t{1} << b; }

template <int I>
constexpr CodewordShapes ShapesOf() {
    constexpr SymbolSize s = SymbolSizeTable[I];
    if constexpr (!HasWordRows(s)) {
        return CodewordShapes{};
    } else {
        const SizeShapes<I>& t = kSizeShapes<I>;
        CodewordShapes c{};
        c.usual = t.usual;
        c.runs = t.runs;
        c.usualCount = static_cast<uint16_t>(SizeShapes<I>::kCounts.usual);
        c.runCount = static_cast<uint16_t>(SizeShapes<I>::kCounts.runs);
        c.moves = t.moves;
        c.moveCount = static_cast<uint8_t>(SizeShapes<I>::kCounts.moves);
        constexpr int kAbove = SizeShapes<I>::kCounts.aboveShift;
        c.aboveRight = static_cast<uint8_t>(kAbove > 0 ? kAbove : 0);
        c.aboveLeft = static_cast<uint8_t>(kAbove < 0 ? -kAbove : 0);
        c.fixedCorner = SizeShapes<I>::kCounts.fixedCorner ? 1 : 0;
        const int rc = s.regionColumns, sc = s.symbolColumns;
        const int top = 63 - kQuietModules;  // the symbol's first column
        for (int left = 0; left < sc; left += rc + 2) {
            c.frameOdd |= Bit(top - left);
            c.frameEven |= Bit(top - left) | Bit(top - left - rc - 1);
        }
        for (int j = 0; j < rc; ++j) c.kept |= Bit(kFirstDataBit - j);
        if (s.mappingColumns > rc)
            for (int j = rc; j < 2 * rc; ++j) c.moved |= Bit(kFirstDataBit - j);
        for (int col = 0; col < sc; ++col) {
            c.bottomRow |= Bit(top - col);
            if (col % 2 == 0) c.topRow |= Bit(top - col);
        }
        return c;
    }
}

template <std::size_t... I>
constexpr std::array<CodewordShapes, sizeof...(I)> MakeAllShapes(std::index_sequence<I...>) {
    return {{ShapesOf<static_cast<int>(I)>()...}};
}

inline constexpr std::array<CodewordShapes, kAllSymbolCount> kAllShapes =
    MakeAllShapes(std::make_index_sequence<kAllSymbolCount>());

// The size from its dimensions, every one of which is even: [rows / 2][columns / 2].
constexpr int MostWordHalfColumns() { return 64 / 2; }

constexpr int MostWordHalfRows() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (HasWordRows(s) && s.symbolRows / 2 > most) most = s.symbolRows / 2;
    return most;
}

struct WordSizeAt {
    int8_t index[MostWordHalfRows() + 1][MostWordHalfColumns() + 1];
};

constexpr WordSizeAt MakeWordSizeAt() {
    WordSizeAt t{};
    for (auto& row : t.index)
        for (int8_t& v : row) v = -1;
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        if (HasWordRows(s)) t.index[s.symbolRows / 2][s.symbolColumns / 2] = static_cast<int8_t>(i);
    }
    return t;
}

inline constexpr WordSizeAt kWordSizeAt = MakeWordSizeAt();

constexpr bool EveryWordSizeHasItsPlace() {
    for (int i = 0; i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        if (s.symbolRows % 2 != 0 || s.symbolColumns % 2 != 0) return false;
        if (HasWordRows(s) && kWordSizeAt.index[s.symbolRows / 2][s.symbolColumns / 2] != i)
            return false;
    }
    return true;
}
static_assert(EveryWordSizeHasItsPlace(), "sizes with word rows differ in their dimensions");

}  // namespace

const CodewordShapes& ShapesOfWordRows(const SymbolSize& size) {
    return kAllShapes[kWordSizeAt.index[size.symbolRows / 2][size.symbolColumns / 2]];
}

}  // namespace qx
