// SPDX-License-Identifier: MIT
// What the whole-row painters share: the per-symbol Painter with its pixel
// patterns, the bit and byte tables, and short copies. Each painter file
// says when it is chosen; paint_rows.cpp chooses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/fill_rect.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"

namespace qx {

inline uint8_t* RowStart(const RasterTarget& t, int64_t y) { return RowStart(t.bits, t.stride, y); }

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

// Rows of at least this many bytes belong to large pictures, whose lines
// are mostly not in the cache.
constexpr int64_t kLongRowBytes = 2048;

// A string move writes whole cache lines without reading them first, which
// plain stores and the library's copy do here; elsewhere the copy it is.
inline void CopyLongRow(uint8_t* to, const uint8_t* from, int64_t n) {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    size_t count = static_cast<size_t>(n);
    asm volatile("rep movsb" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
#else
    std::memcpy(to, from, static_cast<size_t>(n));
#endif
}

inline void CopyBytes(uint8_t* to, const uint8_t* from, int64_t n) {
    if (n >= kLongRowBytes)
        CopyLongRow(to, from, n);
    else if (n > 256)
        std::memcpy(to, from, static_cast<size_t>(n));
    else
        CopyShort(to, from, n);
}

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
inline uint8_t PackedPattern(uint32_t v, const PackedOrder& order) {
    if (order.bitsPerPixel == 1) return (v & 0xFFu) != 0 ? 0xFF : 0x00;
    const uint8_t fill = static_cast<uint8_t>((v & 0xFFu) | ((v & 0x0Fu) << 4));
    return order.ToMemory(fill);  // its own inverse: memory order back to pixel order
}

// 8, 16, 24 and 32 bits per pixel: each pixel is whole bytes, held here in
// memory order inside a word so that masks can choose between them.
template <int Bytes>
inline uint32_t PixelBytes(uint32_t v) {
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

// left: the quiet zone's left pixel; modules: per row, quiet zone included.
Painter MakePainter(const RasterTarget& target, const SymbolInk& ink, int64_t left, int modules,
                    int32_t moduleWidth);

// The painters, each for the rows of a whole symbol whose quiet zone starts
// at (x0 of r, top), from its finished codewords. matrix: the mapping
// matrix, as placed into working memory or kept; the painters that read a
// module at a time through it spread the codewords into flags first
// (SpreadCodewords), the others gather rows from the codewords themselves.

// Small symbols at 1 bit per pixel (word_rows.cpp).
bool FitsOneWord(const Painter& r);
void PaintWordRows(const Painter& r, const SymbolInk& ink, int64_t top, const uint8_t* codewords,
                   const SymbolSize& size, int64_t mh);

// 8 to 32 bits per pixel, background painted, modules of up to 8 bytes or
// of 16 to 64 that tile 16 (chunk_rows.cpp).
bool ChunkRows(const Painter& r);
void PaintChunkRows(const Painter& r, int64_t top, const uint8_t* codewords,
                    const int32_t* matrix, const SymbolSize& size, int64_t mh);
// Whether PaintChunkRows reads matrix for the size; when not, it may be null.
bool ChunkRowsReadPlacement(const Painter& r, const SymbolSize& size);


// Everything else: any depth, module width and background (module_rows.cpp).
void PaintModuleRows(const Painter& r, const SymbolInk& ink, int64_t top,
                     const uint8_t* codewords, const int32_t* matrix, const SymbolSize& size,
                     int64_t mh);

}  // namespace qx
