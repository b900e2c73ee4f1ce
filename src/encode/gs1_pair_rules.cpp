// SPDX-License-Identifier: MIT
#include "encode/gs1_pair_rules.h"

#include <cstring>

namespace qx {
namespace {

struct AiText {
    char text[5];
};

AiText TextOf(const Gs1Element& e, const uint16_t* values) {
    AiText t{};
    for (int i = 0; i < e.aiDigits && i < 4; ++i) t.text[i] = char(values[e.start + i]);
    return t;
}

// The AIs of a string as text, made once per check.
struct AiTexts {
    AiText ai[kGs1MaxElements];
    int count;
};

bool Present(const char* pattern, int length, const AiTexts& texts) {
    for (int i = 0; i < texts.count; ++i)
        if (Gs1AiMatches(pattern, length, texts.ai[i].text)) return true;
    return false;
}

// Alternative a..end: AIs joined by '+', all of which must be present.
bool AlternativeMet(const char* a, const char* end, const AiTexts& texts) {
    while (a < end) {
        const char* part = a;
        while (a < end && *a != '+') ++a;
        if (!Present(part, int(a - part), texts)) return false;
        if (a < end) ++a;
    }
    return true;
}

// Group g..end: comma-separated alternatives, one of which must be met.
bool GroupMet(const char* g, const char* end, const AiTexts& texts) {
    while (g < end) {
        const char* alternative = g;
        while (g < end && *g != ',') ++g;
        if (AlternativeMet(alternative, g, texts)) return true;
        if (g < end) ++g;
    }
    return false;
}

// The group as the detail text lists it: "(01), (02) or (8006)".
void ListGroup(const char* g, const char* end, char* out, int bytes) {
    int n = 0;
    auto put = [&](char c) {
        if (n < bytes - 1) out[n++] = c;
    };
    int alternatives = 1;
    for (const char* p = g; p < end; ++p) alternatives += *p == ',';
    int index = 0;
    put('(');
    for (const char* p = g; p < end; ++p) {
        if (*p == ',') {
            ++index;
            const char* sep = index == alternatives - 1 ? ") or (" : "), (";
            for (const char* s = sep; *s; ++s) put(*s);
        } else if (*p == '+') {
            for (const char* s = ") with ("; *s; ++s) put(*s);
        } else {
            put(*p);
        }
    }
    put(')');
    out[n] = 0;
}

}  // namespace

bool Gs1AiMatches(const char* pattern, int patternLength, const char* ai) {
    if (int(std::strlen(ai)) != patternLength) return false;
    for (int i = 0; i < patternLength; ++i)
        if (pattern[i] != ai[i] && !(pattern[i] == 'n' && ai[i] >= '0' && ai[i] <= '9'))
            return false;
    return true;
}

bool CheckGs1Pairs(const Gs1Element* elements, int count, const uint16_t* values,
                   Gs1Detail& detail) {
    AiTexts texts;
    texts.count = count;
    for (int i = 0; i < count; ++i) texts.ai[i] = TextOf(elements[i], values);

    // The same AI twice must carry the same data.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            const Gs1Element &a = elements[i], &b = elements[j];
            if (std::memcmp(texts.ai[i].text, texts.ai[j].text, sizeof texts.ai[i].text) != 0)
                continue;
            const bool same = a.dataLength == b.dataLength &&
                              std::memcmp(values + a.start + a.aiDigits,
                                          values + b.start + b.aiDigits,
                                          sizeof(uint16_t) * size_t(a.dataLength)) == 0;
            if (!same)
                return detail.Fail("AI (%s) appears twice with different data", texts.ai[i].text);
        }

    for (int i = 0; i < count; ++i) {
        const Gs1Element& e = elements[i];
        if (!e.row) continue;
        const AiText& ai = texts.ai[i];
        for (const char* g = e.row->requires; *g;) {
            while (*g == ' ') ++g;
            const char* end = g;
            while (*end && *end != ' ') ++end;
            if (end > g && !GroupMet(g, end, texts)) {
                char list[128];
                ListGroup(g, end, list, sizeof list);
                const bool single = !std::strpbrk(list, ",+") && !std::strstr(list, " or ");
                return detail.Fail(single ? "AI (%s) needs AI %s" : "AI (%s) needs one of %s",
                                   ai.text, list);
            }
            g = end;
        }
        for (const char* x = e.row->excludes; *x;) {
            const char* end = x;
            while (*end && *end != ',') ++end;
            for (int j = 0; j < count; ++j) {
                const AiText& other = texts.ai[j];
                if (std::strcmp(other.text, ai.text) != 0 &&
                    Gs1AiMatches(x, int(end - x), other.text))
                    return detail.Fail("AI (%s) and AI (%s) exclude each other", ai.text,
                                       other.text);
            }
            x = *end ? end + 1 : end;
        }
    }
    return true;
}

}  // namespace qx
