// What the size selection needs to know about a stream beyond its codewords.
#pragma once

#include <cstdint>

namespace qx {

struct EncodeTrace {
    int lastEdifactExit;  // buffer index of the last EDIFACT unlatch 124, or -1
};

// EncodeCodewords that also fills trace (which may be null).
int EncodeCodewordsTraced(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                          const uint8_t* appendHeader, EncodeTrace* trace);

}  // namespace qx
