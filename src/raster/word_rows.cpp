// SPDX-License-Identifier: MIT
// Small symbols at 1 bit per pixel, the most common request: used when a
// pixel row of the symbol, with the pixels before it in its first byte,
// fits one 64-bit word (modules of up to 4 pixels). Each module row is a
// word of module bits built straight from the matrix, widened once to its
// pixel bytes, and every pixel row is written once from those bytes.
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

constexpr int kMostGroups = 8;  // of eight modules, in a row of a word

// What every row of one symbol shares, worked out once: where each group of
// eight modules lands among the row's pixel bits (the first pixel of the
// word in bit 63, behind the pixels before x0), and how the row's bytes are
// stored.
struct WordRows {
    const uint64_t* spread;
    int groups;
    int leftShift[kMostGroups];
    int rightShift[kMostGroups];
    uint64_t span;      // the symbol's pixel bits
    uint64_t light;     // of the light pixels, and what turns them dark
    uint64_t change;
    bool lsbFirst;
    bool keepLight;
    int n;              // bytes a row touches
};

WordRows MakeWordRows(const Painter& r) {
    WordRows w;
    const int mw = r.moduleWidth;
    w.spread = kSpread.bits[mw - 1];
    w.groups = (r.modules + 7) / 8;
    const int pending = static_cast<int>(r.x0 % 8);
    // Group g's 8 * mw pixel bits end at bit 64 - pending - (g + 1) * 8 * mw;
    // a group partly past the row carries zero modules there.
    for (int g = 0; g < w.groups; ++g) {
        const int shift = 64 - pending - (g + 1) * 8 * mw;
        w.leftShift[g] = shift > 0 ? shift : 0;
        w.rightShift[g] = shift < 0 ? -shift : 0;
    }
    const int total = r.modules * mw;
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

// moduleBits: the row's modules, the first in bit 63, zero past the row.
inline WordLine MakeWordLine(const WordRows& w, uint64_t moduleBits) {
    uint64_t dark = 0;
    for (int g = 0; g < w.groups; ++g)
        dark |= (w.spread[(moduleBits >> (56 - 8 * g)) & 0xFFu] << w.leftShift[g]) >> w.rightShift[g];
    uint64_t value = w.light ^ (w.change & dark);
    uint64_t mask = w.keepLight ? dark : w.span;
    if (w.lsbFirst) {
        value = ReverseBitsOfBytes(value);
        mask = ReverseBitsOfBytes(mask);
    }
    return WordLine{BigEndianWord(value), BigEndianWord(mask)};
}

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
    // Only the end bytes can hold pixels of others; two overlapping words
    // write the rest.
    uint32_t low, high;
    std::memcpy(&low, value, 4);
    std::memcpy(&high, value + n - 4, 4);
    const uint8_t firstValue = value[0] & mask[0], lastValue = value[n - 1] & mask[n - 1];
    const uint8_t firstKeep = static_cast<uint8_t>(~mask[0]);
    const uint8_t lastKeep = static_cast<uint8_t>(~mask[n - 1]);
    if (firstKeep == 0) {  // a symbol from a byte's first pixel: the usual case
        for (int64_t k = 0; k < rows; ++k, d += stride) {
            const uint8_t last = static_cast<uint8_t>((d[n - 1] & lastKeep) | lastValue);
            std::memcpy(d, &low, 4);
            std::memcpy(d + n - 4, &high, 4);
            d[n - 1] = last;
        }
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

// Module bits of a row, the first in the low bit until the row is done.
struct WordWriter {
    uint64_t bits = 0;
    void Put2(unsigned first, unsigned second) { bits = (bits << 2) | (first << 1) | second; }
};

}  // namespace

bool FitsOneWord(const Painter& r) {
    return r.bitLines && r.moduleWidth <= kMostWordModuleWidth &&
           r.x0 % 8 + int64_t{r.modules} * r.moduleWidth <= 64;
}

void PaintWordRows(const Painter& r, const SymbolInk& ink, int64_t top, const uint8_t* dark,
                   const int32_t* matrix, const SymbolSize& size, int64_t mh) {
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    const RasterTarget& t = *r.target;
    const WordRows w = MakeWordRows(r);
    // The row's modules from bit 63, behind the left quiet zone.
    const int shift = 64 - r.modules + kQuietModules;
    auto line = [&](ModuleRowKind kind, int dataRow, const int32_t*& p) {
        WordWriter b;
        PutModulePairs(b, kind, dataRow, sc, rc, p, dark);
        return MakeWordLine(w, b.bits << shift);
    };
    const int32_t* none = nullptr;
    const WordLine quietLine = line(ModuleRowKind::Quiet, 0, none);
    const WordLine topLine = line(ModuleRowKind::Top, 0, none);
    const WordLine bottomLine = line(ModuleRowKind::Bottom, 0, none);

    int64_t y = top;
    const int32_t* p = matrix;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        switch (kind) {
        case ModuleRowKind::Quiet:
            if (!ink.noBackground) StoreWordLine(w, t, r.firstByte, quietLine, y, kQuietModules * mh);
            y += kQuietModules * mh;
            return;
        case ModuleRowKind::Top: StoreWordLine(w, t, r.firstByte, topLine, y, mh); break;
        case ModuleRowKind::Bottom: StoreWordLine(w, t, r.firstByte, bottomLine, y, mh); break;
        case ModuleRowKind::Data: StoreWordLine(w, t, r.firstByte, line(kind, dataRow, p), y, mh); break;
        }
        y += mh;
    });
}

}  // namespace qx
