// SPDX-License-Identifier: MIT
// Small symbols at 1 bit per pixel, the most common request: used when a
// pixel row of the symbol, with the pixels before it in its first byte,
// fits one 64-bit word (modules of up to 4 pixels). Each module row is a
// word of module bits (module_bits.h) widened to its pixel bits, and every
// pixel row is written once from its bytes.
#include "raster/module_bits.h"
#include "raster/row_painter.h"

namespace qx {
namespace {

constexpr int kMostWordModuleWidth = 4;  // eight modules widen to at most 32 bits

// The bits of each byte of v in reverse order.
inline uint64_t ReverseBitsOfBytes(uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
}

// v's bytes from the most significant, as memory holds them in a word.
inline uint64_t BigEndianWord(uint64_t v) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
    uint64_t w;
    std::memcpy(&w, b, 8);
    return w;
}

// What every row of one symbol shares, worked out once.
struct WordRows {
    uint64_t span;   // the symbol's pixel bits, the first pixel of the word in bit 63
    uint64_t light;  // of the light pixels, and what turns them dark
    uint64_t change;
    bool lsbFirst;
    bool keepLight;
    int n;  // bytes a row touches
};

WordRows MakeWordRows(const Painter& r) {
    WordRows w;
    const int pending = static_cast<int>(r.x0 % 8);
    const int total = r.modules * r.moduleWidth;
    w.span = (~uint64_t{0} << (64 - total)) >> pending;
    w.light = r.bitLight;
    w.change = r.bitChange;
    w.lsbFirst = r.order.lsbFirst;
    w.keepLight = r.keepLight;
    w.n = static_cast<int>(r.spanBytes);
    return w;
}

// A row's bytes in memory order (value) and which of their bits to write.
struct WordLine {
    uint64_t value;
    uint64_t mask;
};

// dark: the row's dark pixel bits, the first pixel in bit 63 behind the
// pixels before x0, zero past the row.
inline WordLine MakeWordLine(const WordRows& w, uint64_t dark) {
    uint64_t value = w.light ^ (w.change & dark);
    uint64_t mask = w.keepLight ? dark : w.span;
    if (w.lsbFirst) {
        value = ReverseBitsOfBytes(value);
        mask = ReverseBitsOfBytes(mask);
    }
    return WordLine{BigEndianWord(value), BigEndianWord(mask)};
}

// The usual case, the background painted over at least four bytes a row:
// only the end bytes can hold pixels of others, and which of their bits
// are the symbol's is the same in every row.
struct SpanStores {
    int n;
    uint8_t firstKeep, lastKeep;
    // value: the row's bytes in memory order, as a word.
    void Store(uint64_t line, uint8_t* d, ptrdiff_t stride, int64_t rows) const {
        uint8_t value[8];
        std::memcpy(value, &line, 8);
        uint32_t low, high;
        std::memcpy(&low, value, 4);
        std::memcpy(&high, value + n - 4, 4);
        const uint8_t firstValue = static_cast<uint8_t>(value[0] & ~firstKeep);
        const uint8_t lastValue = static_cast<uint8_t>(value[n - 1] & ~lastKeep);
        if (firstKeep == 0) {  // a symbol from a byte's first pixel
            const int lastByte = n - 1;
            auto put = [&](uint8_t* to) {
                uint8_t* const toEnd = to + lastByte;
                const uint8_t last = static_cast<uint8_t>((*toEnd & lastKeep) | lastValue);
                std::memcpy(to, &low, 4);
                std::memcpy(toEnd - 3, &high, 4);
                *toEnd = last;
            };
            const ptrdiff_t two = 2 * stride;
            for (uint8_t* const stop = d + (rows >> 1) * two; d != stop; d += two) {
                put(d);
                put(d + stride);
            }
            if (rows & 1) put(d);
            return;
        }
        for (int64_t k = 0; k < rows; ++k, d += stride) {
            const uint8_t first = static_cast<uint8_t>((d[0] & firstKeep) | firstValue);
            const uint8_t last = static_cast<uint8_t>((d[n - 1] & lastKeep) | lastValue);
            std::memcpy(d, &low, 4);
            std::memcpy(d + n - 4, &high, 4);
            d[0] = first;
            d[n - 1] = last;
        }
    }
};

void StoreWordLine(const WordRows& w, const RasterTarget& t, int64_t firstByte,
                   const WordLine& line, int64_t y, int64_t rows) {
    const int n = w.n;
    const int32_t stride = t.stride;
    uint8_t* d = RowStart(t, y) + firstByte;
    uint8_t value[8], mask[8];
    std::memcpy(value, &line.value, 8);
    std::memcpy(mask, &line.mask, 8);
    if (w.keepLight || n < 4) {
        for (int64_t k = 0; k < rows; ++k, d += stride)
            for (int i = 0; i < n; ++i) d[i] = Merge(d[i], value[i], mask[i]);
        return;
    }
    const uint8_t firstKeep = static_cast<uint8_t>(~mask[0]);
    const uint8_t lastKeep = static_cast<uint8_t>(~mask[n - 1]);
    SpanStores{n, firstKeep, lastKeep}.Store(line.value, d, stride, rows);
}

// A row's modules (RowBits' word 0) widened to Mw pixel bits each, the
// first pixel in bit 63; pixels past bit 0 are dropped.
template <int Mw>
inline uint64_t WidenModules(uint64_t v) {
    if constexpr (Mw == 1) {
        return v;
    } else {
        const uint64_t* spread = kSpread.bits[Mw - 1];
        uint64_t px = 0;
        for (int i = 0; 8 * Mw * i < 64; ++i) {
            const uint64_t bits = spread[(v >> (56 - 8 * i)) & 0xFF];
            const int shift = 64 - 8 * Mw * (i + 1);
            px |= shift >= 0 ? bits << shift : bits >> -shift;
        }
        return px;
    }
}


template <int Mw>
void PaintWords(const Painter& r, const WordRows& w, const SymbolInk& ink, int64_t top,
                const uint8_t* codewords, const SymbolSize& size, int64_t mh) {
    const RasterTarget& t = *r.target;
    uint64_t bits[kMostWordRows];
    const int count = GatherWordRows(size, codewords, bits);
    const int pending = static_cast<int>(r.x0 % 8);
    const bool spans = !w.keepLight && w.n >= 4;
    SpanStores span{w.n, 0, 0};
    if (spans) {
        const WordLine line = MakeWordLine(w, 0);
        uint8_t mask[8];
        std::memcpy(mask, &line.mask, 8);
        span.firstKeep = static_cast<uint8_t>(~mask[0]);
        span.lastKeep = static_cast<uint8_t>(~mask[w.n - 1]);
    }
    if (spans) {
        // Only the light and dark pixels differ from row to row.
        const ptrdiff_t stride = t.stride;
        uint8_t* d = RowStart(t, top) + r.firstByte;
        auto paint = [&](uint64_t modules, int64_t rows) {
            uint64_t value = w.light ^ (w.change & (WidenModules<Mw>(modules) >> pending));
            if (w.lsbFirst) value = ReverseBitsOfBytes(value);
            span.Store(BigEndianWord(value), d, stride, rows);
            d += stride * rows;
        };
        paint(bits[0], kQuietModules * mh);
        for (int k = 1; k < count - 1; ++k) paint(bits[k], mh);
        paint(bits[count - 1], kQuietModules * mh);
        return;
    }
    int64_t y = top;
    for (int k = 0; k < count; ++k) {
        const bool quiet = k == 0 || k == count - 1;
        const int64_t rows = quiet ? kQuietModules * mh : mh;
        if (!(quiet && ink.noBackground)) {
            const WordLine line = MakeWordLine(w, WidenModules<Mw>(bits[k]) >> pending);
            StoreWordLine(w, t, r.firstByte, line, y, rows);
        }
        y += rows;
    }
}

}  // namespace

bool FitsOneWord(const Painter& r) {
    return r.bitLines && r.moduleWidth <= kMostWordModuleWidth &&
           r.x0 % 8 + int64_t{r.modules} * r.moduleWidth <= 64;
}

void PaintWordRows(const Painter& r, const SymbolInk& ink, int64_t top, const uint8_t* codewords,
                   const SymbolSize& size, int64_t mh) {
    const WordRows w = MakeWordRows(r);
    switch (r.moduleWidth) {
    case 1: PaintWords<1>(r, w, ink, top, codewords, size, mh); break;
    case 2: PaintWords<2>(r, w, ink, top, codewords, size, mh); break;
    case 3: PaintWords<3>(r, w, ink, top, codewords, size, mh); break;
    default: PaintWords<4>(r, w, ink, top, codewords, size, mh); break;
    }
}

}  // namespace qx
