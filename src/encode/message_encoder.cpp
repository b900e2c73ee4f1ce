// SPDX-License-Identifier: MIT
#include "encode/message_encoder.h"

#include "encode/codeword_encoder.h"
#include "encode/codewords.h"
#include "encode/edifact_exit.h"
#include "encode/symbol_size_table.h"

namespace qx {

namespace {

int Capacity(int index) { return SymbolSizeTable[index].dataCodewords; }

bool IsLastOfGroup(int index) { return index == kSquareCount - 1 || index == kSymbolCount - 1; }

// True when the stream's last EDIFACT unlatch would be read as data in a
// symbol of this capacity.
bool EdifactExitTooLate(const EdifactExit& exit, int capacity) {
    return exit.unlatchIndex >= 0 && !EdifactUnlatchFits(capacity - exit.unlatchIndex);
}

// Automatic mixed-mode sizing: returns the index with *count codewords in
// buffer, or -1.
int ChooseMixedSize(int selector, int length, uint8_t* buffer, const uint8_t* bytes,
                    const uint8_t* appendHeader, int* count) {
    const int provisional =
        selector == kAutoRectangular ? kMaxRectangularCapacity : kMaxSquareCapacity;
    EdifactExit exit{};
    *count = EncodeCodewordsNotingExit(buffer, bytes, provisional, length, appendHeader, &exit);
    const int index = SmallestSymbol(*count, selector);
    if (index < 0 || !EdifactExitTooLate(exit, Capacity(index))) return index;

    // Encoded against the real capacity the stream leaves the unlatch out
    // where the reader needs none, and it never grows by doing so.
    *count = EncodeCodewordsNotingExit(buffer, bytes, Capacity(index), length, appendHeader, &exit);
    if (*count >= 0 && !EdifactExitTooLate(exit, Capacity(index))) return index;

    // Not expected to happen; the described stream is safe one size up,
    // since every next capacity of a group is at least two larger.
    if (IsLastOfGroup(index)) return -1;
    *count = EncodeCodewords(buffer, bytes, provisional, length, appendHeader);
    return index + 1;
}

}  // namespace

namespace {

// Automatic sizing walks an ordered list of candidate indexes per group, so
// that a group can gain sizes without changing the walk.
constexpr int kSquareCandidates[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
constexpr int kRectangularCandidates[] = {24, 25, 26, 27, 28, 29};

// How many codewords fewer a stream can take when its end is written for a
// smaller capacity than the largest: each end rule that depends on the
// room left (an unlatch left out, a Base 256 field running to the end)
// saves at most one, and they apply only within the last few codewords.
constexpr int kEndRuleSaving = 8;

}  // namespace

CandidateList SizeCandidates(int selector) {
    if (selector == kAutoRectangular)
        return {kRectangularCandidates, static_cast<int>(sizeof kRectangularCandidates / sizeof(int))};
    return {kSquareCandidates, static_cast<int>(sizeof kSquareCandidates / sizeof(int))};
}

namespace {

// Whether the stream fits the capacity with its end written for it.
int EncodeForCapacity(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                      const uint8_t* appendHeader) {
    EdifactExit exit{};
    const int count = EncodeCodewordsNotingExit(buffer, bytes, capacity, length, appendHeader, &exit);
    if (count < 0 || EdifactExitTooLate(exit, capacity)) return -1;
    return count;
}

}  // namespace

int SmallestSymbol(int required, int selector) {
    if (required < 0) return -1;
    const int first = selector == kAutoRectangular ? kSquareCount : 0;
    const int end = selector == kAutoRectangular ? kSymbolCount : kSquareCount;
    for (int i = first; i < end; ++i)
        if (Capacity(i) >= required) return i;
    return -1;
}

void PadCodewords(int capacity, int count, uint8_t* buffer) {
    if (count < 0 || capacity <= 0 || count >= capacity) return;
    buffer[count] = kFirstPad;
    for (int k = count + 1; k < capacity; ++k) {
        const int v = (149 * (k + 1)) % 253;
        buffer[k] = uint8_t(v < 125 ? v + 130 : v - 124);
    }
}

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const uint8_t* appendHeader) {
    const int headerSize = appendHeader ? kAppendHeaderCodewords : 0;
    if (length == 0) {
        // Any field here would read as running over the pads: write none.
        if (capacity < headerSize) return -1;
        return WriteAppendHeader(buffer, appendHeader);
    }
    // Compared before adding, so that no length can wrap the sum past the check.
    if (length > capacity - 2 - headerSize) return -1;
    const bool toEnd = capacity == length + 2 + headerSize;

    int n = WriteAppendHeader(buffer, appendHeader);
    buffer[n++] = kLatchBase256;
    return n + WriteBase256Field(buffer, n, bytes, length, toEnd);
}

int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const uint8_t* appendHeader, int* usedCount) {
    int index;
    int count;
    if (symbolIndex >= 0) {
        if (symbolIndex >= kSymbolCount) return -1;
        index = symbolIndex;
        count = base256Only
                    ? EncodeBase256Message(buffer, bytes, Capacity(index), length, appendHeader)
                    : EncodeCodewords(buffer, bytes, Capacity(index), length, appendHeader);
        if (count <= 0) return -1;
    } else if (base256Only) {
        const int headerSize = appendHeader ? kAppendHeaderCodewords : 0;
        // Beyond the largest capacity nothing fits, and the sum could wrap.
        const int required = length == 0                  ? headerSize
                             : length > kMaxSquareCapacity ? -1
                                                           : length + 2 + headerSize;
        index = SmallestSymbol(required, symbolIndex);
        if (index < 0) return -1;
        count = EncodeBase256Message(buffer, bytes, Capacity(index), length, appendHeader);
    } else {
        index = ChooseMixedSize(symbolIndex, length, buffer, bytes, appendHeader, &count);
        if (index < 0) return -1;
    }
    PadCodewords(Capacity(index), count, buffer);
    if (usedCount != nullptr) *usedCount = count;
    return index;
}

int ChooseSmallestAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                            const uint8_t* bytes, const uint8_t* appendHeader, int* usedCount) {
    // A fixed size, and Base 256 whose length is known beforehand, are
    // already chosen as small as they can be.
    if (symbolIndex >= 0 || base256Only)
        return ChooseSymbolAndEncode(symbolIndex, base256Only, length, buffer, bytes, appendHeader,
                                     usedCount);
    // Encoded once against the largest capacity, the stream's length less
    // what the end rules can save bounds it for every capacity: only the
    // candidates from there on are encoded for their own capacity, usually
    // one or two.
    const CandidateList list = SizeCandidates(symbolIndex);
    const int largest = list.index[list.count - 1];
    const int most = EncodeCodewords(buffer, bytes, Capacity(largest), length, appendHeader);
    if (most < 0) return -1;
    for (int k = 0; k < list.count; ++k) {
        const int index = list.index[k];
        if (Capacity(index) < most - kEndRuleSaving) continue;
        const int count = EncodeForCapacity(buffer, bytes, Capacity(index), length, appendHeader);
        if (count < 0) continue;
        PadCodewords(Capacity(index), count, buffer);
        if (usedCount != nullptr) *usedCount = count;
        return index;
    }
    return ChooseSymbolAndEncode(symbolIndex, base256Only, length, buffer, bytes, appendHeader,
                                 usedCount);
}

int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const uint8_t* appendHeader) {
    // The encoders may run eight codewords past the capacity they are given.
    constexpr int kRoom = kCodewordBufferSize - 8;
    return base256Only ? EncodeBase256Message(buffer, bytes, kRoom, length, appendHeader)
                       : EncodeCodewords(buffer, bytes, kRoom, length, appendHeader);
}

}  // namespace qx
