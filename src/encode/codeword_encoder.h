// SPDX-License-Identifier: MIT
// Message bytes to ECC 200 data codewords in the six encodation modes.
#pragma once

#include <cstdint>

#include "encode/edifact_exit.h"

namespace qx {

// Writes from output[0]; output must tolerate up to eight codewords past
// capacity. appendHeader is the three structured-append bytes, or null for
// none. Returns the codewords written (0..capacity), or -1 when they do not fit.
int EncodeCodewords(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                    const uint8_t* appendHeader);

// The same for a value stream (bytes 0..255 and kValueFnc1), behind
// leadLength codewords (structured append, FNC1 in first position) that are
// copied to output first. FNC1 is written as 232 in ASCII and as Shift 2
// value 27 in C40 and Text; X12, EDIFACT and Base 256 are left before it.
// exit may be null.
int EncodeValuesNotingExit(uint8_t* output, const uint16_t* values, int capacity, int length,
                           const uint8_t* lead, int leadLength, EdifactExit* exit);

}  // namespace qx
