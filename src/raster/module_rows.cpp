// SPDX-License-Identifier: MIT
// Whole rows of modules at any depth, module width and bit order, with or
// without the background: used for every unclipped symbol that neither the
// small-symbol painter (word_rows.cpp) nor the stores of a few modules
// (chunk_rows.cpp) take, e.g. 1 and 4 bits per pixel with wide symbols,
// painting over the picture, or modules of 9 to 15 bytes or over 64. Each module
// row is built once, as the bytes of a pixel row (1 bit per pixel, modules
// of up to 8 pixels, straight from the matrix), as bits (the same over the
// picture) or as flags, and painted into each of its pixel rows or copied.
#include "raster/row_painter.h"

namespace qx {
namespace {

// 1 bit per pixel with modules of up to eight pixels, the usual case: eight
// modules at a time become their pixel bits by one table look-up. Writes the
// row's bytes to line (and its dark pixels to darkLine when WithDark); bits
// outside the symbol are zero.
constexpr int kMostBitLineBytes = (kMostRowModules * kSpreadWidths + 7) / 8 + 1;

template <bool WithDark>
void BitLine(const Painter& r, const ModuleRow& row, uint8_t* line, uint8_t* darkLine) {
    int pending = static_cast<int>(r.x0 % 8);  // pixels before x0, in the first byte
    uint64_t value = 0;
    uint64_t dark = 0;
    const int mw = r.moduleWidth;
    const uint64_t* spread = kSpread.bits[mw - 1];

    // count <= 32 pixels, px holding their dark bits in its low end.
    auto append = [&](uint64_t px, int count) {
        const uint64_t low = (uint64_t{1} << count) - 1;
        value = (value << count) | ((r.bitLight ^ (r.bitChange & px)) & low);
        if (WithDark) dark = (dark << count) | px;
        pending += count;
        while (pending >= 8) {
            pending -= 8;
            *line++ = r.order.ToMemory(static_cast<uint8_t>(value >> pending));
            if (WithDark) *darkLine++ = r.order.ToMemory(static_cast<uint8_t>(dark >> pending));
        }
    };

    // Eight modules of up to 4 pixels fit one append, of up to 8 two.
    const int groupBits = 8 * mw;
    const int full = r.modules / 8;
    if (pending == 0) {
        // On a byte boundary each group is whole bytes: no bits carry over.
        const int bytes = groupBits / 8;
        for (int g = 0; g < full; ++g) {
            const uint64_t px = spread[row.bits[g]];
            const uint64_t v = r.bitLight ^ (r.bitChange & px);
            for (int b = 0, shift = groupBits - 8; b < bytes; ++b, shift -= 8) {
                *line++ = r.order.ToMemory(static_cast<uint8_t>(v >> shift));
                if (WithDark) *darkLine++ = r.order.ToMemory(static_cast<uint8_t>(px >> shift));
            }
        }
    } else if (groupBits <= 32) {
        for (int g = 0; g < full; ++g) append(spread[row.bits[g]], groupBits);
    } else {
        const int rest = groupBits - 32;
        for (int g = 0; g < full; ++g) {
            const uint64_t px = spread[row.bits[g]];
            append(px >> rest, 32);
            append(px & ((uint64_t{1} << rest) - 1), rest);
        }
    }
    if (const int n = r.modules % 8) {
        uint64_t px = spread[row.bits[full]] >> ((8 - n) * mw);
        int bits = n * mw;
        if (bits > 32) {
            append(px >> (bits - 32), 32);
            bits -= 32;
            px &= (uint64_t{1} << bits) - 1;
        }
        append(px, bits);
    }
    if (pending > 0) {
        *line = r.order.ToMemory(static_cast<uint8_t>(value << (8 - pending)));
        if (WithDark) *darkLine = r.order.ToMemory(static_cast<uint8_t>(dark << (8 - pending)));
    }
}

// 1 bit per pixel with the background, modules of up to 8 pixels, the usual
// case of the larger symbols: a row's pixel bits built straight from the
// matrix two modules at a time, 64 at a time turned into the row's bytes in
// memory order. The pixels before x0 in the first byte are zero here and
// left as they were by StoreLine.
inline uint64_t ReverseBitsOfBytes(uint64_t v) {
    v = ((v >> 1) & 0x5555555555555555ull) | ((v & 0x5555555555555555ull) << 1);
    v = ((v >> 2) & 0x3333333333333333ull) | ((v & 0x3333333333333333ull) << 2);
    return ((v >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((v & 0x0F0F0F0F0F0F0F0Full) << 4);
}

template <int Mw>
struct PixelBitWriter {
    static constexpr unsigned kOnes = (1u << Mw) - 1;
    uint8_t* out;
    uint64_t light;
    uint64_t change;
    bool lsbFirst;
    uint64_t acc = 0;
    int count = 0;

    void Emit(uint64_t dark) {  // 64 pixels, the first in bit 63
        uint64_t v = light ^ (change & dark);
        if (lsbFirst) v = ReverseBitsOfBytes(v);
        for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
        out += 8;
    }
    void Put2(unsigned first, unsigned second) {
        constexpr int n = 2 * Mw;
        const uint64_t bits = (uint64_t{first * kOnes} << Mw) | (second * kOnes);
        if (count + n < 64) {
            acc = (acc << n) | bits;
            count += n;
            return;
        }
        const int rest = count + n - 64;  // 0 <= rest < n
        Emit((acc << (n - rest)) | (bits >> rest));
        acc = bits & ((uint64_t{1} << rest) - 1);
        count = rest;
    }
    void Finish() {
        if (count > 0) Emit(acc << (64 - count));
    }
};

constexpr int kMostPixelLineBytes = kMostBitLineBytes + 8;  // Emit writes whole words

template <int Mw>
void PixelBitLine(const Painter& r, ModuleRowKind kind, int dataRow, int sc, int rc,
                  const int32_t*& p, const uint8_t* dark, uint8_t* line) {
    PixelBitWriter<Mw> w{line, r.bitLight, r.bitChange, r.order.lsbFirst};
    w.count = static_cast<int>(r.x0 % 8);
    static_assert(kQuietModules == 2, "a quiet zone is one pair");
    w.Put2(0, 0);
    PutModulePairs(w, kind, dataRow, sc, rc, p, dark);
    w.Put2(0, 0);
    w.Finish();
}

void BuildPixelBitLine(const Painter& r, ModuleRowKind kind, int dataRow, int sc, int rc,
                       const int32_t*& p, const uint8_t* dark, uint8_t* line) {
    switch (r.moduleWidth) {
    case 1: PixelBitLine<1>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 2: PixelBitLine<2>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 3: PixelBitLine<3>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 4: PixelBitLine<4>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 5: PixelBitLine<5>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 6: PixelBitLine<6>(r, kind, dataRow, sc, rc, p, dark, line); break;
    case 7: PixelBitLine<7>(r, kind, dataRow, sc, rc, p, dark, line); break;
    default: PixelBitLine<8>(r, kind, dataRow, sc, rc, p, dark, line); break;
    }
}

// Bytes first to first + n - 1 of `to` from `from`, the end bytes merged
// with the masks; a line is at most a few hundred bytes.
template <bool Short>
void StoreSpan(const Painter& r, const uint8_t* from, uint8_t* to) {
    const int64_t n = r.spanBytes;
    to[0] = Merge(to[0], from[0], r.headMask);
    if (n == 1) return;
    if (n > 2) {
        if (Short)
            CopyShort(to + 1, from + 1, n - 2);
        else
            CopyBytes(to + 1, from + 1, n - 2);
    }
    to[n - 1] = Merge(to[n - 1], from[n - 1], r.tailMask);
}

inline void StoreLine(const Painter& r, const uint8_t* line, uint8_t* row) {
    StoreSpan<true>(r, line, row + r.firstByte);
}

void MergeLine(const Painter& r, const uint8_t* line, const uint8_t* darkLine, uint8_t* row) {
    uint8_t* d = row + r.firstByte;
    for (int64_t i = 0; i < r.spanBytes; ++i) d[i] = Merge(d[i], line[i], darkLine[i]);
}

// 1 and 4 bits per pixel for any module width, straight into the row; value
// holds the pixels, mask the ones to write. Pixels sharing the end bytes with
// the symbol are not written.
void PackedRow(const Painter& r, uint8_t* row, const ModuleRow& modules) {
    const PackedOrder& order = r.order;
    const int bpp = order.bitsPerPixel;
    uint8_t* p = row + r.firstByte;
    int pending = static_cast<int>((r.x0 * bpp) % 8);  // bits before x0: present, never written
    uint64_t value = 0;
    uint64_t mask = 0;
    const uint64_t light = PackedPattern(r.back, order) * 0x0101010101010101ull;
    const uint64_t change = light ^ (PackedPattern(r.fore, order) * 0x0101010101010101ull);
    const uint64_t always = r.keepLight ? 0 : ~uint64_t{0};
    const int64_t runBits = int64_t{r.moduleWidth} * bpp;

    for (int m = 0; m < r.modules; ++m) {
        const uint64_t dark = AllIf(modules.flag[m]);
        const uint64_t pattern = light ^ (change & dark);
        const uint64_t put = always | dark;
        for (int64_t left = runBits; left > 0;) {
            const int take = left < 32 ? static_cast<int>(left) : 32;
            // The pattern repeats a byte aligned to memory bytes; at 4 bits
            // per pixel a stream in mid-byte starts with its other nibble.
            const uint64_t turned =
                pending == 0 ? pattern : (pattern << pending) | (pattern >> (64 - pending));
            value = (value << take) | (turned >> (64 - take));
            mask = (mask << take) | (put >> (64 - take));
            pending += take;
            while (pending >= 8) {
                pending -= 8;
                *p = Merge(*p, order.ToMemory(static_cast<uint8_t>(value >> pending)),
                           order.ToMemory(static_cast<uint8_t>(mask >> pending)));
                ++p;
            }
            left -= take;
        }
    }
    if (pending > 0) {
        *p = Merge(*p, order.ToMemory(static_cast<uint8_t>(value << (8 - pending))),
                   order.ToMemory(static_cast<uint8_t>(mask << (8 - pending))));
    }
}

// Another row of a module row at 1 and 4 bits per pixel, from its first.
void CopyPackedRow(const Painter& r, const uint8_t* from, uint8_t* to) {
    StoreSpan<false>(r, from + r.firstByte, to + r.firstByte);
}

// Dark pixels only: what lies under the light modules stays.
template <int Bytes>
void ByteRowOverPicture(const Painter& r, uint8_t* p, const ModuleRow& modules) {
    const uint32_t fore = PixelBytes<Bytes>(r.fore);
    const int64_t mw = r.moduleWidth;
    for (int m = 0; m < r.modules; ++m) {
        const uint32_t dark = static_cast<uint32_t>(AllIf(modules.flag[m]));
        for (int64_t k = 0; k < mw; ++k, p += Bytes) {
            uint32_t old = 0;
            std::memcpy(&old, p, Bytes);
            const uint32_t v = (old & ~dark) | (fore & dark);
            std::memcpy(p, &v, Bytes);
        }
    }
}

// p: the first byte of the quiet zone's first pixel.
template <int Bytes>
void ByteRow(const Painter& r, uint8_t* p, const ModuleRow& modules) {
    const int64_t run = r.runBytes;

    if (run > kMostPatternBytes) {
        const uint32_t pixel[2] = {PixelBytes<Bytes>(r.back), PixelBytes<Bytes>(r.fore)};
        for (int m = 0; m < r.modules; ++m) {
            const uint32_t v = pixel[modules.flag[m]];
            for (int64_t k = 0; k < r.moduleWidth; ++k, p += Bytes) std::memcpy(p, &v, Bytes);
        }
        return;
    }

    const int words = r.runWords;
    // Words of a module must not reach past the row: the last modules are exact.
    const int64_t exact = (int64_t{words} * 8 - 1) / run;
    int fast = r.modules - 1 - static_cast<int>(exact);
    if (fast < 0) fast = 0;
    int m = 0;
    if (words == 1) {
        const uint64_t light = r.lightWords[0];
        const uint64_t change = r.changeWords[0];
        for (; m < fast; ++m, p += run) {
            const uint64_t v = light ^ (change & AllIf(modules.flag[m]));
            std::memcpy(p, &v, 8);
        }
    } else if (Bytes != 3) {
        // Whole pixels to a word: every word of a module is the same.
        const uint64_t light = r.lightWords[0];
        const uint64_t change = r.changeWords[0];
        auto fill = [&](auto wordsConstant) {
            for (; m < fast; ++m, p += run) {
                const uint64_t v = light ^ (change & AllIf(modules.flag[m]));
                for (int w = 0; w < wordsConstant(); ++w) std::memcpy(p + 8 * w, &v, 8);
            }
        };
        switch (words) {
        case 2: fill([] { return 2; }); break;
        case 4: fill([] { return 4; }); break;
        default: fill([words] { return words; }); break;
        }
    } else {
        for (; m < fast; ++m, p += run) {
            const uint64_t dark = AllIf(modules.flag[m]);
            for (int w = 0; w < words; ++w) {
                const uint64_t v = r.lightWords[w] ^ (r.changeWords[w] & dark);
                std::memcpy(p + 8 * w, &v, 8);
            }
        }
    }
    for (; m < r.modules; ++m, p += run) CopyShort(p, r.pattern[modules.flag[m]], run);
}

// A row of up to this many bytes is built on the stack and copied to each of
// its pixel rows, so that the image is only ever written by block copies.
constexpr int64_t kMostLineBytes = 8192;

template <int Bytes>
void PaintByteRows(const Painter& r, int64_t y, int64_t rows, const ModuleRow& modules) {
    const RasterTarget& t = *r.target;
    const int64_t offset = r.x0 * Bytes;
    if (r.keepLight) {
        // The pixels under light modules differ from row to row.
        for (int64_t k = 0; k < rows; ++k)
            ByteRowOverPicture<Bytes>(r, RowStart(t, y + k) + offset, modules);
        return;
    }
    const int64_t bytes = int64_t{r.modules} * r.moduleWidth * Bytes;
    if (bytes <= kMostLineBytes) {
        uint8_t line[kMostLineBytes];
        ByteRow<Bytes>(r, line, modules);
        for (int64_t k = 0; k < rows; ++k) CopyBytes(RowStart(t, y + k) + offset, line, bytes);
        return;
    }
    uint8_t* first = RowStart(t, y) + offset;
    ByteRow<Bytes>(r, first, modules);
    for (int64_t k = 1; k < rows; ++k) CopyBytes(RowStart(t, y + k) + offset, first, bytes);
}

// Copies the symbol's part of pixel row `from` to `rows` rows from y: rows of
// modules that recur are painted once.
void CopyRows(const Painter& r, int64_t from, int64_t y, int64_t rows) {
    const RasterTarget& t = *r.target;
    const uint8_t* source = RowStart(t, from);
    if (t.bitsPerPixel < 8) {
        for (int64_t k = 0; k < rows; ++k) CopyPackedRow(r, source, RowStart(t, y + k));
        return;
    }
    const int64_t bytes = t.bitsPerPixel / 8;
    const int64_t length = int64_t{r.modules} * r.moduleWidth * bytes;
    for (int64_t k = 0; k < rows; ++k)
        CopyBytes(RowStart(t, y + k) + r.x0 * bytes, source + r.x0 * bytes, length);
}

// Paints `rows` pixel rows from y with one module row.
void PaintModuleRow(const Painter& r, int64_t y, int64_t rows, const ModuleRow& modules) {
    const RasterTarget& t = *r.target;
    switch (t.bitsPerPixel) {
    case 8: PaintByteRows<1>(r, y, rows, modules); return;
    case 16: PaintByteRows<2>(r, y, rows, modules); return;
    case 24: PaintByteRows<3>(r, y, rows, modules); return;
    case 32: PaintByteRows<4>(r, y, rows, modules); return;
    default: break;
    }
    if (r.bitLines) {
        uint8_t line[kMostBitLineBytes];
        if (r.keepLight) {
            uint8_t dark[kMostBitLineBytes];
            BitLine<true>(r, modules, line, dark);
            for (int64_t k = 0; k < rows; ++k) MergeLine(r, line, dark, RowStart(t, y + k));
        } else {
            BitLine<false>(r, modules, line, nullptr);
            for (int64_t k = 0; k < rows; ++k) StoreLine(r, line, RowStart(t, y + k));
        }
        return;
    }
    uint8_t* first = RowStart(t, y);
    PackedRow(r, first, modules);
    for (int64_t k = 1; k < rows; ++k) {
        if (r.keepLight)
            PackedRow(r, RowStart(t, y + k), modules);
        else
            CopyPackedRow(r, first, RowStart(t, y + k));
    }
}

}  // namespace

void PaintModuleRows(const Painter& r, const SymbolInk& ink, int64_t top,
                     const uint8_t* codewords, const int32_t* matrix, const SymbolSize& size,
                     int64_t mh) {
    uint8_t dark[kMostEntryFlags];
    SpreadCodewords(codewords, size.totalCodewords, dark);
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    // Rows painted over what was there before cannot be copied: what shows
    // through differs from row to row. Otherwise the quiet zone, top and
    // bottom rows that recur are painted once and copied.
    const bool copies = !ink.noBackground;
    int64_t quietY = -1, topY = -1, bottomY = -1;

    ModuleRow row;
    int64_t y = top;
    const int32_t* p = matrix;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        int64_t* first = kind == ModuleRowKind::Quiet    ? &quietY
                         : kind == ModuleRowKind::Top    ? &topY
                         : kind == ModuleRowKind::Bottom ? &bottomY
                                                         : nullptr;
        const int64_t rows = kind == ModuleRowKind::Quiet ? kQuietModules * mh : mh;
        if (kind == ModuleRowKind::Quiet && ink.noBackground) {
            // nothing of the quiet zone is dark
        } else if (copies && first != nullptr && *first >= 0) {
            CopyRows(r, *first, y, rows);
        } else if (r.bitLines && !r.keepLight) {
            uint8_t line[kMostPixelLineBytes];
            BuildPixelBitLine(r, kind, dataRow, sc, rc, p, dark, line);
            const RasterTarget& t = *r.target;
            for (int64_t k = 0; k < rows; ++k) StoreLine(r, line, RowStart(t, y + k));
            if (first != nullptr) *first = y;
        } else {
            BuildModuleRow(row, r.bitLines, kind, dataRow, sc, rc, p, dark);
            PaintModuleRow(r, y, rows, row);
            if (first != nullptr) *first = y;
        }
        y += rows;
    });
}

}  // namespace qx
