// SPDX-License-Identifier: MIT
// The value stream that message producers (GS1 element strings, the
// minimal encodation) hand to the encoders: 0..255 are message bytes, and
// the values above stand for the codewords that carry no byte.
#pragma once

#include <cstdint>

namespace qx {

constexpr uint16_t kValueFnc1 = 256;  // GS1's FNC1: 232 in ASCII, Shift 2 value 27 in C40 and Text

constexpr bool IsByteValue(uint16_t value) { return value < 256; }

}  // namespace qx
