// SPDX-License-Identifier: MIT
#include "encode/minimal_encoder.h"

#include <cstring>
#include <initializer_list>

#include "encode/char_classes.h"
#include "encode/codewords.h"
#include "encode/end_of_data.h"
#include "encode/modes.h"
#include "encode/value_sets.h"
#include "encode/values.h"

// A function the compiler keeps apart (a tight loop inlined into a large
// one loses its registers), and one it must not keep apart (a step of the
// search, taken once a value).
#if defined(__GNUC__)
#define QX_OWN_FUNCTION __attribute__((noinline))
#define QX_IN_LOOP __attribute__((always_inline)) inline
#else
#define QX_OWN_FUNCTION
#define QX_IN_LOOP inline
#endif

namespace qx {

namespace {

// States: ASCII, then three per C40, Text and X12 (values pending), then
// four EDIFACT (values pending).
constexpr int kAsciiState = 0;
constexpr int kC40State = 1;
constexpr int kTextState = 4;
constexpr int kX12State = 7;
constexpr int kEdifactState = 10;

constexpr int ModeOfState(int state) {
    return state == kAsciiState      ? MODE_ASCII
           : state < kTextState      ? MODE_C40
           : state < kX12State       ? MODE_TEXT
           : state < kEdifactState   ? MODE_X12
                                     : MODE_EDIFACT;
}

struct StateModes {
    uint8_t mode[kEdifactState + 4];
};

constexpr StateModes MakeStateModes() {
    StateModes m{};
    for (int s = 0; s < kEdifactState + 4; ++s) m.mode[s] = uint8_t(ModeOfState(s));
    return m;
}

inline constexpr StateModes kModeOfState = MakeStateModes();

// The first value from i on not written in mode m (or length), eight modes
// at a time (or the first not marked m).
int StretchEnd(const uint8_t* modeOf, int i, int length, int m) {
    const uint64_t all = 0x0101010101010101ull * uint64_t(m);
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, modeOf + i, 8);
        if (word != all) break;
    }
    while (i < length && modeOf[i] == m) ++i;
    return i;
}

// How a state was reached (high nibble), and from which state (low nibble).
enum : uint8_t {
    kByValue = 1 << 4,      // the state's mode wrote the previous value
    kByDigitPair = 2 << 4,  // ASCII wrote the previous two values
    kInPlace = 3 << 4,      // a latch or exit at this position
    kByField = 4 << 4,      // a Base 256 field ends here
    kAtStart = 5 << 4,
};

constexpr int16_t kUnreached = 0x7FFF;
constexpr int kShortField = kBase256LongField - 1;  // longest field with a one-codeword length

constexpr bool IsDigitValue(uint16_t v) { return v < 256 && HasClass(uint8_t(v), CLASS_DIGIT); }

constexpr int AsciiCodewords(uint16_t v) { return v >= 128 && v != kValueFnc1 ? 2 : 1; }

constexpr int SetValues(const ValueSet& set, uint16_t v) {
    return v == kValueFnc1 ? 2 : SetValueCount(set, uint8_t(v));
}

// What one value costs in every mode, looked up once per position.
enum : uint8_t { kDigitValue = 1, kX12Value = 2, kEdifactValue = 4 };

struct ValueCost {
    uint8_t ascii;  // codewords
    uint8_t steps;  // (C40 values - 1) * 4 + Text values - 1
    uint8_t flags;
};

struct ValueCostTable {
    ValueCost cost[kValueFnc1 + 1];
};

constexpr ValueCostTable MakeValueCosts() {
    ValueCostTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const uint16_t value = uint16_t(v);
        uint8_t flags = 0;
        if (IsDigitValue(value)) flags |= kDigitValue;
        if (v < 256 && HasClass(uint8_t(v), CLASS_X12)) flags |= kX12Value;
        if (v < 256 && HasClass(uint8_t(v), CLASS_EDIFACT)) flags |= kEdifactValue;
        t.cost[v] = {uint8_t(AsciiCodewords(value)),
                     uint8_t((SetValues(kC40Set, value) - 1) * 4 + SetValues(kTextSet, value) - 1),
                     flags};
    }
    return t;
}

inline constexpr ValueCostTable kValueCosts = MakeValueCosts();

// Cheapest Base 256 field starts: s with the least asciiCost[s] - s among the
// starts of a field that ends here with a one-codeword length, kept as a
// queue of increasing cost; and the cheapest start of a longer field. An
// entry holds its cost above its start, so that one comparison orders two
// (the cost within -3,116..1,558, offset to stay positive).
constexpr int kFieldKeyOffset = 4096;
constexpr int32_t FieldEntry(int key, int start) { return int32_t(key + kFieldKeyOffset) << 16 | start; }
constexpr int FieldEntryKey(int32_t entry) { return (entry >> 16) - kFieldKeyOffset; }
constexpr int FieldEntryStart(int32_t entry) { return entry & 0xFFFF; }
static_assert(kMinimalMaxValues < 0x10000 && kMinimalMaxValues < kFieldKeyOffset &&
                  kMaxSquareCapacity + kFieldKeyOffset < 0x7FFF,
              "a start and its offset cost fit an entry");

struct FieldStarts {
    int32_t* queue;
    int head = 0;
    int tail = 0;
    int longKey = kUnreached;
    int longStart = -1;
    int firstAllowed = 0;  // no FNC1 from here on

    static constexpr int kMask = 255;
    static_assert(kShortField < kMask, "the queue holds every short start");

    void Clear(int from) {
        head = tail = 0;
        longKey = kUnreached;
        longStart = -1;
        firstAllowed = from;
    }
    bool Empty() const { return head == tail; }
    int32_t Front() const { return queue[head & kMask]; }
};

// The ASCII shortcut. A stream is ASCII stretches and segments of one other
// mode. A segment costs its latch plus at least its values at the mode's
// rate (C40, Text and X12 two thirds of a codeword a value, EDIFACT three
// quarters, Base 256 one and a length), and it is a whole number of
// codewords; an ASCII stretch costs at least the values' ASCII count. So
// when no window of the message is cheaper in another mode by a latch or
// more, no stream beats ASCII throughout, at any capacity (exits cost
// nothing in that bound). The search itself then ends in ASCII too: it
// tries ASCII first at every position, and ties keep the first.
//
// Counted in twelfths of a codeword: for every mode the largest excess of
// a window's ASCII count over its rate, by a running maximum that keeps
// windows ending in an odd and an even number of digits apart (a digit
// that opens a pair costs a codeword, the one that closes it nothing).
constexpr int kScanModes = 5;  // C40, Text, X12, EDIFACT, Base 256
constexpr int kNoWindow = -10000;
constexpr int8_t kForbidden = -1;

struct ScanValue {
    int8_t rate[kScanModes];  // twelfths a value in the mode, or kForbidden
    int8_t ascii;             // twelfths in ASCII (digits: see above)
};

struct ScanTable {
    ScanValue value[kValueFnc1 + 1];
};

constexpr ScanTable MakeScanTable() {
    ScanTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const uint16_t value = uint16_t(v);
        ScanValue& s = t.value[v];
        s.rate[0] = int8_t(8 * SetValues(kC40Set, value));
        s.rate[1] = int8_t(8 * SetValues(kTextSet, value));
        s.rate[2] = v < 256 && HasClass(uint8_t(v), CLASS_X12) ? 8 : kForbidden;
        s.rate[3] = v < 256 && HasClass(uint8_t(v), CLASS_EDIFACT) ? 9 : kForbidden;
        s.rate[4] = v < 256 ? 12 : kForbidden;
        s.ascii = int8_t(12 * AsciiCodewords(value));
    }
    return t;
}

inline constexpr ScanTable kScan = MakeScanTable();

// A window loses to ASCII when its excess stays below a latch and the
// codeword that rounds up its rate (C40, Text, X12, EDIFACT: under 24), or
// for Base 256 at most a latch and a length (24).
constexpr int kMostExcess[kScanModes] = {23, 23, 23, 23, 24};

