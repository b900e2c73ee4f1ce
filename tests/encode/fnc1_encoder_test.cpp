// SPDX-License-Identifier: MIT
// FNC1 in the look-ahead encoder's value streams: written in every mode
// that can hold it, the others left before it, counted by the look-ahead
// as a function character; and value streams without FNC1 encoded exactly
// as the same bytes are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode/codeword_encoder.h"
#include "encode/codeword_reader.h"
#include "encode/codewords.h"
#include "encode/encode_test_util.h"
#include "encode/look_ahead.h"
#include "encode/message_encoder.h"
#include "encode/value_message.h"
#include "encode/values.h"

namespace qx::testing {
namespace {

constexpr uint16_t F = kValueFnc1;

std::vector<uint16_t> Widen(const std::string& s) {
    std::vector<uint16_t> v;
    for (unsigned char c : s) v.push_back(c);
    return v;
}

// text with FNC1 in front of the byte at each given index (an index equal
// to the length puts it last).
std::vector<uint16_t> WithFnc1(const std::string& text, std::vector<size_t> at) {
    std::vector<uint16_t> v;
    for (size_t i = 0; i <= text.size(); ++i) {
        for (size_t a : at)
            if (a == i) v.push_back(F);
        if (i < text.size()) v.push_back(static_cast<unsigned char>(text[i]));
    }
    return v;
}

Codewords EncodeValues(const std::vector<uint16_t>& v, int capacity = kMaxSquareCapacity,
                       std::vector<uint8_t> lead = {}) {
    Buffer b;
    const int n = EncodeValuesNotingExit(b.bytes, v.data(), capacity, static_cast<int>(v.size()),
                                         lead.data(), static_cast<int>(lead.size()), nullptr);
    return Prefix(b.bytes, n);
}

// Messages that visit every mode, with their ends in every state.
const std::vector<std::string> kTexts = {
    "",           "1",          "12345678",     "ABCDEF",           "ABCDEFG",
    "ABCDEFGH",   "abcdefgh",   "ABCDEFGHI*",   "ABC*DEF>GHI*JK",   "!!!!!!!!",
    "!!!!!!!!!!!", "\xE9\xE9\xE9", "\xE9\xE9\xE9\xE9\xE9" "A\xE9\xE9", "a1b2c3d4",
    "AB\x01\x02" "CDEF", "ABCDEFabcdef12345678!!!!", "hello WORLD 123 *>"};

// Without FNC1 a value stream is its bytes: the same codewords for every
// capacity near the stream's end, where the end rules differ.
TEST(Fnc1Encoder, ByteStreamsEncodeAsTheirBytes) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        const std::vector<uint16_t> v = Widen(text);
        Buffer b;
        const int full = EncodeCodewords(b.bytes, Data(text), kMaxSquareCapacity, Length(text), nullptr);
        for (int capacity : {kMaxSquareCapacity, full + 2, full + 1, full, full - 1}) {
            if (capacity < 1) continue;
            const int n = EncodeCodewords(b.bytes, Data(text), capacity, Length(text), nullptr);
            EXPECT_EQ(EncodeValues(v, capacity), Prefix(b.bytes, n)) << capacity;
            const std::vector<uint8_t> header = {kStructuredAppend, 33, 7, 9};
            const int h = EncodeCodewords(b.bytes, Data(text), capacity, Length(text), kHeader);
            EXPECT_EQ(EncodeValues(v, capacity, header), Prefix(b.bytes, h)) << capacity;
        }
        for (int mode = MODE_ASCII; mode <= MODE_BASE256; ++mode)
            for (size_t k = 0; k < text.size(); ++k)
                EXPECT_EQ(LookAheadMode(mode, v.data() + k, static_cast<int>(v.size() - k)),
                          LookAheadMode(mode, Data(text) + k, Length(text) - static_cast<int>(k)));
    }
}

// FNC1 anywhere in any mode: a reader gets the values back, in every
// symbol size's end state.
TEST(Fnc1Encoder, Fnc1AnywhereReadsBack) {
    for (const std::string& text : kTexts) {
        for (size_t at = 0; at <= text.size(); ++at) {
            for (const std::vector<size_t>& where :
                 {std::vector<size_t>{at}, std::vector<size_t>{at, at},
                  std::vector<size_t>{0, at}}) {
                const std::vector<uint16_t> v = WithFnc1(text, where);
                SCOPED_TRACE(text + " with FNC1 before " + std::to_string(at));
                for (bool smallest : {false, true}) {
                    Buffer b;
                    const ValueMessage m{v.data(), static_cast<int>(v.size()), nullptr, 0};
                    const int index = ChooseSizeForValues(-1, smallest, m, b.bytes, nullptr);
                    ASSERT_GE(index, 0);
                    const ReadResult r =
                        ReadDataCodewords(b.bytes, SymbolSizeTable[index].dataCodewords);
                    ASSERT_TRUE(r.ok) << r.error;
                    EXPECT_EQ(r.values, v);
                }
            }
        }
    }
}

