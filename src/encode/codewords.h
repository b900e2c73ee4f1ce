// SPDX-License-Identifier: MIT
// The ECC 200 codeword values and the small rules by which both encoders
// (mixed-mode and whole-message Base 256) write them.
#pragma once

#include <cstdint>

namespace qx {

constexpr uint8_t kFirstPad = 129;
constexpr uint8_t kAsciiDigitPairBase = 130;  // 130 + 10a + b for the digits a, b
constexpr uint8_t kLatchC40 = 230;
constexpr uint8_t kLatchBase256 = 231;
constexpr uint8_t kFnc1 = 232;
constexpr uint8_t kStructuredAppend = 233;
constexpr uint8_t kUpperShiftAscii = 235;
constexpr uint8_t kLatchX12 = 238;
constexpr uint8_t kLatchText = 239;
constexpr uint8_t kLatchEdifact = 240;
constexpr uint8_t kUnlatch = 254;             // C40, Text and X12 back to ASCII
constexpr uint8_t kEdifactUnlatch = 124;      // value 31 and two zero bits
constexpr uint8_t kEdifactUnlatchValue = 31;

constexpr int kAppendHeaderCodewords = 4;     // 233 and the three header bytes
constexpr int kBase256LongField = 250;        // from this length on, two length codewords

// Writes the structured-append codeword and header at output[0..3], or
// nothing when appendHeader is null. Returns the codewords written.
inline int WriteAppendHeader(uint8_t* output, const uint8_t* appendHeader) {
    if (!appendHeader) return 0;
    output[0] = kStructuredAppend;
    output[1] = appendHeader[0];
    output[2] = appendHeader[1];
    output[3] = appendHeader[2];
    return kAppendHeaderCodewords;
}

// Base 256 value v as written at 1-based codeword position P.
inline uint8_t Randomize255(int v, int position) {
    const int t = v + (149 * position) % 255 + 1;
    return uint8_t(t <= 255 ? t : t - 256);
}

// Writes a Base 256 field after its latch: the length codeword(s) from
// output[index], then the count bytes. toEnd writes length 0, which tells the
// reader that the field runs to the end of the symbol. Returns the codewords
// written.
// bytes: uint8_t, or the values of a value stream (bytes only in a field).
template <typename V>
inline int WriteBase256Field(uint8_t* output, int index, const V* bytes, int count, bool toEnd) {
    const int q = index + 1;  // 1-based position of the first length codeword
    int lengthCodewords = 1;
    if (toEnd) {
        output[index] = Randomize255(0, q);
    } else if (count >= kBase256LongField) {
        output[index] = Randomize255(count / kBase256LongField + 249, q);
        output[index + 1] = Randomize255(count % kBase256LongField, q + 1);
        lengthCodewords = 2;
    } else {
        output[index] = Randomize255(count, q);
    }
    const int first = index + lengthCodewords;
    for (int i = 0; i < count; ++i)
        output[first + i] = Randomize255(static_cast<uint8_t>(bytes[i]), first + i + 1);
    return lengthCodewords + count;
}

// One byte in ASCII: itself plus one, or the upper shift and byte - 127.
inline int EncodeAsciiByte(uint8_t* output, uint8_t byte) {
    if (byte < 128) {
        output[0] = uint8_t(byte + 1);
        return 1;
    }
    output[0] = kUpperShiftAscii;
    output[1] = uint8_t(byte - 127);
    return 2;
}

// Three C40, Text or X12 values as their two codewords.
inline void PackSetTriple(uint8_t* output, int a, int b, int c) {
    const int v = 1600 * a + 40 * b + c + 1;
    output[0] = uint8_t(v >> 8);
    output[1] = uint8_t(v & 0xFF);
}

// Four EDIFACT values of six bits as their three codewords.
inline void PackEdifactGroup(uint8_t* output, int a, int b, int c, int d) {
    output[0] = uint8_t(4 * a + b / 16);
    output[1] = uint8_t(16 * (b % 16) + c / 4);
    output[2] = uint8_t(64 * (c % 4) + d);
}

}  // namespace qx
