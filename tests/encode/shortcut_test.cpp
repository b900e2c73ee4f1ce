// SPDX-License-Identifier: MIT
// The encoder's shortcuts against the paths they shorten, over random
// messages of every kind the benchmark draws and of mixed runs that end
// and start where the shortcuts stop.
#include "encode/shortcut_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encode/codeword_encoder.h"
#include "encode/look_ahead.h"
#include "encode/message_encoder.h"
#include "encode/size_choice.h"
#include "encode/size_sets.h"
#include "encode/modes.h"
#include "encode/values.h"

#include "encode/encode_test_util.h"

namespace qx {
namespace {

using qx::testing::Rng;

// Messages like the benchmark's classes, and runs of the characters that
// keep a mode broken by the ones that end it.
std::string RandomMessage(Rng& r, int kind, int length) {
    static const char* const kRuns[] = {
        "ABCXYZ", " ", "abcxyz", "0123456789", "\r*>", "!,.-@[^", "_`{~\x01\x1F", "\x80\xE9\xFF",
    };
    std::string s;
    while (static_cast<int>(s.size()) < length) {
        switch (kind) {
        case 0: s += static_cast<char>('A' + r.Below(26)); break;                 // capitals
        case 1: s += r.Below(6) ? static_cast<char>('a' + r.Below(26)) : ' '; break;  // prose
        case 2: s += static_cast<char>('0' + r.Below(10)); break;                 // digits
        case 3: s += static_cast<char>(r.Below(256)); break;                      // binary
        case 4: s += "aA1!"[(s.size() + static_cast<size_t>(length)) % 4]; break;  // alternating
        case 5: s += r.Below(5) ? static_cast<char>('A' + r.Below(26)) : ' '; break;  // upper text
        default: {                                                                 // mixed runs
            const char* run = kRuns[r.Below(8)];
            const int n = static_cast<int>(std::char_traits<char>::length(run));
            for (int k = 1 + r.Below(9); k > 0; --k) s += run[r.Below(n)];
            break;
        }
        }
    }
    s.resize(static_cast<size_t>(length));
    return s;
}

constexpr int kKinds = 7;
constexpr uint8_t kLead[4] = {233, 33, 7, 9};

// One message, bytes and values alike, at ample room and at room near its
// length, with and without a lead.
void CompareEncoders(const std::string& m, Rng& r) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
    const int n = static_cast<int>(m.size());
    // The same as a value stream, '*' standing for FNC1.
    std::vector<uint16_t> values(m.begin(), m.end());
    for (uint16_t& v : values) v = v == '*' ? kValueFnc1 : static_cast<uint8_t>(v);

