// SPDX-License-Identifier: MIT
// Rows at 8 to 32 bits per pixel with the background painted and modules
// of up to 8 bytes, or of 16, 32, 48 or 64 that tile 16: the usual colour,
// grey and palette request, and the 4-bit symbols that paint_rows.cpp
// passes as 8-bit ones. A module row is read as bits gathered from the
// codewords (module_bits.h, wide_rows.h), or, for modules of 3 and of 5 to
// 8 bytes, two modules at a time straight from the placement, and a few modules at a
// time become one store of their pixels from a table made per symbol: 8 or
// 16 bytes, or a whole module of 16 to 64. A store may run into
// the next modules, which overwrite it; the row's last store is exact and
// ends at the row's end, overlapping the one before when the modules do not
// come out even. Two pixel rows are stored in each pass over a module row:
// storing twice costs less than copying.
#include "raster/module_bits.h"
#include "raster/row_painter.h"
#include "raster/wide_rows.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qx {
namespace {

// Eight one-byte modules at once, from a fixed table of byte masks: the
// modules' bits (the first the most significant) to 0xFF for each dark one,
// the first module's byte first in memory.
struct ByteMaskTable {
    uint64_t m[256];
};

constexpr ByteMaskTable MakeByteMasks() {
    ByteMaskTable t{};
    for (int v = 0; v < 256; ++v) {
        uint64_t m = 0;
        for (int i = 0; i < 8; ++i) {
            if (((v >> (7 - i)) & 1) == 0) continue;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
            m |= uint64_t{0xFF} << (56 - 8 * i);
#else
            m |= uint64_t{0xFF} << (8 * i);
#endif
        }
        t.m[v] = m;
    }
    return t;
}

inline constexpr ByteMaskTable kByteMasks = MakeByteMasks();

struct ByteModules {
    static constexpr int kModules = 8;  // a store's
    static constexpr int kStep = 8;     // bytes from one store to the next
    uint64_t light, change;
    explicit ByteModules(const Painter& r) : light(r.lightWords[0]), change(r.changeWords[0]) {}
    template <int R>
    void Store(uint8_t* q, ptrdiff_t next, unsigned modules) const {
        const uint64_t v = light ^ (change & kByteMasks.m[modules]);
        for (int i = 0; i < R; ++i) std::memcpy(q + i * next, &v, 8);
    }
    template <int R>
    void StoreLast(uint8_t* q, ptrdiff_t next, unsigned modules) const {
        Store<R>(q, next, modules);
    }
};

#if defined(__wasm_simd128__)
// N bytes held in registers from their load to their stores: copied
// through a byte array, they would be kept in the module's stack memory and
// read back before every store. Pieces of 4, 8 or 16 bytes; the last one
// ends at the N-th byte and may overlap the one before.
template <int N>
struct Held {
    static constexpr int kPiece = N >= 16 ? 16 : N >= 8 ? 8 : 4;
    static constexpr int kPieces = (N + kPiece - 1) / kPiece;
    static_assert(N >= 4 && (N <= 16 || N % 16 == 0), "whole pieces");
    static constexpr int At(int k) { return k + 1 < kPieces ? k * kPiece : N - kPiece; }
    v128_t v[kPieces];
    void Load(const uint8_t* from) {
        for (int k = 0; k < kPieces; ++k) {
            const uint8_t* p = from + At(k);
            if constexpr (kPiece == 16)
                v[k] = wasm_v128_load(p);
            else if constexpr (kPiece == 8)
                v[k] = wasm_v128_load64_zero(p);
            else
                v[k] = wasm_v128_load32_zero(p);
        }
    }
    void Put(uint8_t* to) const {
        for (int k = 0; k < kPieces; ++k) {
            uint8_t* p = to + At(k);
            if constexpr (kPiece == 16)
                wasm_v128_store(p, v[k]);
            else if constexpr (kPiece == 8)
                wasm_v128_store64_lane(p, v[k], 0);
            else
                wasm_v128_store32_lane(p, v[k], 0);
        }
    }
};
#elif defined(__SSE2__)
// N bytes (whole 16-byte pieces) held in registers from their load to their
// stores: copied through a byte array, they are also stored to the stack
// on every use, which costs as much as half the row's own stores.
template <int N>
struct Held {
    static_assert(N % 16 == 0, "whole pieces");
    __m128i v[N / 16];
    void Load(const uint8_t* from) {
        for (int k = 0; k < N / 16; ++k)
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k));
    }
    void Put(uint8_t* to) const {
        for (int k = 0; k < N / 16; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k), v[k]);
    }
};
#else
// Without vector registers nothing is held (kHeld is false); the name is
// still needed where Put decides at compile time.
template <int N>
struct Held {
    void Load(const uint8_t*) {}
    void Put(uint8_t*) const {}
};
#endif

