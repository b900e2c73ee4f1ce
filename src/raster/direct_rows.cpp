// SPDX-License-Identifier: MIT
// Rows at 8 to 32 bits per pixel with modules of up to 8 bytes and the
// background painted: the usual colour, grey and palette request. Each
// pair of modules is one store of its pattern (8 bytes for modules of up to
// 4 bytes, 16 above), straight from the matrix; the store running into the
// next pair is overwritten by it. Modules of 3 to 8 bytes are stored into
// the first two pixel rows (the rest are copies), and the last pair runs at
// most 6 bytes into the right quiet zone, which is written exactly after it. Narrower modules (8 bits at 1 or 2 pixels,
// the 4-bit symbols that paint_rows.cpp passes as 8-bit ones) would run
// past the quiet zone: their rows are stored into a line on the stack and
// copied to the pixel rows.
#include "raster/row_painter.h"

namespace qx {
namespace {

constexpr int kLeastDirectRunBytes = 3;
constexpr int kMostDirectRunBytes = 8;  // one word a module

// The store of the last module reaches this far past it, into the quiet zone.
static_assert(kQuietModules * kLeastDirectRunBytes >= 8 - kLeastDirectRunBytes,
              "the right quiet zone must hold the last module's overrun");
// StoreQuiet writes the quiet zone's bytes by two overlapping stores of 4 or 8.
static_assert(kQuietModules * kLeastDirectRunBytes >= 4 &&
                  kQuietModules * kMostDirectRunBytes <= 16,
              "the quiet zone must be 4 to 16 bytes wide");

// The quiet zone's 4 to 16 bytes, by two overlapping stores.
inline void StoreQuiet(uint8_t* p, const uint8_t* quietBytes, int64_t n) {
    if (n >= 8) {
        std::memcpy(p, quietBytes, 8);
        std::memcpy(p + n - 8, quietBytes + n - 8, 8);
    } else {
        std::memcpy(p, quietBytes, 4);
        std::memcpy(p + n - 4, quietBytes + n - 4, 4);
    }
}

// Two modules a store: light and dark pixels of every pair, the first
// module's in the first bytes, the rest light. Pairs of up to 8 bytes are
// stored as one word, of up to 16 as two.
constexpr int kPairBytes = 16;

struct PairPatterns {
    uint8_t pair[4][kPairBytes];  // index: first module's dark flag * 2 + the second's
};

PairPatterns MakePairs(const Painter& r) {
    PairPatterns t;
    const int64_t run = r.runBytes;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(t.pair[i], r.pattern[0], 8);
        std::memcpy(t.pair[i] + 8, r.pattern[0], 8);
        std::memcpy(t.pair[i], r.pattern[i >> 1], 8);
        std::memcpy(t.pair[i] + run, r.pattern[i & 1], 8);  // run <= 8: inside the pair
    }
    return t;
}

// A module row into the row at p and, when Two, the same at p + next: rows
// of two pixels are the usual case for small symbols, and storing twice
// costs less than copying. Each pair of modules is one store of Wide (8 or
// 16) bytes; a store running into the next pair is overwritten by it.
template <bool Two, int Wide>
struct PairWriter {
    uint8_t* p;
    ptrdiff_t next;
    int64_t step;  // bytes of a pair
    const PairPatterns* t;
    void Put2(unsigned first, unsigned second) {
        uint8_t v[Wide];
        std::memcpy(v, t->pair[first * 2 + second], Wide);
        std::memcpy(p, v, Wide);
        if (Two) std::memcpy(p + next, v, Wide);
        p += step;
    }
};

template <bool Two, int Wide>
void DirectRow(const Painter& r, const PairPatterns& pairs, uint8_t* p, ptrdiff_t next,
               ModuleRowKind kind, int dataRow, int sc, int rc, const int32_t*& entries,
               const uint8_t* dark, const uint8_t* quietBytes) {
    const int64_t run = r.runBytes;
    const int64_t quiet = kQuietModules * run;
    PairWriter<Two, Wide> w{p, next, 2 * run, &pairs};
    w.Put2(0, 0);  // the left quiet zone
    PutModulePairs(w, kind, dataRow, sc, rc, entries, dark);
    StoreQuiet(w.p, quietBytes, quiet);
    if (Two) StoreQuiet(w.p + next, quietBytes, quiet);
}

static_assert(kQuietModules == 2, "the left quiet zone is one pair");
// The last pair's store reaches this far into the right quiet zone.
static_assert(8 - 2 * kLeastDirectRunBytes <= kQuietModules * kLeastDirectRunBytes &&
                  kPairBytes - 2 * 5 <= kQuietModules * 5,
              "the right quiet zone must hold the last pair's overrun");

// The light pixels of the quiet zone's width, in memory order.
template <int Bytes>
void QuietBytes(const Painter& r, uint8_t* out) {
    const uint32_t pixel = PixelBytes<Bytes>(r.back);
    for (int64_t i = 0; i < kQuietModules * r.runBytes; i += Bytes) std::memcpy(out + i, &pixel, Bytes);
}

void PaintDirectModuleRow(const Painter& r, const PairPatterns& pairs, int64_t y, int64_t rows,
                          ModuleRowKind kind, int dataRow, int sc, int rc,
                          const int32_t*& entries, const uint8_t* dark, const uint8_t* quietBytes) {
    const RasterTarget& t = *r.target;
    const int bytes = t.bitsPerPixel / 8;
    uint8_t* first = RowStart(t, y) + r.x0 * bytes;
    const bool wide = r.runBytes > 4;
    if (rows >= 2) {
        if (wide)
            DirectRow<true, 16>(r, pairs, first, t.stride, kind, dataRow, sc, rc, entries, dark, quietBytes);
        else
            DirectRow<true, 8>(r, pairs, first, t.stride, kind, dataRow, sc, rc, entries, dark, quietBytes);
    } else {
        if (wide)
            DirectRow<false, 16>(r, pairs, first, 0, kind, dataRow, sc, rc, entries, dark, quietBytes);
        else
            DirectRow<false, 8>(r, pairs, first, 0, kind, dataRow, sc, rc, entries, dark, quietBytes);
    }
    const int64_t length = int64_t{r.modules} * r.runBytes;
    for (int64_t k = 2; k < rows; ++k) CopyBytes(RowStart(t, y + k) + r.x0 * bytes, first, length);
}

// One module a store, for the line below.
struct LineWriter {
    uint8_t* p;
    int64_t run;
    uint64_t light;
    uint64_t change;
    void Put(unsigned dark) {
        const uint64_t v = light ^ (change & AllIf(dark));
        std::memcpy(p, &v, 8);
        p += run;
    }
};

// Modules of 1 or 2 bytes: the row with its quiet zones into a line, whose
// slack takes the stores that run past the row, then copied.
constexpr int kMostLineRunBytes = kLeastDirectRunBytes - 1;
constexpr int kMostNarrowLineBytes = kMostRowModules * kMostLineRunBytes + 8;

void PaintLineModuleRow(const Painter& r, int64_t y, int64_t rows, ModuleRowKind kind,
                        int dataRow, int sc, int rc, const int32_t*& entries,
                        const uint8_t* dark) {
    const RasterTarget& t = *r.target;
    const int64_t run = r.runBytes;
    // The light word is whole pixels from its first byte, so it is the
    // quiet zone (at most 4 bytes) as well as a light module.
    const uint64_t light = r.lightWords[0];
    uint8_t line[kMostNarrowLineBytes];
    std::memcpy(line, &light, 8);
    LineWriter w{line + kQuietModules * run, run, light, r.changeWords[0]};
    PutModuleRow(w, kind, dataRow, sc, rc, entries, dark);
    std::memcpy(w.p, &light, 8);
    const int64_t length = int64_t{r.modules} * run;
    const int64_t offset = r.x0 * (t.bitsPerPixel / 8);
    for (int64_t k = 0; k < rows; ++k) CopyBytes(RowStart(t, y + k) + offset, line, length);
}

static_assert(kQuietModules * kMostLineRunBytes <= 8, "one light word must cover the quiet zone");

}  // namespace

