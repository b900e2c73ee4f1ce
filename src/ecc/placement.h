// SPDX-License-Identifier: MIT
// Which codeword bit each module of the mapping matrix shows.
#pragma once

#include <cstdint>

namespace qx {

enum : int32_t {
    PM_EMPTY = 0,
    PM_FIXED_DARK = 1,
};

// Fills nrow*ncol entries row by row: 0 light, 1 fixed dark, 8n+k bit k
// (0 the most significant) of codeword n counted from 1.
void PlaceModules(int nrow, int ncol, int32_t* matrix);

// PlaceModules into storage that is already all zero (PM_EMPTY), such as
// fresh working memory: the same matrix without clearing it first.
void PlaceModulesOnZeroed(int nrow, int ncol, int32_t* matrix);

// True when PlaceModulesOnZeroed writes every entry of an nrow x ncol
// matrix (it copies a placement kept for it), so that the storage need not
// be zero first.
bool PlacementFillsMatrix(int nrow, int ncol);

// The placement itself, walked at run time whatever is kept: the general
// path that the kept matrices are checked against.
void PlaceModulesByWalk(int nrow, int ncol, int32_t* matrix);

// The small sizes are placed by the compiler and kept: the mapping matrix of
// SymbolSizeTable[symbolIndex] as PlaceModules writes it, or null for sizes
// placed at run time.
const int32_t* KeptPlacement(int symbolIndex);

}  // namespace qx
