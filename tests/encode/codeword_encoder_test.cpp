// SPDX-License-Identifier: MIT
#include "encode/codeword_encoder.h"
#include "encode/codewords.h"

#include <gtest/gtest.h>

#include <string>

#include "encode/codeword_reader.h"
#include "encode/encode_test_util.h"

namespace qx {
namespace {

using testing::Buffer;
using testing::Codewords;
using testing::Data;
using testing::kHeader;
using testing::Length;
using testing::Prefix;
using testing::Repeat;

struct EncodeCase {
    const char* label;
    std::string message;
    int capacity;
    bool header;
    int expectedCount;  // -1 when the message must not fit
    Codewords expected;
};

void CheckEncodes(const EncodeCase& c) {
    Buffer buffer{};
    const int count = EncodeCodewords(buffer.bytes, Data(c.message), c.capacity,
                                      Length(c.message), c.header ? kHeader : nullptr);
    ASSERT_EQ(count, c.expectedCount) << c.label;
    if (count >= 0) {
        EXPECT_EQ(Prefix(buffer.bytes, count), c.expected) << c.label;
    }
}

TEST(EncodeCodewords, ReferenceStreams) {
    const EncodeCase cases[] = {
        {"digits 1-6", "123456", 1558, false, 3, {142, 164, 186}},
        {"ABCDEF", "ABCDEF", 1558, false, 6, {230, 89, 233, 109, 36, 254}},
        {"ABCDEFG", "ABCDEFG", 1558, false, 7, {230, 89, 233, 109, 36, 254, 72}},
        {"ABCDEFGH", "ABCDEFGH", 1558, false, 8, {230, 89, 233, 109, 36, 128, 73, 254}},
        {"abcdef", "abcdef", 1558, false, 6, {239, 89, 233, 109, 36, 254}},
        {"A and 233", "A\xE9", 1558, false, 3, {66, 235, 106}},
        {"eight !", Repeat('!', 8), 1558, false, 8, {240, 134, 24, 97, 134, 24, 97, 124}},
        {"eleven !", Repeat('!', 11), 1558, false, 10,
         {240, 134, 24, 97, 134, 24, 97, 134, 24, 95}},
        {"three 233", "\xE9\xE9\xE9", 1558, false, 5, {231, 47, 170, 64, 213}},
        {"three 233, capacity 5", "\xE9\xE9\xE9", 5, false, 5, {231, 44, 170, 64, 213}},
        {"A-I*", "ABCDEFGHI*", 1558, false, 9, {238, 89, 233, 109, 36, 128, 95, 254, 43}},
        {"AB with header", "AB", 1558, true, 6, {233, 33, 7, 9, 66, 67}},
        {"ABCDEFG, capacity 7", "ABCDEFG", 7, false, 7, {230, 89, 233, 109, 36, 254, 72}},
        {"ABCDEFG, capacity 6", "ABCDEFG", 6, false, 6, {230, 89, 233, 109, 36, 72}},
        {"ABCDEFGH, capacity 6", "ABCDEFGH", 6, false, -1, {}},
        {"nine !, capacity 10", Repeat('!', 9), 10, false, 9,
         {240, 134, 24, 97, 134, 24, 97, 124, 34}},
        {"nine !, capacity 9", Repeat('!', 9), 9, false, 8,
         {240, 134, 24, 97, 134, 24, 97, 34}},
        {"eight !, capacity 9", Repeat('!', 8), 9, false, 7, {240, 134, 24, 97, 134, 24, 97}},
    };
    for (const EncodeCase& c : cases) CheckEncodes(c);
}

TEST(EncodeCodewords, AsciiDigitsAndEmptyMessages) {
    const EncodeCase cases[] = {
        {"odd digit count", "1234567", 1558, false, 4, {142, 164, 186, 56}},
        {"single digit", "0", 1558, false, 1, {49}},
        {"digits around a letter", "12a34", 1558, false, 3, {142, 98, 164}},
        {"empty", "", 1558, false, 0, {}},
        {"empty with header", "", 1558, true, 4, {233, 33, 7, 9}},
        {"header, capacity 3", "", 3, true, -1, {}},
        {"header, capacity 3, one byte", "A", 3, true, -1, {}},
    };
    for (const EncodeCase& c : cases) CheckEncodes(c);
}

// How each mode is left when a byte it cannot take arrives mid-group.
TEST(EncodeCodewords, LeavingAModeInsideAGroup) {
    const EncodeCase cases[] = {
        // X12 with one CR pending meets '^': the CR is given back and written
        // again in ASCII after the unlatch.
        {"X12 gives back", "\rB\rB\r\r\r^BB\r3\r\r", 1558, false, 14,
         {238, 2, 89, 93, 193, 254, 14, 95, 238, 96, 25, 43, 193, 254}},
        // EDIFACT with three values pending meets 'f': the group ends with
        // the value 31 and 'f' follows directly in ASCII.
        {"EDIFACT three pending", "ABAB.A,,,,.fAA.BBA", 1558, false, 17,
         {240, 4, 32, 66, 184, 27, 44, 178, 203, 159, 103, 66, 66, 47, 67, 67, 66}},
        // EDIFACT with one value pending meets 'd': '@' is given back, 124
        // comes first.
        {"EDIFACT one pending", "B@B@**@@@d@**B*@@B", 1558, false, 18,
         {240, 8, 0, 128, 170, 160, 0, 124, 65, 101, 240, 2, 170, 130, 168, 0, 2, 124}},
    };
    for (const EncodeCase& c : cases) CheckEncodes(c);
}

// End-of-message rules that depend on the room R left when they apply.
TEST(EncodeCodewords, EndRulesWithLittleRoom) {
    const EncodeCase cases[] = {
        // C40, one value pending: the unlatch needs R >= 2.
        {"C40 one pending, R 2", "ABCDEFG", 7, false, 7, {230, 89, 233, 109, 36, 254, 72}},
        {"C40 one pending, R 1", "ABCDEFG", 6, false, 6, {230, 89, 233, 109, 36, 72}},
        {"C40 one pending, R 0", "ABCDEFGHIJ", 7, false, -1, {}},
        // C40, two values pending fill the last pair with a Shift 1; no
        // unlatch fits after it.
        {"C40 two pending, R 2", "ABCDEFGH", 7, false, 7, {230, 89, 233, 109, 36, 128, 73}},
        // X12, one byte pending: the same R >= 2 rule.
        {"X12 one pending, R 1", "ABCDEFGHI*", 8, false, 8,
         {238, 89, 233, 109, 36, 128, 95, 43}},
        // X12, two bytes pending always take the unlatch: 3 > R = 2.
        {"X12 two pending, R 2", "ABCDEFGHI**", 9, false, -1, {}},
        {"X12 two pending, R 3", "ABCDEFGHI**", 10, false, 10,
         {238, 89, 233, 109, 36, 128, 95, 254, 43, 43}},
        // EDIFACT, none to two pending: 124 needs R >= 3.
        {"EDIFACT none pending, R 2", Repeat('!', 8), 9, false, 7,
         {240, 134, 24, 97, 134, 24, 97}},
        {"EDIFACT none pending, R 3", Repeat('!', 8), 10, false, 8,
         {240, 134, 24, 97, 134, 24, 97, 124}},
        {"EDIFACT two pending, R 2", Repeat('!', 10), 9, false, 9,
         {240, 134, 24, 97, 134, 24, 97, 34, 34}},
        // EDIFACT, three pending: the closing group needs three codewords.
        {"EDIFACT three pending, R 2", Repeat('!', 11), 9, false, -1, {}},
        {"EDIFACT three pending, R 3", Repeat('!', 11), 10, false, 10,
         {240, 134, 24, 97, 134, 24, 97, 134, 24, 95}},
    };
    for (const EncodeCase& c : cases) CheckEncodes(c);
}

// A mid-message exit from EDIFACT with two codewords left: a reader at that
// group boundary is already back in ASCII, so a 124 there would be read as
// '{'. The exit is left out, exactly as at the end of the message.
TEST(EncodeCodewords, EdifactExitLeftOutWhereTheReaderUnlatchesByItself) {
    const std::string message = "!1!!!1!1!1!!11";
    Buffer buffer{};
    const int wide = EncodeCodewords(buffer.bytes, Data(message), 1558, Length(message), nullptr);
    EXPECT_EQ(Prefix(buffer.bytes, wide),
              (Codewords{240, 135, 24, 97, 135, 24, 113, 135, 24, 97, 124, 141}));

    const int count = EncodeCodewords(buffer.bytes, Data(message), 12, Length(message), nullptr);
    ASSERT_EQ(count, 11);
    EXPECT_EQ(Prefix(buffer.bytes, count),
              (Codewords{240, 135, 24, 97, 135, 24, 113, 135, 24, 97, 141}));
    buffer.bytes[11] = 129;  // the pad that a 12-codeword symbol adds
    const testing::ReadResult read = testing::ReadDataCodewords(buffer.bytes, 12);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), message);
}

