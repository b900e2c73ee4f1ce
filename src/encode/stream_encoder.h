// SPDX-License-Identifier: MIT
// The two encoders behind one signature: a message and a capacity in, the
// codewords and what size choice needs out. Each is an object made for one
// message, so that an encoder may keep what it learnt for one capacity (the
// shortest one keeps its plan) when size choice asks for the next.
#pragma once

#include <cstdint>

#include "encode/message_encoder.h"

namespace qx {

struct MinimalTable;

// The message: bytes, or values (0..255 bytes and kValueFnc1), written
// behind the lead codewords.
struct StreamInput {
    const uint8_t* bytes = nullptr;
    const uint16_t* values = nullptr;
    int length = 0;
    Lead lead;
};

struct StreamOutput {
    int count;           // codewords written, lead included, or -1 when they do not fit
    int edifactUnlatch;  // index of the stream's last EDIFACT unlatch 124, or -1
};

// The original look-ahead (codeword_encoder.h). Its end is decided for the
// capacity it is given, and written out as a reader needs it there, except
// that its last EDIFACT unlatch may fall among the last two codewords of a
// smaller symbol: size choice checks that (edifactUnlatch).
class LookAheadEncoder {
public:
    explicit LookAheadEncoder(const StreamInput& input) : input_(input) {}
    // output must tolerate eight codewords past capacity.
    StreamOutput Encode(int capacity, uint8_t* output);
    // How many codewords fewer the stream can take in a smaller capacity:
    // each end rule that depends on the room left saves at most one, and
    // they apply only within the last few codewords.
    static constexpr int kEndSaving = 8;
    // Encode needs somewhere to write even to count.
    static constexpr bool kCountsWithoutWriting = false;

private:
    StreamInput input_;
};

// The shortest encodation (minimal_encoder.h); input.values only. The
// stream for the largest capacity bounds every capacity's: the end saves
// at most one codeword. It keeps its last plan, and a capacity near the end
// is planned again from kMinimalTail values before the end.
class MinimalEncoder {
public:
    MinimalEncoder(MinimalTable& table, const StreamInput& input) : table_(table), input_(input) {}
    // A null output only plans: the count is the same.
    StreamOutput Encode(int capacity, uint8_t* output);
    static constexpr int kEndSaving = 1;
    static constexpr bool kCountsWithoutWriting = true;

private:
    MinimalTable& table_;
    StreamInput input_;
    int planned_ = -1;     // the capacity the table's plan was made for
    int planCount_ = -1;   // and its count
    int free_ = -1;        // that plan's count when made for the largest so far
    int freeCapacity_ = -1;
};

}  // namespace qx
