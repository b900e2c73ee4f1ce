// SPDX-License-Identifier: MIT
// Size choice, for either encoder (stream_encoder.h): a fixed size checked,
// or an automatic one chosen from a size set.
#pragma once

#include <cstdint>

#include "encode/end_of_data.h"
#include "encode/message_encoder.h"
#include "encode/size_sets.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {

// True when the stream's last EDIFACT unlatch would be read as data in a
// symbol of this capacity.
constexpr bool EdifactExitTooLate(const StreamOutput& s, int capacity) {
    return s.edifactUnlatch >= 0 && !EdifactUnlatchFits(capacity - s.edifactUnlatch);
}

// The set an automatic selector chooses from; anything else is square, as
// the original records have it.
inline int SizeSetOf(int selector) {
    const int set = SizeSetOfSelector(selector);
    return set == 0 ? kSizesSquare : set;
}

// The first of count capacities, in order, that holds the stream written
// for it, encoded for the largest first and then only where its end can
// make it fit (usually one or two capacities). Returns its position with
// the stream in buffer and its length in *used, or -1.
template <class Encoder>
int ChooseSmallestCapacity(Encoder& encoder, const int* capacities, int count, uint8_t* buffer,
                           int* used) {
    if (count <= 0) return -1;
    int largest = capacities[0];
    for (int k = 1; k < count; ++k)
        if (capacities[k] > largest) largest = capacities[k];
    // Only its length is needed here.
    const StreamOutput most = encoder.Encode(largest, Encoder::kCountsWithoutWriting ? nullptr : buffer);
    if (most.count < 0) return -1;
    for (int k = 0; k < count; ++k) {
        if (capacities[k] < most.count - Encoder::kEndSaving) continue;
        const StreamOutput s = encoder.Encode(capacities[k], buffer);
        if (s.count < 0 || EdifactExitTooLate(s, capacities[k])) continue;
        *used = s.count;
        return k;
    }
    return -1;
}

// symbolIndex 0..47 fixed, or an automatic selector (size_sets.h).
// smallest: the first size of the set that holds the stream written for it;
// else, as the original records choose, the first that holds the stream
// written for the largest, written again for it only where the stream's
// last EDIFACT unlatch would be read as data there. Returns the index with
// buffer[0..D-1] padded and *used the codewords before padding, or -1.
template <class Encoder>
int ChooseSize(Encoder& encoder, int symbolIndex, bool smallest, uint8_t* buffer, int* used) {
    int index = -1;
    int count = -1;
    auto capacity = [](int i) { return SymbolSizeTable[i].dataCodewords; };
    if (symbolIndex >= 0) {
        if (symbolIndex >= kAllSymbolCount) return -1;
        index = symbolIndex;
        count = encoder.Encode(capacity(index), buffer).count;
        // A fixed size with nothing in it is refused.
        if (count <= 0) return -1;
    } else if (smallest) {
        const SizeList& list = kSizeLists[SizeSetOf(symbolIndex)];
        int capacities[kAllSymbolCount];
        for (int k = 0; k < list.count; ++k) capacities[k] = capacity(list.index[k]);
        const int k = ChooseSmallestCapacity(encoder, capacities, list.count, buffer, &count);
        if (k < 0) return -1;
        index = list.index[k];
    } else {
        const int set = SizeSetOf(symbolIndex);
        const int provisional = kSizeLists[set].maxCapacity;
        StreamOutput s = encoder.Encode(provisional, buffer);
        index = SmallestSizeInSet(s.count, set);
        if (index < 0) return -1;
        count = s.count;
        if (EdifactExitTooLate(s, capacity(index))) {
            // Encoded against the real capacity the stream leaves the
            // unlatch out where the reader needs none, and it never grows
            // by doing so.
            s = encoder.Encode(capacity(index), buffer);
            count = s.count;
            if (s.count < 0 || EdifactExitTooLate(s, capacity(index))) {
                // Not expected to happen; the described stream is safe in a
                // size of two codewords more, which leaves the unlatch three
                // from the end.
                index = SmallestSizeInSet(capacity(index) + 2, set);
                if (index < 0) return -1;
                count = encoder.Encode(provisional, buffer).count;
            }
        }
    }
    PadCodewords(capacity(index), count, buffer);
    if (used != nullptr) *used = count;
    return index;
}

}  // namespace qx
