// SPDX-License-Identifier: MIT
#include "encode/prefix_codewords.h"

namespace qx {
namespace {

// The designator's ranges, as ISO/IEC 16022 encodes them: one codeword up to
// 126, two up to 16382, three up to 999999; no codeword is 0.
constexpr int32_t kOneCodewordMost = 126;
constexpr int32_t kTwoCodewordsMost = 16382;

constexpr uint8_t kRecordSeparator = 0x1E;
constexpr uint8_t kGroupSeparator = 0x1D;
constexpr uint8_t kEndOfTransmission = 0x04;

// "[)>" RS "0" digit GS: the header; RS EOT: the trailer.
constexpr int kMacroHeader = 7;
constexpr int kMacroTrailer = 2;

}  // namespace

int EciDesignatorLength(int32_t eci) {
    if (eci < 0 || eci > kMaxEci) return -1;
    return eci <= kOneCodewordMost ? 2 : eci <= kTwoCodewordsMost ? 3 : 4;
}

int WriteEciDesignator(uint8_t* out, int32_t eci) {
    const int n = EciDesignatorLength(eci);
    if (n < 0) return -1;
    out[0] = kEciDesignator;
    if (n == 2) {
        out[1] = static_cast<uint8_t>(eci + 1);
    } else if (n == 3) {
        const int32_t v = eci - (kOneCodewordMost + 1);
        out[1] = static_cast<uint8_t>(v / 254 + 128);
        out[2] = static_cast<uint8_t>(v % 254 + 1);
    } else {
        const int32_t v = eci - (kTwoCodewordsMost + 1);
        out[1] = static_cast<uint8_t>(v / 64516 + 192);
        out[2] = static_cast<uint8_t>((v / 254) % 254 + 1);
        out[3] = static_cast<uint8_t>(v % 254 + 1);
    }
    return n;
}

MacroMatch RecognizeMacro(const uint8_t* bytes, int length) {
    MacroMatch none{0, 0, length};
    if (bytes == nullptr || length < kMacroHeader + kMacroTrailer) return none;
    if (bytes[0] != '[' || bytes[1] != ')' || bytes[2] != '>' || bytes[3] != kRecordSeparator ||
        bytes[4] != '0' || (bytes[5] != '5' && bytes[5] != '6') || bytes[6] != kGroupSeparator)
        return none;
    if (bytes[length - 2] != kRecordSeparator || bytes[length - 1] != kEndOfTransmission)
        return none;
    return MacroMatch{bytes[5] == '5' ? kMacro05 : kMacro06, kMacroHeader,
                      length - kMacroHeader - kMacroTrailer};
}

PrefixError CheckPrefixes(const PrefixRequest& request) {
    if (request.eci && EciDesignatorLength(request.eciValue) < 0) return kPrefixEciOutOfRange;
    if (request.readerProgramming && request.structuredAppend)
        return kPrefixReaderProgrammingWithAppend;
    if (request.readerProgramming && request.gs1) return kPrefixReaderProgrammingWithGs1;
    if (request.eci && request.gs1) return kPrefixEciWithGs1;
    return kPrefixOk;
}

const char* PrefixErrorText(PrefixError error) {
    switch (error) {
    case kPrefixOk: return "";
    case kPrefixEciOutOfRange: return "the ECI designator must lie in 0 to 999999";
    case kPrefixReaderProgrammingWithAppend:
        return "reader programming cannot be combined with structured append";
    case kPrefixReaderProgrammingWithGs1:
        return "reader programming cannot be combined with GS1 data";
    case kPrefixEciWithGs1: return "an ECI designator cannot be combined with GS1 data";
    }
    return "the prefix codewords are not valid";
}

PrefixPlan PlanPrefixes(const PrefixRequest& request, const uint8_t* bytes, int length) {
    PrefixPlan plan{};
    plan.dataStart = 0;
    plan.dataLength = length;
    if (request.readerProgramming) {
        plan.codewords[plan.count++] = kReaderProgramming;
    } else if (request.macroRecognition && !request.structuredAppend && !request.gs1) {
        const MacroMatch macro = RecognizeMacro(bytes, length);
        if (macro.codeword != 0) {
            plan.codewords[plan.count++] = macro.codeword;
            plan.dataStart = macro.innerStart;
            plan.dataLength = macro.innerLength;
        }
    }
    if (request.eci) {
        const int n = WriteEciDesignator(plan.codewords + plan.count, request.eciValue);
        if (n > 0) plan.count += n;
    }
    return plan;
}

}  // namespace qx
