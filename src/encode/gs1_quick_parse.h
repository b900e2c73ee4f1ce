// SPDX-License-Identifier: MIT
// The common case of a checked element string in one pass: each
// element's data checked by its row's shape as it is copied into the
// stream, the pair rules as bitmasks. It only ever accepts what the full
// parser accepts, with the same stream; whatever it cannot decide (escapes,
// a failing check, unusual formats or pair rules) it leaves to the full
// parser, which alone writes detail texts.
#pragma once

#include <cstdint>

namespace qx {

// True with the stream in values[0..*count) when input passes; false says
// nothing about the input. values holds Gs1StreamCapacity(length).
bool QuickGs1Stream(const uint8_t* input, int length, uint16_t separator, uint16_t* values,
                    int* count);

// The same for the raw form (GS after elements of variable length).
bool QuickGs1RawStream(const uint8_t* input, int length, uint16_t separator, uint16_t* values,
                       int* count);

}  // namespace qx
