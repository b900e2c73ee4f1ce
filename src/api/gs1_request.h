// SPDX-License-Identifier: MIT
// A request whose data is a GS1 element string: parsed and checked into a
// value stream, then encoded with FNC1 in first position.
#pragma once

#include <cstdint>

#include "api/thread_context.h"

namespace qx {

// The most input bytes a GS1 request may have: every codeword of the
// largest symbol holds at most two digits, and the brackets and escapes
// of a bracketed string are never more than the rest.
constexpr int kGs1MostInput = 4 * 1558;

// In ASCII, where every stream starts, the original encoder writes two
// digits as their pair codeword without looking ahead. So the pairs a
// stream starts with may go into the lead: the encoder then starts behind
// them, on a shorter message (one its one-pass proofs take), with the same
// codewords. Moves at most kGs1MostLeadPairs pairs from values[0..count) to
// lead[*leadLength..] and returns the values they took.
constexpr int kGs1MostLeadPairs = 32;
int MoveLeadingDigitPairs(const uint16_t* values, int count, uint8_t* lead, int* leadLength);

// As EncodeMessage for content GS1 or GS1_RAW: RC_BAD_GS1 with the
// validator's detail for a string that fails, RC_DATA_TOO_LONG when it
// does not fit, RC_BAD_OPTIONS with WF_BASE256.
int EncodeGs1Message(ThreadContext& context);

}  // namespace qx