// True when ASCII throughout is the shortest stream; *codewords is then its
// count.
bool AsciiIsShortest(const uint16_t* values, int length, int* codewords) {
    int even[kScanModes], odd[kScanModes];  // best excess of a window ending here
    for (int m = 0; m < kScanModes; ++m) even[m] = odd[m] = kNoWindow;
    int count = 0;
    for (int i = 0; i < length;) {
        const uint16_t v = values[i];
        if (v > kValueFnc1) return false;
        const ScanValue& s = kScan.value[v];
        if (!IsDigitValue(v)) {
            for (int m = 0; m < kScanModes; ++m) {
                if (s.rate[m] == kForbidden) {
                    even[m] = odd[m] = kNoWindow;
                    continue;
                }
                int e = even[m] > odd[m] ? even[m] : odd[m];
                if (e < 0) e = 0;
                e += s.ascii - s.rate[m];
                if (e > kMostExcess[m]) return false;
                even[m] = e;
                odd[m] = kNoWindow;
            }
            count += s.ascii / 12;
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && IsDigitValue(values[end])) ++end;
        count += (end - i + 1) / 2;
        // Inside a run the windows settle within a few digits to a fixed
        // point (a window of the last digit, or of the last two), after
        // which the rest of the run changes nothing.
        for (; i < end; ++i) {
            bool settled = true;
            for (int m = 0; m < kScanModes; ++m) {
                const int r = s.rate[m];
                const int o = (even[m] > 0 ? even[m] : 0) + 12 - r;
                const int e = odd[m] - r;
                if (o > kMostExcess[m] || e > kMostExcess[m]) return false;
                settled = settled && o == 12 - r && e == 12 - 2 * r;
                odd[m] = o;
                even[m] = e;
            }
            if (settled) break;
        }
        i = end;
    }
    *codewords = count;
    return true;
}

// The same bound for every mode at once, in one pass that also writes the
// codewords: each value counted at its best excess over all the modes that
// hold it (C40 and Text hold every value), so a window's sum is at least its
// excess in any one mode, and a sum that stays within the least of
// kMostExcess proves what AsciiIsShortest proves. Digits go by the pairs
// written: two more digits in a window add one codeword to its ASCII count
// whatever its parity (excess 12 - 16), a window that starts at a pair's
// second digit has 4, one that ends at its first digit at most the best
// before plus 4, and a lone digit at a run's end is at most 4 too. So one
// running best (windows ending here, the empty one included) bounds them
// all. It fails on six capitals in a row, where C40 alone would not yet
// pay, but part numbers and digits pass.
constexpr int BestExcess(uint16_t v) {
    const ScanValue& s = kScan.value[v];
    int best = s.ascii - s.rate[0];
    for (int m = 1; m < kScanModes; ++m)
        if (s.rate[m] != kForbidden && s.ascii - s.rate[m] > best) best = s.ascii - s.rate[m];
    return best;
}

struct AsciiBound {
    int8_t excess[128];  // twelfths; a digit as the lone one at a run's end
};

constexpr int kDigitExcess = 4;  // a digit that opens a pair, C40, Text and X12 at their best
constexpr int kPairExcess = -4;  // two digits: one codeword against 16 twelfths

constexpr AsciiBound MakeAsciiBound() {
    AsciiBound b{};
    for (int v = 0; v < 128; ++v)
        b.excess[v] = int8_t(IsDigitValue(uint16_t(v)) ? kDigitExcess : BestExcess(uint16_t(v)));
    return b;
}

inline constexpr AsciiBound kAsciiBound = MakeAsciiBound();
constexpr int kAsciiBoundMost = 23;  // the least of kMostExcess
// Above 127: two ASCII codewords for one in Base 256, its best mode.
constexpr int kHighExcess = 12;
constexpr int kFnc1Excess = BestExcess(kValueFnc1);

constexpr bool BoundsHold() {
    for (int v = '0'; v <= '9'; ++v)
        if (kScan.value[v].ascii - kScan.value[v].rate[0] != kDigitExcess ||
            BestExcess(uint16_t(v)) != kDigitExcess || 2 * kScan.value[v].rate[0] != 12 - kPairExcess)
            return false;
    for (int v = 128; v < 256; ++v)
        if (BestExcess(uint16_t(v)) > kHighExcess) return false;
    for (int m = 0; m < kScanModes; ++m)
        if (kMostExcess[m] < kAsciiBoundMost) return false;
    return true;
}
static_assert(BoundsHold(), "each value's bound is its best excess in any mode");

// The rows hold costs as 32-bit numbers with unreached states far above any
// capacity, so that no sum needs a check: a cost above the capacity only
// ever leads to more of the same, and is never taken for a cheaper one.
constexpr int kFar = 1 << 24;

inline void Lower(int* row, uint8_t* way, int state, int cost, uint8_t how) {
    if (cost < row[state]) {
        row[state] = cost;
        way[state] = how;
    }
}

// One value of kN C40 or Text values from each of the three states of a mode.
template <int kBase, int kN, int kK>
inline void SetValueFrom(const int* cur, int* next) {
    constexpr int t = kK + kN;
    next[kBase + t % 3] = cur[kBase + kK] + 2 * (t / 3);
}

template <int kBase, int kN>
inline void SetValueStep(const int* cur, int* next) {
    SetValueFrom<kBase, kN, 0>(cur, next);
    SetValueFrom<kBase, kN, 1>(cur, next);
    SetValueFrom<kBase, kN, 2>(cur, next);
}

// C40 with c values and Text with t values (1..4 each), in one switch on
// steps = (c - 1) * 4 + t - 1.
inline void SetValueSteps(int steps, const int* cur, int* next) {
#define QX_SET_STEPS(C, T)                      \
    case (C - 1) * 4 + (T - 1):                 \
        SetValueStep<kC40State, C>(cur, next);  \
        SetValueStep<kTextState, T>(cur, next); \
        break;
    switch (steps) {
        QX_SET_STEPS(1, 1) QX_SET_STEPS(1, 2) QX_SET_STEPS(1, 3) QX_SET_STEPS(1, 4)
        QX_SET_STEPS(2, 1) QX_SET_STEPS(2, 2) QX_SET_STEPS(2, 3) QX_SET_STEPS(2, 4)
        QX_SET_STEPS(3, 1) QX_SET_STEPS(3, 2) QX_SET_STEPS(3, 3) QX_SET_STEPS(3, 4)
        QX_SET_STEPS(4, 1) QX_SET_STEPS(4, 2) QX_SET_STEPS(4, 3) QX_SET_STEPS(4, 4)
    default: break;
    }
#undef QX_SET_STEPS
}

// The ways into every state but ASCII after a value of c40 and text values
// (1..4 each), from the state each comes from.
constexpr int kWayRow = 16;  // a row of ways in the search's own rows, padded

struct ValueWays {
    uint8_t way[16][kWayRow];
};

constexpr ValueWays MakeValueWays() {
    ValueWays w{};
    for (int c = 1; c <= 4; ++c)
        for (int t = 1; t <= 4; ++t) {
            uint8_t* way = w.way[(c - 1) * 4 + t - 1];
            for (int k = 0; k < 3; ++k) {
                way[kC40State + (k + c) % 3] = uint8_t(kByValue | (kC40State + k));
                way[kTextState + (k + t) % 3] = uint8_t(kByValue | (kTextState + k));
                way[kX12State + (k + 1) % 3] = uint8_t(kByValue | (kX12State + k));
            }
            for (int k = 0; k < 4; ++k)
                way[kEdifactState + (k + 1) % 4] = uint8_t(kByValue | (kEdifactState + k));
        }
    return w;
}

inline constexpr ValueWays kValueWays = MakeValueWays();