// Whether N bytes are held in registers (Held) rather than copied through an array.
template <int N>
constexpr bool kHeld =
#if defined(__wasm_simd128__)
    true;
#elif defined(__SSE2__)
    N % 16 == 0;
#else
    false;
#endif

// G modules of Bytes bytes a store of Wide >= G * Bytes bytes, from a table
// of every combination of G modules.
template <int G, int Bytes, int Wide>
struct TableModules {
    static constexpr int kModules = G;
    static constexpr int kStep = G * Bytes;
    static_assert(kStep <= Wide && Wide <= kMostPatternBytes, "a store holds its modules");
    alignas(16) uint8_t t[1 << G][Wide];

    explicit TableModules(const Painter& r) {
        if constexpr (G == 1) {
            std::memcpy(t[0], r.pattern[0], Wide);
            std::memcpy(t[1], r.pattern[1], Wide);
        } else {
            Combine(r);
        }
    }
    void Combine(const Painter& r) {
        // Pairs first, then pairs of pairs: fewer and wider copies.
        uint8_t pair[4][2 * Bytes];
        for (int i = 0; i < 4; ++i) {
            std::memcpy(pair[i], r.pattern[i >> 1], Bytes);
            std::memcpy(pair[i] + Bytes, r.pattern[i & 1], Bytes);
        }
        for (int i = 0; i < (1 << G); ++i) {
            // What follows the modules is overwritten by the next store.
            if constexpr (Wide > kStep) std::memcpy(t[i] + kStep, r.pattern[0], Wide - kStep);
            if constexpr (G == 2) {
                std::memcpy(t[i], pair[i], 2 * Bytes);
            } else {
                std::memcpy(t[i], pair[i >> 2], 2 * Bytes);
                std::memcpy(t[i] + 2 * Bytes, pair[i & 3], 2 * Bytes);
            }
        }
    }
    template <int R>
    void Store(uint8_t* q, ptrdiff_t next, unsigned modules) const {
        Put<R, Wide>(q, next, t[modules]);
    }
    template <int R>
    void StoreLast(uint8_t* q, ptrdiff_t next, unsigned modules) const {
        Put<R, kStep>(q, next, t[modules]);
    }
    // Inlined as the stores it replaces were.
    template <int R, int N>
    __attribute__((always_inline)) static void Put(uint8_t* q, ptrdiff_t next, const uint8_t* from) {
        if constexpr (kHeld<N>) {
            Held<N> v;
            v.Load(from);
            for (int i = 0; i < R; ++i) v.Put(q + i * next);
        } else {
            uint8_t v[N];
            std::memcpy(v, from, N);
            for (int i = 0; i < R; ++i) std::memcpy(q + i * next, v, N);
        }
    }
    // The same modules `count` times from q on, the value read once.
    template <int R>
    void StoreRun(uint8_t* q, ptrdiff_t next, unsigned modules, int count) const {
        uint8_t v[Wide];
        std::memcpy(v, t[modules], Wide);
        for (; count > 0; --count, q += kStep)
            for (int i = 0; i < R; ++i) std::memcpy(q + i * next, v, Wide);
    }
};

// One pass over a row of n modules into R pixel rows from p, next apart.
template <int R, typename Src>
inline void RowPass(const Src& s, const uint64_t* w, int n, uint8_t* p, ptrdiff_t next) {
    constexpr int G = Src::kModules;
    constexpr int kBytes = Src::kStep / G;
    const int last = n - G;  // the last store's first module
    uint8_t* q = p;
    if (n <= 64) {
        uint64_t v = w[0];
        for (int c = (n - 1) / G; c > 0; --c, q += Src::kStep, v <<= G)
            s.template Store<R>(q, next, static_cast<unsigned>(v >> (64 - G)));
        s.template StoreLast<R>(p + last * kBytes, next,
                                static_cast<unsigned>((w[0] << last) >> (64 - G)));
        return;
    }
    for (int k = 0, o = 0; o < last; ++k) {
        uint64_t v = w[k];
        int chunks = (last - o + G - 1) / G;
        if (chunks > 64 / G) chunks = 64 / G;
        o += chunks * G;
        for (; chunks > 0; --chunks, q += Src::kStep, v <<= G)
            s.template Store<R>(q, next, static_cast<unsigned>(v >> (64 - G)));
    }
    s.template StoreLast<R>(p + int64_t{last} * kBytes, next, ModulesAt(w, last, G));
}

