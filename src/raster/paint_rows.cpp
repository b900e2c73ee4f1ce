// SPDX-License-Identifier: MIT
// Chooses how an unclipped symbol is painted: the small-symbol words
// (word_rows.cpp), the stores of a few modules at a time (chunk_rows.cpp)
// or whole module rows
// at any depth (module_rows.cpp); 4-bit symbols that lie on whole bytes are
// painted as 8-bit ones. Clipped symbols take PaintModules.
#include "raster/paint_rows.h"

#include "raster/fill_rect.h"
#include "raster/module_bits.h"
#include "raster/row_painter.h"
#include "raster/symbol_layout.h"

namespace qx {

// Whole rows are painted only when the fills would clip nothing; otherwise
// the rectangles are painted one by one and clipped as usual.
bool FitsUnclipped(const RasterTarget& t, int64_t left, int64_t top, const SymbolSize& size,
                   int32_t moduleWidth, int32_t moduleHeight) {
    const int64_t w = PixelsPerRow(t.stride, t.bitsPerPixel);
    if (w < 0 || left < 0 || top < 0 || moduleWidth < 1 || moduleHeight < 1) return false;
    const int64_t right = left + int64_t{moduleWidth} * WithQuietZone(size.symbolColumns);
    const int64_t bottom = top + int64_t{moduleHeight} * WithQuietZone(size.symbolRows);
    return right <= w && bottom <= int64_t{t.imageHeight};
}

namespace {

// At 4 bits per pixel a symbol that starts on a byte, with modules of an
// even width, covers whole bytes only, two pixels of one module each, and
// the rectangle fill writes a whole byte as v | (v & 15) << 4 in either
// nibble order. That is an 8-bit symbol of half the width in those bytes,
// painted by the byte rows.
uint8_t NibblePairs(uint32_t pixel) {
    return static_cast<uint8_t>((pixel & 0xFFu) | ((pixel & 0x0Fu) << 4));
}

bool AsBytePairs(const RasterTarget& target, int64_t left, int32_t moduleWidth) {
    return target.bitsPerPixel == 4 && left % 2 == 0 && moduleWidth % 2 == 0;
}

}  // namespace

bool RowsReadPlacement(const RasterTarget& target, const SymbolInk& ink, int64_t left,
                       const SymbolSize& size, int32_t moduleWidth) {
    if (RowIsAWord(size.symbolColumns)) return true;
    if (AsBytePairs(target, left, moduleWidth)) {
        const RasterTarget bytes{target.bits, target.stride, target.imageHeight, 8, 0};
        const SymbolInk pairs{NibblePairs(ink.forePixel), NibblePairs(ink.backPixel),
                              ink.noBackground};
        return RowsReadPlacement(bytes, pairs, left / 2, size, moduleWidth / 2);
    }
    // As PaintRows chooses below; rows wider than a word never fit one.
    const Painter r =
        MakePainter(target, ink, left, WithQuietZone(size.symbolColumns), moduleWidth);
    return !ChunkRows(r) || ChunkRowsReadPlacement(r, size);
}

void PaintRows(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
               const uint8_t* codewords, const int32_t* matrix, const SymbolSize& size,
               int32_t moduleWidth, int32_t moduleHeight) {
    if (AsBytePairs(target, left, moduleWidth)) {
        const RasterTarget bytes{target.bits, target.stride, target.imageHeight, 8, 0};
        const SymbolInk pairs{NibblePairs(ink.forePixel), NibblePairs(ink.backPixel),
                              ink.noBackground};
        PaintRows(bytes, pairs, left / 2, top, codewords, matrix, size, moduleWidth / 2,
                  moduleHeight);
        return;
    }
    const Painter r =
        MakePainter(target, ink, left, WithQuietZone(size.symbolColumns), moduleWidth);
    if (FitsOneWord(r))
        PaintWordRows(r, ink, top, codewords, size, moduleHeight);
    else if (ChunkRows(r))
        PaintChunkRows(r, top, codewords, matrix, size, moduleHeight);
    else
        PaintModuleRows(r, ink, top, codewords, matrix, size, moduleHeight);
}

}  // namespace qx