// Latching from ASCII.
inline void Latches(int* cur, uint8_t* by) {
    const int here = cur[kAsciiState];
    Lower(cur, by, kC40State, here + 1, uint8_t(kInPlace | kAsciiState));
    Lower(cur, by, kTextState, here + 1, uint8_t(kInPlace | kAsciiState));
    Lower(cur, by, kX12State, here + 1, uint8_t(kInPlace | kAsciiState));
    Lower(cur, by, kEdifactState, here + 1, uint8_t(kInPlace | kAsciiState));
}

// Writing a value of cost vc from cur (pair: it and the next value are
// digits). Only ASCII in next can have been reached before (by a digit
// pair); every other state there is reached from cur alone.
QX_IN_LOOP void WriteValue(const ValueCost vc, bool pair, const int* cur, int* next, uint8_t* nextBy,
                       int* after2, uint8_t* after2By) {
    const int here = cur[kAsciiState];
    Lower(next, nextBy, kAsciiState, here + vc.ascii, uint8_t(kByValue | kAsciiState));
    if (pair) Lower(after2, after2By, kAsciiState, here + 1, uint8_t(kByDigitPair | kAsciiState));
    const uint8_t asciiWay = nextBy[kAsciiState];
    std::memcpy(nextBy, kValueWays.way[vc.steps], kWayRow);
    nextBy[kAsciiState] = asciiWay;
    SetValueSteps(vc.steps, cur, next);
    if (vc.flags & kX12Value) {
        next[kX12State + 1] = cur[kX12State];
        next[kX12State + 2] = cur[kX12State + 1];
        next[kX12State] = cur[kX12State + 2] + 2;
    }
    if (vc.flags & kEdifactValue) {
        next[kEdifactState + 1] = cur[kEdifactState];
        next[kEdifactState + 2] = cur[kEdifactState + 1];
        next[kEdifactState + 3] = cur[kEdifactState + 2];
        next[kEdifactState] = cur[kEdifactState + 3] + 3;
    }
}


// The exits into ASCII at a position, before any Base 256 field. Only near
// the end (kNearEnd) does the room left change them.
template <bool kNearEnd>
inline void Exits(int capacity, int* cur, uint8_t* by) {
    if (kNearEnd) {
        for (int base : {kC40State, kTextState, kX12State}) {
            const int n = cur[base];
            Lower(cur, by, kAsciiState, SetModeLeavesByItself(capacity - n) ? n : n + 1,
                  uint8_t(kInPlace | base));
            if (base == kX12State) continue;
            const int padded = cur[base + 2] + 2;  // the last pair completed with Shift 1
            Lower(cur, by, kAsciiState,
                  SetModeLeavesByItself(capacity - padded) ? padded : padded + 1,
                  uint8_t(kInPlace | (base + 2)));
        }
        const int edifact = cur[kEdifactState];
        Lower(cur, by, kAsciiState,
              EdifactLeavesByItself(capacity - edifact) ? edifact : edifact + 1,
              uint8_t(kInPlace | kEdifactState));
    } else {
        Lower(cur, by, kAsciiState, cur[kC40State] + 1, uint8_t(kInPlace | kC40State));
        Lower(cur, by, kAsciiState, cur[kC40State + 2] + 3, uint8_t(kInPlace | (kC40State + 2)));
        Lower(cur, by, kAsciiState, cur[kTextState] + 1, uint8_t(kInPlace | kTextState));
        Lower(cur, by, kAsciiState, cur[kTextState + 2] + 3, uint8_t(kInPlace | (kTextState + 2)));
        Lower(cur, by, kAsciiState, cur[kX12State] + 1, uint8_t(kInPlace | kX12State));
        Lower(cur, by, kAsciiState, cur[kEdifactState] + 1, uint8_t(kInPlace | kEdifactState));
    }
    // The fourth value is the unlatch 31.
    Lower(cur, by, kAsciiState, cur[kEdifactState + 3] + 3,
          uint8_t(kInPlace | (kEdifactState + 3)));
}

// The memo (MinimalMemo). A row is numbered by its costs less the
// cheapest (unreached states apart), the cost of ASCII one position on (a
// digit pair), the steps of the value before (which set the ways into the
// set modes' states) and the way into ASCII. Steps from it go by the kind
// of value: what it costs in every mode, and for a digit whether a digit
// follows. Unreached states stay unreached and are never on the way back,
// so their costs need not be kept.
constexpr uint8_t kMemoFar = 255;
constexpr int kMemoMostCost = 200;  // a row with more between its states is not numbered
constexpr int kMemoRiseShift = 11;  // next: row + 1 in the low bits, the rise above
constexpr int kMemoMostRise = 31;
static_assert(MinimalMemo::kStates < (1 << kMemoRiseShift), "a row's number fits below the rise");

struct ValueKinds {
    uint8_t kind[kValueFnc1 + 1];
    ValueCost cost[MinimalMemo::kKinds];
    int digitKind;  // a digit before a digit
};

constexpr ValueKinds MakeValueKinds() {
    ValueKinds k{};
    int count = 0;
    // Digits last, so that a digit's kind is digitKind - 1.
    for (int v = 0; v <= kValueFnc1; ++v) {
        if (IsDigitValue(uint16_t(v))) continue;
        const ValueCost c = kValueCosts.cost[v];
        int j = 0;
        while (j < count && !(k.cost[j].ascii == c.ascii && k.cost[j].steps == c.steps &&
                              k.cost[j].flags == c.flags))
            ++j;
        if (j == count) k.cost[count++] = c;
        k.kind[v] = uint8_t(j);
    }
    k.cost[count] = kValueCosts.cost['0'];
    for (int d = '0'; d <= '9'; ++d) k.kind[d] = uint8_t(count);
    k.digitKind = count + 1;
    k.cost[count + 1] = kValueCosts.cost['0'];
    return k;
}

inline constexpr ValueKinds kValueKinds = MakeValueKinds();
static_assert(kValueKinds.digitKind < MinimalMemo::kKinds, "every kind of value has its steps");

// The way into ASCII before a position's exits, as a row keeps it.
constexpr uint8_t kAsciiWays[3] = {uint8_t(kByValue | kAsciiState), uint8_t(kByDigitPair | kAsciiState),
                                   kAtStart};

// The row's key from the search's costs at a position (before its exits)
// and of ASCII one position on; false when it cannot be numbered. *least:
// the cheapest state's cost, which the key's costs are counted from.
inline bool MemoKey(const int* cur, int pairNext, uint8_t asciiWay, int previousSteps, uint8_t* key,
                    int* least) {
    int m = kFar;
    for (int s = 0; s < kMinimalStates; ++s) m = cur[s] < m ? cur[s] : m;
    if (m >= kFar / 2) return false;
    for (int s = 0; s < kMinimalStates; ++s) {
        if (cur[s] >= kFar / 2) {
            key[s] = kMemoFar;
            continue;
        }
        if (cur[s] - m > kMemoMostCost) return false;
        key[s] = uint8_t(cur[s] - m);
    }
    key[kMinimalStates] = pairNext >= kFar / 2 ? kMemoFar : uint8_t(pairNext - m);
    int w = 0;
    while (w < 3 && kAsciiWays[w] != asciiWay) ++w;
    if (w == 3) {
        if (cur[kAsciiState] < kFar / 2) return false;
        w = 0;  // unreached, its way is never followed
    }
    key[kMinimalStates + 1] = uint8_t(previousSteps | w << 4);
    *least = m;
    return true;
}

// The costs, counted from least, and the ways a key stands for.
inline void MemoRows(const uint8_t* key, int least, int* cur, int* next, uint8_t* by,
                     uint8_t* nextBy) {
    for (int s = 0; s < kMinimalStates; ++s) {
        cur[s] = key[s] == kMemoFar ? kFar : least + key[s];
        next[s] = kFar;
    }
    const int pair = key[kMinimalStates];
    next[kAsciiState] = pair == kMemoFar ? kFar : least + pair;
    std::memcpy(by, kValueWays.way[key[kMinimalStates + 1] & 15], kWayRow);
    by[kAsciiState] = kAsciiWays[key[kMinimalStates + 1] >> 4];
    nextBy[kAsciiState] = uint8_t(kByDigitPair | kAsciiState);
}

