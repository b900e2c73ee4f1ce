// SPDX-License-Identifier: MIT
#include "encode/gs1_quick_parse.h"

#include "encode/gs1_ai_table.h"
#include "encode/gs1_content_checks.h"
#include "encode/gs1_element_format.h"
#include "encode/gs1_element_string.h"
#include "encode/gs1_pair_rules.h"
#include "encode/gs1_quick_row.h"

namespace qx {
namespace {

// Longer strings are rare; the full parser takes them.
constexpr int kQuickElements = 48;

// Each byte's classes, so that a data character is judged in one load.
constexpr uint8_t kDigit = 1, kCset82 = 2, kParen = 4, kSquare = 8;

struct Classes {
    uint8_t of[256];
};

constexpr Classes MakeClasses() {
    Classes x{};
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        x.of[c] = uint8_t((IsGs1Digit(u) ? kDigit : 0) | (IsGs1Cset82(u) ? kCset82 : 0) |
                          (c == '(' ? kParen : 0) | (c == '[' ? kSquare : 0));
    }
    return x;
}

constexpr Classes kClasses = MakeClasses();

// The mod-10 check digit, weights 3, 1, 3, ... leftwards from the check.
bool CheckDigitHolds(const uint8_t* d, int length) {
    int three = 0, one = 0;
    int i = length - 2;
    for (; i > 0; i -= 2) {
        three += d[i] - '0';
        one += d[i - 1] - '0';
    }
    if (i == 0) three += d[0] - '0';
    return (10 - (3 * three + one) % 10) % 10 == d[length - 1] - '0';
}

// YYMMDD, two-digit years' leap years every fourth.
bool DateHolds(const uint8_t* d, bool dayZero) {
    static constexpr uint8_t kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int year = (d[0] - '0') * 10 + (d[1] - '0');
    const int month = (d[2] - '0') * 10 + (d[3] - '0');
    const int day = (d[4] - '0') * 10 + (d[5] - '0');
    if (month < 1 || month > 12) return false;
    if (day == 0) return dayZero;
    return day <= kDays[month] + (month == 2 && year % 4 == 0);
}

}  // namespace

bool QuickGs1Stream(const uint8_t* in, int length, uint16_t separator, uint16_t* values,
                    int* count) {
    if (length < 1) return false;
    const uint8_t open = in[0];
    if (open != '(' && open != '[') return false;
    const uint8_t close = open == '(' ? ')' : ']';
    const uint8_t stop = open == '(' ? kParen : kSquare;
    const Gs1AiLookup& table = Gs1Lookup();

    Gs1Element elements[kQuickElements];
    uint8_t rowOf[kQuickElements];
    uint64_t seenRows[4] = {};
    uint64_t present = 0, barred0 = 0, barred1 = 0;
    bool exact = false;
    int n = 0, k = 1;
    bool separatorDue = false;
    values[0] = kValueFnc1;
    int p = 0;
    while (p < length) {
        // in[p] is the opening bracket.
        int digits;
        if (p + 3 < length && in[p + 3] == close) digits = 2;
        else if (p + 4 < length && in[p + 4] == close) digits = 3;
        else if (p + 5 < length && in[p + 5] == close) digits = 4;
        else return false;
        unsigned value = 0;
        for (int i = 1; i <= digits; ++i) {
            const unsigned d = unsigned(in[p + i]) - '0';
            if (d > 9) return false;
            value = value * 10 + d;
        }
        const unsigned r = table.byDigits[digits][value];
        if (r == kGs1NoRow || n == kQuickElements) return false;
        const Gs1QuickRow& q = table.quick[r];
        if (separatorDue) values[k++] = separator;
        separatorDue = (q.flags & kQuickPredefined) == 0;
        // The same row twice may be the same AI twice: the full pair check.
        exact |= (seenRows[r / 64] >> (r % 64)) & 1;
        seenRows[r / 64] |= uint64_t{1} << (r % 64);
        Gs1Element& e = elements[n];
        rowOf[n++] = uint8_t(r);
        e.start = k;
        e.aiDigits = uint8_t(digits);
        e.aiValue = uint16_t(value);
        e.row = &table.rows[r];
        for (int i = 1; i <= digits; ++i) values[k++] = in[p + i];

        const int d = p + digits + 2;
        uint16_t* out = values + k;
        int m = 0;
        switch (q.shape) {
        case Gs1Shape::kDigits: {
            m = q.length;
            if (d + m > length || (d + m < length && in[d + m] != open)) return false;
            unsigned outside = 0;
            for (int i = 0; i < m; ++i) {
                outside |= unsigned(in[d + i] - '0') > 9u;
                out[i] = in[d + i];
            }
            if (outside) return false;
            if ((q.checks & kQuickCheckDigit) && !CheckDigitHolds(in + d, m)) return false;
            if ((q.checks & kQuickDate) && !DateHolds(in + d, q.checks & kQuickDayZero))
                return false;
            break;
        }
        case Gs1Shape::kDigitsUpTo:
        case Gs1Shape::kCset82UpTo: {
            const uint8_t want = q.shape == Gs1Shape::kDigitsUpTo ? kDigit : kCset82;
            const uint8_t look = want | stop;
            const int end = length - d < q.length ? length : d + q.length;
            int j = d;
            while (j < end && (kClasses.of[in[j]] & look) == want) {
                out[j - d] = in[j];
                ++j;
            }
            if (j == d || (j < length && in[j] != open)) return false;
            m = j - d;
            break;
        }
        case Gs1Shape::kGeneral: {
            int j = d;
            while (j < length && in[j] != open && in[j] != '\\') {
                out[j - d] = in[j];
                ++j;
            }
            m = j - d;
            if ((j < length && in[j] == '\\') || m == 0) return false;
            if (q.predefinedData && m != q.predefinedData) return false;
            char ai[5] = {};
            for (int i = 0; i < digits; ++i) ai[i] = char(in[p + 1 + i]);
            Gs1Detail silent{nullptr, 0};
            if (!CheckGs1Format(ai, *e.row, reinterpret_cast<const char*>(in + d), m, silent))
                return false;
            break;
        }
        case Gs1Shape::kNone: return false;
        }
        e.dataLength = m;
        k += m;
        p = d + m;
        present |= q.matches;
        barred0 |= q.exMatches[0];
        barred1 |= q.exMatches[1];
    }

    for (int i = 0; i < n && !exact; ++i) {
        const Gs1QuickRow& q = table.quick[rowOf[i]];
        // An AI that bars a pattern one of the elements matches, perhaps
        // itself ("310n"): the full check tells.
        exact = (q.flags & kQuickPairsExact) || (q.excludes[0] & barred0) || (q.excludes[1] & barred1);
        for (int g = 0; g < q.groups && !exact; ++g)
            if ((q.group[g] & present) == 0) return false;
    }
    if (exact) {
        Gs1Detail silent{nullptr, 0};
        if (!CheckGs1Pairs(elements, n, values, silent)) return false;
    }
    *count = k;
    return true;
}

}  // namespace qx
