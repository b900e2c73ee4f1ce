// SPDX-License-Identifier: MIT
// The symbol as one byte per module (1 dark, 0 light), turned as asked, and
// the general painter that draws such a matrix with any quiet zone: the
// road of every request whose geometry the whole-row painters do not take
// (a quiet zone other than 2 modules, a rotation).
#pragma once

#include <cstdint>

#include "raster/render_symbol.h"

namespace qx {

// Modules down and across after turning by rotation degrees (0, 90, 180, 270).
int TurnedRows(int symbolIndex, int rotation);
int TurnedColumns(int symbolIndex, int rotation);

// Fills rows x columns bytes (TurnedRows/TurnedColumns) from the finished
// codewords. Returns RC_SUCCESS, or RC_NO_MEMORY when the placement's
// working memory cannot be had (nothing written then).
int BuildModuleMatrix(const uint8_t* codewords, int symbolIndex, int rotation, uint8_t* modules);

// The background over the extent (unless ink.noBackground), then every
// horizontal run of dark modules as one fill. (left, top) is the quiet
// zone's upper-left pixel.
void PaintModuleMatrix(const RasterTarget& target, const SymbolInk& ink, int64_t left,
                       int64_t top, const uint8_t* modules, int rows, int columns, int quietZone,
                       int32_t moduleWidth, int32_t moduleHeight);

}  // namespace qx
