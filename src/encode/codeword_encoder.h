// SPDX-License-Identifier: MIT
// Message bytes to ECC 200 data codewords in the six encodation modes.
#pragma once

#include <cstdint>

namespace qx {

// Writes from output[0]; output must tolerate up to eight codewords past
// capacity. appendHeader is the three structured-append bytes, or null for
// none. Returns the codewords written (0..capacity), or -1 when they do not fit.
int EncodeCodewords(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                    const uint8_t* appendHeader);

}  // namespace qx
