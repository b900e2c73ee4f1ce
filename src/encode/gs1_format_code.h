// SPDX-License-Identifier: MIT
// An AI's format compiled once, at build time, from the table's text
// ("N6,yymmd0 N4,hhmi"): its components with their sets, lengths and
// checks by number, and the shortest and longest data it allows. A
// malformed format or an unknown check name stops the build.
#pragma once

#include <cstdint>

#include "encode/gs1_content_checks.h"

namespace qx {

constexpr int kGs1MostParts = 5;   // (423), (425), (8001)
constexpr int kGs1MostChecks = 3;  // (8014)

struct Gs1Part {
    char set;  // 'N', 'X', 'Y' or 'Z'
    bool optional;
    bool variable;  // up to length characters, else exactly length
    uint8_t length;
    Gs1Check checks[kGs1MostChecks];  // kNone after the last
};

struct Gs1Format {
    uint8_t parts;
    uint8_t least;  // characters of data, at least and at most
    uint8_t most;
    Gs1Part part[kGs1MostParts];
};

namespace format_code {

// Called only where a format is malformed: not constexpr, so the build stops.
inline void MalformedFormat() {}

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace format_code

constexpr Gs1Format CompileGs1Format(const char* p) {
    Gs1Format f{};
    while (*p) {
        while (*p == ' ') ++p;
        if (!*p) break;
        if (f.parts == kGs1MostParts) format_code::MalformedFormat();
        Gs1Part& c = f.part[f.parts++];
        c.optional = *p == '[';
        if (c.optional) ++p;
        c.set = *p++;
        if (c.set != 'N' && c.set != 'X' && c.set != 'Y' && c.set != 'Z')
            format_code::MalformedFormat();
        c.variable = p[0] == '.' && p[1] == '.';
        if (c.variable) p += 2;
        int length = 0;
        while (format_code::IsDigit(*p)) length = length * 10 + (*p++ - '0');
        if (length < 1 || length > 255) format_code::MalformedFormat();
        c.length = uint8_t(length);
        int checks = 0;
        while (*p == ',') {
            const char* name = ++p;
            while (*p && *p != ',' && *p != ' ' && *p != ']') ++p;
            const Gs1Check check = Gs1CheckNamed(name, int(p - name));
            if (check == Gs1Check::kUnknown || checks == kGs1MostChecks)
                format_code::MalformedFormat();
            c.checks[checks++] = check;
        }
        if (c.optional) {
            if (*p != ']') format_code::MalformedFormat();
            ++p;
        }
        if (*p && *p != ' ') format_code::MalformedFormat();
        f.most = uint8_t(f.most + c.length);
        if (!c.optional) f.least = uint8_t(f.least + (c.variable ? 1 : c.length));
    }
    if (f.parts == 0) format_code::MalformedFormat();
    return f;
}

}  // namespace qx

namespace qx {

// One AI or run of AIs in a row's requires or excludes list ("01",
// "31nn": an 'n' stands for any digit and only ends a pattern), and what
// follows it there: '+' (and), ',' (or), ' ' (the next group) or 0.
struct Gs1AiPattern {
    uint8_t digits;
    char next;
    uint8_t toGroupEnd;  // patterns after this one in its group
    uint16_t first, last;
};

// A row of the AI table as the checks read it.
struct Gs1RowCode {
    Gs1Format format;
    uint16_t requiresAt, requiresCount;  // in Gs1AiPatterns()
    uint16_t excludesAt, excludesCount;
};

namespace format_code {

constexpr bool InPattern(char c) { return c != ' ' && c != ',' && c != '+' && c != 0; }

constexpr int CountPatterns(const char* s) {
    int n = 0;
    bool in = false;
    for (; *s; ++s) {
        const bool now = InPattern(*s);
        if (now && !in) ++n;
        in = now;
    }
    return n;
}

// Reads the pattern at *s into *out and moves *s past it and what follows.
constexpr void ReadPattern(const char** s, Gs1AiPattern* out) {
    const char* p = *s;
    while (*p == ' ') ++p;
    int first = 0, last = 0, digits = 0;
    bool wild = false;
    for (; InPattern(*p); ++p, ++digits) {
        if (*p == 'n') {
            wild = true;
            first = first * 10;
            last = last * 10 + 9;
        } else if (IsDigit(*p) && !wild) {
            first = first * 10 + (*p - '0');
            last = last * 10 + (*p - '0');
        } else {
            MalformedFormat();
        }
    }
    if (digits < 2 || digits > 4) MalformedFormat();
    char next = 0;
    while (*p == ' ' || *p == ',' || *p == '+') {
        if (next == 0 || next == ' ') next = *p;  // ", " reads as ','
        ++p;
    }
    out->digits = uint8_t(digits);
    out->next = *p ? next : 0;
    out->first = uint16_t(first);
    out->last = uint16_t(last);
    *s = p;
}

}  // namespace format_code

}  // namespace qx
