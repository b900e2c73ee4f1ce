// SPDX-License-Identifier: MIT
#include "encode/look_ahead.h"

#include "encode/char_classes.h"
#include "encode/codewords.h"
#include "encode/shortcut_checks.h"
#include "encode/staying_runs.h"
#include "encode/values.h"

namespace qx {

namespace {

// Counts are in twelfths of a codeword so that every cost is a whole number.
//
// The scan may run to the end of the message at every decision point, so
// each byte costs one look-up in a table of what it adds to every count,
// and the six tests are made only when one count has got 12 below others.
struct ByteCost {
    uint8_t c40;
    uint8_t text;
    uint8_t x12;
    uint8_t edifact;
    uint8_t ascii;      // added to the ASCII count after rounding it (6 for a digit)
    uint8_t rounds;     // 6 when the ASCII count is first rounded up, else 0
    uint8_t keepsHalf;  // 1 for a digit, which leaves or completes half a codeword
    uint8_t base256;    // 12 for a byte; read only for value streams
};

// The bytes, and FNC1 after them: a function character, which ASCII writes
// as one codeword and C40 and Text as two shifted values, and which X12,
// EDIFACT and Base 256 cannot hold, so they count it as leaving and coming
// back (Base 256 as four codewords).
struct ByteCostTable {
    ByteCost cost[kValueFnc1 + 1];
};

constexpr ByteCostTable MakeByteCosts() {
    ByteCostTable t{};
    for (int v = 0; v < 256; ++v) {
        const uint8_t b = static_cast<uint8_t>(v);
        const bool extended = HasClass(b, CLASS_EXTENDED);
        const bool digit = HasClass(b, CLASS_DIGIT);
        ByteCost& c = t.cost[v];
        c.c40 = HasClass(b, CLASS_C40) ? 8 : extended ? 32 : 16;
        c.text = HasClass(b, CLASS_TEXT) ? 8 : extended ? 32 : 16;
        c.x12 = HasClass(b, CLASS_X12) ? 8 : extended ? 52 : 40;
        c.edifact = HasClass(b, CLASS_EDIFACT) ? 9 : extended ? 51 : 39;
        c.ascii = digit ? 6 : extended ? 24 : 12;
        c.rounds = digit ? 0 : 6;
        c.keepsHalf = digit ? 1 : 0;
        c.base256 = 12;
    }
    ByteCost& f = t.cost[kValueFnc1];
    f.c40 = 16;
    f.text = 16;
    f.x12 = 40;
    f.edifact = 39;
    f.ascii = 12;
    f.rounds = 6;
    f.keepsHalf = 0;
    f.base256 = 48;
    return t;
}

inline constexpr ByteCostTable kByteCosts = MakeByteCosts();

constexpr int RoundUp12(int v) { return (v + 11) / 12 * 12; }

// What a value adds to the ASCII count, rounding included, after the half
// before it, and the half it leaves: (adds << 1) | half, one look-up a value.
struct AsciiStepTable {
    uint8_t step[kValueFnc1 + 1][2];  // [value][half before it]
};

constexpr AsciiStepTable MakeAsciiSteps() {
    AsciiStepTable t{};
    for (int v = 0; v <= kValueFnc1; ++v)
        for (int half = 0; half < 2; ++half) {
            const ByteCost& cost = kByteCosts.cost[v];
            const int adds = cost.ascii + (half != 0 ? cost.rounds : 0);
            const int left = (half ^ cost.keepsHalf) & cost.keepsHalf;
            t.step[v][half] = static_cast<uint8_t>(adds << 1 | left);
        }
    return t;
}

inline constexpr AsciiStepTable kAsciiSteps = MakeAsciiSteps();

constexpr int Min(int a, int b) { return a < b ? a : b; }
constexpr int Max(int a, int b) { return a > b ? a : b; }


// 1 for the X12 values that are no terminator; FNC1 is none.
struct X12PlainTable {
    uint8_t value[kValueFnc1 + 1];
};

constexpr X12PlainTable MakeX12Plain() {
    X12PlainTable t{};
    for (int v = 0; v < 256; ++v)
        t.value[v] = HasClass(static_cast<uint8_t>(v), CLASS_X12) &&
                     !HasClass(static_cast<uint8_t>(v), CLASS_X12_TERMINATOR);
    return t;
}

inline constexpr X12PlainTable kX12Plain = MakeX12Plain();

template <typename V>
bool X12TerminatorAheadOf(const V* bytes, int count) {
    // Only the first value that is no X12 value or is a terminator answers.
    const uint8_t* plain = kX12Plain.value;
    int i = 0;
    for (; i + 4 <= count; i += 4)
        if (!(plain[bytes[i]] & plain[bytes[i + 1]] & plain[bytes[i + 2]] & plain[bytes[i + 3]])) break;
    while (i < count && plain[bytes[i]]) ++i;
    return i < count && ValueHasClass(bytes[i], CLASS_X12_TERMINATOR);
}

// The first four values, added at once: the costs of a value packed in one
// word, a byte a count (four values' sums stay below 256), and what the
// digits among them do to the ASCII count looked up by which they are.
enum : int { kLaneAscii = 0, kLaneC40 = 8, kLaneText = 16, kLaneX12 = 24, kLaneEdifact = 32,
             kLaneBase256 = 40, kLaneDigit = 48 };

struct PackedCostTable {
    uint64_t cost[kValueFnc1 + 1];
};

constexpr PackedCostTable MakePackedCosts() {
    PackedCostTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const ByteCost& c = kByteCosts.cost[v];
        t.cost[v] = uint64_t{c.ascii} << kLaneAscii | uint64_t{c.c40} << kLaneC40 |
                    uint64_t{c.text} << kLaneText | uint64_t{c.x12} << kLaneX12 |
                    uint64_t{c.edifact} << kLaneEdifact | uint64_t{c.base256} << kLaneBase256 |
                    uint64_t{c.keepsHalf} << kLaneDigit;
    }
    return t;
}

inline constexpr PackedCostTable kPackedCosts = MakePackedCosts();

// Rounding as the values are added one by one, for each pattern of digits
// (bit i: value i is one): what it adds to the ASCII count, and the half left.
struct FourValueRounding {
    uint8_t adds[16];
    uint8_t half[16];
};

constexpr FourValueRounding MakeFourValueRounding() {
    FourValueRounding t{};
    for (int mask = 0; mask < 16; ++mask) {
        int half = 0, adds = 0;
        for (int i = 0; i < 4; ++i) {
            if (mask >> i & 1) {
                half ^= 1;
            } else {
                adds += 6 * half;
                half = 0;
            }
        }
        t.adds[mask] = static_cast<uint8_t>(adds);
        t.half[mask] = static_cast<uint8_t>(half);
    }
    return t;
}

inline constexpr FourValueRounding kFourValueRounding = MakeFourValueRounding();

constexpr bool PackingHolds() {
    for (int v = 0; v <= kValueFnc1; ++v) {
        const ByteCost& c = kByteCosts.cost[v];
        constexpr int most = 255 / 4;
        // The rounding table knows only digits (keep half, never round) and
        // the rest (round by 6, keep nothing).
        if (c.keepsHalf > 1 || (c.keepsHalf == 1 ? c.rounds != 0 : c.rounds != 6)) return false;
        if (c.ascii > most || c.c40 > most || c.text > most || c.x12 > most || c.edifact > most ||
            c.base256 > most)
            return false;
    }
    return true;
}
static_assert(PackingHolds(), "four values' costs must fit a byte each");

constexpr int Lane(uint64_t sum, int lane) { return static_cast<int>(sum >> lane & 0xFF); }

// The six counts of a scan.
struct Counts {
    int a, c, t, x, e, b;
};

// Where a scan from mode starts.
constexpr Counts StartCounts(int mode) {
    if (mode == MODE_ASCII) return {0, 12, 12, 12, 12, 15};
    Counts n{12, 24, 24, 24, 24, 27};
    switch (mode) {
    case MODE_C40: n.c = 0; break;
    case MODE_TEXT: n.t = 0; break;
    case MODE_X12: n.x = 0; break;
    case MODE_EDIFACT: n.e = 0; break;
    default: n.b = 0; break;
    }
    return n;
}

constexpr int kReadOn = -1;
constexpr int kC40LevelWithX12 = -2;  // the X12 terminator ahead decides

// The answer after a value from the fourth on, kReadOn, or kC40LevelWithX12.
constexpr int Decide(const Counts& n) {
    const int a = n.a, c = n.c, t = n.t, x = n.x, e = n.e, b = n.b;
    // Every test needs one count 12 below others: ASCII below the four set
    // modes, Base 256 below ASCII or below them, or the lowest of them below
    // ASCII and Base 256. Most values pass none of these.
    const int ctxe = Min(Min(c, t), Min(x, e));
    if (a + 12 > ctxe && b + 12 > a && b + 12 >= ctxe && ctxe + 12 >= Min(a, b)) return kReadOn;

    // Each test, true when it alone would answer; their order below
    // settles the answer when several hold.
    const bool ascii = a + 12 <= Min(ctxe, b);
    const bool base256 = b + 12 <= a || b + 12 < ctxe;
    const bool edifact = e + 12 < Min(Min(a, b), Min(Min(c, t), x));
    const bool text = t + 12 < Min(Min(a, b), Min(Min(c, x), e));
    const bool x12 = x + 12 < Min(Min(a, b), Min(Min(c, t), e));
    const bool c40 = c + 12 < Min(Min(a, b), Min(t, e)) && c <= x;
    if (!(ascii | base256 | edifact | text | x12 | c40)) return kReadOn;

    if (ascii) return MODE_ASCII;
    if (base256) return MODE_BASE256;
    if (edifact) return MODE_EDIFACT;
    if (text) return MODE_TEXT;
    if (x12) return MODE_X12;
    if (c < x) return MODE_C40;
    return kC40LevelWithX12;  // X is not compared by the C40 test
}

constexpr bool SameCost(const ByteCost& p, const ByteCost& q) {
    return p.c40 == q.c40 && p.text == q.text && p.x12 == q.x12 && p.edifact == q.edifact &&
           p.ascii == q.ascii && p.rounds == q.rounds && p.keepsHalf == q.keepsHalf &&
           p.base256 == q.base256;
}

// Whether the scan answers the mode it starts from after the fourth value,
// looked up by the costs of the four: values fall into ten kinds of cost, so
// every four of them take 10,000 bits.
constexpr int kCostKinds = kFourthCostKinds;

struct CostKindTable {
    uint8_t kind[kValueFnc1 + 1];
    int representative[kCostKinds];  // a value of each kind
    int count;
};

constexpr CostKindTable MakeCostKinds() {
    CostKindTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        int k = 0;
        while (k < t.count && !SameCost(kByteCosts.cost[t.representative[k]], kByteCosts.cost[v])) ++k;
        if (k == t.count) {
            if (t.count == kCostKinds) return CostKindTable{};  // count 0: caught below
            t.representative[t.count++] = v;
        }
        t.kind[v] = static_cast<uint8_t>(k);
    }
    return t;
}

