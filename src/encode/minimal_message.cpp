// SPDX-License-Identifier: MIT
#include "encode/minimal_message.h"

#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {

namespace {

int Capacity(int index) { return SymbolSizeTable[index].dataCodewords; }

// Automatic choice tries at most every size once.
constexpr int kMostCandidates = kAllSymbolCount;

}  // namespace

bool BytesToValues(MinimalWork& work, const uint8_t* bytes, int length) {
    if (length < 0 || length > kMinimalMaxValues) return false;
    for (int i = 0; i < length; ++i) work.values[i] = bytes[i];
    return true;
}

int ChooseMinimalAndEncode(MinimalWork& work, int symbolIndex, int length, const Lead& lead,
                           uint8_t* buffer, int* usedCount) {
    if (length < 0 || length > kMinimalMaxValues) return -1;
    int index;
    int count;
    if (symbolIndex >= 0) {
        if (symbolIndex >= kAllSymbolCount) return -1;
        index = symbolIndex;
        const int capacity = Capacity(index);
        if (PlanMinimal(work.table, work.values, length, capacity, lead.count) < 0) return -1;
        count = WritePlanned(buffer, work.table, work.values, length, capacity, lead.codewords,
                             lead.count);
        // As with the look-ahead: a fixed size with nothing in it is refused.
        if (count <= 0) return -1;
    } else {
        const CandidateList list = SizeCandidates(symbolIndex);
        if (list.count <= 0 || list.count > kMostCandidates) return -1;
        int capacities[kMostCandidates];
        for (int k = 0; k < list.count; ++k) capacities[k] = Capacity(list.index[k]);
        const int k = ChooseMinimalSize(buffer, work.table, work.values, length, lead.codewords,
                                        lead.count, capacities, list.count, &count);
        if (k < 0) return -1;
        index = list.index[k];
    }
    PadCodewords(Capacity(index), count, buffer);
    if (usedCount != nullptr) *usedCount = count;
    return index;
}

int MinimalCodewordsNeeded(MinimalWork& work, int length, const Lead& lead) {
    // The writers may run eight codewords past the capacity they are given.
    constexpr int kRoom = kCodewordBufferSize - 8;
    return PlanMinimal(work.table, work.values, length, kRoom, lead.count);
}

}  // namespace qx
