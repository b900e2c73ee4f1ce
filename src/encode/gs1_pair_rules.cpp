// SPDX-License-Identifier: MIT
#include "encode/gs1_pair_rules.h"

#include <cstring>

#include "encode/gs1_format_code.h"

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

// The refusal for the row's group-th requires group, which is not met.
bool NeedsGroup(const Gs1Element& e, const uint16_t* values, int group, Gs1Detail& detail) {
    const char* g = e.row->requires;
    for (int k = 0;; ++k) {
        while (*g == ' ') ++g;
        const char* end = g;
        while (*end && *end != ' ') ++end;
        if (k == group || !*end) {
            char list[128];
            ListGroup(g, end, list, sizeof list);
            const bool single = !std::strpbrk(list, ",+") && !std::strstr(list, " or ");
            return detail.Fail(single ? "AI (%s) needs AI %s" : "AI (%s) needs one of %s",
                               TextOf(e, values).text, list);
        }
        g = end;
    }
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
    // Each AI as its digit count and value, for the patterns.
    struct Key {
        uint16_t value;
        uint8_t digits;
    };
    Key keys[kGs1MaxElements];
    for (int i = 0; i < count; ++i) keys[i] = {elements[i].aiValue, elements[i].aiDigits};
    auto present = [&](const Gs1AiPattern& p) {
        for (int i = 0; i < count; ++i)
            if (keys[i].digits == p.digits && keys[i].value >= p.first && keys[i].value <= p.last)
                return true;
        return false;
    };

    // The same AI twice must carry the same data.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            if (keys[i].value != keys[j].value || keys[i].digits != keys[j].digits) continue;
            const Gs1Element &a = elements[i], &b = elements[j];
            const bool same = a.dataLength == b.dataLength &&
                              std::memcmp(values + a.start + a.aiDigits,
                                          values + b.start + b.aiDigits,
                                          sizeof(uint16_t) * size_t(a.dataLength)) == 0;
            if (!same)
                return detail.Fail("AI (%s) appears twice with different data",
                                   TextOf(a, values).text);
        }

    const Gs1AiPattern* patterns = Gs1AiPatterns();
    for (int i = 0; i < count; ++i) {
        const Gs1Element& e = elements[i];
        if (!e.row) continue;
        const Gs1RowCode& code = Gs1CodeOf(*e.row);
        // Groups of alternatives, each of AIs that must all be present.
        bool groupMet = false, alternativeMet = true;
        int group = 0;
        for (int k = 0; k < code.requiresCount; ++k) {
            const Gs1AiPattern& p = patterns[code.requiresAt + k];
            alternativeMet = alternativeMet && present(p);
            if (p.next == '+') continue;
            groupMet = groupMet || alternativeMet;
            alternativeMet = true;
            if (groupMet) {
                // Its other alternatives need no look.
                k += p.toGroupEnd;
            } else if (p.next == ',') {
                continue;
            }
            if (!groupMet) return NeedsGroup(e, values, group, detail);
            groupMet = false;
            ++group;
        }
        for (int k = 0; k < code.excludesCount; ++k) {
            const Gs1AiPattern& p = patterns[code.excludesAt + k];
            for (int j = 0; j < count; ++j) {
                const Key& other = keys[j];
                if (other.digits == p.digits && other.value >= p.first && other.value <= p.last &&
                    (other.value != keys[i].value || other.digits != keys[i].digits))
                    return detail.Fail("AI (%s) and AI (%s) exclude each other",
                                       TextOf(e, values).text, TextOf(elements[j], values).text);
            }
        }
    }
    return true;
}

}  // namespace qx