// Up to four pixel rows a pass: each module's pixels are looked up once
// for all of them.
template <typename Src>
inline void PaintRowsOf(const Src& s, const uint64_t* b, int n, uint8_t* row, ptrdiff_t stride,
                        int64_t rows) {
    for (; rows >= 4; rows -= 4, row += 4 * stride) RowPass<4>(s, b, n, row, stride);
    if (rows >= 2) {
        RowPass<2>(s, b, n, row, stride);
        rows -= 2;
        row += 2 * stride;
    }
    if (rows > 0) RowPass<1>(s, b, n, row, stride);
}

// Rows of more than a word: the data rows' bits are gathered from the
// codewords first, as the words of the smaller symbols are.
template <typename Src>
void PaintBits(const Painter& r, const Src& s, int64_t top, const uint8_t* codewords,
               const SymbolSize& size, int64_t mh) {
    uint64_t data[kRowWords * kMostMappingRows];
    GatherWideRows(size, codewords, data);
    const uint64_t* next = data;
    const RasterTarget& t = *r.target;
    const int n = r.modules;
    const FrameBits frame = MakeFrameBits(size.symbolColumns);
    const ptrdiff_t stride = t.stride;
    uint8_t* row = RowStart(t, top) + r.x0 * (t.bitsPerPixel / 8);
    const int64_t bytes = int64_t{n} * (Src::kStep / Src::kModules);
    const bool longRows = bytes >= kLongRowBytes;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int) {
        const uint64_t* b = nullptr;
        int64_t rows = mh;
        switch (kind) {
        case ModuleRowKind::Quiet:
            b = frame.quiet.w;
            rows = kQuietModules * mh;
            break;
        case ModuleRowKind::Top: b = frame.top.w; break;
        case ModuleRowKind::Bottom: b = frame.bottom.w; break;
        case ModuleRowKind::Data:
            b = next;
            next += kRowWords;
            break;
        }
        if (longRows && rows > 1) {  // one row stored, the others copied
            RowPass<1>(s, b, n, row, stride);
            for (int64_t k = 1; k < rows; ++k) CopyLongRow(row + k * stride, row, bytes);
        } else {
            PaintRowsOf(s, b, n, row, stride, rows);
        }
        row += stride * rows;
    });
}

// Symbols of up to 64 modules a row, quiet zone included, the usual case:
// the rows' words are gathered first and painted in one loop.
template <int R, typename Src>
inline void WordPass(const Src& s, uint64_t v, int n, uint8_t* p, ptrdiff_t next) {
    constexpr int G = Src::kModules;
    const int last = n - G;  // the last store's first module
    const uint64_t lastModules = (v << last) >> (64 - G);
    uint8_t* q = p;
    for (int c = (n - 1) / G; c > 0; --c, q += Src::kStep, v <<= G)
        s.template Store<R>(q, next, static_cast<unsigned>(v >> (64 - G)));
    s.template StoreLast<R>(p + last * (Src::kStep / G), next, static_cast<unsigned>(lastModules));
}

template <typename Src>
void PaintWords(const Painter& r, const Src& s, int64_t top, const uint8_t* codewords,
                const SymbolSize& size, int64_t mh) {
    const RasterTarget& t = *r.target;
    const int n = r.modules;
    uint64_t bits[kMostWordRows];
    const int count = GatherWordRows(size, codewords, bits);
    const ptrdiff_t stride = t.stride;
    uint8_t* row = RowStart(t, top) + r.x0 * (t.bitsPerPixel / 8);
    auto paint = [&](uint64_t v, int64_t rows) {
        for (; rows >= 4; rows -= 4, row += 4 * stride) WordPass<4>(s, v, n, row, stride);
        if (rows >= 2) {
            WordPass<2>(s, v, n, row, stride);
            rows -= 2;
            row += 2 * stride;
        }
        if (rows > 0) {
            WordPass<1>(s, v, n, row, stride);
            row += stride;
        }
    };
    paint(bits[0], kQuietModules * mh);
    if (mh == 2) {  // the usual module: one pass a module row
        for (int k = 1; k < count - 1; ++k, row += 2 * stride) WordPass<2>(s, bits[k], n, row, stride);
    } else {
        for (int k = 1; k < count - 1; ++k) paint(bits[k], mh);
    }
    paint(bits[count - 1], kQuietModules * mh);
}