inline uint32_t MemoHash(const uint8_t* key) {
    uint64_t a, b;
    std::memcpy(&a, key, 8);
    std::memcpy(&b, key + 8, 8);
    const uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
    return uint32_t(h >> 40);
}

// The row's number, numbered now if new (with the ways into its states once
// latched and left, which depend on it alone); -1 when the memo is full.
int MemoNumber(MinimalMemo& memo, const uint8_t* key) {
    if (memo.states == 0) std::memset(memo.slot, 0, sizeof memo.slot);
    uint32_t h = MemoHash(key);
    for (int probe = 0; probe < MinimalMemo::kSlots; ++probe, ++h) {
        uint16_t& slot = memo.slot[h & (MinimalMemo::kSlots - 1)];
        if (slot != 0) {
            if (std::memcmp(memo.row[slot - 1].key, key, 16) == 0) return slot - 1;
            continue;
        }
        if (memo.states == MinimalMemo::kStates) return -1;
        const int n = memo.states++;
        std::memcpy(memo.row[n].key, key, 16);
        std::memset(memo.row[n].next, 0, sizeof memo.row[n].next);
        slot = uint16_t(n + 1);
        int cur[kMinimalStates], next[kMinimalStates];
        uint8_t by[kWayRow], nextBy[kWayRow];
        MemoRows(key, 0, cur, next, by, nextBy);
        Exits<false>(0, cur, by);
        Latches(cur, by);
        std::memcpy(memo.row[n].ways, by, sizeof memo.row[n].ways);
        return n;
    }
    return -1;
}

// The step from row n by a value of the kind, taken as the search takes it,
// kept and returned; 0 when it cannot be kept.
QX_OWN_FUNCTION uint16_t MemoStep(MinimalMemo& memo, int n, int kind) {
    int cur[kMinimalStates], next[kMinimalStates], after2[kMinimalStates];
    uint8_t by[kWayRow], nextBy[kWayRow], after2By[kWayRow];
    MemoRows(memo.row[n].key, 0, cur, next, by, nextBy);
    Exits<false>(0, cur, by);
    Latches(cur, by);
    for (int s = 0; s < kMinimalStates; ++s) after2[s] = kFar;
    const ValueCost vc = kValueKinds.cost[kind];
    WriteValue(vc, kind == kValueKinds.digitKind, cur, next, nextBy, after2, after2By);
    uint8_t key[16];
    int rise = 0;
    if (!MemoKey(next, after2[kAsciiState], nextBy[kAsciiState], vc.steps, key, &rise) ||
        rise > kMemoMostRise)
        return 0;
    const int to = MemoNumber(memo, key);
    if (to < 0) return 0;
    const uint16_t step = uint16_t((to + 1) | rise << kMemoRiseShift);
    memo.row[n].next[kind] = step;
    return step;
}

// The cheapest Base 256 field that ends at position i (above 0), its start
// in *fromOut (-1: none), after taking in the start i - 1. Taken twice at
// one position it answers the same.
// lastValue and lastCost: values[i - 1] and ascii[i - 1], which a caller
// may hold already.
inline int FieldEnd(FieldStarts& starts, const int16_t* ascii, int lastValue, int lastCost, int i,
                    int* fromOut) {
    const int last = i - 1;
    if (lastValue == kValueFnc1) {
        starts.Clear(i);
    } else if (lastCost != kUnreached) {
        const int32_t entry = FieldEntry(lastCost - last, last);
        const int32_t cheaper = entry & ~0xFFFF;  // below it: a cost below this one
        while (!starts.Empty()) {
            if (starts.queue[(starts.tail - 1) & FieldStarts::kMask] < cheaper) break;
            --starts.tail;
        }
        starts.queue[starts.tail++ & FieldStarts::kMask] = entry;
    }
    const int longest = i - kBase256LongField;  // the newest start of a long field
    if (longest >= starts.firstAllowed && ascii[longest] != kUnreached &&
        ascii[longest] - longest < starts.longKey) {
        starts.longKey = ascii[longest] - longest;
        starts.longStart = longest;
    }
    while (!starts.Empty() && FieldEntryStart(starts.Front()) < i - kShortField) ++starts.head;
    int best = kUnreached, from = -1;
    if (!starts.Empty()) {
        const int32_t front = starts.Front();
        best = FieldEntryKey(front) + i + 2;
        from = FieldEntryStart(front);
    }
    if (starts.longStart >= 0 && starts.longKey + i + 3 < best) {
        best = starts.longKey + i + 3;
        from = starts.longStart;
    }
    *fromOut = from;
    return best;
}

// Pruning where Base 256 fields are weighed (binary data). A segment of C40,
// Text, X12 or EDIFACT over a stretch costs its latch and at least its
// values at the mode's rate, rounded up to whole codewords; the same
// stretch in ASCII (a digit counted whole) costs its values' ASCII count.
// When that count is below the mode's rate plus one codeword, ASCII saves a
// codeword at least, and a stream with the segment is never the shortest,
// unless the end of the symbol gives a codeword back (which PlanMinimal
// rules out: three codewords or more left). So the other modes' states are
// followed only next to values in some stretch whose ASCII count is a
// codeword or more above a mode's rate: the best excess of a stretch through
// a value is the best ending just before it plus the best starting at it.
// X12 is counted with C40, at the better of the two for each value (X12
// costs no more than C40 wherever it has the value), which only marks more.
constexpr int kWorthModes = 3;  // C40 or X12, Text, EDIFACT
constexpr int8_t kNoExcess = -128;

struct WorthTable {
    int8_t excess[kValueFnc1 + 1][4];  // twelfths, or kNoExcess where the mode has none; a digit's mark
};

constexpr WorthTable MakeWorthTable() {
    WorthTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const int ascii = v >= 128 && v < 256 ? 24 : 12;
        const ScanValue& sv = kScan.value[v];
        int c40 = ascii - sv.rate[0];
        if (sv.rate[2] != kForbidden && ascii - sv.rate[2] > c40) c40 = ascii - sv.rate[2];
        t.excess[v][0] = int8_t(c40);
        t.excess[v][1] = int8_t(ascii - sv.rate[1]);
        t.excess[v][2] = sv.rate[3] == kForbidden ? kNoExcess : int8_t(ascii - sv.rate[3]);
        t.excess[v][3] = IsDigitValue(uint16_t(v)) ? 2 : 0;  // the mark of a digit
    }
    return t;
}

