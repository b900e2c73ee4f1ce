// SPDX-License-Identifier: MIT
// Size selection, whole-message Base 256 and padding.
#pragma once

#include <cstdint>

namespace qx {

// The codewords in front of the data (structured append, reader
// programming or a macro, an ECI designator), at most kMostLeadCodewords.
struct Lead {
    const uint8_t* codewords = nullptr;
    int count = 0;
};
constexpr int kMostLeadCodewords = 9;  // 233 and three, one, 241 and three

// symbolIndex 0..47 fixed, or an automatic selector: -1 square, -2
// rectangular, -3 rectangular with the extension, -4 all (size_sets.h).
// appendHeader: the three structured-append bytes, or null.
// Returns the chosen index with buffer[0..D-1] padded, or -1.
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

// The three above behind any lead instead of a structured-append header.
int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const Lead& lead, int* usedCount = nullptr);
int ChooseSmallestAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                            const uint8_t* bytes, const Lead& lead, int* usedCount = nullptr);
int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const Lead& lead);

// The sizes automatic sizing chooses among, in the order it tries them;
// the last holds the most.
struct CandidateList {
    const int8_t* index;
    int count;
};
CandidateList SizeCandidates(int selector);

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const uint8_t* appendHeader);
int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const Lead& lead);
void PadCodewords(int capacity, int count, uint8_t* buffer);
int SmallestSymbol(int required, int selector);

}  // namespace qx
