// Placement without the work the drawing path does not need.
#pragma once

#include <cstdint>

namespace qx {

// The mapping matrix of a small size as the compiler placed it (entries as
// PlaceModules writes them), or null for sizes placed at run time.
const uint16_t* KeptPlacement(int nrow, int ncol);

// PlaceModules into storage that is already all zero (PM_EMPTY), such as
// fresh working memory: the same matrix without clearing it first.
void PlaceModulesOnZeroed(int nrow, int ncol, int32_t* matrix);

}  // namespace qx
