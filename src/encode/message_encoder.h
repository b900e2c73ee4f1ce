// SPDX-License-Identifier: MIT
// Size selection, whole-message Base 256 and padding.
#pragma once

#include <cstdint>

namespace qx {

// symbolIndex 0..29 fixed, -1 automatic square, -2 automatic rectangular.
// appendHeader: the three structured-append bytes, or null.
// Returns the chosen index 0..29 with buffer[0..D-1] padded, or -1.
// usedCount, when given, receives the codewords before padding.
int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const uint8_t* appendHeader,
                          int* usedCount = nullptr);

// The same, but an automatic size is the smallest candidate of its group
// that holds the message with its end written for that candidate's
// capacity; never larger than ChooseSymbolAndEncode's choice. A fixed index
// is taken as ChooseSymbolAndEncode takes it.
int ChooseSmallestAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                            const uint8_t* bytes, const uint8_t* appendHeader,
                            int* usedCount = nullptr);

// The codewords the message takes when room is no limit (for reporting a
// message that does not fit), or -1 when not even the buffer holds them.
int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const uint8_t* appendHeader);

// The sizes automatic sizing chooses among, in order of capacity.
struct CandidateList {
    const int* index;
    int count;
};
CandidateList SizeCandidates(int selector);

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const uint8_t* appendHeader);
void PadCodewords(int capacity, int count, uint8_t* buffer);
int SmallestSymbol(int required, int selector);

}  // namespace qx
