// SPDX-License-Identifier: MIT
#include "encode/codeword_encoder.h"
#include "encode/codewords.h"

#include <gtest/gtest.h>

#include <string>

#include "encode/message_encoder.h"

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

// A latch left again before its first value costs two codewords for
// nothing, and libdmtx takes the unlatch for half a value pair and returns
// wrong bytes. Such a segment is not written: the encoder goes on where it
// would have led. Each message here once had one (its latch and unlatch
// named), and its stream is otherwise unchanged, two codewords shorter.
TEST(EncodeCodewords, NoSegmentIsLeftAsSoonAsItIsLatched) {
    const EncodeCase cases[] = {
        {"X12 238 254 between C40 and ASCII",
         "ZSYKIZXEOkSQ>*\r\r \r\r >*\r>\r\r\r>\r>*>9/\xE2\xFD\xF1\xD9\xD6\xFF\x95", 1558, false, 37,
         {230, 248, 231, 153, 152, 234, 45, 254, 108, 238, 204, 179, 6,  65,  18, 193, 19, 18, 0,
          81,  0,   3,   0,   82,  254, 231, 209, 155, 43, 183, 0,   176, 58, 183, 74, 9,  52}},
        {"C40 230 254 between Text and ASCII", "kreonoag.#\"&2H9BTVEK3WG2", 1558, false, 22,
         {239, 154, 235, 179, 85, 254, 98, 104, 240, 186, 56, 166, 200, 142, 66, 81, 97, 75, 205,
          113, 242, 124}},
        {"Text 239 254 between C40 and EDIFACT", "VKFMAQUC2YP7P8Y2KYO\"+9Q*#O9!Oyjkkueixnmb", 1558,
         false, 35,
         {230, 222, 148, 164, 207, 215, 7,  242, 20,  183, 71,  41,  103, 175, 42,  254, 240, 175,
          148, 106, 140, 254, 97, 124, 239, 14, 255, 147, 153, 215, 103, 235, 147, 254, 99}},
    };
    for (const EncodeCase& c : cases) {
        CheckEncodes(c);
        Buffer buffer{};
        const int count = EncodeCodewords(buffer.bytes, Data(c.message), c.capacity,
                                          Length(c.message), nullptr);
        PadCodewords(c.capacity, count, buffer.bytes);
        const testing::ReadResult read = testing::ReadDataCodewords(buffer.bytes, c.capacity);
        ASSERT_TRUE(read.ok) << c.label << ": " << read.error;
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), c.message) << c.label;
        EXPECT_EQ(read.emptySegments, 0) << c.label;
    }
}

// Short runs of the classes that switch modes most: the X12 set, the
// EDIFACT set, C40 capitals and digits, small letters and bytes above 127,
// at the provisional capacity and in the smallest size that takes them.
TEST(EncodeCodewords, MixedShortRunsHaveNoEmptySegment) {
    static const char* const kClasses[] = {"\r*> 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                           " !\"#$%&'()*+,-./0123456789:;<=>?@ABCXYZ[\\]^",
                                           "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                           "abcdefghijklmnopqrstuvwxyz", "\x80\x95\xA0\xC5\xE9\xFF"};
    uint64_t state = 12;
    auto below = [&state](int n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(n));
    };
    for (int i = 0; i < 20000; ++i) {
        std::string message;
        for (int runs = 1 + below(12); runs > 0; --runs) {
            const std::string chars = kClasses[below(5)];
            for (int k = 1 + below(20); k > 0; --k) message += chars[below(Length(chars))];
        }
        Buffer buffer{};
        int count = EncodeCodewords(buffer.bytes, Data(message), 1558, Length(message), nullptr);
        ASSERT_GT(count, 0) << message;
        int capacity = 1558;
        for (int attempt = 0; attempt < 2; ++attempt) {
            PadCodewords(capacity, count, buffer.bytes);
            const testing::ReadResult read = testing::ReadDataCodewords(buffer.bytes, capacity);
            ASSERT_TRUE(read.ok) << message << ": " << read.error;
            ASSERT_EQ(std::string(read.bytes.begin(), read.bytes.end()), message);
            ASSERT_EQ(read.emptySegments, 0) << message << " at capacity " << capacity;
            if (attempt == 1) break;
            const int index = SmallestSymbol(count, kAutoSquare);
            ASSERT_GE(index, 0);
            capacity = SymbolSizeTable[index].dataCodewords;
            count = EncodeCodewords(buffer.bytes, Data(message), capacity, Length(message), nullptr);
            ASSERT_GT(count, 0) << message << " at capacity " << capacity;
        }
    }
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
