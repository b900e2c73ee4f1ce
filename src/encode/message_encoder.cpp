// SPDX-License-Identifier: MIT
#include "encode/message_encoder.h"

#include "encode/codeword_encoder.h"
#include "encode/codewords.h"
#include "encode/edifact_exit.h"
#include "encode/size_sets.h"
#include "encode/symbol_size_table.h"

namespace qx {

namespace {

int Capacity(int index) { return SymbolSizeTable[index].dataCodewords; }

// The set an automatic selector chooses from; anything else is square, as
// the original records have it.
int SetOf(int selector) {
    const int set = SizeSetOfSelector(selector);
    return set == 0 ? kSizesSquare : set;
}

// A structured-append header as a lead of four codewords.
struct HeaderLead {
    uint8_t codewords[kAppendHeaderCodewords];
    Lead lead;
    explicit HeaderLead(const uint8_t* appendHeader) {
        lead.codewords = codewords;
        lead.count = WriteAppendHeader(codewords, appendHeader);
    }
};

int EncodeMixed(uint8_t* buffer, const uint8_t* bytes, int capacity, int length, const Lead& lead,
                EdifactExit* exit = nullptr) {
    return EncodeAfterPrefix(buffer, bytes, capacity, length, lead.codewords, lead.count, exit);
}

// True when the stream's last EDIFACT unlatch would be read as data in a
// symbol of this capacity.
bool EdifactExitTooLate(const EdifactExit& exit, int capacity) {
    return exit.unlatchIndex >= 0 && !EdifactUnlatchFits(capacity - exit.unlatchIndex);
}

// Automatic mixed-mode sizing: returns the index with *count codewords in
// buffer, or -1.
int ChooseMixedSize(int selector, int length, uint8_t* buffer, const uint8_t* bytes,
                    const Lead& lead, int* count) {
    const int set = SetOf(selector);
    const int provisional = kSizeLists[set].maxCapacity;
    EdifactExit exit{};
    *count = EncodeMixed(buffer, bytes, provisional, length, lead, &exit);
    const int index = SmallestSymbol(*count, selector);
    if (index < 0 || !EdifactExitTooLate(exit, Capacity(index))) return index;

    // Encoded against the real capacity the stream leaves the unlatch out
    // where the reader needs none, and it never grows by doing so.
    *count = EncodeMixed(buffer, bytes, Capacity(index), length, lead, &exit);
    if (*count >= 0 && !EdifactExitTooLate(exit, Capacity(index))) return index;

    // Not expected to happen; the described stream is safe in a size of
    // two codewords more, which leaves the unlatch three from the end.
    const int larger = SmallestSizeInSet(Capacity(index) + 2, set);
    if (larger < 0) return -1;
    *count = EncodeMixed(buffer, bytes, provisional, length, lead);
    return larger;
}

// How many codewords fewer a stream can take when its end is written for a
// smaller capacity than the largest: each end rule that depends on the
// room left (an unlatch left out, a Base 256 field running to the end)
// saves at most one, and they apply only within the last few codewords.
constexpr int kEndRuleSaving = 8;

// Whether the stream fits the capacity with its end written for it.
int EncodeForCapacity(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                      const Lead& lead) {
    EdifactExit exit{};
    const int count = EncodeMixed(buffer, bytes, capacity, length, lead, &exit);
    if (count < 0 || EdifactExitTooLate(exit, capacity)) return -1;
    return count;
}

}  // namespace

CandidateList SizeCandidates(int selector) {
    const SizeList& list = kSizeLists[SetOf(selector)];
    return {list.index, list.count};
}

int SmallestSymbol(int required, int selector) { return SmallestSizeInSet(required, SetOf(selector)); }

void PadCodewords(int capacity, int count, uint8_t* buffer) {
    if (count < 0 || capacity <= 0 || count >= capacity) return;
    buffer[count] = kFirstPad;
    for (int k = count + 1; k < capacity; ++k) {
        const int v = (149 * (k + 1)) % 253;
        buffer[k] = uint8_t(v < 125 ? v + 130 : v - 124);
    }
}

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const Lead& lead) {
    const int leadSize = lead.count;
    int n = 0;
    auto writeLead = [&] {
        for (int i = 0; i < leadSize; ++i) buffer[n++] = lead.codewords[i];
    };
    if (length == 0) {
        // Any field here would read as running over the pads: write none.
        if (capacity < leadSize) return -1;
        writeLead();
        return n;
    }
    // Compared before adding, so that no length can wrap the sum past the check.
    if (length > capacity - 2 - leadSize) return -1;
    const bool toEnd = capacity == length + 2 + leadSize;

    writeLead();
    buffer[n++] = kLatchBase256;
    return n + WriteBase256Field(buffer, n, bytes, length, toEnd);
}

