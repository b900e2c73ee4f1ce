// SPDX-License-Identifier: MIT
// Byte classes that the mode look-ahead and the encoder test, one bit each.
#pragma once

#include <cstdint>

namespace qx {

enum : uint8_t {
    CLASS_DIGIT = 0x01,
    CLASS_EXTENDED = 0x02,       // 128..255
    CLASS_C40 = 0x04,            // C40 basic set: space, digits, capitals
    CLASS_TEXT = 0x08,           // Text basic set: space, digits, small letters
    CLASS_X12 = 0x10,            // CR, space, '*', '>', digits, capitals
    CLASS_EDIFACT = 0x20,        // 32..94
    CLASS_X12_TERMINATOR = 0x40, // CR, '*', '>'
};

struct CharClassTable {
    uint8_t bits[256];
};

constexpr CharClassTable MakeCharClassTable() {
    CharClassTable table{};
    for (int b = 0; b < 256; ++b) {
        uint8_t bits = 0;
        const bool digit = b >= '0' && b <= '9';
        const bool capital = b >= 'A' && b <= 'Z';
        const bool small = b >= 'a' && b <= 'z';
        const bool terminator = b == 13 || b == '*' || b == '>';
        if (digit) bits |= CLASS_DIGIT;
        if (b >= 128) bits |= CLASS_EXTENDED;
        if (b == ' ' || digit || capital) bits |= CLASS_C40;
        if (b == ' ' || digit || small) bits |= CLASS_TEXT;
        if (b == ' ' || digit || capital || terminator) bits |= CLASS_X12;
        if (b >= 32 && b <= 94) bits |= CLASS_EDIFACT;
        if (terminator) bits |= CLASS_X12_TERMINATOR;
        table.bits[b] = bits;
    }
    return table;
}

inline constexpr CharClassTable kCharClasses = MakeCharClassTable();

constexpr bool HasClass(uint8_t byte, uint8_t classBit) {
    return (kCharClasses.bits[byte] & classBit) != 0;
}

// The same for a byte or a value of a value stream: values above 255
// (FNC1) belong to no class.
constexpr bool ValueHasClass(uint8_t byte, uint8_t classBit) { return HasClass(byte, classBit); }
constexpr bool ValueHasClass(uint16_t value, uint8_t classBit) {
    return value < 256 && HasClass(static_cast<uint8_t>(value), classBit);
}

}  // namespace qx
