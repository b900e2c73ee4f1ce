// SPDX-License-Identifier: MIT
#include "encode/gs1_element_string.h"

#include <cstring>

#include "encode/gs1_detail.h"
#include "encode/gs1_digital_link.h"
#include "encode/gs1_element_format.h"
#include "encode/gs1_pair_rules.h"
#include "encode/gs1_quick_parse.h"

namespace qx {
namespace {

constexpr uint8_t kGs = 29;

struct Builder {
    const uint8_t* input;
    int length;
    uint32_t options;
    uint16_t* values;
    uint16_t separator;
    int count;
    Gs1Element elements[kGs1MaxElements];
    int elementCount;
    Gs1Detail detail;

    bool checking() const { return (options & kGs1NoCheck) == 0; }
};

bool Printable(unsigned c) { return c - 32u < 95u; }

// Text for the detail: the AI as given, printable characters only.
void AiForDetail(const uint8_t* ai, int n, char* out, int bytes) {
    int k = 0;
    for (int i = 0; i < n && k < bytes - 1; ++i) out[k++] = Printable(ai[i]) ? char(ai[i]) : '?';
    out[k] = 0;
}

bool PredefinedLength(const Gs1Element& e, const uint16_t* values) {
    if (e.row) return (e.row->flags & kAiPredefinedLength) != 0;
    return Gs1PredefinedLength(char(values[e.start]), char(values[e.start + 1])) != 0;
}

// Opens an element whose AI digits are ai[0..n): finds its row and writes
// the digits to the stream.
bool BeginElement(Builder& b, const uint8_t* ai, int n) {
    bool digits = n >= 2 && n <= 4;
    int value = 0;
    for (int i = 0; i < n && digits; ++i) {
        digits = ai[i] >= '0' && ai[i] <= '9';
        value = value * 10 + (ai[i] - '0');
    }
    const Gs1AiRow* row = digits ? FindGs1AiValue(value, n) : nullptr;
    if ((!row && b.checking()) || !digits) {
        char text[16];
        AiForDetail(ai, n < 12 ? n : 12, text, sizeof text);
        if (!row && b.checking()) return b.detail.Fail("unknown AI (%s)", text);
        return b.detail.Fail("AI (%s) is not 2 to 4 digits", text);
    }
    if (b.elementCount == kGs1MaxElements)
        return b.detail.Fail("more than %d elements", kGs1MaxElements);
    // The element before needs its separator now that another follows.
    if (b.elementCount > 0 && !PredefinedLength(b.elements[b.elementCount - 1], b.values))
        b.values[b.count++] = b.separator;
    Gs1Element& e = b.elements[b.elementCount++];
    e.start = b.count;
    e.aiDigits = uint8_t(n);
    e.aiValue = uint16_t(value);
    e.dataLength = 0;
    e.row = row;
    for (int i = 0; i < n; ++i) b.values[b.count++] = ai[i];
    return true;
}

// Closes the element just written: syntax, then (when checking) its format.
// direct, when not null, holds the data's characters as the input gave them
// (no escapes), so that they need no copy.
bool EndElement(Builder& b, const uint8_t* direct) {
    Gs1Element& e = b.elements[b.elementCount - 1];
    e.dataLength = b.count - e.start - e.aiDigits;
    char ai[5] = {};
    for (int i = 0; i < e.aiDigits && i < 4; ++i) ai[i] = char(b.values[e.start + i]);
    const uint16_t* data = b.values + e.start + e.aiDigits;
    if (e.dataLength == 0) return b.detail.Fail("AI (%s): no data", ai);
    // The data as text for the format checks, read once: data longer than
    // any AI takes fails on its length before its characters are read, so
    // only that much is copied.
    char text[kGs1LongestData + 1];
    const int copied = direct || e.dataLength < kGs1LongestData ? e.dataLength : kGs1LongestData;
    // With checks on, every component's set is printable ASCII, and the
    // format check reports a character outside it as not printable.
    bool printable = true;
    if (direct) {
        if (!b.checking())
            for (int i = 0; i < copied; ++i) printable &= Printable(direct[i]);
    } else {
        for (int i = 0; i < copied; ++i) {
            printable &= Printable(data[i]);
            text[i] = char(data[i]);
        }
        for (int i = copied; i < e.dataLength; ++i) printable &= Printable(data[i]);
    }
    if (!printable)
        for (int i = 0; i < e.dataLength; ++i)
            if (!Printable(data[i]))
                return b.detail.Fail("AI (%s): character %d '%s' is not printable ASCII", ai, i + 1,
                                     Gs1ShownChar(data[i]).text);
    if (!direct) text[copied] = 0;
    // The predefined lengths are syntax: a reader splits by them.
    const int predefined = Gs1PredefinedLength(ai[0], ai[1]);
    if (predefined && e.dataLength != predefined - e.aiDigits && PredefinedLength(e, b.values))
        return b.detail.Fail("AI (%s): %d character%s, should be %d", ai, e.dataLength,
                             e.dataLength == 1 ? "" : "s", predefined - e.aiDigits);
    if (!b.checking()) return true;
    return CheckGs1Format(ai, *e.row, direct ? reinterpret_cast<const char*>(direct) : text,
                          e.dataLength, b.detail);
}

bool ParseBracketed(Builder& b) {
    const uint8_t open = b.input[0];
    if (open != '(' && open != '[')
        return b.detail.Fail("character 1: an element string starts with '(' or '['");
    const uint8_t close = open == '(' ? ')' : ']';
    int p = 0;
    while (p < b.length) {
        // b.input[p] is the opening bracket.
        const int aiStart = p + 1;
        int q = aiStart;
        while (q < b.length && b.input[q] != close && b.input[q] != open && q - aiStart <= 4) ++q;
        if (q >= b.length || b.input[q] != close)
            return b.detail.Fail("character %d: '%c' without its '%c'", p + 1, open, close);
        if (!BeginElement(b, b.input + aiStart, q - aiStart)) return false;
        p = q + 1;
        // Data without escapes, the common case, is its input's characters.
        const int dataStart = p;
        while (p < b.length && b.input[p] != open && b.input[p] != '\\')
            b.values[b.count++] = b.input[p++];
        const bool escaped = p < b.length && b.input[p] == '\\';
        while (p < b.length && b.input[p] != open) {
            uint8_t c = b.input[p];
            if (c == '\\') {
                const uint8_t next = p + 1 < b.length ? b.input[p + 1] : 0;
                if (!next || !std::strchr("()[]\\", next))
                    return b.detail.Fail(
                        "character %d: a backslash may only precede ( ) [ ] or a backslash",
                        p + 1);
                c = next;
                ++p;
            }
            b.values[b.count++] = c;
            ++p;
        }
        if (!EndElement(b, escaped ? nullptr : b.input + dataStart)) return false;
    }
    return true;
}

bool ParseRaw(Builder& b) {
    int p = 0;
    while (p < b.length) {
        if (b.input[p] == kGs)
            return b.detail.Fail(p == 0 ? "character %d: the string starts with GS"
                                        : "character %d: two GS in a row",
                                 p + 1);
        // The AI's digits tell its length: AIs of the table are prefix-free.
        int n = 0;
        for (int k = 2; k <= 4 && !n && p + k <= b.length; ++k)
            if (FindGs1Ai(reinterpret_cast<const char*>(b.input + p), k)) n = k;
        if (!n) {
            char text[5];
            const int shown = b.length - p < 4 ? b.length - p : 4;
            AiForDetail(b.input + p, shown, text, sizeof text);
            return b.detail.Fail("unknown AI (%s) at character %d", text, p + 1);
        }
        if (!BeginElement(b, b.input + p, n)) return false;
        p += n;
        const Gs1Element& e = b.elements[b.elementCount - 1];
        if (PredefinedLength(e, b.values)) {
            int end = p + Gs1PredefinedLength(char(b.input[p - n]), char(b.input[p - n + 1])) - n;
            if (end > b.length) end = b.length;
            const int dataStart = p;
            while (p < end && b.input[p] != kGs) b.values[b.count++] = b.input[p++];
            if (!EndElement(b, b.input + dataStart)) return false;
            if (p < b.length && b.input[p] == kGs) {
                ++p;  // a needless separator
                if (p == b.length) return b.detail.Fail("the string ends with GS");
            }
        } else {
            const int dataStart = p;
            while (p < b.length && b.input[p] != kGs) b.values[b.count++] = b.input[p++];
            if (!EndElement(b, b.input + dataStart)) return false;
            if (p < b.length) {
                ++p;
                if (p == b.length) return b.detail.Fail("the string ends with GS");
            }
        }
    }
    return true;
}

bool HasPrefix(const uint8_t* input, int length, const char* prefix) {
    const int n = int(std::strlen(prefix));
    if (length < n) return false;
    for (int i = 0; i < n; ++i) {
        uint8_t c = input[i];
        if (c >= 'A' && c <= 'Z') c = uint8_t(c - 'A' + 'a');
        if (c != uint8_t(prefix[i])) return false;
    }
    return true;
}

}  // namespace

bool IsGs1DigitalLink(const uint8_t* input, int length) {
    return input && (HasPrefix(input, length, "http://") || HasPrefix(input, length, "https://"));
}

namespace {

// Everything but the quick parser's strings, with its large builder in a
// frame of its own.
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int FullGs1Stream(const uint8_t* input, int length, Gs1Form form, uint32_t options,
                  uint16_t separator, uint16_t* values, int* count, Gs1Detail d) {
    if (!input || length == 0) {
        d.Fail("no element string");
        return kGs1Bad;
    }
    if (form == kGs1Bracketed && IsGs1DigitalLink(input, length)) {
        if (!(options & kGs1NoCheck) && !CheckGs1DigitalLink(input, length, d)) return kGs1Bad;
        for (int i = 0; i < length; ++i) values[i] = input[i];
        *count = length;
        return kGs1Ok;
    }

    // The elements are large; one builder per call on the stack.
    static_assert(sizeof(Builder) < 64 * 1024, "the builder lives on the stack");
    Builder b;
    b.input = input;
    b.length = length;
    b.options = options;
    b.values = values;
    b.separator = separator;
    b.values[0] = kValueFnc1;
    b.count = 1;
    b.elementCount = 0;
    b.detail = d;
    const bool parsed = form == kGs1Raw ? ParseRaw(b) : ParseBracketed(b);
    if (!parsed || (b.checking() && !CheckGs1Pairs(b.elements, b.elementCount, b.values, b.detail)))
        return kGs1Bad;
    *count = b.count;
    return kGs1Ok;
}

}  // namespace

int BuildGs1Stream(const uint8_t* input, int length, Gs1Form form, uint32_t options,
                   uint16_t* values, int capacity, int* count, char* detail, int detailBytes) {
    if (detail && detailBytes > 0) detail[0] = 0;
    *count = 0;
    if (length < 0 || !values || capacity < Gs1StreamCapacity(length)) return kGs1OutputTooSmall;
    const uint16_t separator = (options & kGs1GsSeparator) ? kGs : kValueFnc1;
    // Most strings pass; the full parser is for the rest and for every
    // refusal's detail. The checks only ever refuse, so a string that passes
    // them has the same stream without them.
    if (!(options & kGs1FullParse) && input &&
        (form == kGs1Raw ? QuickGs1RawStream(input, length, separator, values, count)
                         : QuickGs1Stream(input, length, separator, values, count)))
        return kGs1Ok;
    return FullGs1Stream(input, length, form, options, separator, values, count,
                         Gs1Detail{detail, detailBytes});
}

}  // namespace qx
