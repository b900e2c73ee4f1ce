#include "encode/look_ahead.h"

#include "encode/char_classes.h"

namespace qx {

namespace {

// Counts are in twelfths of a codeword so that every cost is a whole number.
enum { A, C, T, X, E, B, kModes };

constexpr int RoundUp12(int v) { return (v + 11) / 12 * 12; }

// True when value is below the count of every mode in others.
bool StrictlyBelow(const int* counts, int value, const int* others, int otherCount) {
    for (int i = 0; i < otherCount; ++i)
        if (!(value < counts[others[i]])) return false;
    return true;
}

}  // namespace

bool X12TerminatorAhead(const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        const uint8_t b = bytes[i];
        if (!HasClass(b, CLASS_X12)) return false;
        if (HasClass(b, CLASS_X12_TERMINATOR)) return true;
    }
    return false;
}

int LookAheadMode(int currentMode, const uint8_t* bytes, int count) {
    int n[kModes];
    if (currentMode == MODE_ASCII) {
        n[A] = 0; n[C] = 12; n[T] = 12; n[X] = 12; n[E] = 12; n[B] = 15;
    } else {
        n[A] = 12; n[C] = 24; n[T] = 24; n[X] = 24; n[E] = 24; n[B] = 27;
        n[currentMode] = 0;  // mode numbers and count slots share their order
    }

    static constexpr int kNotB[] = {A, C, T, X, E};
    static constexpr int kNotE[] = {A, C, T, X, B};
    static constexpr int kNotT[] = {A, C, X, E, B};
    static constexpr int kNotX[] = {A, C, T, E, B};
    static constexpr int kC40Rivals[] = {A, T, E, B};  // X12 is settled apart

    for (int k = 1; k <= count; ++k) {
        const uint8_t b = bytes[k - 1];
        const bool extended = HasClass(b, CLASS_EXTENDED);

        if (HasClass(b, CLASS_DIGIT)) {
            n[A] += 6;
        } else {
            n[A] = RoundUp12(n[A]) + (extended ? 24 : 12);
        }
        n[C] += HasClass(b, CLASS_C40) ? 8 : extended ? 32 : 16;
        n[T] += HasClass(b, CLASS_TEXT) ? 8 : extended ? 32 : 16;
        n[X] += HasClass(b, CLASS_X12) ? 8 : extended ? 52 : 40;
        n[E] += HasClass(b, CLASS_EDIFACT) ? 9 : extended ? 51 : 39;
        n[B] += 12;

        if (k < 4) continue;

        const int a12 = n[A] + 12;
        if (a12 <= n[C] && a12 <= n[T] && a12 <= n[X] && a12 <= n[E] && a12 <= n[B])
            return MODE_ASCII;
        const int b12 = n[B] + 12;
        if (b12 <= n[A] || (b12 < n[C] && b12 < n[T] && b12 < n[X] && b12 < n[E]))
            return MODE_BASE256;
        if (StrictlyBelow(n, n[E] + 12, kNotE, 5)) return MODE_EDIFACT;
        if (StrictlyBelow(n, n[T] + 12, kNotT, 5)) return MODE_TEXT;
        if (StrictlyBelow(n, n[X] + 12, kNotX, 5)) return MODE_X12;
        if (StrictlyBelow(n, n[C] + 12, kC40Rivals, 4)) {
            if (n[C] < n[X]) return MODE_C40;
            if (n[C] == n[X])
                return X12TerminatorAhead(bytes + k - 1, count - k + 1) ? MODE_X12 : MODE_C40;
        }
    }

    for (int& v : n) v = RoundUp12(v);
    if (n[A] <= n[C] && n[A] <= n[T] && n[A] <= n[X] && n[A] <= n[E] && n[A] <= n[B])
        return MODE_ASCII;
    if (StrictlyBelow(n, n[B], kNotB, 5)) return MODE_BASE256;
    if (StrictlyBelow(n, n[E], kNotE, 5)) return MODE_EDIFACT;
    if (StrictlyBelow(n, n[T], kNotT, 5)) return MODE_TEXT;
    if (StrictlyBelow(n, n[X], kNotX, 5)) return MODE_X12;
    return MODE_C40;
}

}  // namespace qx
