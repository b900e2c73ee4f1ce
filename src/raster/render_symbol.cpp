#include "raster/render_symbol.h"

#include <cstddef>

#include "ecc/placement.h"
#include "ecc/placement_kept.h"
#include "encode/symbol_size_table.h"
#include "platform/platform.h"
#include "qxbar7wu.h"
#include "raster/fill_rect.h"
#include "raster/paint_rows.h"

namespace qx {
namespace {

inline bool IsDark(int32_t entry, const uint8_t* codewords) {
    if (entry == PM_FIXED_DARK) return true;
    if (entry < 8) return false;
    return (codewords[(entry >> 3) - 1] & (0x80u >> (entry & 7))) != 0;
}

inline void Paint(const RasterTarget& target, uint32_t pixel, int64_t x1, int64_t y1, int64_t x2,
                  int64_t y2) {
    FillRect(x1, y1, x2, y2, pixel, target.bits, target.stride, target.imageHeight,
             target.bitsPerPixel, target.lsbFirst);
}

}  // namespace

void PaintModules(const RasterTarget& target, uint32_t forePixel, const uint8_t* codewords,
                  const int32_t* matrix, int64_t left, int64_t top, int32_t moduleWidth,
                  int32_t moduleHeight, int sc, int rc, int sr, int rr) {
    const int64_t mw = moduleWidth;
    const int64_t mh = moduleHeight;
    const int64_t x0 = left + 2 * mw;
    int64_t y = top + 2 * mh;
    const int32_t* p = matrix;

    if (sr <= 0) return;
    int rowPos = 0;
    do {
        // Top row of this row of regions: the dark modules sit at the even
        // symbol columns, straight across all its regions.
        for (int k = 0; k <= (sc - 1) / 2; ++k) {
            const int64_t x = x0 + 2 * k * mw;
            Paint(target, forePixel, x, y, x + mw, y + mh);
        }
        y += mh;

        for (int i = 0; i < rr; ++i) {
            int64_t x = x0;
            int done = 0;
            do {
                Paint(target, forePixel, x, y, x + mw, y + mh);  // solid left column
                x += mw;
                for (int j = 0; j < rc; ++j, x += mw) {
                    if (IsDark(*p++, codewords)) Paint(target, forePixel, x, y, x + mw, y + mh);
                }
                // Data row i is region row i + 1: the right column is dark in odd ones.
                if (i % 2 == 0) Paint(target, forePixel, x, y, x + mw, y + mh);
                x += mw;
                done += rc + 2;
            } while (done < sc);
            y += mh;
        }

        Paint(target, forePixel, x0, y, x0 + sc * mw, y + mh);  // solid bottom row
        y += mh;
        rowPos += rr + 2;
    } while (rowPos < sr);
}

int RenderSymbol(const RasterTarget& target, const SymbolInk& ink, int64_t left, int64_t top,
                 const uint8_t* codewords, int symbolIndex, int32_t moduleWidth,
                 int32_t moduleHeight) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int sr = size.symbolRows;
    const int sc = size.symbolColumns;
    const int mr = size.mappingRows;
    const int mc = size.mappingColumns;

    auto* matrix = static_cast<int32_t*>(
        platform::WorkMemAlloc(static_cast<size_t>(mr) * static_cast<size_t>(mc) * sizeof(int32_t)));
    if (matrix == nullptr) return RC_NO_MEMORY;

    // The matrix is allocated on every call; a small size is then read from
    // its kept table instead of being copied into it.
    const bool unclipped = FitsUnclipped(target, left, top, size, moduleWidth, moduleHeight);
    const uint16_t* kept = unclipped ? KeptPlacement(mr, mc) : nullptr;
    if (kept == nullptr) PlaceModulesOnZeroed(mr, mc, matrix);  // working memory starts zeroed

    if (kept != nullptr) {
        PaintRows(target, ink, left, top, codewords, kept, size, moduleWidth, moduleHeight);
    } else if (unclipped) {
        PaintRows(target, ink, left, top, codewords, static_cast<const int32_t*>(matrix), size,
                  moduleWidth, moduleHeight);
    } else {
        if (!ink.noBackground) {
            Paint(target, ink.backPixel, left, top, left + int64_t{moduleWidth} * (sc + 4),
                  top + int64_t{moduleHeight} * (sr + 4));
        }
        PaintModules(target, ink.forePixel, codewords, matrix, left, top, moduleWidth,
                     moduleHeight, sc, size.regionColumns, sr, size.regionRows);
    }

    platform::WorkMemFree(matrix);
    return RC_SUCCESS;
}

}  // namespace qx
