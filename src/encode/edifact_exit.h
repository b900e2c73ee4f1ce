// SPDX-License-Identifier: MIT
// Where a stream last left EDIFACT: size selection checks the unlatch
// against the capacity of the symbol it chooses.
#pragma once

#include <cstdint>

#include "encode/end_of_data.h"

namespace qx {

struct EdifactExit {
    int unlatchIndex;  // buffer index of the last EDIFACT unlatch 124, or -1
};

// EncodeCodewords that also fills exit (which may be null).
int EncodeCodewordsNotingExit(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                              const uint8_t* appendHeader, EdifactExit* exit);

// The same behind prefixLength codewords of any kind (structured append,
// reader programming, a macro, an ECI designator), copied to output first.
int EncodeAfterPrefix(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                      const uint8_t* prefix, int prefixLength, EdifactExit* exit);

}  // namespace qx
