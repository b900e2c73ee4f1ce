// SPDX-License-Identifier: MIT
#include "encode/look_ahead.h"

#include "encode/char_classes.h"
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

constexpr int Min(int a, int b) { return a < b ? a : b; }


template <typename V>
bool X12TerminatorAheadOf(const V* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const V b = bytes[i];
        if (!ValueHasClass(b, CLASS_X12)) return false;
        if (ValueHasClass(b, CLASS_X12_TERMINATOR)) return true;
    }
    return false;
}

// One body for bytes and for value streams (bytes and FNC1); the byte
// instance keeps Base 256's constant step.
template <typename V>
int LookAheadModeOf(int currentMode, const V* bytes, int count) {
    int a, c, t, x, e, b;
    if (currentMode == MODE_ASCII) {
        a = 0; c = 12; t = 12; x = 12; e = 12; b = 15;
    } else {
        a = 12; c = 24; t = 24; x = 24; e = 24; b = 27;
        switch (currentMode) {
        case MODE_C40: c = 0; break;
        case MODE_TEXT: t = 0; break;
        case MODE_X12: x = 0; break;
        case MODE_EDIFACT: e = 0; break;
        default: b = 0; break;
        }
    }
    // The ASCII count is always a multiple of 6; half is 1 when it is not
    // one of 12, and rounding it up then adds 6.
    int half = 0;

    int k = 0;
    auto add = [&](V value) {
        const ByteCost& cost = kByteCosts.cost[value];
        a += cost.ascii + (cost.rounds & -half);
        half = (half ^ cost.keepsHalf) & cost.keepsHalf;
        c += cost.c40;
        t += cost.text;
        x += cost.x12;
        e += cost.edifact;
        if constexpr (sizeof(V) == 1) {
            b += 12;
        } else {
            b += cost.base256;
        }
    };

    // The tests start with the fourth byte.
    for (; k < count && k < 3; ++k) add(bytes[k]);

    for (; k < count; ++k) {
        add(bytes[k]);

        // Every test needs one count 12 below others: ASCII below the four
        // set modes, Base 256 below ASCII or below them, or the lowest of
        // them below ASCII and Base 256. Most bytes pass none of these.
        const int ctxe = Min(Min(c, t), Min(x, e));
        if (a + 12 > ctxe && b + 12 > a && b + 12 >= ctxe && ctxe + 12 >= Min(a, b)) continue;

        // Each test, true when it alone would answer; their order below
        // settles the answer when several hold.
        const bool ascii = a + 12 <= Min(ctxe, b);
        const bool base256 = b + 12 <= a || b + 12 < ctxe;
        const bool edifact = e + 12 < Min(Min(a, b), Min(Min(c, t), x));
        const bool text = t + 12 < Min(Min(a, b), Min(Min(c, x), e));
        const bool x12 = x + 12 < Min(Min(a, b), Min(Min(c, t), e));
        const bool c40 = c + 12 < Min(Min(a, b), Min(t, e)) && c <= x;
        if (!(ascii | base256 | edifact | text | x12 | c40)) continue;

        if (ascii) return MODE_ASCII;
        if (base256) return MODE_BASE256;
        if (edifact) return MODE_EDIFACT;
        if (text) return MODE_TEXT;
        if (x12) return MODE_X12;
        if (c < x) return MODE_C40;
        // Level with X12 (X is not compared by the C40 test).
        return X12TerminatorAheadOf(bytes + k, count - k) ? MODE_X12 : MODE_C40;
    }

    a = RoundUp12(a);
    c = RoundUp12(c);
    t = RoundUp12(t);
    x = RoundUp12(x);
    e = RoundUp12(e);
    b = RoundUp12(b);
    if (a <= c && a <= t && a <= x && a <= e && a <= b) return MODE_ASCII;
    if (b < a && b < c && b < t && b < x && b < e) return MODE_BASE256;
    if (e < a && e < c && e < t && e < x && e < b) return MODE_EDIFACT;
    if (t < a && t < c && t < x && t < e && t < b) return MODE_TEXT;
    if (x < a && x < c && x < t && x < e && x < b) return MODE_X12;
    return MODE_C40;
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

}  // namespace

int LookAheadModeScanned(int currentMode, const uint8_t* bytes, int count) {
    return LookAheadModeOf(currentMode, bytes, count);
}
int LookAheadModeScanned(int currentMode, const uint16_t* values, int count) {
    return LookAheadModeOf(currentMode, values, count);
}

bool LookAheadProvesAscii(const uint8_t* bytes, int count) { return ProvesAsciiStays(bytes, count); }
bool LookAheadProvesAscii(const uint16_t* values, int count) {
    return ProvesAsciiStays(values, count);
}

bool X12TerminatorAhead(const uint8_t* bytes, int count) { return X12TerminatorAheadOf(bytes, count); }
bool X12TerminatorAhead(const uint16_t* values, int count) {
    return X12TerminatorAheadOf(values, count);
}

int LookAheadMode(int currentMode, const uint8_t* bytes, int count) {
    if (currentMode == MODE_ASCII && ProvesAsciiStays(bytes, count)) return MODE_ASCII;
    return LookAheadModeOf(currentMode, bytes, count);
}
int LookAheadMode(int currentMode, const uint16_t* values, int count) {
    if (currentMode == MODE_ASCII && ProvesAsciiStays(values, count)) return MODE_ASCII;
    return LookAheadModeOf(currentMode, values, count);
}

}  // namespace qx
