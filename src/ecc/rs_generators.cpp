// SPDX-License-Identifier: MIT
#include "ecc/reed_solomon.h"
#include "ecc/rs_generator_table.h"

namespace qx {

static_assert(RsGeneratorTable.offset[kGeneratorCount - 1] + kGenerators.longest ==
                  kGeneratorCoefficients,
              "the polynomials fill the table exactly");
static_assert(kGeneratorCount == 25 && kGenerators.longest == 68,
              "the sixteen lengths of the original sizes and nine more of the extension");
static_assert(RsGeneratorTable.coefficients[0] == 62 && RsGeneratorTable.coefficients[1] == 111 &&
                  RsGeneratorTable.coefficients[2] == 15 && RsGeneratorTable.coefficients[3] == 48 &&
                  RsGeneratorTable.coefficients[4] == 228,
              "the n = 5 generator of ECC 200");

const uint8_t* RsGenerator(int n) {
    const int g = GeneratorIndex(n);
    return g < 0 ? nullptr : RsGeneratorTable.coefficients + RsGeneratorTable.offset[g];
}

}  // namespace qx
