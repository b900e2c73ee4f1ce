// SPDX-License-Identifier: MIT
// GS1 element strings in, the value stream for the encoders out: FNC1
// first, the AIs and their data as bytes, and a separator after every
// element whose AI is not of predefined length, never after the last.
//
// Input forms:
//   bracketed  "(01)09506000134352(17)261231(10)ABC123", or with square
//              brackets "[01]...[17]..." (one style per string). Inside data
//              a backslash makes the next character literal; it may only
//              precede ( ) [ ] or another backslash. An unescaped opening
//              bracket of the string's style starts the next element; a
//              closing bracket needs no escape.
//   raw        "0109506000134352172612311" GS "21XYZ" as a reader reports it
//              (without symbology identifier): AIs told by their digits,
//              GS (29) after elements of variable length. A GS after a
//              predefined-length element is tolerated; a leading or final GS
//              is refused.
//   Digital Link  a bracketed-kind input that starts with http:// or
//              https:// is a GS1 Digital Link URI: its bytes are the stream,
//              without FNC1; the checks apply to its primary key, the key's
//              qualifiers and their order, and the AIs of its query.
//
// Every value of the stream fits in the input's length plus one (the
// leading FNC1); nothing is allocated, and the detail text of a refusal
// goes to the caller's buffer (truncated, always NUL-terminated).
#pragma once

#include <cstdint>

#include "encode/gs1_ai_table.h"
#include "encode/values.h"

namespace qx {

enum Gs1Form : int {
    kGs1Bracketed = 0,
    kGs1Raw = 1,
};

enum Gs1Options : uint32_t {
    kGs1GsSeparator = 1u,  // GS (29) instead of FNC1 between elements
    kGs1NoCheck = 2u,      // syntax only: no AI table, content or pair checks
    kGs1FullParse = 4u,    // never the quick parser: for tests that hold the two equal
};

// Result codes, the same numbers as the library's public ones.
constexpr int kGs1Ok = 0;
constexpr int kGs1OutputTooSmall = 63;
constexpr int kGs1Bad = 70;

// More elements than this cannot fit in any symbol (each takes at least two
// codewords, and the largest symbol holds 1558).
constexpr int kGs1MaxElements = 1024;

constexpr int Gs1StreamCapacity(int inputLength) { return inputLength + 1; }

// One element of a parsed string: its AI's digits and data sit in the
// stream at values[start], AI first.
struct Gs1Element {
    int32_t start;
    int32_t dataLength;
    uint16_t aiValue;  // the AI's digits as a number
    uint8_t aiDigits;
    const Gs1AiRow* row;  // null for an AI the table lacks (only without checks)
};

// Parses, checks (unless kGs1NoCheck) and writes the stream. Returns kGs1Ok
// with *count values, kGs1Bad with the reason in detail, or
// kGs1OutputTooSmall when capacity is below Gs1StreamCapacity(length).
int BuildGs1Stream(const uint8_t* input, int length, Gs1Form form, uint32_t options,
                   uint16_t* values, int capacity, int* count, char* detail, int detailBytes);

// True when a bracketed-kind input is a Digital Link URI.
bool IsGs1DigitalLink(const uint8_t* input, int length);

}  // namespace qx
