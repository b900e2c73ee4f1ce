#include "raster/paint_rows.h"

#include <cstddef>
#include <cstring>

namespace qx {
namespace {

constexpr int kQuietModules = 2;

constexpr int WidestSymbol() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.symbolColumns > most) most = s.symbolColumns;
    return most;
}

// The same test without a branch or a shift: every bit of the codewords,
// behind the eight entries below 8 (0 light, 1 dark, the rest unused), as
// one byte each, so that a matrix entry is the index of its module's flag.
constexpr int kFlagsPerCodeword = 8;
constexpr int kMostEntryFlags = kFlagsPerCodeword * (1 + kCodewordBufferSize);

// A codeword's eight bits as the eight bytes of a word in memory order,
// the most significant first.
struct BitBytesTable {
    uint8_t b[256][kFlagsPerCodeword];
};

constexpr BitBytesTable MakeBitBytes() {
    BitBytesTable t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < kFlagsPerCodeword; ++k) t.b[v][k] = static_cast<uint8_t>((v >> (7 - k)) & 1);
    return t;
}

inline constexpr BitBytesTable kBitBytes = MakeBitBytes();

void SpreadCodewords(const uint8_t* codewords, int count, uint8_t* flags) {
    static constexpr uint8_t kFixed[kFlagsPerCodeword] = {0, 1, 0, 0, 0, 0, 0, 0};
    std::memcpy(flags, kFixed, kFlagsPerCodeword);
    for (int n = 0; n < count; ++n)
        std::memcpy(flags + kFlagsPerCodeword * (n + 1), kBitBytes.b[codewords[n]], kFlagsPerCodeword);
}

inline uint8_t* RowStart(const RasterTarget& t, int64_t y) {
    return t.bits + static_cast<ptrdiff_t>(y * static_cast<int64_t>(t.stride));
}

// Pixels a row holds at the target's depth, as the fills clip them.
int64_t RowPixels(const RasterTarget& t) {
    const int64_t bytes = t.stride < 0 ? -static_cast<int64_t>(t.stride) : t.stride;
    switch (t.bitsPerPixel) {
    case 1: return bytes * 8;
    case 4: return bytes * 2;
    case 8: return bytes;
    case 16: return bytes / 2;
    case 24: return bytes / 3;
    case 32: return bytes / 4;
    default: return -1;
    }
}

// ---- painting whole rows of modules
//
// Every pixel row of a module row is the same, so each module row is drawn
// once, each module as a run of pixels of one value, and copied to the rows
// below it. This paints exactly what the background fill and one fill per
// dark module paint, each pixel once.
//
// Patterns are chosen by masks rather than by branches: the modules of a
// symbol are as good as random, and a mispredicted branch per module would
// cost more than the module's pixels.

inline uint64_t AllIf(unsigned bit) { return uint64_t{0} - bit; }

