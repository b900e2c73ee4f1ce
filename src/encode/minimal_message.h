// SPDX-License-Identifier: MIT
// The shortest encodation as a request uses it: the message's bytes turned
// into values, a size checked or chosen, the stream padded. The working
// memory lives in each thread's context, so a request allocates nothing.
#pragma once

#include <cstdint>

#include "encode/message_encoder.h"
#include "encode/minimal_encoder.h"

namespace qx {

// 131,152 bytes of table (69,636 of them the memo of steps) and 6,232 of
// values: 137,384 in all, per thread.
struct MinimalWork {
    MinimalTable table;
    uint16_t values[kMinimalMaxValues];
};

// Bytes as values (0..255), into work.values. False when there are more than
// any symbol holds, which then counts as not fitting.
bool BytesToValues(MinimalWork& work, const uint8_t* bytes, int length);

// As ChooseSymbolAndEncode, for the values already in work.values: a fixed
// index (0 or more) is checked, an automatic selector's set is tried in its
// order and the first size whose capacity holds the shortest stream written
// for that capacity is taken. A message that MinimalAsciiCodewords proves
// ASCII throughout is sized from its count, without planning. Returns the index with buffer[0..D-1] padded
// and *usedCount the codewords before padding, or -1.
int ChooseMinimalAndEncode(MinimalWork& work, int symbolIndex, int length, const Lead& lead,
                           uint8_t* buffer, int* usedCount);

// The codewords the values take when room is no limit (for a message that
// does not fit), or -1 when not even the codeword buffer holds them.
int MinimalCodewordsNeeded(MinimalWork& work, int length, const Lead& lead);

// Automatic sizing over a list of capacities, as ChooseMinimalAndEncode
// chooses (size_choice.h with the MinimalEncoder of stream_encoder.h). The
// end of the symbol saves at most one codeword (an exit that the reader
// takes by itself, or a Base 256 length), so the stream planned without an
// end in sight bounds every size's: sizes below that count - 1 cannot hold
// the message, sizes from that count + 3 take the same stream. Only the one
// or two sizes in between are planned again, from kMinimalTail values
// before the end. A message that MinimalAsciiCodewords proves ASCII
// throughout within the first or last capacity is not planned at all.
// capacities: in the order to try them (a size set's order). Returns the position of the first that holds the message, with
// its stream in output and its length in *count, or -1.
int ChooseMinimalSize(uint8_t* output, MinimalTable& table, const uint16_t* values, int length,
                      const uint8_t* prefix, int prefixLength, const int* capacities,
                      int capacityCount, int* count);

}  // namespace qx
