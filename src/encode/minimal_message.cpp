// SPDX-License-Identifier: MIT
#include "encode/minimal_message.h"

#include <cstring>

#include "encode/message_encoder.h"
#include "encode/size_choice.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {

bool BytesToValues(MinimalWork& work, const uint8_t* bytes, int length) {
    if (length < 0 || length > kMinimalMaxValues) return false;
    for (int i = 0; i < length; ++i) work.values[i] = bytes[i];
    return true;
}

StreamOutput MinimalEncoder::Encode(int capacity, uint8_t* output) {
    const StreamOutput none{-1, -1};
    const StreamInput& in = input_;
    if (planned_ != capacity) {
        const bool saved = free_ >= 0 && capacity <= freeCapacity_;
        if (saved && table_.sameForEveryCapacity) {
            // ASCII throughout: the plan holds wherever its count fits.
            if (capacity < free_) return none;
        } else if (saved && planned_ == freeCapacity_ && capacity >= free_ + 3) {
            // Three codewords or more from the end, the end changes nothing.
        } else if (saved) {
            const int count = ReplanMinimal(table_, in.values, in.length, capacity, in.lead.count);
            if (count < 0) {
                // A plan that did not fit may have used the table: the plan
                // for the largest capacity is made again when asked for.
                planned_ = -1;
                return none;
            }
            planned_ = capacity;
            planCount_ = count;
        } else {
            const int count = PlanMinimal(table_, in.values, in.length, capacity, in.lead.count);
            if (count < 0) return none;
            planned_ = freeCapacity_ = capacity;
            free_ = planCount_ = count;
        }
    }
    if (output == nullptr) return {planned_ == capacity ? planCount_ : free_, -1};
    const int count = WritePlanned(output, table_, in.values, in.length, capacity,
                                   in.lead.codewords, in.lead.count);
    return {count, -1};
}

namespace {

// ASCII throughout proved and written in one pass (MinimalAsciiCodewords),
// after the prefix: the count, the same at every capacity up to largest, or
// -1 to plan in full.
int AsciiThroughout(uint8_t* output, const uint16_t* values, int length, const uint8_t* prefix,
                    int prefixLength, int largest) {
    const int written =
        MinimalAsciiCodewords(output + prefixLength, values, length, largest - prefixLength);
    if (written < 0) return -1;
    if (prefixLength > 0) std::memcpy(output, prefix, size_t(prefixLength));
    return prefixLength + written;
}

}  // namespace

int ChooseMinimalSize(uint8_t* output, MinimalTable& table, const uint16_t* values, int length,
                      const uint8_t* prefix, int prefixLength, const int* capacities,
                      int capacityCount, int* count) {
    if (capacityCount > 0) {
        // The room the output is sure to have: a size set's order ends with
        // its largest (in another order the pass may run out of room, and
        // the message is planned in full).
        const int first = capacities[0], last = capacities[capacityCount - 1];
        const int largest = first > last ? first : last;
        const int total = AsciiThroughout(output, values, length, prefix, prefixLength, largest);
        if (total >= 0) {
            // The first that holds it, as ChooseSmallestCapacity finds it.
            for (int k = 0; k < capacityCount; ++k)
                if (capacities[k] >= total) {
                    *count = total;
                    return k;
                }
        }
    }
    StreamInput input;
    input.values = values;
    input.length = length;
    input.lead.codewords = prefix;
    input.lead.count = prefixLength;
    MinimalEncoder encoder(table, input);
    return ChooseSmallestCapacity(encoder, capacities, capacityCount, output, count);
}

int ChooseMinimalAndEncode(MinimalWork& work, int symbolIndex, int length, const Lead& lead,
                           uint8_t* buffer, int* usedCount) {
    if (length < 0 || length > kMinimalMaxValues) return -1;
    if (symbolIndex < kAllSymbolCount) {
        // ASCII throughout proved (part numbers, digits): the same stream at
        // every size, so the fixed size if it holds it, or the first size of
        // the set that does, as ChooseSize finds them.
        const SizeList* list = symbolIndex < 0 ? &kSizeLists[SizeSetOf(symbolIndex)] : nullptr;
        const int largest =
            list != nullptr ? list->maxCapacity : SymbolSizeTable[symbolIndex].dataCodewords;
        const int total = AsciiThroughout(buffer, work.values, length, lead.codewords, lead.count, largest);
        int index = -1;
        if (list == nullptr) {
            if (total > 0) index = symbolIndex;  // a fixed size with nothing in it is refused
        } else if (total >= 0) {
            for (int k = 0; k < list->count && index < 0; ++k)
                if (SymbolSizeTable[list->index[k]].dataCodewords >= total) index = list->index[k];
        }
        if (index >= 0) {
            PadCodewords(SymbolSizeTable[index].dataCodewords, total, buffer);
            if (usedCount != nullptr) *usedCount = total;
            return index;
        }
    }
    StreamInput input;
    input.values = work.values;
    input.length = length;
    input.lead = lead;
    MinimalEncoder encoder(work.table, input);
    // Either sizing gives the first size that holds the stream written for it.
    return ChooseSize(encoder, symbolIndex, true, buffer, usedCount);
}

int MinimalCodewordsNeeded(MinimalWork& work, int length, const Lead& lead) {
    // The writers may run eight codewords past the capacity they are given.
    constexpr int kRoom = kCodewordBufferSize - 8;
    return PlanMinimal(work.table, work.values, length, kRoom, lead.count);
}

}  // namespace qx