// Rows of a small symbol are short; a call (or a string move, which the
// compiler may put in its place) costs more than copying them by words.
// The overlapping moves write some bytes twice, with the same values.
inline void CopyShort(uint8_t* to, const uint8_t* from, int64_t n) {
    if (n >= 8) {
        uint64_t w;
        for (int64_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, from + i, 8);
            std::memcpy(to + i, &w, 8);
        }
        std::memcpy(&w, from + n - 8, 8);
        std::memcpy(to + n - 8, &w, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (int64_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

inline void CopyBytes(uint8_t* to, const uint8_t* from, int64_t n) {
    if (n > 256)
        std::memcpy(to, from, static_cast<size_t>(n));
    else
        CopyShort(to, from, n);
}

// A module row with its quiet zone: a flag per module (1 dark, 0 light),
// or at 1 bit per pixel the same as bits, the first module in the most
// significant bit of byte 0; bits past the row are zero.
constexpr int kMostRowModules = WidestSymbol() + 2 * kQuietModules;
constexpr int kRowGroups = (kMostRowModules + 7) / 8;

struct ModuleRow {
    uint8_t flag[kMostRowModules];
    uint8_t bits[kRowGroups];
};

// Appends module bits to a row, the first in the most significant bit.
struct BitWriter {
    uint8_t* out;
    uint64_t acc;
    int count;

    explicit BitWriter(ModuleRow& row) : out(row.bits), acc(0), count(0) {}
    void Put(unsigned dark) {
        acc = (acc << 1) | dark;
        if (++count == 64) {
            for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(acc >> (56 - 8 * i));
            out += 8;
            acc = 0;
            count = 0;
        }
    }
    void Finish() {
        if (count == 0) return;
        acc <<= 64 - count;
        for (int i = 0; i < (count + 7) / 8; ++i) out[i] = static_cast<uint8_t>(acc >> (56 - 8 * i));
    }
};

// Bytes with their bit order reversed, for rows stored least significant
// pixel first.
struct ByteTable {
    uint8_t b[256];
};

constexpr ByteTable MakeReversed() {
    ByteTable t{};
    for (int v = 0; v < 256; ++v) {
        int r = 0;
        for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1) << (7 - i);
        t.b[v] = static_cast<uint8_t>(r);
    }
    return t;
}

inline constexpr ByteTable kReversed = MakeReversed();

// Eight module bits (the first the most significant) widened to w pixel bits
// each, for module widths w of 1 to 8 pixels.
constexpr int kSpreadWidths = 8;

struct SpreadTable {
    uint64_t bits[kSpreadWidths][256];
};

constexpr SpreadTable MakeSpread() {
    SpreadTable t{};
    for (int w = 1; w <= kSpreadWidths; ++w) {
        const uint64_t ones = (uint64_t{1} << w) - 1;
        for (int v = 0; v < 256; ++v) {
            uint64_t bits = 0;
            for (int i = 7; i >= 0; --i) bits = (bits << w) | (((v >> i) & 1) ? ones : 0);
            t.bits[w - 1][v] = bits;
        }
    }
    return t;
}

inline constexpr SpreadTable kSpread = MakeSpread();

// At 1 and 4 bits per pixel rows are built in pixel order, the first pixel
// in the most significant bits, and each byte is turned into the memory
// order of the target as it is stored.
struct PackedOrder {
    bool lsbFirst;
    int bitsPerPixel;
    uint8_t ToMemory(uint8_t b) const {
        if (!lsbFirst) return b;
        if (bitsPerPixel == 4) return static_cast<uint8_t>((b << 4) | (b >> 4));
        return kReversed.b[b];
    }
};

inline uint8_t Merge(uint8_t old, uint8_t value, uint8_t mask) {
    return static_cast<uint8_t>((old & ~mask) | (value & mask));
}

// The byte that a run of pixels of value v repeats, in pixel order. At 4 bits
// per pixel every nibble position of memory takes that nibble of the fill
// byte (v | v << 4), as the rectangle fill writes it.
uint8_t PackedPattern(uint32_t v, const PackedOrder& order) {
    if (order.bitsPerPixel == 1) return (v & 0xFFu) != 0 ? 0xFF : 0x00;
    const uint8_t fill = static_cast<uint8_t>((v & 0xFFu) | ((v & 0x0Fu) << 4));
    return order.ToMemory(fill);  // its own inverse: memory order back to pixel order
}

// 8, 16, 24 and 32 bits per pixel: each pixel is whole bytes, held here in
// memory order inside a word so that masks can choose between them.
template <int Bytes>
uint32_t PixelBytes(uint32_t v) {
    uint8_t b[4] = {};
    for (int i = 0; i < Bytes; ++i) b[i] = static_cast<uint8_t>(v >> (8 * i));
    if (Bytes == 3) {  // bits 16-23 first, as the 24-bit fill writes them
        b[0] = static_cast<uint8_t>(v >> 16);
        b[2] = static_cast<uint8_t>(v);
    }
    uint32_t word;
    std::memcpy(&word, b, sizeof word);
    return word;
}

// A module of up to this many bytes is written as whole 8-byte words of its
// pixels; the words that run into the next module are overwritten by it,
// and the modules at the end of the row are written exactly.
constexpr int kMostPatternBytes = 64;
constexpr int kPatternWords = kMostPatternBytes / 8;

// What one symbol's rows have in common.
struct Painter {
    const RasterTarget* target;
    int64_t x0;          // left pixel of the quiet zone
    int modules;         // per row, quiet zone included
    int32_t moduleWidth;
    bool keepLight;      // paint dark pixels only
    bool bitLines;       // 1 bit per pixel, modules of up to 8 pixels
    uint32_t fore;
    uint32_t back;
    PackedOrder order;
    // 1 bit per pixel: all light pixels, and what turns them dark.
    uint64_t bitLight;
    uint64_t bitChange;
    // 1 and 4 bits per pixel: the bytes of a row that the symbol touches,
    // and which of their bits are its own in the first and the last.
    int64_t firstByte;
    int64_t spanBytes;
    uint8_t headMask;
    uint8_t tailMask;
    // 8 to 32 bits per pixel: one module's bytes, light and dark, and as
    // words the light ones and what turns them dark.
    int64_t runBytes;
    int runWords;
    uint8_t pattern[2][kMostPatternBytes + 8];
    uint64_t lightWords[kPatternWords];
    uint64_t changeWords[kPatternWords];
};

template <int Bytes>
void MakePatterns(Painter& r) {
    const uint32_t pixel[2] = {PixelBytes<Bytes>(r.back), PixelBytes<Bytes>(r.fore)};
    r.runBytes = int64_t{r.moduleWidth} * Bytes;
    if (r.runBytes > kMostPatternBytes) return;
    r.runWords = static_cast<int>((r.runBytes + 7) / 8);
    const int bytes = 8 * r.runWords;  // pixels continue into the last word
    for (int c = 0; c < 2; ++c) {
        int i = 0;
        for (; i + Bytes <= bytes; i += Bytes) std::memcpy(&r.pattern[c][i], &pixel[c], Bytes);
        if (i < bytes) std::memcpy(&r.pattern[c][i], &pixel[c], static_cast<size_t>(bytes - i));
    }
    for (int w = 0; w < r.runWords; ++w) {
        uint64_t light, dark;
        std::memcpy(&light, &r.pattern[0][8 * w], 8);
        std::memcpy(&dark, &r.pattern[1][8 * w], 8);
        r.lightWords[w] = light;
        r.changeWords[w] = light ^ dark;
    }
}

Painter MakePainter(const RasterTarget& target, const SymbolInk& ink, int64_t left, int modules,
                    int32_t moduleWidth) {
    Painter r;
    r.target = &target;
    r.x0 = left;
    r.modules = modules;
    r.moduleWidth = moduleWidth;
    r.keepLight = ink.noBackground;
    r.bitLines = target.bitsPerPixel == 1 && moduleWidth <= kSpreadWidths;
    r.fore = ink.forePixel;
    r.back = ink.backPixel;
    r.order = PackedOrder{target.lsbFirst != 0, target.bitsPerPixel};
    r.bitLight = PackedPattern(r.back, r.order) != 0 ? ~uint64_t{0} : 0;
    r.bitChange = r.bitLight ^ (PackedPattern(r.fore, r.order) != 0 ? ~uint64_t{0} : 0);
    r.firstByte = r.spanBytes = 0;
    r.headMask = r.tailMask = 0;
    r.runBytes = 0;
    r.runWords = 0;
    if (target.bitsPerPixel < 8) {
        const int64_t startBit = left * target.bitsPerPixel;
        const int64_t endBit = startBit + int64_t{modules} * moduleWidth * target.bitsPerPixel;
        r.firstByte = startBit / 8;
        r.spanBytes = (endBit - 1) / 8 - r.firstByte + 1;
        uint8_t head = static_cast<uint8_t>(0xFFu >> (startBit % 8));
        uint8_t tail = static_cast<uint8_t>(endBit % 8 == 0 ? 0xFFu : 0xFFu << (8 - endBit % 8));
        if (r.spanBytes == 1) head = tail = static_cast<uint8_t>(head & tail);
        r.headMask = r.order.ToMemory(head);
        r.tailMask = r.order.ToMemory(tail);
    }
    switch (target.bitsPerPixel) {
    case 8: MakePatterns<1>(r); break;
    case 16: MakePatterns<2>(r); break;
    case 24: MakePatterns<3>(r); break;
    case 32: MakePatterns<4>(r); break;
    default: break;
    }
    return r;
}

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
    if (groupBits <= 32) {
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

// ---- small symbols at 1 bit per pixel
//
// When a pixel row of the symbol, with the pixels before it in its first
// byte, fits one 64-bit word, each module row is a word of module bits
// built straight from the matrix, widened once to its pixel bytes, and every
// pixel row is written once from those bytes.

constexpr int kMostWordModuleWidth = 4;  // eight modules widen to at most 32 bits

bool FitsOneWord(const Painter& r) {
    return r.bitLines && r.moduleWidth <= kMostWordModuleWidth &&
           r.x0 % 8 + int64_t{r.modules} * r.moduleWidth <= 64;
}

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

template <typename Entry>
void PaintWordRows(const Painter& r, const SymbolInk& ink, int64_t top, const uint8_t* dark,
                   const Entry* matrix, const SymbolSize& size, int64_t mh) {
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    const int rr = size.regionRows;
    const int tail = 64 - r.modules;  // unused low bits of a row word
    // Inside the quiet zone: the top row dark at the even columns of the
    // symbol, the bottom row solid.
    uint64_t topBits = 0, bottomBits = 0;
    for (int m = 0; m < sc; ++m) {
        topBits = (topBits << 1) | (~m & 1u);
        bottomBits = (bottomBits << 1) | 1u;
    }
    const int shift = tail + kQuietModules;
    const WordLine quietLine = MakeWordLine(r, 0);
    const WordLine topLine = MakeWordLine(r, topBits << shift);
    const WordLine bottomLine = MakeWordLine(r, bottomBits << shift);

    int64_t y = top;
    const int64_t quietRows = kQuietModules * mh;
    if (!ink.noBackground) StoreWordLine(r, quietLine, y, quietRows);
    y += quietRows;

    const Entry* p = matrix;
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += rr + 2) {
        StoreWordLine(r, topLine, y, mh);
        y += mh;
        for (int i = 0; i < rr; ++i) {
            // Data row i is region row i + 1: the right column is dark in odd ones.
            const uint64_t right = ~i & 1u;
            uint64_t bits = 0;
            for (int done = 0; done < sc; done += rc + 2) {
                bits = (bits << 1) | 1u;
                int j = 0;
                for (; j + 4 <= rc; j += 4, p += 4) {
                    bits = (bits << 4) | (uint64_t{dark[p[0]]} << 3) | (uint64_t{dark[p[1]]} << 2) |
                           (uint64_t{dark[p[2]]} << 1) | dark[p[3]];
                }
                for (; j < rc; ++j) bits = (bits << 1) | dark[*p++];
                bits = (bits << 1) | right;
            }
            StoreWordLine(r, MakeWordLine(r, bits << shift), y, mh);
            y += mh;
        }
        StoreWordLine(r, bottomLine, y, mh);
        y += mh;
    }
    if (!ink.noBackground) StoreWordLine(r, quietLine, y, quietRows);
}

// ---- rows at 8 to 32 bits per pixel, modules of 3 to 8 bytes
//
// Each module is one 8-byte store of its pattern, straight from the matrix
// into the first two pixel rows (the rest are copies); the word running into
// the next module is overwritten by it. The last module of the symbol runs
// at most 5 bytes into the right quiet zone, which is at least 6 bytes wide
// and written exactly after it.

constexpr int kLeastDirectRunBytes = 3;

bool DirectRows(const Painter& r) {
    return !r.keepLight && r.target->bitsPerPixel >= 8 && r.runWords == 1 &&
           r.runBytes >= kLeastDirectRunBytes;
}

// The quiet zone's 6 to 16 bytes, by two overlapping stores.
inline void StoreQuiet(uint8_t* p, const uint8_t* quietBytes, int64_t n) {
    if (n >= 8) {
        std::memcpy(p, quietBytes, 8);
        std::memcpy(p + n - 8, quietBytes + n - 8, 8);
    } else {
        std::memcpy(p, quietBytes, 4);
        std::memcpy(p + n - 4, quietBytes + n - 4, 4);
    }
}

// Writes the row at p and, when Two, the same at p + next: rows of two
// pixels are the usual case for small symbols, and storing twice costs
// less than copying.
template <bool Two, typename Entry>
void DirectDataRow(const Painter& r, uint8_t* p, ptrdiff_t next, const Entry*& entries,
                   const uint8_t* dark, int sc, int rc, unsigned right, const uint8_t* quietBytes) {
    const int64_t run = r.runBytes;
    const int64_t quiet = kQuietModules * run;
    const uint64_t light = r.lightWords[0];
    const uint64_t change = r.changeWords[0];
    const uint64_t darkWord = light ^ change;
    const uint64_t rightWord = light ^ (change & AllIf(right));
    const Entry* e = entries;
    auto put = [&](const uint64_t& v) {
        std::memcpy(p, &v, 8);
        if (Two) std::memcpy(p + next, &v, 8);
        p += run;
    };
    StoreQuiet(p, quietBytes, quiet);
    if (Two) StoreQuiet(p + next, quietBytes, quiet);
    p += quiet;
    for (int done = 0; done < sc; done += rc + 2) {
        put(darkWord);
        for (int j = 0; j < rc; ++j) put(light ^ (change & AllIf(dark[*e++])));
        put(rightWord);
    }
    StoreQuiet(p, quietBytes, quiet);
    if (Two) StoreQuiet(p + next, quietBytes, quiet);
    entries = e;
}

// A row without data: the symbol's modules alternate the words even and odd
// (the top row dark and light, the bottom row dark, the quiet zone light).
template <bool Two>
void DirectFrameRow(const Painter& r, uint8_t* p, ptrdiff_t next, uint64_t even, uint64_t odd,
                    int sc, const uint8_t* quietBytes) {
    const int64_t run = r.runBytes;
    const int64_t quiet = kQuietModules * run;
    StoreQuiet(p, quietBytes, quiet);
    if (Two) StoreQuiet(p + next, quietBytes, quiet);
    p += quiet;
    for (int m = 0; m < sc; ++m, p += run) {
        const uint64_t v = (m & 1) != 0 ? odd : even;
        std::memcpy(p, &v, 8);
        if (Two) std::memcpy(p + next, &v, 8);
    }
    StoreQuiet(p, quietBytes, quiet);
    if (Two) StoreQuiet(p + next, quietBytes, quiet);
}

// The light pixels of the quiet zone's width, in memory order.
template <int Bytes>
void QuietBytes(const Painter& r, uint8_t* out) {
    const uint32_t pixel = PixelBytes<Bytes>(r.back);
    for (int64_t i = 0; i < kQuietModules * r.runBytes; i += Bytes) std::memcpy(out + i, &pixel, Bytes);
}

void PaintDirectFrameRows(const Painter& r, int64_t y, int64_t rows, uint64_t even, uint64_t odd,
                          int sc, const uint8_t* quietBytes) {
    const RasterTarget& t = *r.target;
    const int bytes = t.bitsPerPixel / 8;
    uint8_t* first = RowStart(t, y) + r.x0 * bytes;
    if (rows >= 2)
        DirectFrameRow<true>(r, first, t.stride, even, odd, sc, quietBytes);
    else
        DirectFrameRow<false>(r, first, 0, even, odd, sc, quietBytes);
    const int64_t length = int64_t{r.modules} * r.runBytes;
    for (int64_t k = 2; k < rows; ++k) CopyBytes(RowStart(t, y + k) + r.x0 * bytes, first, length);
}

template <typename Entry>
void PaintDirectDataRow(const Painter& r, int64_t y, int64_t rows, const Entry*& entries,
                        const uint8_t* dark, int sc, int rc, unsigned right,
                        const uint8_t* quietBytes) {
    const RasterTarget& t = *r.target;
    const int bytes = t.bitsPerPixel / 8;
    uint8_t* first = RowStart(t, y) + r.x0 * bytes;
    if (rows >= 2)
        DirectDataRow<true>(r, first, t.stride, entries, dark, sc, rc, right, quietBytes);
    else
        DirectDataRow<false>(r, first, 0, entries, dark, sc, rc, right, quietBytes);
    const int64_t length = int64_t{r.modules} * r.runBytes;
    for (int64_t k = 2; k < rows; ++k) CopyBytes(RowStart(t, y + k) + r.x0 * bytes, first, length);
}

template <typename Entry>
void PaintDirectRows(const Painter& r, int64_t top, const uint8_t* dark, const Entry* matrix,
                     const SymbolSize& size, int64_t mh) {
    uint8_t quietBytes[kQuietModules * 8] = {};
    switch (r.target->bitsPerPixel) {
    case 8: QuietBytes<1>(r, quietBytes); break;
    case 16: QuietBytes<2>(r, quietBytes); break;
    case 24: QuietBytes<3>(r, quietBytes); break;
    default: QuietBytes<4>(r, quietBytes); break;
    }
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    const int rr = size.regionRows;
    const uint64_t light = r.lightWords[0];
    const uint64_t darkWord = light ^ r.changeWords[0];

    int64_t y = top;
    const int64_t quietRows = kQuietModules * mh;
    PaintDirectFrameRows(r, y, quietRows, light, light, sc, quietBytes);
    y += quietRows;
    const Entry* p = matrix;
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += rr + 2) {
        PaintDirectFrameRows(r, y, mh, darkWord, light, sc, quietBytes);
        y += mh;
        for (int i = 0; i < rr; ++i) {
            // Data row i is region row i + 1: the right column is dark in odd ones.
            PaintDirectDataRow(r, y, mh, p, dark, sc, rc, ~i & 1u, quietBytes);
            y += mh;
        }
        PaintDirectFrameRows(r, y, mh, darkWord, darkWord, sc, quietBytes);
        y += mh;
    }
    PaintDirectFrameRows(r, y, quietRows, light, light, sc, quietBytes);
}

// matrix: the mapping matrix, as the allocated copy or a kept table.
template <typename Entry>
void PaintRowsOf(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
                 const uint8_t* codewords, const Entry* matrix, const SymbolSize& size,
                 int32_t moduleWidth, int32_t moduleHeight) {
    const int sc = size.symbolColumns;
    const int rc = size.regionColumns;
    const int rr = size.regionRows;
    const int modules = sc + 2 * kQuietModules;
    const Painter r = MakePainter(target, ink, left, modules, moduleWidth);
    const int64_t mh = moduleHeight;
    // Rows painted over what was there before cannot be copied: what shows
    // through differs from row to row.
    const bool copies = !ink.noBackground;

    uint8_t dark[kMostEntryFlags];
    SpreadCodewords(codewords, size.totalCodewords, dark);
    if (FitsOneWord(r)) {
        PaintWordRows(r, ink, top, dark, matrix, size, mh);
        return;
    }
    if (DirectRows(r)) {
        PaintDirectRows(r, top, dark, matrix, size, mh);
        return;
    }

    // The rows that every row of regions shares: the alternating top row,
    // dark at the even columns of the symbol, and the solid bottom row.
    // Rows are bits at 1 bit per pixel (modules of up to 8 pixels), flags
    // otherwise; only what the painter reads is written.
    ModuleRow quiet;
    ModuleRow topRow;
    ModuleRow bottomRow;
    ModuleRow data;
    if (r.bitLines) {
        BitWriter q(quiet), t(topRow), b(bottomRow);
        for (int m = 0; m < modules; ++m) {
            const bool inside = m >= kQuietModules && m < kQuietModules + sc;
            q.Put(0);
            t.Put(inside ? ~(m - kQuietModules) & 1u : 0u);
            b.Put(inside ? 1u : 0u);
        }
        q.Finish();
        t.Finish();
        b.Finish();
    } else {
        for (int m = 0; m < modules; ++m) {
            const bool inside = m >= kQuietModules && m < kQuietModules + sc;
            quiet.flag[m] = 0;
            topRow.flag[m] = static_cast<uint8_t>(inside ? ~(m - kQuietModules) & 1 : 0);
            bottomRow.flag[m] = inside ? 1 : 0;
            data.flag[m] = 0;  // the quiet zone; the rest is written row by row
        }
    }

    int64_t y = top;
    const int64_t quietRows = kQuietModules * mh;
    if (!ink.noBackground) PaintModuleRow(r, y, quietRows, quiet);
    const int64_t quietY = y;
    y += quietRows;

    const Entry* p = matrix;
    int64_t topY = -1;
    int64_t bottomY = -1;
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += rr + 2) {
        if (copies && topY >= 0) {
            CopyRows(r, topY, y, mh);
        } else {
            PaintModuleRow(r, y, mh, topRow);
            topY = y;
        }
        y += mh;

        for (int i = 0; i < rr; ++i) {
            // Data row i is region row i + 1: the right column is dark in odd ones.
            const uint8_t right = static_cast<uint8_t>(~i & 1);
            if (r.bitLines) {
                BitWriter w(data);
                for (int q = 0; q < kQuietModules; ++q) w.Put(0);
                for (int done = 0; done < sc; done += rc + 2) {
                    w.Put(1);
                    for (int j = 0; j < rc; ++j) w.Put(dark[*p++]);
                    w.Put(right);
                }
                for (int q = 0; q < kQuietModules; ++q) w.Put(0);
                w.Finish();
            } else {
                uint8_t* f = data.flag + kQuietModules;
                for (int done = 0; done < sc; done += rc + 2) {
                    *f++ = 1;
                    for (int j = 0; j < rc; ++j) *f++ = dark[*p++];
                    *f++ = right;
                }
            }
            PaintModuleRow(r, y, mh, data);
            y += mh;
        }

        if (copies && bottomY >= 0) {
            CopyRows(r, bottomY, y, mh);
        } else {
            PaintModuleRow(r, y, mh, bottomRow);
            bottomY = y;
        }
        y += mh;
    }

    if (copies) CopyRows(r, quietY, y, quietRows);
}

}  // namespace

