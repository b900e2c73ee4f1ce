// SPDX-License-Identifier: MIT
#include "encode/message_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode/codeword_encoder.h"
#include "encode/codeword_reader.h"
#include "encode/encode_test_util.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

using testing::Buffer;
using testing::Codewords;
using testing::Data;
using testing::kHeader;
using testing::Length;
using testing::Prefix;
using testing::Repeat;

struct SizeCase {
    const char* label;
    std::string message;
    int symbolIndex;
    bool base256;
    bool header;
    int expectedIndex;  // -1: refused
    Codewords expected; // the padded data codewords
};

std::string Read(const uint8_t* codewords, int capacity, bool* ok) {
    const testing::ReadResult read = testing::ReadDataCodewords(codewords, capacity);
    *ok = read.ok;
    return read.ok ? std::string(read.bytes.begin(), read.bytes.end()) : read.error;
}

void CheckChooses(const SizeCase& c) {
    Buffer buffer{};
    const int index = ChooseSymbolAndEncode(c.symbolIndex, c.base256, Length(c.message),
                                            buffer.bytes, Data(c.message),
                                            c.header ? kHeader : nullptr);
    ASSERT_EQ(index, c.expectedIndex) << c.label;
    if (index < 0) return;
    const int capacity = SymbolSizeTable[index].dataCodewords;
    EXPECT_EQ(Prefix(buffer.bytes, capacity), c.expected) << c.label;
    bool ok = false;
    EXPECT_EQ(Read(buffer.bytes, capacity, &ok), c.message) << c.label;
    EXPECT_TRUE(ok) << c.label;
}

TEST(ChooseSymbolAndEncode, ReferenceSizes) {
    const std::string three233 = "\xE9\xE9\xE9";
    const SizeCase cases[] = {
        {"ABCDEF square", "ABCDEF", kAutoSquare, false, false, 2,
         {230, 89, 233, 109, 36, 254, 129, 56}},
        {"ABCDEF rectangular", "ABCDEF", kAutoRectangular, false, false, 25,
         {230, 89, 233, 109, 36, 254, 129, 56, 206, 101}},
        {"empty square", "", kAutoSquare, false, false, 0, {129, 175, 70}},
        {"empty fixed 10x10", "", 0, false, false, -1, {}},
        {"digits 1-6 fixed 10x10", "123456", 0, false, false, 0, {142, 164, 186}},
        {"digits 1-7 fixed 10x10", "1234567", 0, false, false, -1, {}},
        {"digits 1-7 square", "1234567", kAutoSquare, false, false, 1, {142, 164, 186, 56, 129}},
        {"three 233 Base 256 square", three233, kAutoSquare, true, false, 1,
         {231, 44, 170, 64, 213}},
        {"three 233 Base 256 rectangular", three233, kAutoRectangular, true, false, 24,
         {231, 44, 170, 64, 213}},
        {"three 233 Base 256 fixed 10x10", three233, 0, true, false, -1, {}},
        {"AB with header", "AB", kAutoSquare, false, true, 2, {233, 33, 7, 9, 66, 67, 129, 56}},
        {"AB with header, Base 256", "AB", kAutoSquare, true, true, 2,
         {233, 33, 7, 9, 231, 130, 89, 239}},
        // The final unlatch counts: five C40 codewords would fill 12x12.
        {"ABCDEF fixed 12x12", "ABCDEF", 1, false, false, 1, {230, 89, 233, 109, 36}},
    };
    for (const SizeCase& c : cases) CheckChooses(c);
}

// Any lead (here reader programming and ECI 26) stands in front of the
// data, and Base 256 positions count it: the field's latch at position 4,
// its length at 5, as if the lead were a structured-append header.
TEST(ChooseSymbolAndEncode, LeadCodewordsShiftBase256Positions) {
    const uint8_t lead[] = {234, 241, 27};
    const uint8_t bytes[] = {233, 233, 233};
    const struct {
        int symbolIndex;
        int wantIndex;
        std::vector<int> codewords;
    } cases[] = {
        {kAutoSquare, 2, {234, 241, 27, 231, 239, 107, 1, 150}},
        // 8x48 by index, as a size given by its dimensions reaches it: pads follow.
        {kFirstDmre, kFirstDmre, {234, 241, 27, 231, 239, 107, 1, 150, 129}},
    };
    for (const auto& c : cases) {
        Buffer buffer;
        int used = 0;
        ASSERT_EQ(ChooseSymbolAndEncode(c.symbolIndex, false, 3, buffer.bytes, bytes, Lead{lead, 3}, &used),
                  c.wantIndex);
        EXPECT_EQ(used, 8);
        for (size_t k = 0; k < c.codewords.size(); ++k)
            EXPECT_EQ(buffer.bytes[k], c.codewords[k]) << k;
    }
    // Whole-message Base 256 behind the same lead: one codeword larger.
    Buffer buffer;
    ASSERT_EQ(ChooseSymbolAndEncode(kAutoSquare, true, 3, buffer.bytes, bytes, Lead{lead, 3}), 2);
    const int want[] = {234, 241, 27, 231, 236, 107, 1, 150};  // length 0: to the end of 14x14
    for (int k = 0; k < 8; ++k) EXPECT_EQ(buffer.bytes[k], want[k]) << k;
}