inline constexpr WorthTable kWorth = MakeWorthTable();
constexpr int kWorthLatching = 12;
// worth[p] bit 0 where value p is in such a stretch, bit 1 where it is a
// digit, bit 2 where a value next to it is in such a stretch: 0 where only
// ASCII and fields are followed. With P(s) the sum of excesses before value s (since the last value
// the mode has none of), the best stretch through p is the largest P(e + 1)
// for e >= p less the least P(s) for s <= p: a pass forward keeps the
// least, one backward the largest. least0, least1 and extra: scratch of
// length each (the sums stay within 8 x 3,116 either way).
void MarkWorthLatching(const uint16_t* values, int length, uint8_t* worth, int16_t* least0,
                       int16_t* least1, uint8_t (*extra)[kMinimalStates]) {
    int p0 = 0, p1 = 0, p2 = 0;  // P(s) per mode
    int m0 = 0, m1 = 0, m2 = 0;  // the least P(s) so far
    for (int s = 0; s < length; ++s) {
        const int8_t* e = kWorth.excess[values[s]];
        m0 = p0 < m0 ? p0 : m0;
        m1 = p1 < m1 ? p1 : m1;
        least0[s] = int16_t(m0);
        least1[s] = int16_t(m1);
        p0 += e[0];
        p1 += e[1];
        // EDIFACT's stretches stop at a value it has none of.
        int16_t mp[2];
        if (e[2] == kNoExcess) {
            p2 = 0;
            m2 = 0;
            mp[0] = mp[1] = 0;
        } else {
            m2 = p2 < m2 ? p2 : m2;
            mp[0] = int16_t(m2);
            p2 += e[2];
            mp[1] = int16_t(p2);  // P(s + 1)
        }
        std::memcpy(extra[s], mp, sizeof mp);
    }
    int top0 = -0x7FFF, top1 = -0x7FFF, top2 = -0x7FFF;  // the largest P(e + 1) from here on
    auto mark = [&](int s) {
        const int8_t* e = kWorth.excess[values[s]];
        top0 = p0 > top0 ? p0 : top0;  // p0, p1: P(s + 1)
        top1 = p1 > top1 ? p1 : top1;
        p0 -= e[0];
        p1 -= e[1];
        int16_t mp[2];
        std::memcpy(mp, extra[s], sizeof mp);
        int hot2 = 0;
        if (e[2] == kNoExcess) {
            top2 = -0x7FFF;
        } else {
            top2 = mp[1] > top2 ? mp[1] : top2;
            hot2 = top2 - mp[0] >= kWorthLatching;
        }
        return (top0 - least0[s] >= kWorthLatching) | (top1 - least1[s] >= kWorthLatching) | hot2 | e[3];
    };
    if (length == 0) return;
    // The mark of value s + 1 but for the bit of its neighbour s, which
    // goes in once s is marked.
    int after = mark(length - 1);
    for (int s = length - 2; s >= 0; --s) {
        const int w = mark(s);
        worth[s + 1] = uint8_t(after | (w & 1) << 2);
        after = w | (after & 1) << 2;
    }
    worth[0] = uint8_t(after);
}

// The search, with everything it carries from one position to the next, so
// that it can be saved and taken up again for a smaller capacity.
struct Search {
    MinimalTable& table;
    const uint16_t* values;
    int length;
    int capacity;
    bool deepDigitsInAscii;
    int rows[3][kMinimalStates];
    FieldStarts starts;
    int runStart = 0, runEnd = 0;  // the digit run around the current value
    bool afterDeep = false;  // the previous value was deep in a run: only ASCII is reached here
    // A Base 256 field is shorter than ASCII only for a stretch with three
    // bytes above 127 or more (ASCII takes two codewords for each, a field
    // one and its latch and length two): without them no field is weighed.
    bool fields = true;

    // The exits into ASCII and a Base 256 field ending at position i. Only
    // near the end (kNearEnd) can the room left change an exit: before the
    // last kMinimalTail values, a stream with at most two codewords left
    // cannot hold what follows, so there every exit is written out.
    template <bool kNearEnd>
    void InPlace(int i, int* cur, uint8_t* by);
    // The memo's steps from position i while they can be taken: returns the
    // position where the search goes on, with its rows and ways as the
    // search's own steps would leave them.
    int RunMemo(int i, int to, int (*row)[kMinimalStates], uint8_t (*way)[kWayRow]);
    int memoStoppedAt = -1;
    bool memo = false;  // the memo may be used in this search
    // ASCII and Base 256 alone where no other mode is worth latching
    // (table.modeOf marks the values where one may be).
    bool prune = false;
    bool rowsPruned = false;  // the other modes' costs in the rows are stale
    bool Quiet(int q) const;
    int AsciiAndFields(int i, int stop, int ascii, uint8_t way);
    int memoMisses = 0;
    // Positions [from, to): false on a value that is none.
    template <bool kNearEnd>
    bool Run(int from, int to);
    // The last position, the end of the symbol and the way back.
    int Finish();
    void Save(MinimalResume& r, int position) const;
    void Load(const MinimalResume& r);
};

template <bool kNearEnd>
inline void Search::InPlace(int i, int* cur, uint8_t* by) {
    int16_t* const ascii = table.asciiCost;
    if (!afterDeep) Exits<kNearEnd>(capacity, cur, by);
    afterDeep = false;

    if (fields && i > 0) {
        int from = -1;
        const int best = FieldEnd(starts, table.asciiCost, values[i - 1], table.asciiCost[i - 1], i, &from);
        if (from >= 0 && best <= capacity && best < cur[kAsciiState]) {
            cur[kAsciiState] = best;
            by[kAsciiState] = kByField;
            table.fieldStart[i] = int16_t(from);
        }
    }
    ascii[i] = cur[kAsciiState] <= capacity ? int16_t(cur[kAsciiState]) : kUnreached;
}

// The memo's steps along the message, in a function of its own so that the
// loop keeps what it reads in registers.
struct MemoWalk {
    const uint16_t* values;
    int length;
    int runStart, runEnd;  // as Search keeps them
    int n;                 // the row's number
    int least;             // the cost its costs are counted from
    int misses;            // steps not yet kept that may still be taken

    QX_OWN_FUNCTION int Run(MinimalMemo& memo, uint8_t (*reachedBy)[kMinimalStates], int i, int to);
};

int MemoWalk::Run(MinimalMemo& memo, uint8_t (*reachedBy)[kMinimalStates], int i, int to) {
    const uint16_t* const message = values;
    const int end = length;
    int start = runStart, stop = runEnd, base = least;
    const MinimalMemo::Row* row = &memo.row[n];
    uint8_t* out = reachedBy[i];
    for (; i < to; ++i, out += kMinimalStates) {
        int kind = kValueKinds.kind[message[i]];
        if (kind >= kValueKinds.digitKind - 1) {
            // The digit run as Run follows it; deep in it Run's own step.
            if (i >= stop) {
                start = i;
                stop = i + 1;
                while (stop < end && IsDigitValue(message[stop])) ++stop;
            }
            if (i - start >= kDeepDigits && stop - i > kDeepDigits) break;
            if (i + 1 < end && IsDigitValue(message[i + 1])) kind = kValueKinds.digitKind;
        }
        uint16_t step = row->next[kind];
        if (step == 0) {
            if (--misses < 0) break;
            step = MemoStep(memo, int(row - memo.row), kind);
            if (step == 0) break;
        }
        // Fourteen bytes as two overlapping words.
        std::memcpy(out, row->ways, 8);
        std::memcpy(out + kMinimalStates - 8, row->ways + kMinimalStates - 8, 8);
        row = &memo.row[(step & ((1 << kMemoRiseShift) - 1)) - 1];
        base += step >> kMemoRiseShift;
    }
    runStart = start;
    runEnd = stop;
    n = int(row - memo.row);
    least = base;
    return i;
}

int Search::RunMemo(int i, int to, int (*row)[kMinimalStates], uint8_t (*way)[kWayRow]) {
    MinimalMemo& memo = table.memo;
    if (memo.states == MinimalMemo::kStates) memo.states = 0;  // full: numbered afresh
    uint8_t key[16];
    int least = 0;
    if (!MemoKey(row[i % 3], row[(i + 1) % 3][kAsciiState], way[i % 3][kAsciiState],
                 kValueCosts.cost[values[i - 1]].steps, key, &least))
        return i;
    int n = MemoNumber(memo, key);
    if (n < 0) return i;
    // A message whose rows are mostly new costs the memo more than it
    // saves: past a miss for every four values (and sixteen), the search
    // goes on by itself.
    const int budget = (i + 16) / 4 + (to - i) / 4 - memoMisses;
    MemoWalk walk{values, length, runStart, runEnd, n, least, budget};
    i = walk.Run(memo, table.reachedBy, i, to);
    runStart = walk.runStart;
    runEnd = walk.runEnd;
    n = walk.n;
    least = walk.least;
    memoMisses += budget - walk.misses;
    if (walk.misses < 0) this->memo = false;
    MemoRows(memo.row[n].key, least, row[i % 3], row[(i + 1) % 3], way[i % 3], way[(i + 1) % 3]);
    return i;
}

