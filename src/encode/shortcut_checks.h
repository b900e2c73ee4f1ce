// SPDX-License-Identifier: MIT
// The encoders' shortcuts beside the paths they shorten: the encoder uses
// the first, the differential tests compare the rest with the shortcuts.
#pragma once

#include <cstdint>

#include "encode/edifact_exit.h"

namespace qx {

// True when an encoder that stays in ASCII from the first value would be
// told to stay at every value it asks about, each answer proved by the
// ASCII count alone (LookAheadProvesAscii at each): the whole message is
// then written in ASCII. Found in one pass.
bool LookAheadProvesAsciiThroughout(const uint8_t* bytes, int count);
bool LookAheadProvesAsciiThroughout(const uint16_t* values, int count);

// The ASCII codewords of a message for which a bound stricter than
// LookAheadProvesAsciiThroughout's holds, found as they are written (one
// per value, two digits in one; up to count), or -1 without writing a
// codeword that matters: a short message such as a part number in one pass.
int LookAheadAsciiCodewords(uint8_t* output, const uint8_t* bytes, int count);
int LookAheadAsciiCodewords(uint8_t* output, const uint16_t* values, int count);

// True when LookAheadMode asked from mode answers mode after the fourth
// value, whatever follows; false with fewer than four. mode is ASCII, C40,
// Text, X12 or EDIFACT (Base 256 has its staying run).
bool LookAheadStaysAtFourth(int mode, const uint8_t* bytes, int count);
bool LookAheadStaysAtFourth(int mode, const uint16_t* values, int count);

// LookAheadStaysAtFourth's tables, for the encoder to look it up inline: the
// cost kind of every value, and per mode a bit for every four kinds.
constexpr int kFourthCostKinds = 10;
struct StaysAtFourthLookup {
    const uint8_t* kind;
    const uint8_t* bits[5];  // ASCII, C40, Text, X12, EDIFACT
};
extern const StaysAtFourthLookup kStaysAtFourthLookup;

template <typename V>
inline bool StaysAtFourthLookedUp(int mode, const V* values, int count) {
    if (count < 4) return false;
    const uint8_t* kind = kStaysAtFourthLookup.kind;
    constexpr int k = kFourthCostKinds;
    const int q = ((kind[values[0]] * k + kind[values[1]]) * k + kind[values[2]]) * k + kind[values[3]];
    return (kStaysAtFourthLookup.bits[mode][q / 8] >> (q % 8)) & 1;
}

// How many values from the first an encoder in ASCII writes without its
// look-ahead answering anything but ASCII: digit pairs, and values where
// LookAheadStaysAtFourth holds from ASCII. Ends before a value that needs
// the whole look-ahead; pairs are never split.
int LookAheadAsciiRun(const uint8_t* bytes, int count);
int LookAheadAsciiRun(const uint16_t* values, int count);

// How many values from the first belong to mode's staying run (C40, Text,
// X12, EDIFACT, Base 256; none for ASCII): asked from mode at any of them
// with four of the run's values ahead, LookAheadMode answers mode.
int LookAheadStayingRun(int mode, const uint8_t* bytes, int count);
int LookAheadStayingRun(int mode, const uint16_t* values, int count);
// The same where the first four are known to be in the run (count >= 4).
int LookAheadStayingRunPastFour(int mode, const uint8_t* bytes, int count);
int LookAheadStayingRunPastFour(int mode, const uint16_t* values, int count);

// LookAheadMode without trying LookAheadStaysAtFourth first, nor from ASCII
// the ASCII count's proof (LookAheadProvesAscii): for an encoder that has
// just found them false, or could not try the first for want of room.
int LookAheadModeAfterFourth(int currentMode, const uint8_t* bytes, int count);
int LookAheadModeAfterFourth(int currentMode, const uint16_t* values, int count);

// LookAheadMode adding one value at a time and never taking its shortcut
// from ASCII.
int LookAheadModeStepwise(int currentMode, const uint8_t* bytes, int count);
int LookAheadModeStepwise(int currentMode, const uint16_t* values, int count);

// EncodeAfterPrefix and EncodeValuesNotingExit without any shortcut: a step
// a value, asking LookAheadModeStepwise.
int EncodeAfterPrefixStepwise(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                              const uint8_t* prefix, int prefixLength, EdifactExit* exit);
int EncodeValuesStepwise(uint8_t* output, const uint16_t* values, int capacity, int length,
                         const uint8_t* lead, int leadLength, EdifactExit* exit);

}  // namespace qx
