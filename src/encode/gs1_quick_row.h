// SPDX-License-Identifier: MIT
// What the common case needs of an AI's row, worked out when the library is
// built: a shape whose checks run as straight-line code, and the row's pair
// rules as bitmasks over the patterns the rules name. Anything the shape or
// the masks cannot decide is left to the full parser (gs1_quick_parse.h).
#pragma once

#include <cstdint>

#include "encode/gs1_ai_table.h"
#include "encode/gs1_format_code.h"

namespace qx {

enum class Gs1Shape : uint8_t {
    kNone,        // never taken by the quick parser
    kGeneral,     // the compiled format's parts, checked one by one
    kDigits,      // exactly length digits, with the checks in checks
    kDigitsUpTo,  // 1 to length digits
    kCset82UpTo,  // 1 to length characters of the 82-character set
};

enum Gs1QuickChecks : uint8_t {
    kQuickCheckDigit = 1,
    kQuickDate = 2,     // YYMMDD
    kQuickDayZero = 4,  // with day 00 allowed
};

enum Gs1QuickFlags : uint8_t {
    kQuickPredefined = 1,  // never followed by a separator
    kQuickPairsExact = 2,  // its pair rules need the full check
};

constexpr int kGs1QuickGroups = 3;

struct Gs1QuickRow {
    Gs1Shape shape;
    uint8_t length;          // the data's length, or its most
    uint8_t checks;          // Gs1QuickChecks
    uint8_t flags;           // Gs1QuickFlags
    uint8_t groups;          // requires groups in group[]
    uint8_t predefinedData;  // kGeneral: the data length the predefined table sets, or 0
    uint64_t matches;        // the requires patterns its AIs match
    uint64_t group[kGs1QuickGroups];  // each a set of alternatives, one of which must be there
    uint64_t exMatches[2];   // the excludes patterns its AIs match
    uint64_t excludes[2];    // the excludes patterns it names
};

namespace quick_row {

// The distinct patterns of one kind of list, each given a bit.
template <int kMost>
struct Universe {
    uint16_t first[kMost];
    uint16_t last[kMost];
    uint8_t digits[kMost];
    int count;

    constexpr int Find(const Gs1AiPattern& p) const {
        for (int i = 0; i < count; ++i)
            if (digits[i] == p.digits && first[i] == p.first && last[i] == p.last) return i;
        return -1;
    }
    constexpr void Add(const Gs1AiPattern& p) {
        if (Find(p) >= 0) return;
        if (count == kMost) format_code::MalformedFormat();  // more patterns than bits
        first[count] = p.first;
        last[count] = p.last;
        digits[count] = p.digits;
        ++count;
    }
};

constexpr void SetBit(uint64_t* words, int bit) { words[bit / 64] |= uint64_t{1} << (bit % 64); }

// The bits of the patterns that match every AI of the row's run; false when
// a pattern matches only some of them.
template <int kMost>
constexpr bool RunMatches(const Gs1AiRow& row, const Universe<kMost>& u, uint64_t* words) {
    for (int i = 0; i < u.count; ++i) {
        if (u.digits[i] != row.digits) continue;
        const bool all = u.first[i] <= row.first && row.last <= u.last[i];
        const bool none = row.last < u.first[i] || u.last[i] < row.first;
        if (all) SetBit(words, i);
        else if (!none) return false;
    }
    return true;
}

constexpr bool QuickCheck(Gs1Check c, int length, uint8_t* checks) {
    switch (c) {
    case Gs1Check::kCsum: *checks |= kQuickCheckDigit; return length >= 2;
    // All digits: a Company Prefix's four digits are there once the data is long enough.
    case Gs1Check::kKey: return length >= 4;
    case Gs1Check::kKeyOff1: return length >= 5;
    case Gs1Check::kYymmd0: *checks |= kQuickDate | kQuickDayZero; return length == 6;
    case Gs1Check::kYymmdd: *checks |= kQuickDate; return length == 6;
    default: return false;
    }
}

// predefinedData: the data length the predefined table gives the row's AIs
// (0 for none, 255 when they differ).
template <int kReq, int kEx>
constexpr Gs1QuickRow Compile(const Gs1AiRow& row, const Gs1RowCode& code,
                              const Gs1AiPattern* pool, const Universe<kReq>& req,
                              const Universe<kEx>& ex, int predefinedData) {
    Gs1QuickRow q{};
    const Gs1Format& f = code.format;
    const Gs1Part& part = f.part[0];
    q.length = part.length;
    q.shape = Gs1Shape::kGeneral;
    if (f.parts == 1 && !part.optional) {
        uint8_t checks = 0;
        bool simple = true;
        for (int k = 0; k < kGs1MostChecks && part.checks[k] != Gs1Check::kNone; ++k)
            simple = simple && QuickCheck(part.checks[k], part.length, &checks);
        if (!part.variable && part.set == 'N' && simple) {
            q.shape = Gs1Shape::kDigits;
            q.checks = checks;
        } else if (part.variable && part.checks[0] == Gs1Check::kNone) {
            if (part.set == 'N') q.shape = Gs1Shape::kDigitsUpTo;
            if (part.set == 'X') q.shape = Gs1Shape::kCset82UpTo;
        }
    }
    if (row.flags & kAiPredefinedLength) {
        q.flags |= kQuickPredefined;
        if (predefinedData == 255) q.shape = Gs1Shape::kNone;
        // The predefined table is syntax; a shape that does not say the same
        // is checked part by part.
        if (predefinedData && q.shape != Gs1Shape::kNone &&
            (q.shape != Gs1Shape::kDigits || predefinedData != q.length)) {
            q.shape = Gs1Shape::kGeneral;
            q.checks = 0;
        }
        if (predefinedData != 255) q.predefinedData = uint8_t(predefinedData);
    }

    uint64_t matches[1] = {};
    bool exact = !RunMatches(row, req, matches) || !RunMatches(row, ex, q.exMatches);
    q.matches = matches[0];
    for (int k = 0; k < code.requiresCount && !exact; ++k) {
        const Gs1AiPattern& p = pool[code.requiresAt + k];
        if (p.next == '+' || q.groups == kGs1QuickGroups) {
            exact = true;
            break;
        }
        uint64_t bit[1] = {};
        SetBit(bit, req.Find(p));
        q.group[q.groups] |= bit[0];
        if (p.next != ',') ++q.groups;
    }
    for (int k = 0; k < code.excludesCount; ++k) SetBit(q.excludes, ex.Find(pool[code.excludesAt + k]));
    if (exact) q.flags |= kQuickPairsExact;
    return q;
}

}  // namespace quick_row

}  // namespace qx
