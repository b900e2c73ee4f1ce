// SPDX-License-Identifier: MIT
#include "encode/value_message.h"

#include "encode/message_encoder.h"
#include "encode/size_choice.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

LookAheadEncoder ValuesEncoder(const ValueMessage& m) {
    StreamInput input;
    input.values = m.values;
    input.length = m.length;
    input.lead.codewords = m.lead;
    input.lead.count = m.leadLength;
    return LookAheadEncoder(input);
}

}  // namespace

int ChooseSizeForValues(int symbolIndex, bool smallest, const ValueMessage& m, uint8_t* buffer,
                        int* usedCount) {
    LookAheadEncoder encoder = ValuesEncoder(m);
    return ChooseSize(encoder, symbolIndex, smallest, buffer, usedCount);
}

int ValueCodewordsNeeded(const ValueMessage& m, uint8_t* buffer) {
    // The encoder may run eight codewords past the capacity it is given.
    return ValuesEncoder(m).Encode(kCodewordBufferSize - 8, buffer).count;
}

}  // namespace qx