bool DirectRows(const Painter& r) {
    return !r.keepLight && r.target->bitsPerPixel >= 8 && r.runWords == 1 && r.runBytes >= 1;
}

void PaintDirectRows(const Painter& r, int64_t top, const uint8_t* dark, const int32_t* matrix,
                     const SymbolSize& size, int64_t mh) {
    if (r.runBytes < kLeastDirectRunBytes) {
        int64_t y = top;
        const int32_t* p = matrix;
        ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
            const int64_t rows = kind == ModuleRowKind::Quiet ? kQuietModules * mh : mh;
            PaintLineModuleRow(r, y, rows, kind, dataRow, size.symbolColumns, size.regionColumns,
                               p, dark);
            y += rows;
        });
        return;
    }
    uint8_t quietBytes[kQuietModules * kMostDirectRunBytes] = {};
    switch (r.target->bitsPerPixel) {
    case 8: QuietBytes<1>(r, quietBytes); break;
    case 16: QuietBytes<2>(r, quietBytes); break;
    case 24: QuietBytes<3>(r, quietBytes); break;
    default: QuietBytes<4>(r, quietBytes); break;
    }
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    const PairPatterns pairs = MakePairs(r);

    int64_t y = top;
    const int32_t* p = matrix;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        const int64_t rows = kind == ModuleRowKind::Quiet ? kQuietModules * mh : mh;
        PaintDirectModuleRow(r, pairs, y, rows, kind, dataRow, sc, rc, p, dark, quietBytes);
        y += rows;
    });
}

}  // namespace qx
