// SPDX-License-Identifier: MIT
// How a stream may end, or leave a mode, near the end of the symbol: what a
// reader does with the last few codewords decides which exit codewords are
// needed. room is the data codewords left before the rule writes anything.
// Both encoders (the look-ahead and the shortest) follow these.
#pragma once

namespace qx {

// A reader in EDIFACT returns to ASCII by itself when it finds at most two
// codewords left at a group boundary, and would then take a 124 there as
// data.
constexpr bool EdifactUnlatchFits(int room) { return room >= 3; }
constexpr bool EdifactLeavesByItself(int room) { return room <= 2; }

// A reader in C40, Text or X12 takes a lone last codeword at a pair boundary
// as ASCII, and at the end of the symbol stops: there a 254 is not needed.
constexpr bool SetModeLeavesByItself(int room) { return room <= 1; }

// The 254 that ends C40, Text or X12 when nothing follows in the stream is
// left out when the stream fills the symbol exactly.
constexpr bool SetUnlatchAtEndNeeded(int room) { return room >= 1; }

// Before a single ASCII codeword at the end, the 254 is written only when
// that codeword would not be the lone last one.
constexpr bool SetUnlatchBeforeLastCodeword(int room) { return !SetModeLeavesByItself(room); }

// A Base 256 field written last, whose one-codeword length stands at 1-based
// position lengthPosition, reaches the last codeword of the symbol: its
// length is then written as 0 (to the end of the symbol), one codeword even
// for 250 bytes or more.
constexpr bool Base256FieldRunsToEnd(int lengthPosition, int fieldLength, int capacity) {
    return lengthPosition + fieldLength >= capacity;
}

}  // namespace qx
