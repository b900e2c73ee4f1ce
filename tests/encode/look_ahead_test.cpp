// SPDX-License-Identifier: MIT
#include "encode/look_ahead.h"
#include "encode/values.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace qx {
namespace {

int Ask(int mode, const std::string& message) {
    return LookAheadMode(mode, reinterpret_cast<const uint8_t*>(message.data()),
                         static_cast<int>(message.size()));
}

struct AnswerCase {
    const char* label;
    std::string message;
    int answers[6];  // from ASCII, C40, Text, X12, EDIFACT, Base 256
};

constexpr int A = MODE_ASCII, C = MODE_C40, T = MODE_TEXT, X = MODE_X12, E = MODE_EDIFACT,
              B = MODE_BASE256;

TEST(LookAheadMode, AnswersByCurrentMode) {
    const AnswerCase cases[] = {
        {"ABC", "ABC", {A, C, A, X, E, B}},
        {"A-F", "ABCDEF", {C, C, C, X, E, B}},
        {"A-J", "ABCDEFGHIJ", {C, C, C, X, E, B}},
        {"A-I*", "ABCDEFGHI*", {X, C, X, X, E, B}},
        {"a-h", "abcdefgh", {T, T, T, T, T, B}},
        {"digits", "12345678", {A, A, A, A, A, A}},
        {"123A", "123A", {A, C, A, X, E, A}},
        {"8 !", "!!!!!!!!", {E, E, E, E, E, B}},
        {"one 233", "\xE9", {A, A, A, A, A, B}},
        {"two 233", "\xE9\xE9", {A, A, A, A, A, B}},
        {"three 233", "\xE9\xE9\xE9", {B, B, B, B, B, B}},
        {"a1b2c3d4", "a1b2c3d4", {T, C, T, T, T, B}},
    };
    for (const AnswerCase& c : cases)
        for (int mode = 0; mode < 6; ++mode)
            EXPECT_EQ(Ask(mode, c.message), c.answers[mode]) << c.label << " from mode " << mode;
}

TEST(LookAheadMode, TiesAreSettledByTestOrder) {
    // Level counts at the end: ASCII's <= beats C40's strict test.
    EXPECT_EQ(Ask(MODE_ASCII, "ABC"), MODE_ASCII);
    // C40 and X12 level at the end: X12 needs to be strictly cheaper.
    EXPECT_EQ(Ask(MODE_ASCII, "ABCDEF"), MODE_C40);
    // One terminator is enough to make X12 strictly cheaper at the end.
    EXPECT_EQ(Ask(MODE_ASCII, "ABCDEFGHI*"), MODE_X12);
    // During the scan ASCII needs only to equal the others (A + 12 = T = 60
    // after the fourth byte)...
    EXPECT_EQ(Ask(MODE_ASCII, "!aAa\xE9"), MODE_ASCII);
    // ... and so does Base 256 against ASCII (B + 12 = A = 60 after the
    // fourth byte), though it must beat every other count strictly.
    EXPECT_EQ(Ask(MODE_BASE256, "A!AA11"), MODE_BASE256);
}

TEST(LookAheadMode, LevelC40AndX12DuringTheScanLookForATerminator) {
    // Thirteen capitals from ASCII are the first point where C40's test
    // holds during the scan, with C = X; the terminator check starts at the
    // thirteenth byte itself.
    const std::string capitals = "ABCDEFGHIJKLM";
    EXPECT_EQ(Ask(MODE_ASCII, capitals + "*"), MODE_X12);
    EXPECT_EQ(Ask(MODE_ASCII, capitals + "\r"), MODE_X12);
    EXPECT_EQ(Ask(MODE_ASCII, capitals + "a*"), MODE_C40);
    EXPECT_EQ(Ask(MODE_ASCII, capitals), MODE_C40);
}

TEST(X12TerminatorAhead, StopsAtTheFirstDecidingByte) {
    const struct {
        std::string bytes;
        bool expected;
    } cases[] = {
        {"AB*", true}, {"AB>", true}, {"09 \r", true}, {"ABa*", false},
        {"AB", false}, {"*", true},   {"\xE9*", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(X12TerminatorAhead(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                     static_cast<int>(c.bytes.size())),
                  c.expected)
            << c.bytes;
}

TEST(LookAheadMode, ReadsNoFurtherThanCount) {
    // The byte after count would flip the answer if it were read.
    const std::string message = "ABC\xE9\xE9\xE9\xE9\xE9";
    EXPECT_EQ(LookAheadMode(MODE_C40, reinterpret_cast<const uint8_t*>(message.data()), 3),
              MODE_C40);
}

// The shortcut from ASCII against the whole scan: every string of up to six
// bytes over an alphabet of each kind of byte, and longer random ones whose
// runs of digits and capitals move the counts apart slowly.
TEST(LookAheadMode, ShortcutFromAsciiAnswersAsTheWholeScan) {
    const std::string alphabet = std::string("1A-a*\r!\x01\xE9", 9);
    long proved = 0, checked = 0;
    auto check = [&](const std::string& m) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        const int n = static_cast<int>(m.size());
        const int whole = LookAheadModeScanned(MODE_ASCII, bytes, n);
        ASSERT_EQ(LookAheadMode(MODE_ASCII, bytes, n), whole) << m;
        if (LookAheadProvesAscii(bytes, n)) {
            ASSERT_EQ(whole, MODE_ASCII) << m;
            ++proved;
        }
        ++checked;
        // The same as a value stream, '*' standing for FNC1.
        std::vector<uint16_t> values(m.begin(), m.end());
        for (uint16_t& v : values) v = v == '*' ? kValueFnc1 : static_cast<uint8_t>(v);
        const int wholeValues = LookAheadModeScanned(MODE_ASCII, values.data(), n);
        ASSERT_EQ(LookAheadMode(MODE_ASCII, values.data(), n), wholeValues) << m;
        if (LookAheadProvesAscii(values.data(), n)) {
            ASSERT_EQ(wholeValues, MODE_ASCII) << m;
        }
    };
    std::string m;
    for (int length = 1; length <= 6; ++length) {
        std::vector<int> digit(length, 0);
        for (;;) {
            m.clear();
            for (int d : digit) m += alphabet[d];
            check(m);
            int i = 0;
            while (i < length && ++digit[i] == static_cast<int>(alphabet.size())) digit[i++] = 0;
            if (i == length) break;
        }
    }
    uint32_t state = 12345;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
    for (int round = 0; round < 20000; ++round) {
        m.clear();
        const int length = 1 + static_cast<int>(next() % 72);
        while (static_cast<int>(m.size()) < length) {
            const char run = "0A-a *"[next() % 6];
            for (int k = static_cast<int>(next() % 6); k >= 0; --k)
                m += run == '0' ? static_cast<char>('0' + next() % 10) : run;
        }
        check(m);
    }
    // It must also be taken, or it only costs a scan.
    EXPECT_GT(proved, checked / 40);
}

TEST(LookAheadMode, ShortcutTakesPartNumbers) {
    const struct {
        const char* message;
        bool proved;
    } cases[] = {
        {"ABC123-4567", true}, {"3-4567", true},      {"12345678", true},
        {"ABCDEF", false},     {"abcdefgh", false},   {"\xE9", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookAheadProvesAscii(reinterpret_cast<const uint8_t*>(c.message),
                                       static_cast<int>(std::strlen(c.message))),
                  c.proved)
            << c.message;
}

}  // namespace
}  // namespace qx
