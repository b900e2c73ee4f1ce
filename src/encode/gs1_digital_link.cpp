// SPDX-License-Identifier: MIT
// A GS1 Digital Link URI is ordinary text in the symbol (no FNC1). When the
// caller asks for GS1 checks on one, its path must hold a primary key, and
// the key and every AI/value pair after it are checked as element data.
// Pair rules are not applied: a URI's qualifiers follow their own order.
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
    return true;
}

}  // namespace qx