// Worked by hand. 232 is FNC1 in ASCII; in C40 FNC1 is Shift 2 (1) and
// 27, and a triple a b c is 1600a + 40b + c + 1 high byte first.
TEST(Fnc1Encoder, HandWorkedStreams) {
    const struct {
        const char* name;
        std::vector<uint16_t> values;
        Codewords codewords;
    } cases[] = {
        // FNC1 alone, and between digit pairs: digits pair across nothing.
        {"FNC1", {F}, {232}},
        {"FNC1 01 FNC1 23", {F, '0', '1', F, '2', '3'}, {232, 131, 232, 153}},
        // A digit, FNC1, a digit: no pair across the FNC1.
        {"1 FNC1 2", {'1', F, '2'}, {50, 232, 51}},
        // C40: A B C | D E F | Shift 2, FNC1, G | H I J, and K's value
        // alone: 254 and K in ASCII. (14,15,16) = 23017 -> 89 233;
        // (17,18,19) = 27940 -> 109 36; (1,27,20) = 2701 -> 10 141;
        // (21,22,23) = 34504 -> 134 200.
        {"C40 with FNC1", WithFnc1("ABCDEFGHIJK", {6}), {230, 89, 233, 109, 36, 10, 141, 134, 200, 254, 76}},
        // Text: the same shape with small letters.
        {"Text with FNC1", WithFnc1("abcdefghijk", {6}), {239, 89, 233, 109, 36, 10, 141, 134, 200, 254, 108}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeValues(c.values), c.codewords);
    }
}

// The look-ahead counts FNC1 as a function character: one ASCII codeword,
// two C40 or Text values, and four codewords in Base 256 (which must
// leave and latch again around it). FNC1 then three bytes 200, from ASCII,
// after four values: A = 12 + 72 = 84, B = 15 + 48 + 36 = 99, C = T =
// 12 + 16 + 96 = 124, X = 12 + 40 + 156 = 208, E = 12 + 39 + 153 = 204;
// A + 12 = 96 is at most every other count: ASCII. Counted as a byte in
// Base 256 (B = 63) it would have answered Base 256.
TEST(Fnc1LookAhead, CountsFnc1AsAFunctionCharacter) {
    const std::vector<uint16_t> v = {F, 200, 200, 200};
    EXPECT_EQ(LookAheadMode(MODE_ASCII, v.data(), 4), MODE_ASCII);
    const std::vector<uint16_t> asByte = {'!', 200, 200, 200};
    EXPECT_EQ(LookAheadMode(MODE_ASCII, asByte.data(), 4), MODE_BASE256);
    // FNC1 is no X12 byte: a level C40 and X12 finds no terminator past it.
    const std::vector<uint16_t> x = {F, '*'};
    EXPECT_FALSE(X12TerminatorAhead(x.data(), 2));
    EXPECT_TRUE(X12TerminatorAhead(x.data() + 1, 1));
}

// A Base 256 field, X12 and EDIFACT are left before FNC1, never holding it.
TEST(Fnc1Encoder, LeavesTheModesThatCannotHoldIt) {
    const struct {
        const char* name;
        std::vector<uint16_t> values;
        uint8_t latch;
    } cases[] = {
        {"Base 256", WithFnc1("\xE9\xE9\xE9\xE9\xE9\xE9\xE9\xE9", {4}), kLatchBase256},
        {"X12", WithFnc1("ABC*DEF>GHI*ABC*DEF>", {9}), kLatchX12},
        {"EDIFACT", WithFnc1("!!!!!!!!!!!!!!!!!!!!!!!!", {12}), kLatchEdifact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Codewords cw = EncodeValues(c.values);
        ASSERT_FALSE(cw.empty());
        EXPECT_EQ(cw[0], c.latch);
        // FNC1 is written in ASCII, as 232.
        int fnc1 = 0;
        for (int v : cw) fnc1 += v == kFnc1;
        EXPECT_GE(fnc1, 1);
        Buffer b;
        const ValueMessage m{c.values.data(), static_cast<int>(c.values.size()), nullptr, 0};
        const int index = ChooseSizeForValues(-1, false, m, b.bytes, nullptr);
        ASSERT_GE(index, 0);
        const ReadResult r = ReadDataCodewords(b.bytes, SymbolSizeTable[index].dataCodewords);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.values, c.values);
    }
}

}  // namespace
}  // namespace qx::testing
