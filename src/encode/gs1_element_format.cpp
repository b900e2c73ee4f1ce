// SPDX-License-Identifier: MIT
#include "encode/gs1_element_format.h"

#include "encode/gs1_content_checks.h"

namespace qx {
namespace {

bool InSet(char set, unsigned char c) {
    switch (set) {
        case 'N': return IsGs1Digit(c);
        case 'X': return IsGs1Cset82(c);
        case 'Y': return IsGs1Cset39(c);
        case 'Z': return IsGs1Cset64(c);
    }
    return false;
}

const char* SetName(char set) {
    switch (set) {
        case 'N': return "not a digit";
        case 'X': return "not in the 82-character set";
        case 'Y': return "not in the 39-character set";
    }
    return "not in the 64-character set";
}

bool TrailingPadding(const char* data, int length) {
    for (int i = 0; i < length; ++i)
        if (data[i] != '=') return false;
    return true;
}

const char* Plural(int n) { return n == 1 ? "" : "s"; }

}  // namespace

bool NextGs1Component(const char** format, Gs1Component* c) {
    const char* p = *format;
    while (*p == ' ') ++p;
    if (!*p) return false;
    c->optional = *p == '[';
    if (c->optional) ++p;
    c->set = *p++;
    c->variable = p[0] == '.' && p[1] == '.';
    if (c->variable) p += 2;
    c->length = 0;
    while (*p >= '0' && *p <= '9') c->length = c->length * 10 + (*p++ - '0');
    c->checks = p;
    while (*p && *p != ' ' && *p != ']') ++p;
    c->checksLength = int(p - c->checks);
    if (*p == ']') ++p;
    *format = p;
    return c->length > 0;
}

bool CheckGs1Format(const char* ai, const Gs1AiRow& row, const char* data, int length,
                    Gs1Detail& detail) {
    int least = 0, most = 0;
    Gs1Component c;
    for (const char* f = row.format; NextGs1Component(&f, &c);) {
        most += c.length;
        if (!c.optional) least += c.variable ? 1 : c.length;
    }
    if (length > most)
        return detail.Fail("AI (%s): %d character%s, at most %d", ai, length, Plural(length), most);
    if (length < least)
        return detail.Fail(least == most ? "AI (%s): %d character%s, should be %d"
                                         : "AI (%s): %d character%s, at least %d",
                           ai, length, Plural(length), least);

    int at = 0, index = 0;
    for (const char* f = row.format; NextGs1Component(&f, &c);) {
        ++index;
        if (at == length && c.optional) break;
        const int left = length - at;
        if (!c.variable && left < c.length)
            return detail.Fail("AI (%s): part %d has %d character%s, should be %d", ai, index, left,
                               Plural(left), c.length);
        const int take = c.variable && left < c.length ? left : c.length;
        for (int i = 0; i < take; ++i) {
            const unsigned char ch = static_cast<unsigned char>(data[at + i]);
            const bool padding = c.set == 'Z' && ch == '=' && TrailingPadding(data + at + i, take - i);
            if (padding) {
                // The 64-character set pads with at most two '=' to a multiple of three.
                const int pads = take - i;
                if (pads > 2 || take % 3 != 0)
                    return detail.Fail("AI (%s): %d padding character%s on %d characters", ai, pads,
                                       Plural(pads), take);
                break;
            }
            if (!InSet(c.set, ch))
                return detail.Fail("AI (%s): character %d '%s' is %s", ai, at + i + 1,
                                   Gs1ShownChar(ch).text, SetName(c.set));
        }
        // The checks, each after a comma.
        for (const char* k = c.checks; k < c.checks + c.checksLength;) {
            const char* name = ++k;
            while (k < c.checks + c.checksLength && *k != ',') ++k;
            if (!RunGs1ContentCheck(name, int(k - name), ai, data + at, take, at, detail))
                return false;
        }
        at += take;
    }
    return true;
}

}  // namespace qx
