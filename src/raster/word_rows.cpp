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

// One pixel row's bytes in memory order, and which of their bits to write.
struct WordLine {
    uint8_t value[8];
    uint8_t mask[8];
};

// The bits of each byte of v in reverse order.
inline uint64_t ReverseBitsOfBytes(uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
}

inline void StoreBigEndian(uint64_t v, uint8_t* out) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
}

// moduleBits: the row's modules, the first in bit 63.
WordLine MakeWordLine(const Painter& r, uint64_t moduleBits) {
    const int mw = r.moduleWidth;
    const uint64_t* spread = kSpread.bits[mw - 1];
    const int groupBits = 8 * mw;
    const int full = r.modules / 8;
    uint64_t px = 0;
    for (int g = 0; g < full; ++g) px = (px << groupBits) | spread[(moduleBits >> (56 - 8 * g)) & 0xFFu];
    if (const int n = r.modules % 8)
        px = (px << (n * mw)) | (spread[(moduleBits >> (56 - 8 * full)) & 0xFFu] >> ((8 - n) * mw));
    const int total = r.modules * mw;
    const int pending = static_cast<int>(r.x0 % 8);
    const uint64_t dark = (px << (64 - total)) >> pending;
    const uint64_t span = (~uint64_t{0} << (64 - total)) >> pending;
    uint64_t value = r.bitLight ^ (r.bitChange & dark);
    uint64_t mask = r.keepLight ? dark : span;
    if (r.order.lsbFirst) {
        value = ReverseBitsOfBytes(value);
        mask = ReverseBitsOfBytes(mask);
    }
    WordLine line;
    StoreBigEndian(value, line.value);
    StoreBigEndian(mask, line.mask);
    return line;
}

void StoreWordLine(const Painter& r, const WordLine& line, int64_t y, int64_t rows) {
    const RasterTarget& t = *r.target;
    const int n = static_cast<int>(r.spanBytes);
    const int32_t stride = t.stride;
    uint8_t* d = RowStart(t, y) + r.firstByte;
    if (r.keepLight || n < 4) {
        for (int64_t k = 0; k < rows; ++k, d += stride)
            for (int i = 0; i < n; ++i) d[i] = Merge(d[i], line.value[i], line.mask[i]);
        return;
    }
    // Only the end bytes can hold pixels of others; two overlapping words
    // write the rest.
    uint32_t low, high;
    std::memcpy(&low, line.value, 4);
    std::memcpy(&high, line.value + n - 4, 4);
    const uint8_t firstValue = line.value[0], firstMask = line.mask[0];
    const uint8_t lastValue = line.value[n - 1], lastMask = line.mask[n - 1];
    for (int64_t k = 0; k < rows; ++k, d += stride) {
        const uint8_t first = Merge(d[0], firstValue, firstMask);
        const uint8_t last = Merge(d[n - 1], lastValue, lastMask);
        std::memcpy(d, &low, 4);
        std::memcpy(d + n - 4, &high, 4);
        d[0] = first;
        d[n - 1] = last;
    }
}

// Module bits of a row, the first in the low bit until the row is done.
struct WordWriter {
    uint64_t bits = 0;
    void Put(unsigned dark) { bits = (bits << 1) | dark; }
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
    // The row's modules from bit 63, behind the left quiet zone.
    const int shift = 64 - r.modules + kQuietModules;
    auto line = [&](ModuleRowKind kind, int dataRow, const int32_t*& p) {
        WordWriter w;
        PutModuleRow(w, kind, dataRow, sc, rc, p, dark);
        return MakeWordLine(r, w.bits << shift);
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
            if (!ink.noBackground) StoreWordLine(r, quietLine, y, kQuietModules * mh);
            y += kQuietModules * mh;
            return;
        case ModuleRowKind::Top: StoreWordLine(r, topLine, y, mh); break;
        case ModuleRowKind::Bottom: StoreWordLine(r, bottomLine, y, mh); break;
        case ModuleRowKind::Data: StoreWordLine(r, line(kind, dataRow, p), y, mh); break;
        }
        y += mh;
    });
}

}  // namespace qx