template <typename Src>
void Paint(const Painter& r, const Src& s, int64_t top, const uint8_t* codewords,
           const SymbolSize& size, int64_t mh) {
    if (RowIsAWord(size.symbolColumns))
        PaintWords(r, s, top, codewords, size, mh);
    else
        PaintBits(r, s, top, codewords, size, mh);
}

template <int G, int Bytes, int Wide>
void PaintWithTable(const Painter& r, int64_t top, const uint8_t* codewords,
                    const SymbolSize& size, int64_t mh) {
    const TableModules<G, Bytes, Wide> s(r);
    Paint(r, s, top, codewords, size, mh);
}
// Modules of 3 and of 5 to 8 bytes (24 and 32 bits at 2-pixel modules): a
// data row's modules are stored a pair at a time as they are read, which
// costs less than gathering their bits first; the frame and quiet rows are
// filled.
// Rc: the regions' data columns (rcAny when 0).
template <int R, int Bytes, int Wide, int Rc>
inline void PairDataRow(const TableModules<2, Bytes, Wide>& s, const int32_t*& e,
                        const uint8_t* dark, int sc, int rcAny, unsigned right, uint8_t* q,
                        ptrdiff_t next) {
    constexpr int kStep = 2 * Bytes;
    const int rc = Rc != 0 ? Rc : rcAny;
    static_assert(kQuietModules == 2, "a quiet zone is one pair");
    s.template Store<R>(q, next, 0);
    q += kStep;
    for (int done = 0; done < sc; done += rc + 2) {
        // The left column pairs with the first data module and the last
        // with the right column; an even number lies between.
        const int32_t* const last = e + rc - 1;
        s.template Store<R>(q, next, 2 + dark[*e++]);
        q += kStep;
        for (; e + 4 <= last; e += 4, q += 2 * kStep) {
            s.template Store<R>(q, next, 2u * dark[e[0]] + dark[e[1]]);
            s.template Store<R>(q + kStep, next, 2u * dark[e[2]] + dark[e[3]]);
        }
        for (; e < last; e += 2, q += kStep) s.template Store<R>(q, next, 2u * dark[e[0]] + dark[e[1]]);
        s.template Store<R>(q, next, 2u * dark[*e++] + right);
        q += kStep;
    }
    s.template StoreLast<R>(q, next, 0);
}

// A quiet or frame row: one pair of modules repeated across the symbol,
// between the quiet zone's pairs. Filled like a span, with nothing to look up.
template <int R, int Bytes, int Wide>
inline void SamePairsRow(const TableModules<2, Bytes, Wide>& s, unsigned pair, int pairs,
                         uint8_t* q, ptrdiff_t next) {
    constexpr int kStep = 2 * Bytes;
    static_assert(kQuietModules == 2, "a quiet zone is one pair");
    s.template Store<R>(q, next, 0);
    s.template StoreRun<R>(q + kStep, next, pair, pairs);
    s.template StoreLast<R>(q + int64_t{pairs + 1} * kStep, next, 0);
}

// Rc: the regions' data columns, or 0 for any.
template <int Bytes, int Wide, int Rc = 0>
void PaintPairRows(const Painter& r, int64_t top, const uint8_t* codewords, const int32_t* matrix,
                   const SymbolSize& size, int64_t mh) {
    uint8_t dark[kMostEntryFlags];
    SpreadCodewords(codewords, size.totalCodewords, dark);
    const TableModules<2, Bytes, Wide> s(r);
    const RasterTarget& t = *r.target;
    const int sc = size.symbolColumns;
    const int rc = Rc != 0 ? Rc : size.regionColumns;
    const ptrdiff_t stride = t.stride;
    uint8_t* row = RowStart(t, top) + r.x0 * (t.bitsPerPixel / 8);
    const int64_t rowBytes = int64_t{r.modules} * Bytes;
    const int32_t* e = matrix;
    // Pairs of modules as their table has them, the first the high bit: the
    // top row is dark at the symbol's even columns, the bottom row solid.
    constexpr unsigned kLightPair = 0, kTopPair = 2, kBottomPair = 3;
    const int pairs = sc / 2;
    auto frameRows = [&](unsigned pair, int64_t rows) {
        for (; rows >= 4; rows -= 4, row += 4 * stride) SamePairsRow<4>(s, pair, pairs, row, stride);
        if (rows >= 2) {
            SamePairsRow<2>(s, pair, pairs, row, stride);
            rows -= 2;
            row += 2 * stride;
        }
        if (rows > 0) {
            SamePairsRow<1>(s, pair, pairs, row, stride);
            row += stride;
        }
    };
    frameRows(kLightPair, kQuietModules * mh);
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += size.regionRows + 2) {
        frameRows(kTopPair, mh);
        for (int i = 0; i < size.regionRows; ++i) {
            // Data row i is region row i + 1: the right column is dark in odd ones.
            const unsigned right = ~i & 1u;
            if (mh == 1) {
                PairDataRow<1, Bytes, Wide, Rc>(s, e, dark, sc, rc, right, row, 0);
            } else {
                // Rows beyond two are copies: reading the entries again
                // would cost more.
                PairDataRow<2, Bytes, Wide, Rc>(s, e, dark, sc, rc, right, row, stride);
                for (int64_t k = 2; k < mh; ++k) CopyBytes(row + k * stride, row, rowBytes);
            }
            row += stride * mh;
        }
        frameRows(kBottomPair, mh);
    }
    frameRows(kLightPair, kQuietModules * mh);
}