TEST(EncodeCodewords, Base256FieldLengths) {
    Buffer buffer{};
    for (int length : {249, 250, 251, 499, 500, 1000}) {
        SCOPED_TRACE(length);
        const std::string message(static_cast<size_t>(length), '\xE9');
        const int count =
            EncodeCodewords(buffer.bytes, Data(message), 1558, length, nullptr);
        const bool twoCodewords = length >= 250;
        ASSERT_EQ(count, length + (twoCodewords ? 3 : 2));
        EXPECT_EQ(buffer.bytes[0], 231);
        EXPECT_EQ(testing::Unrandomize255(buffer.bytes[1], 2),
                  twoCodewords ? length / 250 + 249 : length);
        if (twoCodewords) {
            EXPECT_EQ(testing::Unrandomize255(buffer.bytes[2], 3), length % 250);
        }
        const int first = twoCodewords ? 3 : 2;
        EXPECT_EQ(testing::Unrandomize255(buffer.bytes[first], first + 1), 0xE9);
        EXPECT_EQ(testing::Unrandomize255(buffer.bytes[count - 1], count), 0xE9);
    }
}

TEST(EncodeCodewords, Base256FieldEndingAtCapacityRunsToTheEnd) {
    Buffer buffer{};
    // 250 bytes that end exactly at the capacity keep a single length 0.
    const std::string message(250, '\xE9');
    ASSERT_EQ(EncodeCodewords(buffer.bytes, Data(message), 252, 250, nullptr), 252);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[1], 2), 0);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[2], 3), 0xE9);
    // One codeword short of the two-codeword length: it does not fit.
    EXPECT_EQ(EncodeCodewords(buffer.bytes, Data(message), 251, 250, nullptr), -1);
}