// Position q (above 0) is one where only ASCII and fields are followed:
// no other mode worth following into it or out of it, and no digit.
inline bool Search::Quiet(int q) const { return table.modeOf[q] == 0; }

// Positions [i, stop), all quiet, with ASCII's cost at i before the field
// and its way in: ASCII's cost at stop (its way in: by value).
QX_OWN_FUNCTION int Search::AsciiAndFields(int i, int stop, int ascii, uint8_t way) {
    // Everything in locals: the ways written are bytes, which the compiler
    // must otherwise take to change anything.
    uint8_t (*const reachedBy)[kMinimalStates] = table.reachedBy;
    int16_t* const costs = table.asciiCost;
    int16_t* const fieldStart = table.fieldStart;
    const uint16_t* const message = values;
    const int room = capacity;
    FieldStarts fieldStarts = starts;
    int lastValue = message[i - 1], lastCost = costs[i - 1];
    for (int q = i; q < stop; ++q) {
        int from = -1;
        const int best = FieldEnd(fieldStarts, costs, lastValue, lastCost, q, &from);
        if (from >= 0 && best <= room && best < ascii) {
            ascii = best;
            way = kByField;
            fieldStart[q] = int16_t(from);
        }
        lastCost = ascii <= room ? ascii : kUnreached;
        costs[q] = int16_t(lastCost);
        reachedBy[q][kAsciiState] = way;
        lastValue = message[q];
        ascii += kValueCosts.cost[lastValue].ascii;
        way = uint8_t(kByValue | kAsciiState);
    }
    starts = fieldStarts;
    return ascii;
}

template <bool kNearEnd>
bool Search::Run(int from, int to) {
    if (from >= to) return true;
    // The three rows and their ways in, local to this loop so that nothing
    // written to the table makes the compiler read them again; a row's
    // ways in go to the table once the row is done.
    int row[3][kMinimalStates];
    uint8_t way[3][kWayRow];
    std::memcpy(row, rows, sizeof row);
    uint8_t (*const reachedBy)[kMinimalStates] = table.reachedBy;
    auto loadWays = [&](int i) {
        std::memcpy(way[i % 3], reachedBy[i], kMinimalStates);
        if (i + 1 <= kMinimalMaxValues) std::memcpy(way[(i + 1) % 3], reachedBy[i + 1], kMinimalStates);
    };
    loadWays(from);
    int r = from % 3;
    for (int i = from; i < to; ++i, r = r == 2 ? 0 : r + 1) {
        const int rn = r == 2 ? 0 : r + 1;
        if (!kNearEnd && memo && !afterDeep && i > 0 && i != memoStoppedAt) {
            const int at = RunMemo(i, to, row, way);
            if (at != i) {
                // Taken up at the position where the memo stopped.
                memoStoppedAt = at;
                i = at - 1;
                r = i % 3;
                continue;
            }
        }
        if (!kNearEnd && prune) {
            if (i > 0 && Quiet(i)) {
                const int stop = StretchEnd(table.modeOf, i + 1, to, 0);
                const int ascii = AsciiAndFields(i, stop, row[r][kAsciiState], way[r][kAsciiState]);
                afterDeep = false;
                // No digit pair reaches stop or stop + 1 (no digit before them).
                row[stop % 3][kAsciiState] = ascii;
                way[stop % 3][kAsciiState] = uint8_t(kByValue | kAsciiState);
                row[(stop + 1) % 3][kAsciiState] = kFar;
                rowsPruned = true;
                i = stop - 1;
                r = i % 3;
                continue;
            }
            if (rowsPruned) {
                for (int s = 1; s < kMinimalStates; ++s) row[r][s] = row[rn][s] = kFar;
                rowsPruned = false;
            }
        }
        const int ra = r == 0 ? 2 : r - 1;
        int* cur = row[r];
        int* next = row[rn];
        int* after2 = row[ra];
        uint8_t* by = way[r];
        uint8_t* nextBy = way[rn];
        for (int s = 0; s < kMinimalStates; ++s) after2[s] = kFar;
        InPlace<kNearEnd>(i, cur, by);

        const uint16_t v = values[i];
        if (v > kValueFnc1) return false;
        const ValueCost vc = kValueCosts.cost[v];
        if (deepDigitsInAscii && (vc.flags & kDigitValue)) {
            if (i >= runEnd) {
                runStart = i;
                runEnd = i + 1;
                while (runEnd < length && IsDigitValue(values[runEnd])) ++runEnd;
            }
            if (i - runStart >= kDeepDigits && runEnd - i > kDeepDigits) {
                // Deep in the run: ASCII alone, a digit or a pair.
                Lower(next, nextBy, kAsciiState, cur[kAsciiState] + 1,
                      uint8_t(kByValue | kAsciiState));
                Lower(after2, way[ra], kAsciiState, cur[kAsciiState] + 1,
                      uint8_t(kByDigitPair | kAsciiState));
                afterDeep = true;
                // The rest of the deep stretch in one tight loop: ASCII
                // costs alone (no field ends there either), every other
                // state left unreached for the first position after it.
                int stop = runEnd - kDeepDigits;
                if (stop > to) stop = to;
                if (i + 1 < stop) {
                    std::memcpy(reachedBy[i], by, kMinimalStates);
                    std::memcpy(reachedBy[i + 1], nextBy, kMinimalStates);
                    std::memcpy(reachedBy[i + 2], way[ra], kMinimalStates);
                    int16_t* const ascii = table.asciiCost;
                    for (int q = i + 1; q < stop; ++q) {
                        const int here = row[q % 3][kAsciiState];
                        ascii[q] = here <= capacity ? int16_t(here) : kUnreached;
                        Lower(row[(q + 1) % 3], reachedBy[q + 1], kAsciiState, here + 1,
                              uint8_t(kByValue | kAsciiState));
                        row[(q + 2) % 3][kAsciiState] = kFar;
                        Lower(row[(q + 2) % 3], reachedBy[q + 2], kAsciiState, here + 1,
                              uint8_t(kByDigitPair | kAsciiState));
                    }
                    for (int rr = 0; rr < 3; ++rr)
                        for (int st = 1; st < kMinimalStates; ++st) row[rr][st] = kFar;
                    // The loop's next pass resets the row two ahead of stop.
                    i = stop - 1;
                    r = i % 3;
                    loadWays(stop);
                    continue;
                }
                std::memcpy(reachedBy[i], by, kMinimalStates);
                continue;
            }
        }

        Latches(cur, by);
        std::memcpy(reachedBy[i], by, kMinimalStates);
        WriteValue(vc, (vc.flags & kDigitValue) && i + 1 < length && IsDigitValue(values[i + 1]), cur,
                   next, nextBy, after2, way[ra]);
    }
    if (rowsPruned) {
        for (int s = 1; s < kMinimalStates; ++s) row[to % 3][s] = row[(to + 1) % 3][s] = kFar;
        rowsPruned = false;
    }
    std::memcpy(rows, row, sizeof row);
    // The rows at to and to + 1 are reached in part already.
    std::memcpy(reachedBy[to], way[to % 3], kMinimalStates);
    if (to + 1 <= kMinimalMaxValues) std::memcpy(reachedBy[to + 1], way[(to + 1) % 3], kMinimalStates);
    return true;
}

