// SPDX-License-Identifier: MIT
#include "encode/gs1_quick_parse.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "encode/gs1_ai_table.h"
#include "encode/gs1_content_checks.h"
#include "encode/gs1_element_format.h"
#include "encode/gs1_element_string.h"
#include "encode/gs1_pair_rules.h"
#include "encode/gs1_quick_row.h"

namespace qx {
namespace {

// Both forms' loops are written out in full, helpers and all, so that
// their state lives in registers.
#if defined(__GNUC__)
#define QX_QUICK_INLINE inline __attribute__((always_inline))
#else
#define QX_QUICK_INLINE inline
#endif

// Longer strings are rare; the full parser takes them.
constexpr int kQuickElements = 48;

// Which bytes may continue a field of digits or of the 82-character set,
// for each bracket style (its opening bracket ends a field) and for the raw
// form, so that a character is judged in one load.
constexpr uint8_t kDigit = 1, kCset82 = 2;

struct Classes {
    uint8_t of[3][256];  // [0] round brackets, [1] square ones, [2] the raw form
};

constexpr Classes MakeClasses() {
    Classes x{};
    for (int style = 0; style < 3; ++style)
        for (int c = 0; c < 256; ++c) {
            const auto u = static_cast<unsigned char>(c);
            const bool open = c == (style == 0 ? '(' : style == 1 ? '[' : -1);
            x.of[style][c] = uint8_t((IsGs1Digit(u) ? kDigit : 0) |
                                     (IsGs1Cset82(u) && !open ? kCset82 : 0));
        }
    return x;
}

constexpr Classes kClasses = MakeClasses();

// Eight or four characters at a time, as words. The words' lanes are the
// characters in order only on little-endian machines; others take the
// character loops.
#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
constexpr bool kWordLanes = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
#else
constexpr bool kWordLanes = true;  // compilers without the macro target little-endian machines
#endif

constexpr uint64_t kEach8(uint8_t b) { return 0x0101010101010101ull * b; }
constexpr uint32_t kEach4(uint8_t b) { return 0x01010101u * b; }

uint64_t Load8(const uint8_t* p) {
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

uint32_t Load4(const uint8_t* p) {
    uint32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

// The high bit of each byte that is not an ASCII digit. Below 0x80 no lane
// carries into the next; a byte from 0x80 fails on its own high bit.
uint64_t NonDigits8(uint64_t x) {
    return (x | (x + kEach8(0x46)) | ~(x + kEach8(0x50))) & kEach8(0x80);
}
uint32_t NonDigits4(uint32_t x) {
    return (x | (x + kEach4(0x46)) | ~(x + kEach4(0x50))) & kEach4(0x80);
}

// Four or eight characters as values: one unpacking each where the machine
// has SSE2 (every x86-64), else a loop.
QX_QUICK_INLINE void Widen4(const uint8_t* in, uint16_t* out) {
#if defined(__SSE2__)
    const __m128i b = _mm_cvtsi32_si128(int(Load4(in)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
#else
    uint8_t b[4];
    std::memcpy(b, in, sizeof b);
    for (int i = 0; i < 4; ++i) out[i] = b[i];
#endif
}

QX_QUICK_INLINE void Widen8(const uint8_t* in, uint16_t* out) {
#if defined(__SSE2__)
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(b, _mm_setzero_si128()));
#else
    uint8_t b[8];
    std::memcpy(b, in, sizeof b);
    for (int i = 0; i < 8; ++i) out[i] = b[i];
#endif
}

// in[0..m) into out[0..m); the last word overlaps the one before.
QX_QUICK_INLINE void CopyValues(const uint8_t* in, uint16_t* out, int m) {
    if (m >= 8) {
        for (int i = 0; i + 8 <= m; i += 8) Widen8(in + i, out + i);
        Widen8(in + m - 8, out + m - 8);
    } else if (m >= 4) {
        Widen4(in, out);
        Widen4(in + m - 4, out + m - 4);
    } else {
        for (int i = 0; i < m; ++i) out[i] = in[i];
    }
}

// The same for m digits; false when one is not.
QX_QUICK_INLINE bool CopyDigits(const uint8_t* in, uint16_t* out, int m) {
    if (kWordLanes && m >= 8) {
        uint64_t outside = 0;
        for (int i = 0; i + 8 <= m; i += 8) outside |= NonDigits8(Load8(in + i));
        outside |= NonDigits8(Load8(in + m - 8));
        CopyValues(in, out, m);
        return outside == 0;
    }
    if (kWordLanes && m >= 4) {
        CopyValues(in, out, m);
        return (NonDigits4(Load4(in)) | NonDigits4(Load4(in + m - 4))) == 0;
    }
    unsigned outside = 0;
    for (int i = 0; i < m; ++i) {
        outside |= unsigned(in[i] - '0') > 9u;
        out[i] = in[i];
    }
    return outside == 0;
}

// The first digits characters of ai, read as the word head, are digits.
bool AiDigits(const uint8_t* ai, uint32_t head, int digits) {
    if (kWordLanes) return (NonDigits4(head) & (digits == 4 ? ~0u : (1u << (8 * digits)) - 1)) == 0;
    for (int i = 0; i < digits; ++i)
        if (unsigned(ai[i] - '0') > 9u) return false;
    return true;
}

// The mod-10 check digit of m digits, weights 3, 1, 3, ... leftwards from
// the check: the digits at even and at odd places summed a word at a time.
QX_QUICK_INLINE bool CheckDigitHolds(const uint8_t* d, int m) {
    const int count = m - 1;
    int even = 0, odd = 0;
    if (kWordLanes && count >= 8) {
        constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull, kAddLanes = 0x0001000100010001ull;
        uint64_t e = 0, o = 0;
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            const uint64_t x = Load8(d + i) - kEach8('0');
            e += x & kLanes;
            o += (x >> 8) & kLanes;
        }
        if (i < count) {
            // The word that ends at the last digit, less what was summed.
            const uint64_t x = (Load8(d + count - 8) - kEach8('0')) >> (8 * (8 - (count - i)));
            e += x & kLanes;
            o += (x >> 8) & kLanes;
        }
        even = int((e * kAddLanes) >> 48);
        odd = int((o * kAddLanes) >> 48);
    } else {
        for (int i = 0; i < count; ++i) (i % 2 ? odd : even) += d[i] - '0';
    }
    const int sum = count % 2 ? 3 * even + odd : 3 * odd + even;
    return (10 - sum % 10) % 10 == d[count] - '0';
}

// YYMMDD, two-digit years' leap years every fourth.
QX_QUICK_INLINE bool DateHolds(const uint8_t* d, bool dayZero) {
    static constexpr uint8_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = (d[0] - '0') * 10 + (d[1] - '0');
    const int month = (d[2] - '0') * 10 + (d[3] - '0');
    const int day = (d[4] - '0') * 10 + (d[5] - '0');
    if (month < 1 || month > 12) return false;
    if (day == 0) return dayZero;
    return day <= kDays[month] + (month == 2 && year % 4 == 0);
}


// The elements as they are opened and closed, and the pair rules' masks.
// The arrays lie outside, so that no store to them may be taken for one to
// the counts.
struct QuickBuild {
    const Gs1AiLookup& table;
    uint16_t* values;
    uint16_t separator;
    Gs1Element* elements;  // kQuickElements of them
    uint8_t* rowOf;
    uint64_t seen = 0;                  // rows by their number modulo 64
    uint64_t present = 0;               // requires patterns matched
    uint64_t barred0 = 0, barred1 = 0;  // excludes patterns matched
    uint64_t bars0 = 0, bars1 = 0;      // excludes patterns named
    uint64_t exact = 0;                 // the masks do not decide
    int n = 0, k = 1;
    bool separatorDue = false;

    QX_QUICK_INLINE QuickBuild(const Gs1AiLookup& t, uint16_t* v, uint16_t sep, Gs1Element* e,
                               uint8_t* rows)
        : table(t), values(v), separator(sep), elements(e), rowOf(rows) {
        values[0] = kValueFnc1;
    }

    // Opens the element of row r for the AI ai[0..digits) of that value,
    // and writes its digits: four values where room allows, wide. Null when
    // the quick parser does not take it.
    QX_QUICK_INLINE const Gs1QuickRow* Open(unsigned r, const uint8_t* ai, int digits, unsigned value, bool wide) {
        if (r == kGs1NoRow || n == kQuickElements) return nullptr;
        const Gs1QuickRow& q = table.quick[r];
        if (separatorDue) values[k++] = separator;
        separatorDue = (q.flags & kQuickPredefined) == 0;
        // The same row twice may be the same AI twice: the full pair check.
        const uint64_t bit = uint64_t{1} << (r % 64);
        exact |= (seen & bit) | (q.flags & kQuickPairsExact);
        seen |= bit;
        Gs1Element& e = elements[n];
        rowOf[n++] = uint8_t(r);
        e.start = k;
        e.aiDigits = uint8_t(digits);
        e.aiValue = uint16_t(value);
        e.row = &table.rows[r];
        if (wide) Widen4(ai, values + k);  // the data overwrites what is past the digits
        else CopyValues(ai, values + k, digits);
        k += digits;
        return &q;
    }

    QX_QUICK_INLINE void Close(const Gs1QuickRow& q, int m) {
        elements[n - 1].dataLength = m;
        k += m;
        present |= q.matches;
        barred0 |= q.exMatches[0];
        barred1 |= q.exMatches[1];
        bars0 |= q.excludes[0];
        bars1 |= q.excludes[1];
    }

    QX_QUICK_INLINE bool Finish(int* count) {
        // An AI that bars a pattern one of the elements matches, perhaps
        // itself ("310n"): the full check tells.
        exact |= (bars0 & barred0) | (bars1 & barred1);
        for (int i = 0; i < n && !exact; ++i) {
            const Gs1QuickRow& q = table.quick[rowOf[i]];
            for (int g = 0; g < q.groups; ++g)
                if ((q.group[g] & present) == 0) return false;
        }
        if (exact) {
            Gs1Detail silent{nullptr, 0};
            if (!CheckGs1Pairs(elements, n, values, silent)) return false;
        }
        *count = k;
        return true;
    }
};

// The data of the element just opened, from in[d], checked by its row's
// shape and copied to out: its length, or -1 when the quick parser does not
// take it. ender ends the data (the opening bracket, or GS in the raw
// form); classes tell the characters that may continue a field; fixed: the
// raw form's predefined length, which ends the data by itself.
QX_QUICK_INLINE int QuickData(const Gs1QuickRow& q, const Gs1Element& e, const uint8_t* ai, const uint8_t* in,
              int d, int length, uint8_t ender, const uint8_t* classes, bool raw, bool fixed,
              uint16_t* out) {
    switch (q.shape) {
    case Gs1Shape::kDigits: {
        const int m = q.length;
        if (d + m > length || (!fixed && d + m < length && in[d + m] != ender)) return -1;
        if (!CopyDigits(in + d, out, m)) return -1;
        if ((q.checks & kQuickCheckDigit) && !CheckDigitHolds(in + d, m)) return -1;
        if ((q.checks & kQuickDate) && !DateHolds(in + d, q.checks & kQuickDayZero)) return -1;
        return m;
    }
    case Gs1Shape::kDigitsUpTo:
    case Gs1Shape::kCset82UpTo: {
        if (fixed) return -1;
        const uint8_t want = q.shape == Gs1Shape::kDigitsUpTo ? kDigit : kCset82;
        const int end = length - d < q.length ? length : d + q.length;
        int j = d;
        while (j + 4 <= end &&
               (classes[in[j]] & classes[in[j + 1]] & classes[in[j + 2]] & classes[in[j + 3]] & want))
            j += 4;
        while (j < end && (classes[in[j]] & want)) ++j;
        if (j == d || (j < length && in[j] != ender)) return -1;
        CopyValues(in + d, out, j - d);
        return j - d;
    }
    case Gs1Shape::kGeneral: {
        const int end = fixed && length - d > q.predefinedData ? d + q.predefinedData : length;
        int j = d;
        while (j < end && in[j] != ender && (raw || in[j] != '\\')) ++j;
        const int m = j - d;
        if ((j < length && in[j] == '\\' && !raw) || m == 0) return -1;
        if (q.predefinedData && m != q.predefinedData) return -1;
        char text[5] = {};
        for (int i = 0; i < e.aiDigits; ++i) text[i] = char(ai[i]);
        Gs1Detail silent{nullptr, 0};
        if (!CheckGs1Format(text, *e.row, reinterpret_cast<const char*>(in + d), m, silent))
            return -1;
        CopyValues(in + d, out, m);
        return m;
    }
    case Gs1Shape::kNone: break;
    }
    return -1;
}

constexpr uint8_t kGs = 29;

}  // namespace

bool QuickGs1Stream(const uint8_t* in, int length, uint16_t separator, uint16_t* values,
                    int* count) {
    if (length < 1) return false;
    const uint8_t open = in[0];
    if (open != '(' && open != '[') return false;
    const uint8_t close = open == '(' ? ')' : ']';
    const uint8_t* const classes = kClasses.of[open == '(' ? 0 : 1];
    Gs1Element elements[kQuickElements];
    uint8_t rowOf[kQuickElements];
    QuickBuild b(Gs1Lookup(), values, separator, elements, rowOf);
    int p = 0;
    while (p < length) {
        // in[p] is the opening bracket; an AI of two digits, its bracket and
        // a character of data at least follow.
        if (p + 4 >= length) return false;
        const uint32_t head = Load4(in + p + 1);
        int digits;
        if (in[p + 3] == close) digits = 2;
        else if (in[p + 4] == close) digits = 3;
        else if (p + 5 < length && in[p + 5] == close) digits = 4;
        else return false;
        if (!AiDigits(in + p + 1, head, digits)) return false;
        const int d0 = in[p + 1] - '0', d1 = in[p + 2] - '0', d2 = in[p + 3] - '0';
        const unsigned value = digits == 2   ? unsigned(d0 * 10 + d1)
                               : digits == 3 ? unsigned(d0 * 100 + d1 * 10 + d2)
                                             : unsigned(d0 * 1000 + d1 * 100 + d2 * 10 + in[p + 4] - '0');
        const Gs1QuickRow* q =
            b.Open(b.table.byDigits[digits][value], in + p + 1, digits, value, true);
        if (!q) return false;
        const int d = p + digits + 2;
        const int m = QuickData(*q, elements[b.n - 1], in + p + 1, in, d, length, open, classes,
                                false, false, values + b.k);
        if (m < 0) return false;
        b.Close(*q, m);
        p = d + m;
    }
    return b.Finish(count);
}

bool QuickGs1RawStream(const uint8_t* in, int length, uint16_t separator, uint16_t* values,
                       int* count) {
    const uint8_t* const classes = kClasses.of[2];
    Gs1Element elements[kQuickElements];
    uint8_t rowOf[kQuickElements];
    QuickBuild b(Gs1Lookup(), values, separator, elements, rowOf);
    const Gs1AiLookup& table = b.table;
    int p = 0;
    while (p < length) {
        // The AI's digits tell its length (the table's AIs are prefix-free);
        // a character of data at least follows.
        if (p + 3 > length) return false;
        const unsigned d0 = unsigned(in[p]) - '0', d1 = unsigned(in[p + 1]) - '0';
        if (d0 > 9 || d1 > 9) return false;
        unsigned value = d0 * 10 + d1;
        int digits = 2;
        unsigned r = table.byDigits[2][value];
        while (r == kGs1NoRow && digits < 4) {
            if (p + digits + 2 > length) return false;
            const unsigned next = unsigned(in[p + digits]) - '0';
            if (next > 9) return false;
            value = value * 10 + next;
            r = table.byDigits[++digits][value];
        }
        const Gs1QuickRow* q = b.Open(r, in + p, digits, value, p + 4 <= length);
        if (!q) return false;
        const bool predefined = (q->flags & kQuickPredefined) != 0;
        // A predefined length the predefined table lacks leaves no data.
        if (predefined && !q->predefinedData) return false;
        const int d = p + digits;
        const int m = QuickData(*q, elements[b.n - 1], in + p, in, d, length, kGs, classes, true,
                                predefined, values + b.k);
        if (m < 0) return false;
        b.Close(*q, m);
        p = d + m;
        // GS ends a variable length; after a predefined one it is tolerated.
        if (p < length && (!predefined || in[p] == kGs)) {
            ++p;
            if (p == length || in[p] == kGs) return false;
        }
    }
    return b.Finish(count);
}

}  // namespace qx
