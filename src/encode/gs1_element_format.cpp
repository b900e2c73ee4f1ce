// SPDX-License-Identifier: MIT
#include "encode/gs1_element_format.h"

#include "encode/gs1_content_checks.h"
#include "encode/gs1_format_code.h"

namespace qx {
namespace {

// Each byte's sets as bits, so that a character is checked in one load.
constexpr uint8_t kN = 1, kX = 2, kY = 4, kZ = 8;

struct SetBits {
    uint8_t of[256];
};

constexpr SetBits MakeSetBits() {
    SetBits b{};
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        b.of[c] = uint8_t((IsGs1Digit(u) ? kN : 0) | (IsGs1Cset82(u) ? kX : 0) |
                          (IsGs1Cset39(u) ? kY : 0) | (IsGs1Cset64(u) ? kZ : 0));
    }
    return b;
}

constexpr SetBits kSetBits = MakeSetBits();

uint8_t SetMask(char set) {
    return set == 'N' ? kN : set == 'X' ? kX : set == 'Y' ? kY : kZ;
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
    const Gs1Format& f = Gs1CodeOf(row).format;
    if (length > f.most)
        return detail.Fail("AI (%s): %d character%s, at most %d", ai, length, Plural(length), f.most);
    if (length < f.least)
        return detail.Fail(f.least == f.most ? "AI (%s): %d character%s, should be %d"
                                             : "AI (%s): %d character%s, at least %d",
                           ai, length, Plural(length), f.least);

    int at = 0;
    for (int index = 0; index < f.parts; ++index) {
        const Gs1Part& c = f.part[index];
        if (at == length && c.optional) break;
        const int left = length - at;
        if (!c.variable && left < c.length)
            return detail.Fail("AI (%s): part %d has %d character%s, should be %d", ai, index + 1,
                               left, Plural(left), c.length);
        const int take = c.variable && left < c.length ? left : c.length;
        const uint8_t mask = SetMask(c.set);
        const unsigned char* part = reinterpret_cast<const unsigned char*>(data + at);
        // Digits, the most common set, in one pass without the table.
        bool digits = false;
        if (c.set == 'N') {
            unsigned outside = 0;
            for (int i = 0; i < take; ++i) outside |= unsigned(part[i] - '0') > 9u;
            digits = outside == 0;
        }
        for (int i = 0; i < take && !digits; ++i) {
            const unsigned char ch = part[i];
            if (kSetBits.of[ch] & mask) continue;
            if (c.set == 'Z' && ch == '=' && TrailingPadding(data + at + i, take - i)) {
                // The 64-character set pads with at most two '=' to a multiple of three.
                const int pads = take - i;
                if (pads > 2 || take % 3 != 0)
                    return detail.Fail("AI (%s): %d padding character%s on %d characters", ai, pads,
                                       Plural(pads), take);
                break;
            }
            return detail.Fail("AI (%s): character %d '%s' is %s", ai, at + i + 1,
                               Gs1ShownChar(ch).text,
                               ch - 32u < 95u ? SetName(c.set) : "not printable ASCII");
        }
        for (int k = 0; k < kGs1MostChecks && c.checks[k] != Gs1Check::kNone; ++k)
            if (!RunGs1Check(c.checks[k], ai, data + at, take, at, detail)) return false;
        at += take;
    }
    return true;
}

}  // namespace qx