    testing::Buffer ample{};
    const int needed = EncodeAfterPrefixStepwise(ample.bytes, bytes, 1558, n, nullptr, 0, nullptr);
    const int tight = needed < 0 ? 1558 : needed - 2 + r.Below(5);
    for (const int capacity : {1558, tight}) {
        for (const int leadLength : {0, 4}) {
            testing::Buffer fast{}, stepwise{};
            EdifactExit fastExit{}, stepwiseExit{};
            const int a = EncodeAfterPrefix(fast.bytes, bytes, capacity, n, kLead, leadLength,
                                            &fastExit);
            const int b = EncodeAfterPrefixStepwise(stepwise.bytes, bytes, capacity, n, kLead,
                                                    leadLength, &stepwiseExit);
            ASSERT_EQ(a, b) << m << " in room " << capacity;
            if (a >= 0) {
                ASSERT_EQ(testing::Prefix(fast.bytes, a), testing::Prefix(stepwise.bytes, b)) << m;
                ASSERT_EQ(fastExit.unlatchIndex, stepwiseExit.unlatchIndex) << m;
            }

            const int c = EncodeValuesNotingExit(fast.bytes, values.data(), capacity, n, kLead,
                                                 leadLength, &fastExit);
            const int d = EncodeValuesStepwise(stepwise.bytes, values.data(), capacity, n, kLead,
                                               leadLength, &stepwiseExit);
            ASSERT_EQ(c, d) << m;
            if (c >= 0) {
                ASSERT_EQ(testing::Prefix(fast.bytes, c), testing::Prefix(stepwise.bytes, d)) << m;
                ASSERT_EQ(fastExit.unlatchIndex, stepwiseExit.unlatchIndex) << m;
            }
        }
    }
}

TEST(EncoderShortcuts, SameStreamsAsAStepAValue) {
    Rng r{2024};
    for (int round = 0; round < 20000; ++round) {
        const int kind = round % kKinds;
        const int length = round % 5 == 0 ? r.Below(700) : r.Below(40);
        CompareEncoders(RandomMessage(r, kind, length), r);
    }
    // Every short message up to four bytes over one character of each run.
    const std::string alphabet = std::string("A a1\r!_\xE9*", 9);
    for (int length = 0; length <= 4; ++length) {
        std::vector<int> digit(static_cast<size_t>(length), 0);
        for (;;) {
            std::string m;
            for (int d : digit) m += alphabet[static_cast<size_t>(d)];
            CompareEncoders(m, r);
            int i = 0;
            while (i < length && ++digit[static_cast<size_t>(i)] == static_cast<int>(alphabet.size()))
                digit[static_cast<size_t>(i++)] = 0;
            if (i == length) break;
        }
    }
}

TEST(EncoderShortcuts, LookAheadAnswersAsAStepAValue) {
    Rng r{77};
    for (int round = 0; round < 20000; ++round) {
        const std::string m = RandomMessage(r, round % kKinds, 1 + r.Below(24));
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        const int n = static_cast<int>(m.size());
        std::vector<uint16_t> values(m.begin(), m.end());
        for (uint16_t& v : values) v = v == '*' ? kValueFnc1 : static_cast<uint8_t>(v);
        for (int mode = MODE_ASCII; mode <= MODE_BASE256; ++mode) {
            ASSERT_EQ(LookAheadModeScanned(mode, bytes, n), LookAheadModeStepwise(mode, bytes, n))
                << m << " from mode " << mode;
            ASSERT_EQ(LookAheadModeScanned(mode, values.data(), n),
                      LookAheadModeStepwise(mode, values.data(), n))
                << m << " from mode " << mode;
            if (mode != MODE_BASE256 && LookAheadStaysAtFourth(mode, bytes, n)) {
                ASSERT_EQ(LookAheadModeStepwise(mode, bytes, n), mode) << m;
                ASSERT_EQ(LookAheadModeStepwise(mode, bytes, 4), mode) << m;
            }
            // Inside a staying run, with four of it ahead, the answer is the mode.
            const int run = LookAheadStayingRun(mode, bytes, n);
            for (int p = 0; p + 4 <= run; ++p)
                ASSERT_EQ(LookAheadModeStepwise(mode, bytes + p, n - p), mode) << m;
            // Past four known in the run, in every window from four values.
            const int valueRun = LookAheadStayingRun(mode, values.data(), n);
            for (int w = 4; w <= n; ++w) {
                if (run >= 4) {
                    ASSERT_EQ(LookAheadStayingRunPastFour(mode, bytes, w),
                              LookAheadStayingRun(mode, bytes, w))
                        << m << " in " << w;
                }
                if (valueRun >= 4) {
                    ASSERT_EQ(LookAheadStayingRunPastFour(mode, values.data(), w),
                              LookAheadStayingRun(mode, values.data(), w))
                        << m << " in " << w;
                }
            }
        }
    }
}

// The one-pass proof is the shortcut's test at every value where an encoder
// that stays in ASCII asks, no more and no less, for the shortcut's 32
// values at most.
TEST(EncoderShortcuts, AsciiThroughoutIsTheShortcutAtEveryAsk) {
    Rng r{5};
    long proved = 0;
    for (int round = 0; round < 30000; ++round) {
        const std::string m = RandomMessage(r, round % kKinds, r.Below(36));
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        const int n = static_cast<int>(m.size());
        bool everyAsk = true;
        for (int p = 0; p < n;) {
            const bool digit = bytes[p] >= '0' && bytes[p] <= '9';
            if (digit && p + 1 < n && bytes[p + 1] >= '0' && bytes[p + 1] <= '9') {
                p += 2;
                continue;
            }
            everyAsk = everyAsk && LookAheadProvesAscii(bytes + p, n - p);
            ++p;
        }
        ASSERT_EQ(LookAheadProvesAsciiThroughout(bytes, n), everyAsk && n <= 32) << m;
        proved += everyAsk;
    }
    EXPECT_GT(proved, 3000);  // it must also be taken, or the test proves little
}

// The bound found while writing is stricter than the one-pass proof: where
// it holds, the proof does too and the codewords are the stepwise encoder's.
// Part numbers, serials and short words must take it, or it saves nothing.
TEST(EncoderShortcuts, AsciiCodewordsOnlyWhereAsciiThroughoutHolds) {
    Rng r{11};
    long taken = 0, partNumbers = 0;
    for (int round = 0; round < 30000; ++round) {
        std::string m;
        if (round % 3 == 0) {
            // A part number: three capitals, three digits, a dash, four digits,
            // or a shorter or longer mix like it.
            for (int i = r.Below(5); i > 0; --i) m += static_cast<char>('A' + r.Below(26));
            for (int i = r.Below(6); i > 0; --i) m += static_cast<char>('0' + r.Below(10));
            if (r.Below(2)) m += '-';
            for (int i = r.Below(6); i > 0; --i) m += static_cast<char>('0' + r.Below(10));
        } else {
            m = RandomMessage(r, round % kKinds, r.Below(36));
        }
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        const int n = static_cast<int>(m.size());
        std::vector<uint16_t> values(m.begin(), m.end());
        for (uint16_t& v : values) v = v == '*' ? kValueFnc1 : static_cast<uint8_t>(v);

        testing::Buffer quick{}, stepwise{};
        const int written = LookAheadAsciiCodewords(quick.bytes, bytes, n);
        const int valuesWritten = LookAheadAsciiCodewords(quick.bytes + 64, values.data(), n);
        ASSERT_EQ(written >= 0, valuesWritten >= 0) << m;  // FNC1 costs as '*' does
        if (written < 0) continue;
        ++taken;
        partNumbers += round % 3 == 0;
        ASSERT_TRUE(LookAheadProvesAsciiThroughout(bytes, n)) << m;
        ASSERT_TRUE(LookAheadProvesAsciiThroughout(values.data(), n)) << m;
        const int b = EncodeAfterPrefixStepwise(stepwise.bytes, bytes, 1558, n, nullptr, 0, nullptr);
        ASSERT_EQ(testing::Prefix(quick.bytes, written), testing::Prefix(stepwise.bytes, b)) << m;
        const int d = EncodeValuesStepwise(stepwise.bytes, values.data(), 1558, n, nullptr, 0, nullptr);
        ASSERT_EQ(testing::Prefix(quick.bytes + 64, valuesWritten), testing::Prefix(stepwise.bytes, d))
            << m;
    }
    EXPECT_GT(partNumbers, 8000);
    EXPECT_GT(taken, 12000);
}

// Automatic sizing of a short message sizes it from its proved ASCII
// codewords directly: the size and padded codewords must be those of the
// stream written stepwise for the set's largest capacity.
TEST(EncoderShortcuts, SizedFromAsciiCodewordsAsFromTheStepwiseStream) {
    Rng r{23};
    for (int round = 0; round < 6000; ++round) {
        const std::string m = round % 2 == 0 ? RandomMessage(r, 6, r.Below(30))
                                             : RandomMessage(r, 2, r.Below(30)) + "-" +
                                                   RandomMessage(r, 0, r.Below(5));
        const auto* bytes = reinterpret_cast<const uint8_t*>(m.data());
        const int n = static_cast<int>(m.size());
        for (int selector = kAutoSquare; selector >= kAutoAll; --selector) {
            testing::Buffer sized{}, stepwise{};
            int used = -1;
            const int index = ChooseSymbolAndEncode(selector, false, n, sized.bytes, bytes,
                                                    nullptr, &used);
            const int set = SizeSetOf(selector);
            EdifactExit exit{};
            const int count = EncodeAfterPrefixStepwise(stepwise.bytes, bytes,
                                                        kSizeLists[set].maxCapacity, n, nullptr, 0,
                                                        &exit);
            if (exit.unlatchIndex >= 0) continue;  // sized again elsewhere, as before
            const int expected = SmallestSizeInSet(count, set);
            ASSERT_EQ(index, expected) << m << " from set " << set;
            if (index < 0) continue;
            ASSERT_EQ(used, count) << m;
            PadCodewords(SymbolSizeTable[index].dataCodewords, count, stepwise.bytes);
            ASSERT_EQ(testing::Prefix(sized.bytes, SymbolSizeTable[index].dataCodewords),
                      testing::Prefix(stepwise.bytes, SymbolSizeTable[index].dataCodewords))
                << m;
        }
    }
}

}  // namespace
}  // namespace qx
