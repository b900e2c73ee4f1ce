// SPDX-License-Identifier: MIT
#include "ecc/gf256.h"
#include "ecc/reed_solomon.h"

namespace qx {

static_assert(kGfTables.antilog[8] == 45 && kGfTables.antilog[254] == 150,
              "field polynomial 301 with generator 2");

uint8_t GfMultiply(uint8_t a, uint8_t b) { return GfProduct(a, b); }

const uint8_t* GfLogTable() { return kGfTables.log; }
const uint8_t* GfAntilogTable() { return kGfTables.antilog; }

}  // namespace qx