int Search::Finish() {
    InPlace<true>(length, rows[length % 3], table.reachedBy[length]);
    int16_t* const ascii = table.asciiCost;

    // The end: ASCII after every exit, or a long Base 256 field that reaches
    // the last codeword, whose length then takes one codeword.
    int total = ascii[length];
    int i = length;
    if (total > capacity) {
        if (length == 0 || starts.longStart < 0 ||
            starts.longKey + length + 2 != capacity)
            return -1;
        total = capacity;
        for (int p = starts.longStart; p < length; ++p) table.modeOf[p] = MODE_BASE256;
        i = starts.longStart;
    }

    int state = kAsciiState;
    uint8_t (*const reachedBy)[kMinimalStates] = table.reachedBy;
    uint8_t* const modeOf = table.modeOf;
    for (;;) {
        uint8_t how = reachedBy[i][state];
        // Values written one by one, the most common way back, in a loop
        // of their own; they never change the mode.
        if ((how & 0xF0) == kByValue) {
            const uint8_t* ways = reachedBy[i];
            do {
                state = how & 0x0F;
                ways -= kMinimalStates;
                how = ways[state];
            } while ((how & 0xF0) == kByValue);
            const int first = int((ways - reachedBy[0]) / kMinimalStates);
            std::memset(modeOf + first, kModeOfState.mode[state], size_t(i - first));
            i = first;
        }
        const int from = how & 0x0F;
        switch (how & 0xF0) {
        case kByDigitPair:
            i -= 2;
            table.modeOf[i] = table.modeOf[i + 1] = MODE_ASCII;
            state = kAsciiState;
            break;
        case kInPlace: state = from; break;
        case kByField: {
            const int start = table.fieldStart[i];
            std::memset(table.modeOf + start, MODE_BASE256, size_t(i - start));
            i = start;
            state = kAsciiState;
            break;
        }
        default: return total;  // kAtStart
        }
    }
}

void Search::Save(MinimalResume& r, int position) const {
    r.position = position;
    r.length = length;
    r.capacity = capacity;
    r.deepDigitsInAscii = deepDigitsInAscii;
    std::memcpy(r.rows, rows, sizeof rows);
    // Positions p and p + 1 are reached in part before p.
    std::memcpy(r.reachedBy, table.reachedBy[position], sizeof r.reachedBy);
    r.head = starts.head;
    r.tail = starts.tail;
    r.longKey = starts.longKey;
    r.longStart = starts.longStart;
    r.firstAllowed = starts.firstAllowed;
    for (int k = starts.head; k != starts.tail; ++k)
        r.queued[k & FieldStarts::kMask] = starts.queue[k & FieldStarts::kMask];
    r.runStart = runStart;
    r.runEnd = runEnd;
    r.afterDeep = afterDeep;
    r.fields = fields;
}

void Search::Load(const MinimalResume& r) {
    std::memcpy(rows, r.rows, sizeof rows);
    std::memcpy(table.reachedBy[r.position], r.reachedBy, sizeof r.reachedBy);
    starts.head = r.head;
    starts.tail = r.tail;
    starts.longKey = r.longKey;
    starts.longStart = r.longStart;
    starts.firstAllowed = r.firstAllowed;
    for (int k = r.head; k != r.tail; ++k)
        starts.queue[k & FieldStarts::kMask] = r.queued[k & FieldStarts::kMask];
    runStart = r.runStart;
    runEnd = r.runEnd;
    afterDeep = r.afterDeep;
}

}  // namespace

namespace {

int Plan(MinimalTable& table, const uint16_t* values, int length, int capacity, int prefixLength,
         bool shortcuts, bool prune, bool* pruned) {
    *pruned = false;
    table.resume.position = -1;
    if (length < 0 || length > kMinimalMaxValues || prefixLength > capacity ||
        length > 2 * (capacity - prefixLength))
        return -1;
    int asciiCount = 0;
    if (shortcuts && AsciiIsShortest(values, length, &asciiCount)) {
        const int total = prefixLength + asciiCount;
        if (total > capacity) return -1;
        std::memset(table.modeOf, MODE_ASCII, size_t(length));
        table.sameForEveryCapacity = true;
        return total;
    }
    table.sameForEveryCapacity = false;

    Search search{table, values, length, capacity, shortcuts, {}, {}};
    int high = 0;       // bytes above 127
    bool none = false;  // a value that is none, above FNC1
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        // Eight values at a time while all are below 128, and while all are
        // below 256 their bytes above 127 counted four at a time.
        uint64_t a, b;
        std::memcpy(&a, values + i, 8);
        std::memcpy(&b, values + i + 4, 8);
        if (((a | b) & 0xFF80FF80FF80FF80ull) == 0) continue;
        if (((a | b) & 0xFF00FF00FF00FF00ull) == 0) {
            constexpr uint64_t kLanes = 0x0001000100010001ull;
            high += int(((((a >> 7) & kLanes) + ((b >> 7) & kLanes)) * kLanes) >> 48);
            continue;
        }
        for (int k = i; k < i + 8; ++k) {
            high += unsigned(values[k]) - 128u < 128u;
            none = none || values[k] > kValueFnc1;
        }
    }
    for (; i < length; ++i) {
        high += unsigned(values[i]) - 128u < 128u;
        none = none || values[i] > kValueFnc1;
    }
    search.fields = high >= 3;
    // The memo's walk takes every value for one (and leaves a value that is
    // none to the search, which refuses it).
    search.memo = shortcuts && !search.fields && !none;
    // Where fields are weighed, the other modes only where a stretch may pay
    // for them (MarkWorthLatching); exact where the stream ends three
    // codewords or more before the capacity, which PlanMinimal checks.
    search.prune = prune && shortcuts && search.fields && !none;
    if (search.prune)
        MarkWorthLatching(values, length, table.modeOf, table.fieldStart, table.asciiCost, table.reachedBy);
    *pruned = search.prune;
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < kMinimalStates; ++s) search.rows[r][s] = kFar;
    search.rows[0][kAsciiState] = prefixLength;
    table.reachedBy[0][kAsciiState] = kAtStart;
    search.starts.queue = table.window;

    const int tail = length > kMinimalTail ? length - kMinimalTail : 0;
    if (!search.Run<false>(0, tail)) return -1;
    search.Save(table.resume, tail);
    if (!search.Run<true>(tail, length)) return -1;
    const int total = search.Finish();
    if (search.prune) table.resume.position = -1;  // taken up again only by a full search
    return total;
}

}  // namespace

int PlanMinimal(MinimalTable& table, const uint16_t* values, int length, int capacity,
                int prefixLength, bool shortcuts) {
    bool pruned = false;
    const int total = Plan(table, values, length, capacity, prefixLength, shortcuts, true, &pruned);
    // Pruned, the search is exact only where the end of the symbol cannot
    // save a codeword; else it is run again in full.
    if (pruned && (total < 0 || total > capacity - 3))
        return Plan(table, values, length, capacity, prefixLength, shortcuts, false, &pruned);
    return total;
}

int ReplanMinimal(MinimalTable& table, const uint16_t* values, int length, int capacity,
                  int prefixLength) {
    const MinimalResume& r = table.resume;
    if (r.position < 0 || r.length != length || capacity > r.capacity)
        return PlanMinimal(table, values, length, capacity, prefixLength);
    if (prefixLength > capacity || length > 2 * (capacity - prefixLength)) return -1;
    Search search{table, values, length, capacity, r.deepDigitsInAscii, {}, {}};
    search.starts.queue = table.window;
    search.Load(r);
    search.fields = r.fields;
    if (!search.Run<true>(r.position, length)) return -1;
    return search.Finish();
}

namespace {

// kRoomChecked: the room may run out (else every value fits, two codewords
// each at most).
template <bool kRoomChecked>
int AsciiCodewordsBounded(uint8_t* output, const uint16_t* values, int length, int room) {
    int best = 0;  // the bound of every window ending here
    int n = 0;
    for (int i = 0; i < length;) {
        const uint16_t v = values[i];
        if (v < 128) {
            const unsigned digit = unsigned(v) - '0';
            if (digit < 10 && i + 1 < length) {
                const unsigned next = unsigned(values[i + 1]) - '0';
                if (next < 10) {
                    if (best + kDigitExcess > kAsciiBoundMost) return -1;
                    best += kPairExcess;
                    best = best > kDigitExcess ? best : kDigitExcess;
                    output[n++] = uint8_t(kAsciiDigitPairBase + 10 * digit + next);
                    i += 2;
                    if (kRoomChecked && n > room) return -1;
                    continue;
                }
            }
            best += kAsciiBound.excess[v];
            output[n++] = uint8_t(v + 1);
        } else if (v < 256) {
            best += kHighExcess;
            n += EncodeAsciiByte(output + n, uint8_t(v));
        } else if (v == kValueFnc1) {
            best += kFnc1Excess;
            output[n++] = kFnc1;
        } else {
            return -1;
        }
        best = best > 0 ? best : 0;
        if (best > kAsciiBoundMost || (kRoomChecked && n > room)) return -1;
        ++i;
    }
    return n;
}

}  // namespace

