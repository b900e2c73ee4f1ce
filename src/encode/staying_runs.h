// SPDX-License-Identifier: MIT
// The runs of values that the look-ahead does not leave, for the look-ahead
// that proves them and for the encoder that tests their first four inline.
#pragma once

#include <cstdint>

#include "encode/modes.h"
#include "encode/values.h"

namespace qx {

// Runs that the look-ahead does not leave. Asked from C40, Text, X12,
// EDIFACT or Base 256 with four values of that mode's run ahead, it answers
// the same mode after the fourth, whatever follows: every run's values have
// one of a few costs, and every four of those are tried below.
constexpr bool InStayingRun(int mode, int v) {
    const bool capital = v >= 'A' && v <= 'Z', small = v >= 'a' && v <= 'z', space = v == ' ';
    const bool digit = v >= '0' && v <= '9';
    switch (mode) {
    case MODE_C40: return capital || space;
    case MODE_TEXT: return small || space;
    case MODE_X12: return capital || space || v == '\r' || v == '*' || v == '>';
    case MODE_EDIFACT: return v >= 32 && v <= 94 && !digit;
    case MODE_BASE256: return v < 256 && !digit;
    default: return false;
    }
}

struct StayingRunTable {
    uint8_t modes[kValueFnc1 + 1];  // bit m: in mode m's run
};

constexpr StayingRunTable MakeStayingRuns() {
    StayingRunTable t{};
    for (int v = 0; v <= kValueFnc1; ++v)
        for (int m = MODE_C40; m <= MODE_BASE256; ++m)
            if (InStayingRun(m, v)) t.modes[v] = static_cast<uint8_t>(t.modes[v] | 1 << m);
    return t;
}

inline constexpr StayingRunTable kStayingRuns = MakeStayingRuns();

// Whether the four values from the first are in mode's run: only then can
// LookAheadStayingRun find a run of four or more.
template <typename V>
inline bool FourInStayingRun(int mode, const V* values, int count) {
    const uint8_t* modes = kStayingRuns.modes;
    return count >= 4 && (modes[values[0]] & modes[values[1]] & modes[values[2]] & modes[values[3]] &
                          1 << mode) != 0;
}

}  // namespace qx