inline constexpr CostKindTable kCostKindTable = MakeCostKinds();
static_assert(kCostKindTable.count == kCostKinds, "the four-value table needs ten kinds");

constexpr int kFourKinds = kCostKinds * kCostKinds * kCostKinds * kCostKinds;

struct StaysAtFourthTable {
    uint8_t bits[kFourKinds / 8 + 1];
};

// Bit q: the scan from Mode answers Mode after four values whose kinds are
// the digits of q, the first the most significant. One table a mode, each
// built on its own, so that no single constant takes the compiler long.
template <int Mode>
constexpr StaysAtFourthTable MakeStaysAtFourth() {
    StaysAtFourthTable t{};
    for (int q = 0; q < kFourKinds; ++q) {
        Counts n = StartCounts(Mode);
        int half = 0;
        for (int i = 0, div = kCostKinds * kCostKinds * kCostKinds; i < 4; ++i, div /= kCostKinds) {
            const ByteCost& cost = kByteCosts.cost[kCostKindTable.representative[q / div % kCostKinds]];
            n.a += cost.ascii + (cost.rounds & -half);
            half = (half ^ cost.keepsHalf) & cost.keepsHalf;
            n.c += cost.c40;
            n.t += cost.text;
            n.x += cost.x12;
            n.e += cost.edifact;
            n.b += cost.base256;
        }
        if (Decide(n) == Mode) t.bits[q / 8] = static_cast<uint8_t>(t.bits[q / 8] | 1 << (q % 8));
    }
    return t;
}

