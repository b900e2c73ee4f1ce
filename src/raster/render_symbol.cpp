// SPDX-License-Identifier: MIT
#include "raster/render_symbol.h"

#include <cstddef>

#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "platform/platform.h"
#include "qxbar7wu.h"
#include "raster/fill_rect.h"
#include "raster/paint_rows.h"
#include "raster/symbol_layout.h"

namespace qx {
namespace {

// Whether a data module is dark, from its placement entry and the codewords.
struct DarkOfEntry {
    const uint8_t* codewords;
    unsigned operator[](int32_t entry) const {
        if (entry == PM_FIXED_DARK) return 1;
        if (entry < 8) return 0;
        return (codewords[(entry >> 3) - 1] >> (7 - (entry & 7))) & 1u;
    }
};

inline void Paint(const RasterTarget& target, uint32_t pixel, int64_t x1, int64_t y1, int64_t x2,
                  int64_t y2) {
    FillRect(x1, y1, x2, y2, pixel, target.bits, target.stride, target.imageHeight,
             target.bitsPerPixel, target.lsbFirst);
}

// One fill per dark module of a row, left to right from x.
struct ModuleFills {
    const RasterTarget& target;
    uint32_t pixel;
    int64_t x, y, mw, mh;
    void Put(unsigned dark) {
        if (dark != 0) Paint(target, pixel, x, y, x + mw, y + mh);
        x += mw;
    }
};

}  // namespace

void PaintModules(const RasterTarget& target, uint32_t forePixel, const uint8_t* codewords,
                  const int32_t* matrix, int64_t left, int64_t top, int32_t moduleWidth,
                  int32_t moduleHeight, const SymbolSize& size) {
    const int sc = size.symbolColumns;
    const int64_t mw = moduleWidth;
    const int64_t mh = moduleHeight;
    const int64_t x0 = left + kQuietModules * mw;
    int64_t y = top;
    const int32_t* p = matrix;
    const DarkOfEntry dark{codewords};

    if (size.symbolRows <= 0) return;
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        switch (kind) {
        case ModuleRowKind::Quiet:  // the background's
            y += kQuietModules * mh;
            return;
        case ModuleRowKind::Bottom:  // solid: one bar
            Paint(target, forePixel, x0, y, x0 + sc * mw, y + mh);
            break;
        default: {
            ModuleFills fills{target, forePixel, x0, y, mw, mh};
            PutModuleRow(fills, kind, dataRow, sc, size.regionColumns, p, dark);
            break;
        }
        }
        y += mh;
    });
}

int RenderSymbol(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
                 const uint8_t* codewords, int symbolIndex, int32_t moduleWidth,
                 int32_t moduleHeight) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int sr = size.symbolRows;
    const int sc = size.symbolColumns;
    const int mr = size.mappingRows;
    const int mc = size.mappingColumns;

    // The matrix is allocated on every call; a small size is then read from
    // its kept placement instead of being copied into it, and the painters
    // that gather rows from the codewords read none. The matrix is cleared
    // only for a placement walked into it: a kept one is not read from it,
    // or is copied over all of it.
    const bool unclipped = FitsUnclipped(target, left, top, size, moduleWidth, moduleHeight);
    const bool read = !unclipped || RowsReadPlacement(target, ink, left, size, moduleWidth);
    const int32_t* kept = unclipped ? KeptPlacement(symbolIndex) : nullptr;
    const size_t bytes = static_cast<size_t>(mr) * static_cast<size_t>(mc) * sizeof(int32_t);
    const bool walked = read && kept == nullptr && !PlacementFillsMatrix(mr, mc);
    auto* matrix = static_cast<int32_t*>(walked ? platform::WorkMemAlloc(bytes)
                                                : platform::WorkMemAllocUncleared(bytes));
    if (matrix == nullptr) return RC_NO_MEMORY;
    if (read && kept == nullptr) PlaceModulesOnZeroed(mr, mc, matrix);  // working memory starts zeroed

    if (unclipped) {
        const int32_t* placement = !read ? nullptr : kept != nullptr ? kept : matrix;
        PaintRows(target, ink, left, top, codewords, placement, size, moduleWidth, moduleHeight);
    } else {
        if (!ink.noBackground) {
            Paint(target, ink.backPixel, left, top, left + int64_t{moduleWidth} * WithQuietZone(sc),
                  top + int64_t{moduleHeight} * WithQuietZone(sr));
        }
        PaintModules(target, ink.forePixel, codewords, matrix, left, top, moduleWidth,
                     moduleHeight, size);
    }

    platform::WorkMemFree(matrix);
    return RC_SUCCESS;
}

}  // namespace qx