int MinimalAsciiCodewords(uint8_t* output, const uint16_t* values, int length, int room) {
    if (room < 0 || length > kMinimalMaxValues) return -1;
    if (length <= room / 2) return AsciiCodewordsBounded<false>(output, values, length, room);
    return AsciiCodewordsBounded<true>(output, values, length, room);
}

namespace {

struct Writer {
    uint8_t* out;
    int n;
    int capacity;
    int mode = MODE_ASCII;
    uint8_t pending[8] = {};
    int count = 0;

    void PushSetValue(int v) {
        pending[count++] = uint8_t(v);
        if (count == 3) {
            PackSetTriple(out + n, pending[0], pending[1], pending[2]);
            n += 2;
            count = 0;
        }
    }

    void SetValuesOf(const ValueSet& set, uint16_t v) {
        if (v == kValueFnc1) {
            PushSetValue(kShift2);
            PushSetValue(kSetFnc1);
            return;
        }
        if (v >= 128) {
            PushSetValue(kShift2);
            PushSetValue(kUpperShift);
            v = uint16_t(v - 128);
        }
        const SetEntry entry = set.entry[v];
        PushSetValue(entry.first);
        if (entry.second != kNoValue) PushSetValue(entry.second);
    }

    void EdifactValue(int v) {
        pending[count++] = uint8_t(v & 0x3F);
        if (count == 4) {
            PackEdifactGroup(out + n, pending[0], pending[1], pending[2], pending[3]);
            n += 3;
            count = 0;
        }
    }

    // The exits the plan counted on (see PlanMinimal): the same rules.
    void Leave() {
        if (mode == MODE_C40 || mode == MODE_TEXT) {
            if (count == 2) PushSetValue(kShift1);
        }
        if (IsSetMode(mode)) {
            if (!SetModeLeavesByItself(capacity - n)) out[n++] = kUnlatch;
        } else if (mode == MODE_EDIFACT) {
            if (count == 3) {
                EdifactValue(kEdifactUnlatchValue);
            } else if (!EdifactLeavesByItself(capacity - n)) {
                out[n++] = kEdifactUnlatch;
            }
        }
        mode = MODE_ASCII;
        count = 0;
    }
};

// The one set value of each value below 128, or kNotBasic for a shifted one.
constexpr uint8_t kNotBasic = 0x80;

struct BasicValues {
    uint8_t value[128];
};

constexpr BasicValues MakeBasicValues(const ValueSet& set) {
    BasicValues b{};
    for (int v = 0; v < 128; ++v)
        b.value[v] = set.entry[v].second == kNoValue ? set.entry[v].first : kNotBasic;
    return b;
}

inline constexpr BasicValues kBasicC40 = MakeBasicValues(kC40Set);
inline constexpr BasicValues kBasicText = MakeBasicValues(kTextSet);


}  // namespace

int WritePlanned(uint8_t* output, const MinimalTable& table, const uint16_t* values, int length,
                 int capacity, const uint8_t* prefix, int prefixLength) {
    Writer w;
    w.out = output;
    w.n = prefixLength;
    w.capacity = capacity;
    if (prefixLength > 0) std::memcpy(output, prefix, size_t(prefixLength));
    for (int i = 0; i < length;) {
        const int m = table.modeOf[i];
        if (m != w.mode) {
            w.Leave();
            if (m != MODE_ASCII) output[w.n++] = LatchCodeword(m);
            w.mode = m;
        }
        if (m == MODE_ASCII) {
            // The whole ASCII stretch in one loop: digit pairs from the left.
            uint8_t* out = output + w.n;
            for (; i < length && table.modeOf[i] == MODE_ASCII; ++i) {
                const uint16_t v = values[i];
                const unsigned digit = unsigned(v) - '0';
                if (digit < 10 && i + 1 < length && table.modeOf[i + 1] == MODE_ASCII) {
                    const unsigned next = unsigned(values[i + 1]) - '0';
                    if (next < 10) {
                        *out++ = uint8_t(kAsciiDigitPairBase + 10 * digit + next);
                        ++i;
                        continue;
                    }
                }
                if (v == kValueFnc1) {
                    *out++ = kFnc1;
                } else {
                    out += EncodeAsciiByte(out, uint8_t(v));
                }
            }
            w.n = int(out - output);
            continue;
        }
        // The other stretches in a loop each, too.
        if (m == MODE_C40 || m == MODE_TEXT) {
            const ValueSet& set = m == MODE_C40 ? kC40Set : kTextSet;
            const int end = StretchEnd(table.modeOf, i + 1, length, m);
            const BasicValues& basic = m == MODE_C40 ? kBasicC40 : kBasicText;
            while (i < end) {
                // Values of one set value each, three at a triple's start,
                // straight to their two codewords.
                if (w.count == 0) {
                    uint8_t* out = output + w.n;
                    for (; end - i >= 3; i += 3, out += 2) {
                        const uint16_t x = values[i], y = values[i + 1], z = values[i + 2];
                        if ((x | y | z) >= 128) break;
                        const int a = basic.value[x], b = basic.value[y], c = basic.value[z];
                        if ((a | b | c) & kNotBasic) break;
                        PackSetTriple(out, a, b, c);
                    }
                    w.n = int(out - output);
                    if (i == end) break;
                }
                w.SetValuesOf(set, values[i++]);
            }
            continue;
        }
        if (m == MODE_X12) {
            for (; i < length && table.modeOf[i] == m; ++i) w.PushSetValue(kX12Set.entry[values[i]].first);
            continue;
        }
        if (m == MODE_EDIFACT) {
            for (; i < length && table.modeOf[i] == m; ++i) w.EdifactValue(values[i]);
            continue;
        }
        // A Base 256 field.
        {
            const int end = StretchEnd(table.modeOf, i, length, MODE_BASE256);
            const int count = end - i;
            const int index = w.n;
            const int q = index + 1;
            int header = 1;
            if (end == length && Base256FieldRunsToEnd(q, count, capacity)) {
                output[index] = Randomize255(0, q);
            } else if (count >= kBase256LongField) {
                output[index] = Randomize255(count / kBase256LongField + 249, q);
                output[index + 1] = Randomize255(count % kBase256LongField, q + 1);
                header = 2;
            } else {
                output[index] = Randomize255(count, q);
            }
            const int first = index + header;
            // Each byte's randomising step, (149 x position) % 255 + 1, kept
            // from one position to the next.
            int step = (149 * (first + 1)) % 255 + 1;
            for (int k = 0; k < count; ++k) {
                const int t = values[i + k] + step;
                output[first + k] = uint8_t(t <= 255 ? t : t - 256);
                step += 149;
                if (step > 255) step -= 255;
            }
            w.n = first + count;
            w.mode = MODE_ASCII;  // a field ends in ASCII
            i = end;
        }
    }
    w.Leave();
    return w.n;
}

int EncodeMinimal(uint8_t* output, const uint16_t* values, int length, int capacity,
                  const uint8_t* prefix, int prefixLength) {
    MinimalTable table;
    const int total = PlanMinimal(table, values, length, capacity, prefixLength);
    if (total < 0) return -1;
    return WritePlanned(output, table, values, length, capacity, prefix, prefixLength);
}

}  // namespace qx
