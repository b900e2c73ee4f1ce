// SPDX-License-Identifier: MIT
#include "encode/message_encoder.h"

#include <cstring>

#include "encode/codeword_encoder.h"
#include "encode/codewords.h"
#include "encode/edifact_exit.h"
#include "encode/shortcut_checks.h"
#include "encode/size_choice.h"
#include "encode/size_sets.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {

namespace {

int Capacity(int index) { return SymbolSizeTable[index].dataCodewords; }

// A structured-append header as a lead of four codewords.
struct HeaderLead {
    uint8_t codewords[kAppendHeaderCodewords];
    Lead lead;
    explicit HeaderLead(const uint8_t* appendHeader) {
        lead.codewords = codewords;
        lead.count = WriteAppendHeader(codewords, appendHeader);
    }
};

LookAheadEncoder BytesEncoder(const uint8_t* bytes, int length, const Lead& lead) {
    StreamInput input;
    input.bytes = bytes;
    input.length = length;
    input.lead = lead;
    return LookAheadEncoder(input);
}

}  // namespace

CandidateList SizeCandidates(int selector) {
    const SizeList& list = kSizeLists[SizeSetOf(selector)];
    return {list.index, list.count};
}

int SmallestSymbol(int required, int selector) { return SmallestSizeInSet(required, SizeSetOf(selector)); }

namespace {

// The pad at each position after the first, whatever the message before it.
constexpr uint8_t PadAt(int k) {
    const int v = (149 * (k + 1)) % 253;
    return uint8_t(v < 125 ? v + 130 : v - 124);
}

struct PadTable {
    uint8_t pad[kCodewordBufferSize];
};

constexpr PadTable MakePads() {
    PadTable t{};
    for (int k = 0; k < kCodewordBufferSize; ++k) t.pad[k] = PadAt(k);
    return t;
}

inline constexpr PadTable kPads = MakePads();

}  // namespace

void PadCodewords(int capacity, int count, uint8_t* buffer) {
    if (count < 0 || capacity <= 0 || count >= capacity) return;
    buffer[count] = kFirstPad;
    const int copied = capacity < kCodewordBufferSize ? capacity : kCodewordBufferSize;
    if (copied > count + 1)
        std::memcpy(buffer + count + 1, kPads.pad + count + 1, static_cast<size_t>(copied - count - 1));
    for (int k = copied; k < capacity; ++k) buffer[k] = PadAt(k);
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

StreamOutput LookAheadEncoder::Encode(int capacity, uint8_t* output) {
    EdifactExit exit{};
    const int count =
        input_.values != nullptr
            ? EncodeValuesNotingExit(output, input_.values, capacity, input_.length,
                                     input_.lead.codewords, input_.lead.count, &exit)
            : EncodeAfterPrefix(output, input_.bytes, capacity, input_.length,
                                input_.lead.codewords, input_.lead.count, &exit);
    return {count, count < 0 ? -1 : exit.unlatchIndex};
}

namespace {

// All but the short ASCII message, out of its way: its frame is larger.
__attribute__((noinline)) int ChooseSymbolAndEncodeInFull(int symbolIndex, bool base256Only,
                                                          int length, uint8_t* buffer,
                                                          const uint8_t* bytes, const Lead& lead,
                                                          int* usedCount) {
    if (!base256Only) {
        LookAheadEncoder encoder = BytesEncoder(bytes, length, lead);
        return ChooseSize(encoder, symbolIndex, false, buffer, usedCount);
    }
    int index;
    if (symbolIndex >= 0) {
        if (symbolIndex >= kAllSymbolCount) return -1;
        index = symbolIndex;
    } else {
        // Beyond the largest capacity nothing fits, and the sum could wrap.
        const int required = length == 0                  ? lead.count
                             : length > kMaxSquareCapacity ? -1
                                                           : length + 2 + lead.count;
        index = SmallestSymbol(required, symbolIndex);
        if (index < 0) return -1;
    }
    const int count = EncodeBase256Message(buffer, bytes, Capacity(index), length, lead);
    if (symbolIndex >= 0 && count <= 0) return -1;
    PadCodewords(Capacity(index), count, buffer);
    if (usedCount != nullptr) *usedCount = count;
    return index;
}

}  // namespace

int ChooseSymbolAndEncode(int symbolIndex, bool base256Only, int length, uint8_t* buffer,
                          const uint8_t* bytes, const Lead& lead, int* usedCount) {
    if (!base256Only && symbolIndex < 0 && lead.count == 0) {
        // A short message that the look-ahead is proved to keep in ASCII:
        // what ChooseSize would find, without encoding against the largest
        // size first (the stream is the same for every capacity).
        const int written = LookAheadAsciiCodewords(buffer, bytes, length);
        const int index = written >= 0 ? SmallestSizeInSet(written, SizeSetOf(symbolIndex)) : -1;
        if (index >= 0) {
            PadCodewords(Capacity(index), written, buffer);
            if (usedCount != nullptr) *usedCount = written;
            return index;
        }
    }
    return ChooseSymbolAndEncodeInFull(symbolIndex, base256Only, length, buffer, bytes, lead,
                                       usedCount);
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
    LookAheadEncoder encoder = BytesEncoder(bytes, length, lead);
    return ChooseSize(encoder, symbolIndex, true, buffer, usedCount);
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
                       : BytesEncoder(bytes, length, lead).Encode(kRoom, buffer).count;
}

int CodewordsNeeded(bool base256Only, int length, uint8_t* buffer, const uint8_t* bytes,
                    const uint8_t* appendHeader) {
    return CodewordsNeeded(base256Only, length, buffer, bytes, HeaderLead(appendHeader).lead);
}

}  // namespace qx
