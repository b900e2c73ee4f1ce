// SPDX-License-Identifier: MIT
// Size selection and padding for a value stream (bytes and FNC1), as
// message_encoder.h does for bytes: the same choice of size, behind lead
// codewords (a structured-append header, FNC1 in first position).
#pragma once

#include <cstdint>

namespace qx {

struct ValueMessage {
    const uint16_t* values;  // 0..255 bytes, kValueFnc1
    int length;
    const uint8_t* lead;     // written first, in this order
    int leadLength;
};

// symbolIndex: a fixed index, or an automatic selector (-1 square, -2
// rectangular). smallest: the smallest size that holds the stream with its
// end written for that size (else the size the stream encoded for the
// largest capacity needs). Returns the index with buffer[0..D-1] padded and
// *usedCount the codewords before padding, or -1.
int ChooseSizeForValues(int symbolIndex, bool smallest, const ValueMessage& message,
                        uint8_t* buffer, int* usedCount);

// The codewords the stream takes when room is no limit, or -1 when not even
// the buffer holds them.
int ValueCodewordsNeeded(const ValueMessage& message, uint8_t* buffer);

}  // namespace qx
