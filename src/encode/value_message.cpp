// SPDX-License-Identifier: MIT
#include "encode/value_message.h"

#include "encode/codeword_encoder.h"
#include "encode/edifact_exit.h"
#include "encode/end_of_data.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

int Capacity(int index) { return SymbolSizeTable[index].dataCodewords; }

int Encode(const ValueMessage& m, uint8_t* buffer, int capacity, EdifactExit* exit) {
    return EncodeValuesNotingExit(buffer, m.values, capacity, m.length, m.lead, m.leadLength,
                                  exit);
}

// The stream fits capacity with its end written for it, and a reader does
// not take its last EDIFACT unlatch as data there.
int EncodeFor(const ValueMessage& m, uint8_t* buffer, int capacity) {
    EdifactExit exit{};
    const int count = Encode(m, buffer, capacity, &exit);
    if (count < 0) return -1;
    if (exit.unlatchIndex >= 0 && !EdifactUnlatchFits(capacity - exit.unlatchIndex)) return -1;
    return count;
}

// How many codewords fewer a stream can take when its end is written for a
// smaller capacity (message_encoder.cpp says why).
constexpr int kEndRuleSaving = 8;

}  // namespace

int ChooseSizeForValues(int symbolIndex, bool smallest, const ValueMessage& m, uint8_t* buffer,
                        int* usedCount) {
    int index = -1;
    int count = -1;
    if (symbolIndex >= 0) {
        if (symbolIndex >= kAllSymbolCount) return -1;
        index = symbolIndex;
        count = Encode(m, buffer, Capacity(index), nullptr);
        if (count <= 0) return -1;
    } else {
        const CandidateList list = SizeCandidates(symbolIndex);
        const int largest = Capacity(list.index[list.count - 1]);
        EdifactExit exit{};
        const int most = Encode(m, buffer, largest, &exit);
        if (most < 0) return -1;
        for (int k = 0; k < list.count && index < 0; ++k) {
            const int candidate = list.index[k];
            const int capacity = Capacity(candidate);
            if (smallest) {
                // Only sizes near the count can gain by their end rules.
                if (capacity < most - kEndRuleSaving) continue;
                count = EncodeFor(m, buffer, capacity);
                if (count >= 0) index = candidate;
                continue;
            }
            // As for bytes: the stream written for the largest capacity, in
            // the first size that holds it; written again for that size
            // only when its last EDIFACT unlatch would fall among the last
            // two codewords, and one size up if even that fails.
            if (capacity < most) continue;
            index = candidate;
            count = most;
            if (exit.unlatchIndex < 0 || EdifactUnlatchFits(capacity - exit.unlatchIndex)) break;
            count = EncodeFor(m, buffer, capacity);
            if (count >= 0) break;
            if (k + 1 == list.count) return -1;
            index = list.index[k + 1];
            count = Encode(m, buffer, largest, nullptr);
        }
        if (index < 0) return -1;
    }
    PadCodewords(Capacity(index), count, buffer);
    if (usedCount != nullptr) *usedCount = count;
    return index;
}

int ValueCodewordsNeeded(const ValueMessage& m, uint8_t* buffer) {
    // The encoder may run eight codewords past the capacity it is given.
    return Encode(m, buffer, kCodewordBufferSize - 8, nullptr);
}

}  // namespace qx
