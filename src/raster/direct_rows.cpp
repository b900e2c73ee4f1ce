// SPDX-License-Identifier: MIT
// Rows at 8 to 32 bits per pixel with modules of up to 8 bytes and the
// background painted: the usual colour, grey and palette request, and the
// 4-bit symbols that paint_rows.cpp passes as 8-bit ones. Each pair of
// modules is one store of its pattern straight from the matrix: of exactly
// its bytes for modules of 1, 2, 4 and 8 bytes, and otherwise of 8 or 16
// bytes, the store running into the next pair being overwritten by it and
// the last one's running into the right quiet zone, which is then written
// exactly. The first two pixel rows of a module row are stored, the rest
// copied.
#include "raster/row_painter.h"

namespace qx {
namespace {

constexpr int kMostDirectRunBytes = 8;
// Modules of 3, 5, 6 and 7 bytes overrun; the narrowest of them, by the most.
constexpr int kLeastOverrunBytes = 3;

// StoreQuiet writes the quiet zone's bytes by two overlapping stores of 4 or 8.
static_assert(kQuietModules * kLeastOverrunBytes >= 4 &&
                  kQuietModules * kMostDirectRunBytes <= 16,
              "the quiet zone must be 4 to 16 bytes wide");

// The quiet zone's 4 to 16 bytes, by two overlapping stores.
inline void StoreQuiet(uint8_t* p, const uint8_t* quietBytes, int64_t n) {
    if (n >= 8) {
        std::memcpy(p, quietBytes, 8);
        std::memcpy(p + n - 8, quietBytes + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(p, quietBytes, 4);
        std::memcpy(p + n - 4, quietBytes + n - 4, 4);
    }
}

// Two modules a store: light and dark pixels of every pair, the first
// module's in the first bytes, the rest light.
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
    // Stores of exactly a pair: the right quiet zone is one more.
    if constexpr (Wide <= 4) {
        w.Put2(0, 0);
    } else {
        if (Wide == 2 * run) {
            w.Put2(0, 0);
            return;
        }
        StoreQuiet(w.p, quietBytes, quiet);
        if (Two) StoreQuiet(w.p + next, quietBytes, quiet);
    }
}

static_assert(kQuietModules == 2, "the left quiet zone is one pair");
// The last pair's store reaches this far into the right quiet zone: modules
// of 3 bytes are stored 8 at a time, of 5 to 7 bytes 16.
static_assert(8 - 2 * kLeastOverrunBytes <= kQuietModules * kLeastOverrunBytes &&
                  kPairBytes - 2 * 5 <= kQuietModules * 5,
              "the right quiet zone must hold the last pair's overrun");

// The light pixels of the quiet zone's width, in memory order.
template <int Bytes>
void QuietBytes(const Painter& r, uint8_t* out) {
    const uint32_t pixel = PixelBytes<Bytes>(r.back);
    for (int64_t i = 0; i < kQuietModules * r.runBytes; i += Bytes) std::memcpy(out + i, &pixel, Bytes);
}

template <int Wide>
void PaintDirectModuleRow(const Painter& r, const PairPatterns& pairs, int64_t y, int64_t rows,
                          ModuleRowKind kind, int dataRow, int sc, int rc,
                          const int32_t*& entries, const uint8_t* dark, const uint8_t* quietBytes) {
    const RasterTarget& t = *r.target;
    const int bytes = t.bitsPerPixel / 8;
    uint8_t* first = RowStart(t, y) + r.x0 * bytes;
    if (Wide >= 8 && kind != ModuleRowKind::Data) {
        // Frame rows read no entries: storing wide pairs again costs less
        // than copying them.
        int64_t k = 0;
        for (; k + 2 <= rows; k += 2)
            DirectRow<true, Wide>(r, pairs, RowStart(t, y + k) + r.x0 * bytes, t.stride, kind,
                                  dataRow, sc, rc, entries, dark, quietBytes);
        if (k < rows)
            DirectRow<false, Wide>(r, pairs, RowStart(t, y + k) + r.x0 * bytes, 0, kind, dataRow,
                                   sc, rc, entries, dark, quietBytes);
        return;
    }
    if (rows >= 2)
        DirectRow<true, Wide>(r, pairs, first, t.stride, kind, dataRow, sc, rc, entries, dark,
                              quietBytes);
    else
        DirectRow<false, Wide>(r, pairs, first, 0, kind, dataRow, sc, rc, entries, dark,
                               quietBytes);
    const int64_t length = int64_t{r.modules} * r.runBytes;
    for (int64_t k = 2; k < rows; ++k) CopyBytes(RowStart(t, y + k) + r.x0 * bytes, first, length);
}

template <int Wide>
void PaintPairRows(const Painter& r, int64_t top, const uint8_t* dark, const int32_t* matrix,
                   const SymbolSize& size, int64_t mh, const uint8_t* quietBytes) {
    const PairPatterns pairs = MakePairs(r);
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    int64_t y = top;
    const int32_t* p = matrix;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        const int64_t rows = kind == ModuleRowKind::Quiet ? kQuietModules * mh : mh;
        PaintDirectModuleRow<Wide>(r, pairs, y, rows, kind, dataRow, sc, rc, p, dark, quietBytes);
        y += rows;
    });
}

}  // namespace

bool DirectRows(const Painter& r) {
    return !r.keepLight && r.target->bitsPerPixel >= 8 && r.runWords == 1 && r.runBytes >= 1;
}

void PaintDirectRows(const Painter& r, int64_t top, const uint8_t* dark, const int32_t* matrix,
                     const SymbolSize& size, int64_t mh) {
    uint8_t quietBytes[kQuietModules * kMostDirectRunBytes] = {};
    switch (r.target->bitsPerPixel) {
    case 8: QuietBytes<1>(r, quietBytes); break;
    case 16: QuietBytes<2>(r, quietBytes); break;
    case 24: QuietBytes<3>(r, quietBytes); break;
    default: QuietBytes<4>(r, quietBytes); break;
    }
    switch (r.runBytes) {
    case 1: PaintPairRows<2>(r, top, dark, matrix, size, mh, quietBytes); break;
    case 2: PaintPairRows<4>(r, top, dark, matrix, size, mh, quietBytes); break;
    case 3:
    case 4: PaintPairRows<8>(r, top, dark, matrix, size, mh, quietBytes); break;
    default: PaintPairRows<16>(r, top, dark, matrix, size, mh, quietBytes); break;
    }
}

}  // namespace qx