TEST(EncodeCodewords, StructuredAppendShiftsBase256Positions) {
    Buffer buffer{};
    const std::string message = "\xE9\xE9\xE9";
    const int count = EncodeCodewords(buffer.bytes, Data(message), 1558, 3, kHeader);
    ASSERT_EQ(count, 9);
    EXPECT_EQ(Prefix(buffer.bytes, 5), (Codewords{233, 33, 7, 9, 231}));
    // The length codeword stands at position 6, the bytes at 7 to 9.
    EXPECT_EQ(buffer.bytes[5], Randomize255(3, 6));
    for (int p = 7; p <= 9; ++p) EXPECT_EQ(buffer.bytes[p - 1], Randomize255(0xE9, p));
}

// A newly latched Base 256 field always takes its first byte: here Text
// hands over to Base 256 at the second-last 'b', where the look-ahead from
// Base 256 itself already answers ASCII. An empty field would have length
// 0 and swallow the rest of the symbol.
TEST(EncodeCodewords, NewBase256FieldIsNeverEmpty) {
    const std::string message = "2b2b2bb2222\xE9\xE9\xE9";
    Buffer buffer{};
    const int count = EncodeCodewords(buffer.bytes, Data(message), 1558, Length(message), nullptr);
    ASSERT_EQ(count, 16);
    EXPECT_EQ(Prefix(buffer.bytes, count),
              (Codewords{239, 39, 223, 94, 192, 254, 231, 174, 165, 152, 152, 231, 156, 24, 173,
                         67}));
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[7], 8), 1);
    const testing::ReadResult read = testing::ReadDataCodewords(buffer.bytes, count);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), message);
}

TEST(EncodeCodewordHelpers, RandomizeAsciiAndEdifactPacking) {
    EXPECT_EQ(Randomize255(3, 2), 47);    // 3 + 43 + 1
    EXPECT_EQ(Randomize255(0, 2), 44);
    EXPECT_EQ(Randomize255(233, 3), 170); // 233 + 192 + 1 - 256
    EXPECT_EQ(Randomize255(255, 255), 0); // (149 x 255) mod 255 = 0, then 256 wraps

    uint8_t out[2] = {0, 0};
    EXPECT_EQ(EncodeAsciiByte(out, 'A'), 1);
    EXPECT_EQ(out[0], 66);
    EXPECT_EQ(EncodeAsciiByte(out, 127), 1);
    EXPECT_EQ(out[0], 128);
    EXPECT_EQ(EncodeAsciiByte(out, 128), 2);
    EXPECT_EQ(out[0], 235);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(EncodeAsciiByte(out, 255), 2);
    EXPECT_EQ(out[1], 128);

    uint8_t group[3];
    PackEdifactGroup(group, 33, 33, 33, 33);
    EXPECT_EQ(Prefix(group, 3), (Codewords{134, 24, 97}));
    PackEdifactGroup(group, 63, 0, 63, 0);
    EXPECT_EQ(Prefix(group, 3), (Codewords{252, 15, 192}));
}

}  // namespace
}  // namespace qx