inline constexpr StaysAtFourthTable kStaysAscii = MakeStaysAtFourth<MODE_ASCII>();
inline constexpr StaysAtFourthTable kStaysC40 = MakeStaysAtFourth<MODE_C40>();
inline constexpr StaysAtFourthTable kStaysText = MakeStaysAtFourth<MODE_TEXT>();
inline constexpr StaysAtFourthTable kStaysX12 = MakeStaysAtFourth<MODE_X12>();
inline constexpr StaysAtFourthTable kStaysEdifact = MakeStaysAtFourth<MODE_EDIFACT>();
// Base 256 has its staying run, which holds every byte but the digits.
constexpr const StaysAtFourthTable* kStaysAtFourth[MODE_BASE256] = {
    &kStaysAscii, &kStaysC40, &kStaysText, &kStaysX12, &kStaysEdifact};

}  // namespace

const StaysAtFourthLookup kStaysAtFourthLookup = {
    kCostKindTable.kind,
    {kStaysAscii.bits, kStaysC40.bits, kStaysText.bits, kStaysX12.bits, kStaysEdifact.bits}};

namespace {

// values holds at least four; mode is below MODE_BASE256.
template <typename V>
bool StaysAtFourth(int mode, const V* values) {
    const uint8_t* kind = kCostKindTable.kind;
    const int q = ((kind[values[0]] * kCostKinds + kind[values[1]]) * kCostKinds + kind[values[2]]) *
                      kCostKinds +
                  kind[values[3]];
    return (kStaysAtFourth[mode]->bits[q / 8] >> (q % 8)) & 1;
}

// How far an encoder in ASCII goes without asking, or asking only where
// four values prove ASCII: digit pairs, and the values it would ask at.
template <typename V>
int AsciiStayingRunOf(const V* values, int count) {
    auto digit = [](V v) { return static_cast<unsigned>(v - '0') < 10u; };
    int p = 0;
    while (p < count) {
        if (p + 1 < count && digit(values[p]) && digit(values[p + 1])) {
            p += 2;
            continue;
        }
        if (count - p < 4 || !StaysAtFourth(MODE_ASCII, values + p)) break;
        ++p;
    }
    return p;
}

// One body for bytes and for value streams (bytes and FNC1); the byte
// instance keeps Base 256's constant step. Grouped adds the first four values
// at once, which only saves time: the counts and every answer are the same.
template <bool Grouped, typename V, bool TriesFourth = Grouped>
int LookAheadModeOf(int currentMode, const V* bytes, int count) {
    Counts n = StartCounts(currentMode);
    // The ASCII count is always a multiple of 6; half is 1 when it is not
    // one of 12, and rounding it up then adds 6.
    int half = 0;

    auto add = [&](V value) {
        const ByteCost& cost = kByteCosts.cost[value];
        const int step = kAsciiSteps.step[value][half];
        n.a += step >> 1;
        half = step & 1;
        n.c += cost.c40;
        n.t += cost.text;
        n.x += cost.x12;
        n.e += cost.edifact;
        if constexpr (sizeof(V) == 1) {
            n.b += 12;
        } else {
            n.b += cost.base256;
        }
    };

    // The tests start with the fourth value.
    int k = 0;
    if (Grouped && count >= 4) {
        if (TriesFourth && currentMode < MODE_BASE256 && StaysAtFourth(currentMode, bytes))
            return currentMode;
        const uint64_t p0 = kPackedCosts.cost[bytes[0]], p1 = kPackedCosts.cost[bytes[1]];
        const uint64_t p2 = kPackedCosts.cost[bytes[2]], p3 = kPackedCosts.cost[bytes[3]];
        const uint64_t sum = p0 + p1 + p2 + p3;
        const int digits = static_cast<int>((p0 >> kLaneDigit & 1) | (p1 >> (kLaneDigit - 1) & 2) |
                                            (p2 >> (kLaneDigit - 2) & 4) | (p3 >> (kLaneDigit - 3) & 8));
        n.a += Lane(sum, kLaneAscii) + kFourValueRounding.adds[digits];
        half = kFourValueRounding.half[digits];
        n.c += Lane(sum, kLaneC40);
        n.t += Lane(sum, kLaneText);
        n.x += Lane(sum, kLaneX12);
        n.e += Lane(sum, kLaneEdifact);
        n.b += Lane(sum, kLaneBase256);
        k = 3;
    } else {
        for (; k < count && k < 3; ++k) add(bytes[k]);
        if (k < count) add(bytes[k]);
    }

    if (k < count) {
        for (;;) {
            const int answer = Decide(n);
            if (answer == kC40LevelWithX12)
                return X12TerminatorAheadOf(bytes + k, count - k) ? MODE_X12 : MODE_C40;
            if (answer != kReadOn) return answer;
            if (++k == count) break;
            add(bytes[k]);
        }
    }

    const int a = RoundUp12(n.a), c = RoundUp12(n.c), t = RoundUp12(n.t), x = RoundUp12(n.x),
              e = RoundUp12(n.e), b = RoundUp12(n.b);
    if (a <= c && a <= t && a <= x && a <= e && a <= b) return MODE_ASCII;
    if (b < a && b < c && b < t && b < x && b < e) return MODE_BASE256;
    if (e < a && e < c && e < t && e < x && e < b) return MODE_EDIFACT;
    if (t < a && t < c && t < x && t < e && t < b) return MODE_TEXT;
    if (x < a && x < c && x < t && x < e && x < b) return MODE_X12;
    return MODE_C40;
}

constexpr bool StayingRunsHold() {
    for (int m = MODE_C40; m <= MODE_BASE256; ++m) {
        // One value of each cost in the run (they hold no digits, so the
        // ASCII count only adds).
        int kinds[kValueFnc1 + 1] = {};
        int kindCount = 0;
        for (int v = 0; v <= kValueFnc1; ++v) {
            if (!InStayingRun(m, v)) continue;
            if (kByteCosts.cost[v].keepsHalf != 0) return false;
            bool known = false;
            for (int i = 0; i < kindCount; ++i)
                known = known || SameCost(kByteCosts.cost[kinds[i]], kByteCosts.cost[v]);
            if (!known) kinds[kindCount++] = v;
        }
        if (kindCount > 8) return false;  // keeps the proof small
        for (int q = 0; q < kindCount * kindCount * kindCount * kindCount; ++q) {
            Counts n = StartCounts(m);
            for (int i = 0, r = q; i < 4; ++i, r /= kindCount) {
                const ByteCost& cost = kByteCosts.cost[kinds[r % kindCount]];
                n.a += cost.ascii;
                n.c += cost.c40;
                n.t += cost.text;
                n.x += cost.x12;
                n.e += cost.edifact;
                n.b += cost.base256;  // 12 for every byte
            }
            if (Decide(n) != m) return false;
        }
    }
    return true;
}
static_assert(StayingRunsHold(), "four values of a staying run must settle its mode");

template <typename V>
int StayingRunPastFourOf(int mode, const V* values, int count);

template <typename V>
int StayingRunOf(int mode, const V* values, int count) {
    const uint8_t* modes = kStayingRuns.modes;
    const int bit = 1 << mode;
    int k = 0;
    while (k < count && k < 4 && (modes[values[k]] & bit)) ++k;
    if (k < 4) return k;  // most runs outside long texts end here
    return StayingRunPastFourOf(mode, values, count);
}

// The first four in the run: the rest four at a time, then one by one.
template <typename V>
int StayingRunPastFourOf(int mode, const V* values, int count) {
    const uint8_t* modes = kStayingRuns.modes;
    const int bit = 1 << mode;
    int k = 4;
    for (; k + 4 <= count; k += 4)
        if (!(modes[values[k]] & modes[values[k + 1]] & modes[values[k + 2]] & modes[values[k + 3]] &
              bit))
            break;
    while (k < count && (modes[values[k]] & bit)) ++k;
    return k;
}

// From ASCII, a short message of part numbers and words is scanned to its
// end at every byte the encoder does not pair, only to answer ASCII again.
// The ASCII count alone settles that more cheaply: the four set modes start
// 12 above it and add at least kLeastSetCost a value, so none can get 12
// below it while it stays within 24 + kLeastSetCost a value, nor end below
// it rounded; Base 256 adds at least 12 a value from 15 and the ASCII count
// at most 12, so Base 256 never gets 12 below it, and when Base 256 is 12
// below the set modes ASCII is too. Bytes above 127, which ASCII counts
// double, are left to the whole scan; FNC1 is like any other value.
// The whole scan often stops early where this one cannot (digits): past
// kMostShortcutValues, where that matters more than the saving, it is not tried.
constexpr int kLeastSetCost = 8;
constexpr int kMostShortcutValues = 32;

template <typename V>
constexpr bool Shortcut(V value) {
    if constexpr (sizeof(V) == 1)
        return value < 128;
    else
        return value < 128 || value == kValueFnc1;
}

constexpr bool AsciiBoundHolds() {
    for (int v = 0; v <= kValueFnc1; ++v) {
        if (!Shortcut(v)) continue;
        const ByteCost& c = kByteCosts.cost[v];
        const int least = Min(Min(c.c40, c.text), Min(c.x12, c.edifact));
        const bool digitLike = c.keepsHalf == 1;
        // A value adds at most a codeword: a digit half of one, and a value
        // after a lone digit the half that rounding adds back.
        if (least < kLeastSetCost || c.base256 < 12 ||
            (digitLike ? c.ascii + c.rounds > 6 : c.ascii > 12 || c.rounds > 6))
            return false;
    }
    return true;
}
static_assert(AsciiBoundHolds(), "the ASCII-only proof needs these costs");

template <typename V>
bool ProvesAsciiStays(const V* values, int count) {
    if (count > kMostShortcutValues) return false;
    int a = 0;
    int half = 0;
    int k = 0;
    auto add = [&]() {
        const ByteCost& cost = kByteCosts.cost[values[k]];
        a += cost.ascii + (cost.rounds & -half);
        half = (half ^ cost.keepsHalf) & cost.keepsHalf;
        return Shortcut(values[k]);
    };
    for (; k < count && k < 3; ++k)  // the tests start with the fourth value
        if (!add()) return false;
    for (; k < count; ++k)
        if (!add() || a > 24 + kLeastSetCost * (k + 1)) return false;
    return RoundUp12(a) <= 12 + kLeastSetCost * count;  // where the set modes end at least
}

// ProvesAsciiStays at every value where an encoder that stays in ASCII asks,
// in one pass instead of one a value. A(j) is the ASCII count of the first j
// values, as the scan adds it from the message's start. Such an encoder asks
// at every value it does not pair: every value but a digit, and a digit
// that starts no pair (half is 0 before it and no digit follows). A scan
// from there counts A(j) - A'(p), A'(p) being A(p) rounded up to a whole
// codeword (a lone digit before p is rounded in A but not in the scan), and
// its end rounded is RoundUp12(A(n)) - A'(p). So with H(j) = A(j) - 8j and
// Q(p) = A'(p) - 8p both bounds hold at p when Q(p) is at least the greatest
// H(j) from p + 4 on, less 24, and RoundUp12(A(n)) - 12 - 8n: walking back,
// only that greatest is kept.
//
// The values the shortcut takes cost 6 (a digit) or 12 and the rounding, so
// the pass reads no cost table.
constexpr bool ShortcutCostsAreDigitOrNot() {
    for (int v = 0; v <= kValueFnc1; ++v) {
        if (!Shortcut(v)) continue;
        const ByteCost& c = kByteCosts.cost[v];
        const bool digit = v >= '0' && v <= '9';
        if (c.ascii != (digit ? 6 : 12) || c.rounds != (digit ? 0 : 6) || c.keepsHalf != digit)
            return false;
    }
    return true;
}
static_assert(ShortcutCostsAreDigitOrNot(), "the one-pass proof counts digits and the rest");
static_assert(kMostShortcutValues <= 32, "the one-pass proof keeps its digits in 32 bits");

template <typename V>
bool ProvesAsciiThroughoutOf(const V* values, int count) {
    if (count > kMostShortcutValues) return false;
    constexpr int kNeverAsked = 1 << 20;
    int h[kMostShortcutValues + 1];  // H(j)
    int q[kMostShortcutValues];      // Q(p), or kNeverAsked for the second digit of a pair
    uint32_t digits = 0;             // bit j: value j is a digit
    int a = 0;  // A(j) - 8j as j goes
    int half = 0;
    for (int j = 0; j < count; ++j) {
        const V v = values[j];
        if (!Shortcut(v)) return false;
        const int digit = static_cast<unsigned>(v - '0') < 10u;
        digits |= static_cast<uint32_t>(digit) << j;
        h[j] = a;
        q[j] = digit & half ? kNeverAsked : a + 6 * half;
        a += (digit ? 6 : 12 + 6 * half) - kLeastSetCost;
        half = digit & (half ^ 1);
    }
    h[count] = a;
    const int end = a + kLeastSetCost * count;  // A(n)
    const int endBound = RoundUp12(end) - 12 - kLeastSetCost * count;
    int most = -kNeverAsked;  // the greatest H(j) for j from p + 4 to the end
    for (int p = count - 1; p >= 0; --p) {
        if (p + 4 <= count) most = Max(most, h[p + 4]);
        // A digit with half 0 before it pairs with a digit after it.
        const bool paired = (digits >> p & 3u) == 3u;
        if (q[p] != kNeverAsked && !paired && (q[p] < most - 24 || q[p] < endBound)) return false;
    }
    return true;
}

// A stricter bound than ProvesAsciiThroughoutOf's, found while the
// codewords are written: Q(p) >= H(p), so when no H(j) rises more than 24
// above an earlier H(i), and the end bound is at most the least H, every
// asked value passes both of its tests. H falls by 2 at a digit and rises
// by 4 at any other value, or by 10 after a lone digit; only a rise can
// break the first bound, and only a fall lower the least H.
template <typename V>
int AsciiCodewordsByRiseOf(uint8_t* out, const V* values, int count) {
    if (count > kMostShortcutValues) return -1;
    int h = 0, least = 0, half = 0, n = 0;
    for (int j = 0; j < count;) {
        const V v = values[j];
        const unsigned digit = static_cast<unsigned>(v - '0');
        if (digit < 10u) {
            const unsigned next = j + 1 < count ? static_cast<unsigned>(values[j + 1] - '0') : 10u;
            if (next < 10u) {  // a pair: two falls
                out[n++] = static_cast<uint8_t>(kAsciiDigitPairBase + 10 * digit + next);
                h -= 4;
                j += 2;
            } else {  // a lone digit, before another value or the end
                out[n++] = static_cast<uint8_t>(v + 1);
                h -= 2;
                half = 1;
                ++j;
            }
            least = Min(least, h);
            continue;
        }
        h += half != 0 ? 10 : 4;
        half = 0;
        // The first rise past the bound, or value outside the shortcut, ends
        // it (a text's tail soon does).
        if (h - least > 24 || !Shortcut(v)) return -1;
        ++j;
        if constexpr (sizeof(V) > 1) {
            if (v == kValueFnc1) {
                out[n++] = kFnc1;
                continue;
            }
        }
        out[n++] = static_cast<uint8_t>(v + 1);
    }
    const int endBound = RoundUp12(h + kLeastSetCost * count) - 12 - kLeastSetCost * count;
    return endBound > least ? -1 : n;
}

}  // namespace

