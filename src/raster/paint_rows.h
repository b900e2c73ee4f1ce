// SPDX-License-Identifier: MIT
// Whole rows of modules painted at once: each pixel written once, exactly
// what the background fill and one fill per dark module would paint. Used
// for every symbol that needs no clipping; paint_rows.cpp picks one of the
// painters declared in row_painter.h.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"
#include "raster/render_symbol.h"

namespace qx {

// True when the symbol with its quiet zone lies wholly inside the pixels and
// rows that the fills would paint, so that nothing needs clipping.
bool FitsUnclipped(const RasterTarget& target, int64_t left, int64_t top, const SymbolSize& size,
                   int32_t moduleWidth, int32_t moduleHeight);

// Whether PaintRows reads the placement for this symbol (where FitsUnclipped
// holds): the painters of rows of one word, and most of those of wider rows,
// gather the rows from the codewords instead, so their placement need not
// be walked. Rows of one word read it as before: a kept one, mostly.
bool RowsReadPlacement(const RasterTarget& target, const SymbolInk& ink, int64_t left,
                       const SymbolSize& size, int32_t moduleWidth);

// The background (unless ink.noBackground) and every module of the symbol
// whose quiet zone starts at (left, top), where FitsUnclipped holds. matrix
// is the placement in the working memory, or a kept one; it may be null
// where RowsReadPlacement is false.
void PaintRows(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
               const uint8_t* codewords, const int32_t* matrix, const SymbolSize& size,
               int32_t moduleWidth, int32_t moduleHeight);

}  // namespace qx