// 24 and 32 bits at 2-pixel modules, the usual colour request: the usual
// region widths each have their own painter, whose data rows are read
// without a loop.
template <int Bytes>
void PaintUsualPairRows(const Painter& r, int64_t top, const uint8_t* codewords,
                        const int32_t* matrix, const SymbolSize& size, int64_t mh) {
    switch (size.regionColumns) {
    case 8: PaintPairRows<Bytes, 16, 8>(r, top, codewords, matrix, size, mh); break;
    case 10: PaintPairRows<Bytes, 16, 10>(r, top, codewords, matrix, size, mh); break;
    case 12: PaintPairRows<Bytes, 16, 12>(r, top, codewords, matrix, size, mh); break;
    case 14: PaintPairRows<Bytes, 16, 14>(r, top, codewords, matrix, size, mh); break;
    case 16: PaintPairRows<Bytes, 16, 16>(r, top, codewords, matrix, size, mh); break;
    case 18: PaintPairRows<Bytes, 16, 18>(r, top, codewords, matrix, size, mh); break;
    case 20: PaintPairRows<Bytes, 16, 20>(r, top, codewords, matrix, size, mh); break;
    case 22: PaintPairRows<Bytes, 16, 22>(r, top, codewords, matrix, size, mh); break;
    case 24: PaintPairRows<Bytes, 16, 24>(r, top, codewords, matrix, size, mh); break;
    default: PaintPairRows<Bytes, 16>(r, top, codewords, matrix, size, mh); break;
    }
}

// Modules of 16 bytes and more whose pixels tile 16 bytes.
bool WholeWideModules(const Painter& r) {
    return r.runBytes % 16 == 0 && r.runBytes <= kMostPatternBytes && r.target->bitsPerPixel != 24;
}

}  // namespace

bool ChunkRows(const Painter& r) {
    return !r.keepLight && r.target->bitsPerPixel >= 8 && r.runBytes >= 1 &&
           (r.runBytes <= 8 || WholeWideModules(r));
}

// Only the pairs of modules of 3 and of 5 to 8 bytes are read from the
// placement (PaintPairRows); every other module width gathers its rows from
// the codewords, as PaintChunkRows below chooses.
bool ChunkRowsReadPlacement(const Painter& r, const SymbolSize&) {
    switch (r.runBytes) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 8: return true;
    default: return false;
    }
}

void PaintChunkRows(const Painter& r, int64_t top, const uint8_t* codewords,
                    const int32_t* matrix, const SymbolSize& size, int64_t mh) {
    switch (r.runBytes) {
    case 1: Paint(r, ByteModules(r), top, codewords, size, mh); break;
    case 2: PaintWithTable<4, 2, 8>(r, top, codewords, size, mh); break;
    case 3: PaintPairRows<3, 8>(r, top, codewords, matrix, size, mh); break;
    case 4: PaintWithTable<4, 4, 16>(r, top, codewords, size, mh); break;
    case 5: PaintPairRows<5, 16>(r, top, codewords, matrix, size, mh); break;
    case 6: PaintUsualPairRows<6>(r, top, codewords, matrix, size, mh); break;
    case 7: PaintPairRows<7, 16>(r, top, codewords, matrix, size, mh); break;
    case 8: PaintUsualPairRows<8>(r, top, codewords, matrix, size, mh); break;
    case 16: PaintWithTable<1, 16, 16>(r, top, codewords, size, mh); break;
    case 32: PaintWithTable<1, 32, 32>(r, top, codewords, size, mh); break;
    case 48: PaintWithTable<1, 48, 48>(r, top, codewords, size, mh); break;
    default: PaintWithTable<1, 64, 64>(r, top, codewords, size, mh); break;
    }
}

}  // namespace qx