TEST(ChooseSymbolAndEncode, RefusesWhatDoesNotFit) {
    Buffer buffer{};
    // One Base 256 field of 1557 bytes needs 1559 codewords (latch, length,
    // bytes); 1555 bytes with the two-codeword length fill 144x144 exactly.
    const std::string tooLongSquare(1557, '\xE9');
    const std::string fitsSquare(1555, '\xE9');
    const std::string tooLongRect = Repeat('a', 80);
    EXPECT_EQ(ChooseSymbolAndEncode(kAutoSquare, true, Length(tooLongSquare), buffer.bytes,
                                    Data(tooLongSquare), nullptr),
              -1);
    EXPECT_EQ(ChooseSymbolAndEncode(kAutoSquare, false, Length(tooLongSquare), buffer.bytes,
                                    Data(tooLongSquare), nullptr),
              -1);
    EXPECT_EQ(ChooseSymbolAndEncode(kAutoSquare, false, Length(fitsSquare), buffer.bytes,
                                    Data(fitsSquare), nullptr),
              23);
    EXPECT_EQ(ChooseSymbolAndEncode(kAutoRectangular, false, Length(tooLongRect), buffer.bytes,
                                    Data(tooLongRect), nullptr),
              -1);
    // Beyond the 48 sizes (the original records never pass more than 29).
    EXPECT_EQ(ChooseSymbolAndEncode(kAllSymbolCount, false, 1, buffer.bytes, Data("A"), nullptr), -1);
}

TEST(PadCodewords, FillsFromCountToCapacity) {
    Buffer buffer{};
    PadCodewords(8, 3, buffer.bytes);
    EXPECT_EQ(Prefix(buffer.bytes + 3, 5), (Codewords{129, 115, 11, 161, 56}));

    // Exact fill: nothing written. One left: only the 129.
    const struct {
        int capacity;
        int count;
        Codewords expected;  // buffer[0..capacity], starting from 7s
    } cases[] = {
        {3, 3, {7, 7, 7, 7}},
        {3, 2, {7, 7, 129, 7}},
        {3, 4, {7, 7, 7, 7}},
        {3, -1, {7, 7, 7, 7}},
        {0, 0, {7}},
        {3, 0, {129, 175, 70, 7}},
    };
    for (const auto& c : cases) {
        Buffer b{};
        for (uint8_t& v : b.bytes) v = 7;
        PadCodewords(c.capacity, c.count, b.bytes);
        EXPECT_EQ(Prefix(b.bytes, c.capacity + 1), c.expected)
            << c.capacity << "/" << c.count;
    }
}

TEST(PadCodewords, RandomisedPadsStayInRange) {
    Buffer buffer{};
    PadCodewords(kMaxSquareCapacity, 0, buffer.bytes);
    for (int k = 1; k < kMaxSquareCapacity; ++k) {
        ASSERT_GE(buffer.bytes[k], 1) << k;
        ASSERT_LE(buffer.bytes[k], 254) << k;
        ASSERT_EQ(buffer.bytes[k], testing::PadAt(k)) << k;
    }
}

TEST(SmallestSymbol, SearchesOneGroup) {
    const struct {
        int required;
        int selector;
        int expected;
    } cases[] = {
        {-1, kAutoSquare, -1}, {0, kAutoSquare, 0},       {3, kAutoSquare, 0},
        {4, kAutoSquare, 1},   {1558, kAutoSquare, 23},   {1559, kAutoSquare, -1},
        {0, kAutoRectangular, 24}, {5, kAutoRectangular, 24}, {6, kAutoRectangular, 25},
        {49, kAutoRectangular, 29}, {50, kAutoRectangular, -1}, {50, 7, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SmallestSymbol(c.required, c.selector), c.expected)
            << c.required << " " << c.selector;
}

TEST(EncodeBase256Message, LengthForms) {
    Buffer buffer{};
    const std::string bytes250(250, 'x');
    // Room to spare: the two-codeword length 250 = (250 div 250 + 249, 0).
    ASSERT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 280, 250, nullptr), 253);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[1], 2), 250);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[2], 3), 0);
    // Exactly length + 2: a single length 0, the field runs to the end.
    ASSERT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 252, 250, nullptr), 252);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[1], 2), 0);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[2], 3), 'x');
    // With the header the exact fit is length + 6.
    ASSERT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 256, 250, kHeader), 256);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[5], 6), 0);
    ASSERT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 257, 250, kHeader), 257);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[5], 6), 250);
    EXPECT_EQ(testing::Unrandomize255(buffer.bytes[6], 7), 0);
    // Too little room.
    EXPECT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 251, 250, nullptr), -1);
    EXPECT_EQ(EncodeBase256Message(buffer.bytes, Data(bytes250), 255, 250, kHeader), -1);
}

