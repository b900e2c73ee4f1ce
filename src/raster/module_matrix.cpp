// SPDX-License-Identifier: MIT
#include "raster/module_matrix.h"

#include <cstddef>

#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "platform/platform.h"
#include "qxbar7wu.h"
#include "raster/fill_rect.h"
#include "raster/symbol_layout.h"

namespace qx {
namespace {

struct DarkOfEntry {
    const uint8_t* codewords;
    unsigned operator[](int32_t entry) const {
        if (entry == PM_FIXED_DARK) return 1;
        if (entry < 8) return 0;
        return (codewords[(entry >> 3) - 1] >> (7 - (entry & 7))) & 1u;
    }
};

bool Sideways(int rotation) { return rotation == 90 || rotation == 270; }

// Puts module (r, c) of the unturned symbol where the turn takes it.
struct TurnedWriter {
    uint8_t* out;
    int rows, columns;  // unturned
    int rotation;
    int r = 0, c = 0;
    void Put(unsigned dark) {
        int i = r, j = c, width = columns;
        switch (rotation) {
        case 90: i = c; j = rows - 1 - r; width = rows; break;
        case 180: i = rows - 1 - r; j = columns - 1 - c; break;
        case 270: i = columns - 1 - c; j = r; width = rows; break;
        default: break;
        }
        out[static_cast<size_t>(i) * static_cast<size_t>(width) + static_cast<size_t>(j)] =
            static_cast<uint8_t>(dark);
        ++c;
    }
};

}  // namespace

int TurnedRows(int symbolIndex, int rotation) {
    const SymbolSize& s = SymbolSizeTable[symbolIndex];
    return Sideways(rotation) ? s.symbolColumns : s.symbolRows;
}

int TurnedColumns(int symbolIndex, int rotation) {
    const SymbolSize& s = SymbolSizeTable[symbolIndex];
    return Sideways(rotation) ? s.symbolRows : s.symbolColumns;
}

int BuildModuleMatrix(const uint8_t* codewords, int symbolIndex, int rotation, uint8_t* modules) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int32_t* placement = KeptPlacement(symbolIndex);
    int32_t* placed = nullptr;
    if (placement == nullptr) {
        placed = static_cast<int32_t*>(platform::WorkMemAlloc(
            static_cast<size_t>(size.mappingRows) * static_cast<size_t>(size.mappingColumns) *
            sizeof(int32_t)));
        if (placed == nullptr) return RC_NO_MEMORY;
        PlaceModulesOnZeroed(size.mappingRows, size.mappingColumns, placed);
        placement = placed;
    }
    TurnedWriter w{modules, size.symbolRows, size.symbolColumns, rotation};
    const int32_t* p = placement;
    const DarkOfEntry dark{codewords};
    ForEachModuleRow(size.symbolRows, size.regionRows, [&](ModuleRowKind kind, int dataRow) {
        if (kind == ModuleRowKind::Quiet) return;
        w.c = 0;
        PutModuleRow(w, kind, dataRow, size.symbolColumns, size.regionColumns, p, dark);
        ++w.r;
    });
    if (placed != nullptr) platform::WorkMemFree(placed);
    return RC_SUCCESS;
}

void PaintModuleMatrix(const RasterTarget& target, const SymbolInk& ink, int64_t left,
                       int64_t top, const uint8_t* modules, int rows, int columns, int quietZone,
                       int32_t moduleWidth, int32_t moduleHeight) {
    const int64_t mw = moduleWidth, mh = moduleHeight;
    auto paint = [&](uint32_t pixel, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        FillRect(x1, y1, x2, y2, pixel, target.bits, target.stride, target.imageHeight,
                 target.bitsPerPixel, target.lsbFirst);
    };
    if (!ink.noBackground) {
        paint(ink.backPixel, left, top, left + mw * (columns + 2 * quietZone),
              top + mh * (rows + 2 * quietZone));
    }
    const int64_t x0 = left + mw * quietZone;
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = modules + static_cast<size_t>(r) * static_cast<size_t>(columns);
        const int64_t y = top + mh * (quietZone + r);
        for (int c = 0; c < columns;) {
            if (row[c] == 0) {
                ++c;
                continue;
            }
            const int start = c;
            while (c < columns && row[c] != 0) ++c;
            paint(ink.forePixel, x0 + mw * start, y, x0 + mw * c, y + mh);
        }
    }
}

}  // namespace qx