// Whole rows are painted only when the fills would clip nothing; otherwise
// the rectangles are painted one by one and clipped as usual.
bool FitsUnclipped(const RasterTarget& t, int64_t left, int64_t top, const SymbolSize& size,
                   int32_t moduleWidth, int32_t moduleHeight) {
    const int64_t w = RowPixels(t);
    if (w < 0 || left < 0 || top < 0 || moduleWidth < 1 || moduleHeight < 1) return false;
    const int64_t right = left + int64_t{moduleWidth} * (size.symbolColumns + 2 * kQuietModules);
    const int64_t bottom = top + int64_t{moduleHeight} * (size.symbolRows + 2 * kQuietModules);
    return right <= w && bottom <= int64_t{t.imageHeight};
}

void PaintRows(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
               const uint8_t* codewords, const int32_t* matrix, const SymbolSize& size,
               int32_t moduleWidth, int32_t moduleHeight) {
    PaintRowsOf(target, ink, left, top, codewords, matrix, size, moduleWidth, moduleHeight);
}

void PaintRows(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
               const uint8_t* codewords, const uint16_t* matrix, const SymbolSize& size,
               int32_t moduleWidth, int32_t moduleHeight) {
    PaintRowsOf(target, ink, left, top, codewords, matrix, size, moduleWidth, moduleHeight);
}

}  // namespace qx
