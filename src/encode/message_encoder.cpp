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
                          const uint8_t* bytes, const uint8_t* appendHeader) {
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
    return index;
}

}  // namespace qx