int EncodeBase256Message(uint8_t* buffer, const uint8_t* bytes, int capacity, int length,
                         const uint8_t* appendHeader) {
    return EncodeBase256Message(buffer, bytes, capacity, length, HeaderLead(appendHeader).lead);
}

int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const Lead& lead, int* usedCount) {
    int index;
    int count;
    if (symbolIndex >= 0) {
        if (symbolIndex >= kAllSymbolCount) return -1;
        index = symbolIndex;
        count = base256Only ? EncodeBase256Message(buffer, bytes, Capacity(index), length, lead)
                            : EncodeMixed(buffer, bytes, Capacity(index), length, lead);
        if (count <= 0) return -1;
    } else if (base256Only) {
        // Beyond the largest capacity nothing fits, and the sum could wrap.
        const int required = length == 0                  ? lead.count
                             : length > kMaxSquareCapacity ? -1
                                                           : length + 2 + lead.count;
        index = SmallestSymbol(required, symbolIndex);
        if (index < 0) return -1;
        count = EncodeBase256Message(buffer, bytes, Capacity(index), length, lead);
    } else {
        index = ChooseMixedSize(symbolIndex, length, buffer, bytes, lead, &count);
        if (index < 0) return -1;
    }
    PadCodewords(Capacity(index), count, buffer);
    if (usedCount != nullptr) *usedCount = count;
    return index;
}

int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const uint8_t* appendHeader, int* usedCount) {
    return ChooseSymbolAndEncode(symbolIndex, base256Only, length, buffer, bytes,
                                 HeaderLead(appendHeader).lead, usedCount);
}

int ChooseSmallestAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                            const uint8_t* bytes, const Lead& lead, int* usedCount) {
    // A fixed size, and Base 256 whose length is known beforehand, are
    // already chosen as small as they can be.
    if (symbolIndex >= 0 || base256Only)
        return ChooseSymbolAndEncode(symbolIndex, base256Only, length, buffer, bytes, lead,
                                     usedCount);
    // Encoded once against the largest capacity, the stream's length less
    // what the end rules can save bounds it for every capacity: only the
    // candidates from there on are encoded for their own capacity, usually
    // one or two.
    const CandidateList list = SizeCandidates(symbolIndex);
    const int largest = list.index[list.count - 1];
    const int most = EncodeMixed(buffer, bytes, Capacity(largest), length, lead);
    if (most < 0) return -1;
    for (int k = 0; k < list.count; ++k) {
        const int index = list.index[k];
        if (Capacity(index) < most - kEndRuleSaving) continue;
        const int count = EncodeForCapacity(buffer, bytes, Capacity(index), length, lead);
        if (count < 0) continue;
        PadCodewords(Capacity(index), count, buffer);
        if (usedCount != nullptr) *usedCount = count;
        return index;
    }
    return ChooseSymbolAndEncode(symbolIndex, base256Only, length, buffer, bytes, lead, usedCount);
}

int ChooseSmallestAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                            const uint8_t* bytes, const uint8_t* appendHeader, int* usedCount) {
    return ChooseSmallestAndEncode(symbolIndex, base256Only, length, buffer, bytes,
                                   HeaderLead(appendHeader).lead, usedCount);
}

int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const Lead& lead) {
    // The encoders may run eight codewords past the capacity they are given.
    constexpr int kRoom = kCodewordBufferSize - 8;
    return base256Only ? EncodeBase256Message(buffer, bytes, kRoom, length, lead)
                       : EncodeMixed(buffer, bytes, kRoom, length, lead);
}

int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const uint8_t* appendHeader) {
    return CodewordsNeeded(base256Only, length, buffer, bytes, HeaderLead(appendHeader).lead);
}

}  // namespace qx
