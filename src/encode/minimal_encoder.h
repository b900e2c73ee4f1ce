// SPDX-License-Identifier: MIT
// The shortest codeword stream for a message: a shortest path over every
// way of writing it in the six modes, the end of the symbol included.
//
// The state after each message value is the mode and what is pending in it
// (0..2 C40, Text or X12 values of an unfinished triple, 0..3 EDIFACT values
// of an unfinished group); a Base 256 field is one edge from its start to
// its end, found through a running minimum. The cost of a state is the
// fewest codewords that reach it; the ways to leave a mode near the end of
// the symbol (encode/end_of_data.h) make the cheapest stream depend on the
// capacity, which is therefore an argument.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"

namespace qx {

constexpr int kMinimalStates = 14;  // ASCII, C40 x3, Text x3, X12 x3, EDIFACT x4
// Every codeword holds at most two values (a digit pair), so no longer
// message fits the largest symbol.
constexpr int kMinimalMaxValues = 2 * kMaxSquareCapacity;

// The end of the symbol changes the search only where at most two
// codewords are left, which hold at most four values: a search saved this
// many values before the end is taken up again for a smaller capacity.
constexpr int kMinimalTail = 4;

// The search as it stood kMinimalTail values before the end.
struct MinimalResume {
    int position;  // -1: nothing saved
    int length;
    int capacity;
    bool deepDigitsInAscii;
    bool afterDeep;
    bool fields;
    int32_t rows[3][kMinimalStates];
    uint8_t reachedBy[2][kMinimalStates];
    int32_t queued[256];
    int head, tail, longKey, longStart, firstAllowed;
    int runStart, runEnd;
};

// Steps of the search already taken, kept from one search to the next. A
// step from one position to the next depends only on the costs of the
// states relative to the cheapest, the ways into them and the kind of
// value written, never on where in the message it happens (before the
// end, without Base 256 fields), so each such row of costs is numbered
// once and each step from it looked up after its first time: long text
// costs a lookup a value. 69,636 bytes.
struct MinimalMemo {
    static constexpr int kStates = 1024;  // rows numbered before starting afresh
    static constexpr int kKinds = 16;     // kinds of value (a digit before a digit its own)
    static constexpr int kSlots = 2048;   // the numbering's hash
    struct Row {
        // The row after a value of each kind, + 1, and in the top bits how
        // much the cheapest state rises on that step (0: not yet taken).
        uint16_t next[kKinds];
        uint8_t ways[16];  // the ways into the states once latched and left
        uint8_t key[16];   // the relative costs, then what else a step needs
    };
    int states = 0;        // 0: nothing numbered, the slots not yet cleared
    uint16_t slot[kSlots]; // a row's number + 1, or 0
    Row row[kStates];
};

// The working table of one search: the way each state was reached, for
// every position, the Base 256 running minimum and the search as it stood
// near the end: 61,516 bytes, and the steps kept between searches (above):
// 131,152 in all. It lives in the thread's context (or, in tests, on the
// heap or the stack) and is never allocated by a call.
struct MinimalTable {
    uint8_t reachedBy[kMinimalMaxValues + 1][kMinimalStates];
    int16_t asciiCost[kMinimalMaxValues + 1];   // ASCII state, after every exit
    int16_t fieldStart[kMinimalMaxValues + 1];  // best Base 256 field ending here
    int32_t window[256];                        // Base 256 starts, cheapest first
    uint8_t modeOf[kMinimalMaxValues];          // the mode each value is written in
    bool sameForEveryCapacity;                  // the last plan holds wherever it fits
    MinimalResume resume;                       // the last plan near its end
    MinimalMemo memo;
};

// The mode of every value in a shortest stream into capacity, after
// prefixLength codewords (structured append and the like) that the caller
// writes first. Fills table.modeOf and returns the stream's codeword count
// (prefix included), or -1 when nothing fits. values: 0..255 bytes,
// kValueFnc1.
//
// Shortcuts, each held exact against the full search (shortcuts false)
// by a differential test:
// - When no stretch of the message is a latch or more cheaper in another
//   mode than in ASCII, even counting that mode at its best rate and every
//   exit as free, ASCII throughout is the plan, for every capacity
//   (table.sameForEveryCapacity is then set); it is what the search finds,
//   which tries ASCII first. A scan of the message decides it.
// - Deep inside a long run of digits (kDeepDigits digits of it on both
//   sides) only ASCII is followed: digit pairs at half a codeword each beat
//   every other mode there (C40, Text and X12 take two thirds, EDIFACT
//   three quarters, Base 256 one), and leaving and re-entering a mode costs
//   two codewords, which a stretch of twelve digits in ASCII pays back.
// - Where no Base 256 field is weighed, the search's steps are looked up
//   in table.memo once taken (MinimalMemo), which only remembers them.
// - Where fields are weighed, the other modes are followed only around
//   stretches where one of them costs a codeword or more below the ASCII
//   count (a segment there costs its latch on top, so elsewhere ASCII saves
//   a codeword at least); exact while the stream ends three codewords or
//   more before the capacity, where the end of the symbol saves nothing,
//   and else planned again in full.
constexpr int kDeepDigits = 24;
int PlanMinimal(MinimalTable& table, const uint16_t* values, int length, int capacity,
                int prefixLength, bool shortcuts = true);

// PlanMinimal again for the same message into a capacity no larger than
// the last plan's, taken up where that plan was saved (kMinimalTail values
// before the end): the same plan as PlanMinimal, for a fraction of its cost.
int ReplanMinimal(MinimalTable& table, const uint16_t* values, int length, int capacity,
                  int prefixLength);

// The codewords of ASCII throughout, written as a bound stricter than
// PlanMinimal's first shortcut proves it the shortest stream (each value at
// its best excess over all modes at once): the stream that PlanMinimal and
// WritePlanned give then, at every capacity, for a fraction of their cost
// on short messages. Returns the count (at most room), or -1 when the bound
// fails or more than room codewords are needed; output must hold room + 2.
int MinimalAsciiCodewords(uint8_t* output, const uint16_t* values, int length, int room);

// Writes the planned stream: prefix, then the codewords; output must hold
// capacity + 8. Returns the codewords written.
int WritePlanned(uint8_t* output, const MinimalTable& table, const uint16_t* values, int length,
                 int capacity, const uint8_t* prefix, int prefixLength);

// Plan and write once, with a table on the stack (the encoders' common
// signature is MinimalEncoder, stream_encoder.h). Returns the codewords
// written, or -1.
int EncodeMinimal(uint8_t* output, const uint16_t* values, int length, int capacity,
                  const uint8_t* prefix, int prefixLength);

}  // namespace qx