int LookAheadAsciiCodewords(uint8_t* output, const uint8_t* bytes, int count) {
    return AsciiCodewordsByRiseOf(output, bytes, count);
}
int LookAheadAsciiCodewords(uint8_t* output, const uint16_t* values, int count) {
    return AsciiCodewordsByRiseOf(output, values, count);
}

int LookAheadModeScanned(int currentMode, const uint8_t* bytes, int count) {
    return LookAheadModeOf<true>(currentMode, bytes, count);
}
int LookAheadModeScanned(int currentMode, const uint16_t* values, int count) {
    return LookAheadModeOf<true>(currentMode, values, count);
}

bool LookAheadProvesAscii(const uint8_t* bytes, int count) { return ProvesAsciiStays(bytes, count); }
bool LookAheadProvesAscii(const uint16_t* values, int count) {
    return ProvesAsciiStays(values, count);
}

bool X12TerminatorAhead(const uint8_t* bytes, int count) { return X12TerminatorAheadOf(bytes, count); }
bool X12TerminatorAhead(const uint16_t* values, int count) {
    return X12TerminatorAheadOf(values, count);
}

bool LookAheadStaysAtFourth(int mode, const uint8_t* bytes, int count) {
    return count >= 4 && StaysAtFourth(mode, bytes);
}
bool LookAheadStaysAtFourth(int mode, const uint16_t* values, int count) {
    return count >= 4 && StaysAtFourth(mode, values);
}

