// SPDX-License-Identifier: MIT
// The data rows of a symbol whose rows are wider than a word, gathered from
// the codewords by their shapes (wide_shapes.h) before they are painted.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"
#include "raster/module_bits.h"
#include "raster/wide_shapes.h"

namespace qx {

// Every data row, kRowWords words a row laid out as RowBits' (frame
// columns included), as the placement puts the modules.
void GatherWideRows(const SymbolSize& size, const uint8_t* codewords, uint64_t* rows);

}  // namespace qx
