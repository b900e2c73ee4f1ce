// SPDX-License-Identifier: MIT
// Size selection, whole-message Base 256 and padding.
#pragma once

#include <cstdint>

namespace qx {

// symbolIndex 0..29 fixed, -1 automatic square, -2 automatic rectangular.
// appendHeader: the three structured-append bytes, or null.
// Returns the chosen index 0..29 with buffer[0..D-1] padded, or -1.
int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const uint8_t* appendHeader);

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const uint8_t* appendHeader);
void PadCodewords(int capacity, int count, uint8_t* buffer);
int SmallestSymbol(int required, int selector);

}  // namespace qx
