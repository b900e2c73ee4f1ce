// SPDX-License-Identifier: MIT
// A GS1 Digital Link URI is ordinary text in the symbol (no FNC1). When the
// caller asks for GS1 checks on one, its path must hold a primary key
// followed only by the qualifiers that key takes, in their order; the key,
// the qualifiers and the AIs of the query (data attributes such as
// ?17=261231) are checked as element data. The rules between AIs of an
// element string are not applied to a URI.
#include <cstring>

#include "encode/gs1_detail.h"
#include "encode/gs1_element_format.h"
#include "encode/gs1_digital_link.h"
#include "encode/gs1_element_string.h"

namespace qx {
namespace {

struct Segment {
    const uint8_t* text;
    int length;
};

int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The qualifiers each key may take after it in the path, in their order,
// as alternatives separated by '|'; keys not listed take none.
struct KeyQualifiers {
    const char* key;
    const char* sequences;
};

constexpr KeyQualifiers kQualifiers[] = {
    {"01", "22,10,21|235"}, {"414", "254|7040"}, {"415", "8020"},  {"417", "7040"},
    {"8004", "7040"},       {"8006", "22,10,21"}, {"8010", "8011"}, {"8017", "8019"},
    {"8018", "8019"},
};

bool SameText(const Segment& s, const char* text, int n) {
    return s.length == n && std::memcmp(s.text, text, size_t(n)) == 0;
}

// How many of the qualifiers q[0..count) follow the sequence a..end in its
// order (each at most once).
int FittingQualifiers(const char* a, const char* end, const Segment* q, int count) {
    int fitted = 0;
    while (a < end && fitted < count) {
        const char* ai = a;
        while (a < end && *a != ',') ++a;
        if (SameText(q[fitted], ai, int(a - ai))) ++fitted;
        if (a < end) ++a;
    }
    return fitted;
}

bool IsAiSegment(const Segment& s, const Gs1AiRow** row) {
    *row = FindGs1Ai(reinterpret_cast<const char*>(s.text), s.length);
    return *row != nullptr;
}

bool CheckPair(const Segment& ai, const Segment& value, const Gs1AiRow& row, Gs1Detail& detail) {
    char text[5] = {};
    std::memcpy(text, ai.text, size_t(ai.length));
    char data[128];
    int n = 0;
    for (int i = 0; i < value.length; ++i) {
        uint8_t c = value.text[i];
        if (c == '%') {
            const int hi = i + 2 < value.length ? HexValue(value.text[i + 1]) : -1;
            const int lo = hi >= 0 ? HexValue(value.text[i + 2]) : -1;
            if (lo < 0)
                return detail.Fail("Digital Link: AI (%s): bad percent-encoding", text);
            c = uint8_t(hi * 16 + lo);
            i += 2;
        }
        if (n == int(sizeof data) - 1)
            return detail.Fail("Digital Link: AI (%s): more than %d characters", text, n);
        data[n++] = char(c);
    }
    data[n] = 0;
    if (n == 0) return detail.Fail("Digital Link: AI (%s): no data", text);
    return CheckGs1Format(text, row, data, n, detail);
}

}  // namespace

bool CheckGs1DigitalLink(const uint8_t* input, int length, Gs1Detail& detail) {
    // Past the scheme and the host; the path ends at a query or fragment.
    int p = 0;
    while (p < length && input[p] != ':') ++p;
    p += 3;
    while (p < length && input[p] != '/') ++p;
    int end = p;
    while (end < length && input[end] != '?' && input[end] != '#') ++end;

    constexpr int kMaxSegments = 64;
    Segment segments[kMaxSegments];
    int count = 0;
    for (int i = p; i < end;) {
        ++i;  // the slash
        const int start = i;
        while (i < end && input[i] != '/') ++i;
        if (count == kMaxSegments) return detail.Fail("Digital Link: more than %d path segments", kMaxSegments);
        segments[count++] = {input + start, i - start};
    }
    int key = -1;
    const Gs1AiRow* row = nullptr;
    for (int i = 0; i + 1 < count && key < 0; ++i)
        if (IsAiSegment(segments[i], &row) && (row->flags & kAiDigitalLinkKey)) key = i;
    if (key < 0) return detail.Fail("Digital Link: no primary key in the path");
    for (int i = key; i < count; i += 2) {
        if (!IsAiSegment(segments[i], &row)) {
            char text[8] = {};
            const int n = segments[i].length < 7 ? segments[i].length : 7;
            for (int k = 0; k < n; ++k) {
                const uint8_t c = segments[i].text[k];
                text[k] = c >= 32 && c < 127 ? char(c) : '?';
            }
            return detail.Fail("Digital Link: unknown AI (%s)", text);
        }
        if (i + 1 >= count) return detail.Fail("Digital Link: AI (%.*s) without a value",
                                               segments[i].length,
                                               reinterpret_cast<const char*>(segments[i].text));
        if (!CheckPair(segments[i], segments[i + 1], *row, detail)) return false;
    }

    // The qualifiers: the AIs of the path after the key.
    Segment qualifiers[kMaxSegments / 2];
    int qualifierCount = 0;
    for (int i = key + 2; i < count; i += 2) qualifiers[qualifierCount++] = segments[i];
    if (qualifierCount > 0) {
        const Segment& k = segments[key];
        const char* sequences = "";
        for (const KeyQualifiers& q : kQualifiers)
            if (SameText(k, q.key, int(std::strlen(q.key)))) sequences = q.sequences;
        int best = 0;
        for (const char* a = sequences; *a;) {
            const char* end = a;
            while (*end && *end != '|') ++end;
            const int fitted = FittingQualifiers(a, end, qualifiers, qualifierCount);
            if (fitted > best) best = fitted;
            a = *end ? end + 1 : end;
        }
        if (best < qualifierCount) {
            const Segment& q = qualifiers[best];
            if (best == 0)
                return detail.Fail("Digital Link: AI (%.*s) does not qualify the key (%.*s)",
                                   q.length, reinterpret_cast<const char*>(q.text), k.length,
                                   reinterpret_cast<const char*>(k.text));
            const Segment& before = qualifiers[best - 1];
            return detail.Fail("Digital Link: AI (%.*s) cannot follow AI (%.*s) after the key (%.*s)",
                               q.length, reinterpret_cast<const char*>(q.text), before.length,
                               reinterpret_cast<const char*>(before.text), k.length,
                               reinterpret_cast<const char*>(k.text));
        }
    }

    // Data attributes in the query: name=value, those named by digits are AIs.
    int q = end;
    while (q < length && input[q] == '?') {
        ++q;
        while (q < length && input[q] != '#') {
            const int name = q;
            while (q < length && input[q] != '=' && input[q] != '&' && input[q] != '#') ++q;
            const Segment n{input + name, q - name};
            int value = q, valueEnd = q;
            if (q < length && input[q] == '=') {
                value = ++q;
                while (q < length && input[q] != '&' && input[q] != '#') ++q;
                valueEnd = q;
            }
            if (q < length && input[q] == '&') ++q;
            bool digits = n.length > 0;
            for (int i = 0; i < n.length && digits; ++i) digits = n.text[i] >= '0' && n.text[i] <= '9';
            if (!digits) continue;
            if (!IsAiSegment(n, &row))
                return detail.Fail("Digital Link: unknown AI (%.*s)", n.length < 7 ? n.length : 7,
                                   reinterpret_cast<const char*>(n.text));
            if (row->flags & kAiNotAttribute)
                return detail.Fail("Digital Link: AI (%.*s) is not a data attribute", n.length,
                                   reinterpret_cast<const char*>(n.text));
            if (!CheckPair(n, {input + value, valueEnd - value}, *row, detail)) return false;
        }
    }
    return true;
}

}  // namespace qx
