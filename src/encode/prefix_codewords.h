// SPDX-License-Identifier: MIT
// The codewords that may stand in front of a message's data: an ECI
// designator, reader programming and the two macros, with the rules of
// which of them go together. Pure functions of their arguments; the
// encoder writes their result before the data.
//
// Order in the symbol: the structured-append header (written by the
// encoder), then reader programming or a macro (each must be the symbol's
// first data codeword), then the ECI designator, then the data.
#pragma once

#include <cstdint>

namespace qx {

constexpr uint8_t kReaderProgramming = 234;
constexpr uint8_t kMacro05 = 236;
constexpr uint8_t kMacro06 = 237;
constexpr uint8_t kEciDesignator = 241;
constexpr int32_t kMaxEci = 999999;
constexpr int32_t kEciUtf8 = 26;
constexpr int kMostEciCodewords = 4;    // 241 and three
constexpr int kMostPrefixCodewords = 1 + kMostEciCodewords;

// Codewords of the designator of eci: 2, 3 or 4 (241 included), or -1 when
// eci is outside 0..999999.
int EciDesignatorLength(int32_t eci);

// Writes 241 and the designator's one to three codewords into out (room for
// kMostEciCodewords); returns their number, or -1 (nothing written) when eci
// is out of range.
int WriteEciDesignator(uint8_t* out, int32_t eci);

// A message "[)>" RS "05" GS ... RS EOT (or 06) stands for its inner part
// behind one macro codeword, which readers expand back.
struct MacroMatch {
    uint8_t codeword;  // kMacro05, kMacro06, or 0 when the message is no macro
    int innerStart;    // the inner part: bytes[innerStart .. innerStart + innerLength)
    int innerLength;
};

MacroMatch RecognizeMacro(const uint8_t* bytes, int length);

// What a request asks to put in front of its data.
struct PrefixRequest {
    bool structuredAppend = false;
    bool readerProgramming = false;
    bool gs1 = false;            // FNC1 first (its own issue)
    bool macroRecognition = false;
    bool eci = false;
    int32_t eciValue = 0;
};

enum PrefixError : int32_t {
    kPrefixOk = 0,
    kPrefixEciOutOfRange = 1,
    kPrefixReaderProgrammingWithAppend = 2,
    kPrefixReaderProgrammingWithGs1 = 3,
    kPrefixEciWithGs1 = 4,
};

// The first rule the request breaks, in the order above, or kPrefixOk.
// Structured append and GS1 each carry their own first codewords, which
// reader programming may not follow. GS1 element strings are ASCII by their
// own rules, so an ECI designator in front of one could only mislead a
// reader (zint writes one all the same).
PrefixError CheckPrefixes(const PrefixRequest& request);

// A sentence for the detail text of an error (never null).
const char* PrefixErrorText(PrefixError error);

// The codewords to write in front of the data (behind a structured-append
// header) and the part of the message that remains data.
struct PrefixPlan {
    uint8_t codewords[kMostPrefixCodewords];
    int count;
    int dataStart;   // the data: bytes[dataStart .. dataStart + dataLength)
    int dataLength;
};

// For a request that CheckPrefixes accepts. A macro is written only where it
// can be the symbol's first codeword: not with structured append, reader
// programming or GS1; elsewhere such a message stays plain data.
PrefixPlan PlanPrefixes(const PrefixRequest& request, const uint8_t* bytes, int length);

}  // namespace qx