int LookAheadAsciiRun(const uint8_t* bytes, int count) { return AsciiStayingRunOf(bytes, count); }
int LookAheadAsciiRun(const uint16_t* values, int count) { return AsciiStayingRunOf(values, count); }

int LookAheadStayingRun(int mode, const uint8_t* bytes, int count) {
    return StayingRunOf(mode, bytes, count);
}
int LookAheadStayingRun(int mode, const uint16_t* values, int count) {
    return StayingRunOf(mode, values, count);
}

int LookAheadStayingRunPastFour(int mode, const uint8_t* bytes, int count) {
    return StayingRunPastFourOf(mode, bytes, count);
}
int LookAheadStayingRunPastFour(int mode, const uint16_t* values, int count) {
    return StayingRunPastFourOf(mode, values, count);
}

int LookAheadModeStepwise(int currentMode, const uint8_t* bytes, int count) {
    return LookAheadModeOf<false>(currentMode, bytes, count);
}
int LookAheadModeStepwise(int currentMode, const uint16_t* values, int count) {
    return LookAheadModeOf<false>(currentMode, values, count);
}

bool LookAheadProvesAsciiThroughout(const uint8_t* bytes, int count) {
    return ProvesAsciiThroughoutOf(bytes, count);
}
bool LookAheadProvesAsciiThroughout(const uint16_t* values, int count) {
    return ProvesAsciiThroughoutOf(values, count);
}

int LookAheadMode(int currentMode, const uint8_t* bytes, int count) {
    if (currentMode == MODE_ASCII && ProvesAsciiStays(bytes, count)) return MODE_ASCII;
    return LookAheadModeOf<true>(currentMode, bytes, count);
}
int LookAheadMode(int currentMode, const uint16_t* values, int count) {
    if (currentMode == MODE_ASCII && ProvesAsciiStays(values, count)) return MODE_ASCII;
    return LookAheadModeOf<true>(currentMode, values, count);
}

int LookAheadModeAfterFourth(int currentMode, const uint8_t* bytes, int count) {
    return LookAheadModeOf<true, uint8_t, false>(currentMode, bytes, count);
}
int LookAheadModeAfterFourth(int currentMode, const uint16_t* values, int count) {
    return LookAheadModeOf<true, uint16_t, false>(currentMode, values, count);
}

}  // namespace qx