TEST(ChooseSymbolAndEncode, Base256LengthsReadBackThroughThePads) {
    // 250 bytes in 64x64 (capacity 280) need the two-codeword length; 278
    // bytes in the same symbol fill it and take the single length 0.
    for (int length : {250, 278}) {
        SCOPED_TRACE(length);
        std::string message;
        for (int i = 0; i < length; ++i) message += static_cast<char>(i * 7);
        Buffer buffer{};
        ASSERT_EQ(ChooseSymbolAndEncode(15, true, length, buffer.bytes, Data(message), nullptr),
                  15);
        EXPECT_EQ(testing::Unrandomize255(buffer.bytes[1], 2), length == 250 ? 250 : 0);
        bool ok = false;
        EXPECT_EQ(Read(buffer.bytes, 280, &ok), message);
        EXPECT_TRUE(ok);
    }
}

// The EDIFACT exit 124 of a stream settled against the provisional capacity
// can land in the last two codewords of the size then chosen, where a reader
// is back in ASCII without it. Only then is the stream encoded again against
// the chosen capacity.
TEST(ChooseSymbolAndEncode, EdifactExitNeverLandsInTheLastTwoCodewords) {
    const SizeCase cases[] = {
        // 124 would be the last codeword of 14x14.
        {"eight ! square", Repeat('!', 8), kAutoSquare, false, false, 2,
         {240, 134, 24, 97, 134, 24, 97, 129}},
        // Nine codewords choose 16x16, where the 124 at index 7 leaves five:
        // unchanged.
        {"nine ! square", Repeat('!', 9), kAutoSquare, false, false, 3,
         {240, 134, 24, 97, 134, 24, 97, 124, 34, 129, 251, 147}},
        // In 8x32 (capacity 10) the 124 at index 7 leaves three: unchanged.
        {"eight ! rectangular", Repeat('!', 8), kAutoRectangular, false, false, 25,
         {240, 134, 24, 97, 134, 24, 97, 124, 129, 101}},
        // A mid-message exit at index 10 of 16x16's 12.
        {"mid-message exit", "!1!!!1!1!1!!11", kAutoSquare, false, false, 3,
         {240, 135, 24, 97, 135, 24, 113, 135, 24, 97, 141, 129}},
        // The header pushes the 124 to the last codeword of 16x16.
        {"eight ! with header", Repeat('!', 8), kAutoSquare, false, true, 3,
         {233, 33, 7, 9, 240, 134, 24, 97, 134, 24, 97, 129}},
    };
    for (const SizeCase& c : cases) CheckChooses(c);
}

TEST(ChooseSymbolAndEncode, EdifactExitAsFirstEncodedWouldMisread) {
    // What the single encode against the provisional capacity gives for
    // eight '!', padded to 14x14: a reader takes its 124 as '{'.
    const std::string message = Repeat('!', 8);
    Buffer buffer{};
    const int count = EncodeCodewords(buffer.bytes, Data(message), kMaxSquareCapacity,
                                      Length(message), nullptr);
    ASSERT_EQ(count, 8);
    bool ok = false;
    EXPECT_EQ(Read(buffer.bytes, 8, &ok), message + "{");
}

// An empty Base 256 request is encoded without any field, like an empty
// mixed-mode one: a field of length 0 would read the pads as data.
TEST(ChooseSymbolAndEncode, EmptyBase256MessageHasNoField) {
    const SizeCase cases[] = {
        {"empty square", "", kAutoSquare, true, false, 0, {129, 175, 70}},
        {"empty rectangular", "", kAutoRectangular, true, false, 24, {129, 175, 70, 220, 115}},
        {"empty with header", "", kAutoSquare, true, true, 1, {233, 33, 7, 9, 129}},
        {"empty fixed 12x12 with header", "", 1, true, true, 1, {233, 33, 7, 9, 129}},
        // Refused at a fixed size, as the mixed encoder refuses it.
        {"empty fixed 12x12", "", 1, true, false, -1, {}},
        {"empty fixed 10x10 with header", "", 0, true, true, -1, {}},
    };
    for (const SizeCase& c : cases) CheckChooses(c);

    Buffer buffer{};
    EXPECT_EQ(EncodeBase256Message(buffer.bytes, Data(""), 3, 0, nullptr), 0);
    EXPECT_EQ(EncodeBase256Message(buffer.bytes, Data(""), 5, 0, kHeader), 4);
    EXPECT_EQ(EncodeBase256Message(buffer.bytes, Data(""), 3, 0, kHeader), -1);
}

}  // namespace
}  // namespace qx
