// SPDX-License-Identifier: MIT
// The shortest encoder: never longer than any way of writing a short
// message, never longer than the look-ahead encoder, its size choice the
// smallest that holds the message, and every stream read back exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "encode/codeword_encoder.h"
#include "encode/codeword_reader.h"
#include "encode/encode_test_util.h"
#include "encode/exhaustive_encoder.h"
#include "encode/message_encoder.h"
#include "encode/minimal_encoder.h"
#include "encode/minimal_message.h"
#include "encode/minimal_messages.h"
#include "encode/modes.h"
#include "encode/size_choice.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"
#include "encode/values.h"

namespace qx {
namespace {

using testing::Buffer;
using testing::kHeader;

std::vector<uint16_t> Values(const std::string& s) {
    std::vector<uint16_t> v;
    for (char c : s) v.push_back(uint8_t(c));
    return v;
}
std::vector<uint16_t> Values(const char* s) { return Values(std::string(s)); }

const std::vector<uint8_t> kPrefix = {233, kHeader[0], kHeader[1], kHeader[2]};

// The table is large: one per thread, never on a test's stack twice.
MinimalTable& Table() {
    static thread_local std::unique_ptr<MinimalTable> table(new MinimalTable);
    return *table;
}

int Plan(const std::vector<uint16_t>& v, int capacity, bool prefix = false) {
    return PlanMinimal(Table(), v.data(), int(v.size()), capacity, prefix ? 4 : 0);
}

// Plans and writes into capacity; the stream, padded, must read back as the
// message. Returns its length or -1.
::testing::AssertionResult WritesAndReadsBack(const std::vector<uint16_t>& v, int capacity,
                                              bool prefix, int* count) {
    Buffer buffer{};
    const int planned = Plan(v, capacity, prefix);
    *count = planned;
    if (planned < 0) return ::testing::AssertionSuccess();
    const int written = WritePlanned(buffer.bytes, Table(), v.data(), int(v.size()), capacity,
                                     kPrefix.data(), prefix ? 4 : 0);
    if (written != planned)
        return ::testing::AssertionFailure() << "planned " << planned << ", wrote " << written;
    PadCodewords(capacity, written, buffer.bytes);
    const testing::ReadResult r = testing::ReadDataCodewords(buffer.bytes, capacity);
    if (!r.ok || r.values != v || r.emptySegments != 0 || r.structuredAppend != prefix)
        return ::testing::AssertionFailure()
               << "capacity " << capacity << " reads back wrong (" << r.error << "): "
               << ::testing::PrintToString(testing::Prefix(buffer.bytes, capacity));
    return ::testing::AssertionSuccess();
}

struct Example {
    const char* message;
    int capacity;
    int count;  // -1: does not fit
    testing::Codewords codewords;  // empty: only the count is checked
};

TEST(MinimalEncoder, ExamplesCodewordForCodeword) {
    const Example kExamples[] = {
        {"123456", 3, 3, {142, 164, 186}},
        {"1234567", 3, -1, {}},
        {"ABCDEF", 1558, 6, {66, 67, 68, 69, 70, 71}},  // ties go to ASCII
        {"ABCDEF", 5, 5, {230, 89, 233, 109, 36}},  // exactly full: no unlatch
        {"ABCDEFG", 6, 6, {230, 89, 233, 109, 36, 72}},  // a lone last codeword is ASCII
        {"ABCDEFGHI", 7, 7, {230, 89, 233, 109, 36, 128, 95}},  // exactly full in C40
        // The K after three pairs is the lone last codeword, read as ASCII.
        {"ABCDEFGHIJK", 9, 9, {66, 230, 96, 82, 115, 141, 134, 200, 76}},
        {"!!!!!!!!!!!", 1558, 10, {240, 134, 24, 97, 134, 24, 97, 134, 24, 95}},
        {"!!!!!!!!", 8, 7, {240, 134, 24, 97, 134, 24, 97}},  // EDIFACT leaves by itself
        {"\xE9\xE9\xE9", 5, 5, {231, 44, 170, 64, 213}},  // a field to the end of the symbol
        // The issue's example: 18x18 holds it.
        {"371743170523893qlasshbcnisgh", 18, 18, {}},
    };
    for (const Example& e : kExamples) {
        const std::vector<uint16_t> v = Values(e.message);
        Buffer buffer{};
        const int count = EncodeMinimal(buffer.bytes, v.data(), int(v.size()), e.capacity, nullptr, 0);
        EXPECT_EQ(count, e.count) << e.message << " into " << e.capacity;
        if (!e.codewords.empty()) {
            EXPECT_EQ(testing::Prefix(buffer.bytes, count), e.codewords) << e.message;
        }
        int c;
        EXPECT_TRUE(WritesAndReadsBack(v, e.capacity, false, &c)) << e.message;
    }
}

TEST(MinimalEncoder, Fnc1InEveryModeThatHoldsIt) {
    // ASCII 232; C40 and Text Shift 2 value 27; never inside a Base 256 field.
    const std::vector<uint16_t> cases[] = {
        {kValueFnc1, '0', '1', '2', '3'},
        {kValueFnc1, 'A', 'B', 'C', kValueFnc1, 'D', 'E', 'F', 'G', 'H', 'I', kValueFnc1, 'J'},
        {'a', 'b', 'c', 'd', kValueFnc1, 'e', 'f', 'g', 'h', 'i', 'j'},
        {0xE9, 0xE9, 0xE9, 0xE9, kValueFnc1, 0xE9, 0xE9, 0xE9, 0xE9},
    };
    for (const auto& v : cases)
        for (int capacity : {12, 18, 22, 1558}) {
            int c;
            EXPECT_TRUE(WritesAndReadsBack(v, capacity, false, &c));
        }
    Buffer buffer{};
    const std::vector<uint16_t> v = {kValueFnc1, '0', '1'};
    ASSERT_EQ(EncodeMinimal(buffer.bytes, v.data(), 3, 3, nullptr, 0), 2);
    EXPECT_EQ(testing::Prefix(buffer.bytes, 2), (testing::Codewords{232, 131}));
}

// The exhaustive search against the plan for capacities around the
// message's length, where the end of the symbol decides.
void CompareWithExhaustive(std::mt19937& rng, int messages, int maxLength) {
    for (int m = 0; m < messages; ++m) {
        const int cls = int(rng() % testing::kMessageClassCount);
        std::vector<uint16_t> v = testing::RandomValues(rng, cls, maxLength);
        if (int(v.size()) > maxLength) v.resize(size_t(maxLength));
        const bool prefix = rng() % 6 == 0;
        const int free = Plan(v, kMaxSquareCapacity, prefix);
        ASSERT_GE(free, 0);
        const int low = std::max(1, free - 3), high = free + 3;
        testing::ExhaustiveEncoder brute(v, prefix ? kPrefix : std::vector<uint8_t>{}, low, high);
        const std::vector<int>& best = brute.Run();
        for (int capacity = low; capacity <= high; ++capacity) {
            int count;
            ASSERT_TRUE(WritesAndReadsBack(v, capacity, prefix, &count));
            if (best[size_t(capacity)] >= 0) {
                ASSERT_GE(count, 0) << "capacity " << capacity << " class " << cls;
                ASSERT_LE(count, best[size_t(capacity)])
                    << "capacity " << capacity << ": "
                    << ::testing::PrintToString(testing::Codewords(v.begin(), v.end()));
            }
        }
    }
}

// In chunks, so that the test runner spreads them over the cores.
class MinimalExhaustive : public ::testing::TestWithParam<int> {};

TEST_P(MinimalExhaustive, NeverLongerThanAnyWayOfWritingShortMessages) {
    std::mt19937 rng(2401u + uint32_t(GetParam()));
    CompareWithExhaustive(rng, 50, 6);
}

TEST_P(MinimalExhaustive, NeverLongerThanAnyWayOfWritingEightValues) {
    std::mt19937 rng(2408u + uint32_t(GetParam()));
    CompareWithExhaustive(rng, 1, 8);
}

INSTANTIATE_TEST_SUITE_P(Chunks, MinimalExhaustive, ::testing::Range(0, 8));

struct Tally {
    long messages = 0;
    long shorter = 0;          // streams shorter than the look-ahead's
    long codewordsSaved = 0;
    long smallerSymbols = 0;   // automatic square size smaller
    long sizeStepsSaved = 0;
    long lookAheadUnread = 0;  // look-ahead streams the reader refuses
};

const int* SquareCapacities() {
    static int caps[kSquareCount];
    for (int i = 0; i < kSquareCount; ++i) caps[i] = SymbolSizeTable[i].dataCodewords;
    return caps;
}

// One message: the plan against the look-ahead unbounded and in the
// look-ahead's automatic size, the size choice against every size in turn,
// and the chosen stream read back.
void Differential(const std::vector<uint16_t>& v, bool prefix, Tally* t, bool checkSizes) {
    const std::string bytes = testing::AsBytes(v);
    const uint8_t* header = prefix ? kHeader : nullptr;
    ++t->messages;
    Buffer original{};
    const int look = EncodeCodewords(original.bytes, testing::Data(bytes), kMaxSquareCapacity,
                                     testing::Length(bytes), header);
    const int free = Plan(v, kMaxSquareCapacity, prefix);
    if (look >= 0) {
        ASSERT_GE(free, 0);
        ASSERT_LE(free, look) << ::testing::PrintToString(testing::Prefix(testing::Data(bytes), testing::Length(bytes)));
        if (free < look) {
            ++t->shorter;
            t->codewordsSaved += look - free;
        }
    }
    const int lookIndex =
        ChooseSymbolAndEncode(kAutoSquare, false, testing::Length(bytes), original.bytes,
                              testing::Data(bytes), header);
    if (lookIndex >= 0) {
        const int d = SymbolSizeTable[lookIndex].dataCodewords;
        const testing::ReadResult r = testing::ReadDataCodewords(original.bytes, d);
        if (!r.ok || r.bytes != std::vector<uint8_t>(bytes.begin(), bytes.end())) {
            // Not this encoder's fault, but worth knowing: the first few are shown.
            if (++t->lookAheadUnread <= 3) {
                std::printf("look-ahead stream not read back (%s):", r.error.c_str());
                for (unsigned char c : bytes) std::printf(" %d", c);
                std::printf("\n");
            }
        }
    }

    Buffer buffer{};
    int count = -1;
    const int index = ChooseMinimalSize(buffer.bytes, Table(), v.data(), int(v.size()),
                                        kPrefix.data(), prefix ? 4 : 0, SquareCapacities(),
                                        kSquareCount, &count);
    if (lookIndex >= 0) {
        ASSERT_GE(index, 0);
        ASSERT_LE(index, lookIndex);
        if (index < lookIndex) {
            ++t->smallerSymbols;
            t->sizeStepsSaved += lookIndex - index;
        }
    }
    if (index < 0) return;
    const int d = SymbolSizeTable[index].dataCodewords;
    ASSERT_LE(count, d);
    PadCodewords(d, count, buffer.bytes);
    const testing::ReadResult r = testing::ReadDataCodewords(buffer.bytes, d);
    ASSERT_TRUE(r.ok && r.values == v && r.emptySegments == 0 && r.structuredAppend == prefix)
        << r.error << " " << ::testing::PrintToString(testing::Prefix(buffer.bytes, d));

    if (!checkSizes) return;
    // The smallest that holds it: no smaller size plans, and the end of the
    // symbol saves at most one codeword.
    for (int i = 0; i < index; ++i)
        ASSERT_LT(Plan(v, SymbolSizeTable[i].dataCodewords, prefix), 0) << "size " << i;
    for (int i = index; i < kSquareCount; ++i) {
        const int capacity = SymbolSizeTable[i].dataCodewords;
        const int at = Plan(v, capacity, prefix);
        if (capacity >= free) {
            ASSERT_GE(at, 0);
        }
        if (at >= 0) {
            ASSERT_GE(at, free - 1);
        }
    }
}

int MaxLengthOf(int cls) {
    switch (cls) {
    case testing::kShortRuns: return 240;
    case testing::kUpperText:
    case testing::kLowerText: return 600;
    case testing::kDigitRuns: return 1000;
    case testing::kBinaryData: return 300;
    case testing::kUrls: return 120;
    default: return 80;
    }
}

void RunDifferential(uint32_t seed, long messages, Tally* perClass, bool checkSizes) {
    std::mt19937 rng(seed);
    for (long m = 0; m < messages; ++m) {
        const int cls = int(m % testing::kMessageClassCount);
        // Most messages short, where the end of the symbol matters most.
        const int maxLength = rng() % 4 == 0 ? MaxLengthOf(cls) : 40;
        const std::vector<uint16_t> v = testing::RandomValues(rng, cls, maxLength);
        Differential(v, rng() % 8 == 0, &perClass[cls], checkSizes && m % 8 == 0);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

constexpr int kDifferentialChunks = 8;
constexpr long kMessagesPerChunk = 25000;  // 200,000 in all

class MinimalDifferential : public ::testing::TestWithParam<int> {};

TEST_P(MinimalDifferential, NeverLongerThanTheLookAheadAndReadsBack) {
    Tally tally[testing::kMessageClassCount];
    RunDifferential(9000u + uint32_t(GetParam()), kMessagesPerChunk, tally, true);
    long shorter = 0;
    for (const Tally& t : tally) shorter += t.shorter;
    EXPECT_GT(shorter, 0);  // the comparison really compares
}

INSTANTIATE_TEST_SUITE_P(Chunks, MinimalDifferential, ::testing::Range(0, kDifferentialChunks));

// The long run: QX_MINIMAL_LONG messages (tools/minimal-long), with the
// figures printed per class.
TEST(MinimalLongRun, DifferentialFigures) {
    const char* env = std::getenv("QX_MINIMAL_LONG");
    const long count = env ? std::atol(env) : 0;
    if (count <= 0) GTEST_SKIP() << "set QX_MINIMAL_LONG to the number of messages";
    const char* seedEnv = std::getenv("QX_MINIMAL_SEED");
    const uint32_t seed = seedEnv ? uint32_t(std::atol(seedEnv)) : 1u;
    Tally tally[testing::kMessageClassCount];
    RunDifferential(seed, count, tally, false);
    Tally all;
    for (int c = 0; c < testing::kMessageClassCount; ++c) {
        const Tally& t = tally[c];
        std::printf("%-22s messages %9ld  shorter %8ld  codewords saved %9ld  smaller symbols %7ld"
                    "  size steps saved %7ld  look-ahead unread %ld\n",
                    testing::ClassName(c), t.messages, t.shorter, t.codewordsSaved,
                    t.smallerSymbols, t.sizeStepsSaved, t.lookAheadUnread);
        all.messages += t.messages;
        all.shorter += t.shorter;
        all.codewordsSaved += t.codewordsSaved;
        all.smallerSymbols += t.smallerSymbols;
        all.sizeStepsSaved += t.sizeStepsSaved;
        all.lookAheadUnread += t.lookAheadUnread;
    }
    std::printf("%-22s messages %9ld  shorter %8ld  codewords saved %9ld  smaller symbols %7ld"
                "  size steps saved %7ld  look-ahead unread %ld\n",
                "all", all.messages, all.shorter, all.codewordsSaved, all.smallerSymbols,
                all.sizeStepsSaved, all.lookAheadUnread);
    const char* exhaustive = std::getenv("QX_MINIMAL_EXHAUSTIVE");
    if (exhaustive) {
        std::mt19937 rng(seed);
        CompareWithExhaustive(rng, std::atoi(exhaustive), 8);
    }
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Deep in long digit runs the search follows ASCII alone: held against the
// full search on messages of long digit runs between short runs of every
// other class (and FNC1), at the largest capacity and the capacities around
// the stream's own length, where the end rules decide. Same length always,
// and the stream reads back.
TEST(MinimalEncoder, DeepDigitRunsInAsciiAreAsShortAsTheFullSearch) {
    std::mt19937 rng(2424);
    const char* others[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                            "*>\r ABC", "!\"#$%&'()*+,-./:;<=>?@[\\]^_", "\x80\xC4\xE9\xFF\x01"};
    int messages = 0, deepRuns = 0;
    for (int k = 0; k < 1500; ++k) {
        std::vector<uint16_t> v;
        const int pieces = 1 + int(rng() % 6);
        for (int p = 0; p < pieces; ++p) {
            const int digits = int(rng() % 3 == 0 ? rng() % 20 : 40 + rng() % 160);
            if (digits >= 2 * kDeepDigits + 2) ++deepRuns;
            for (int d = 0; d < digits; ++d) v.push_back(uint16_t('0' + rng() % 10));
            const char* set = others[rng() % 5];
            const size_t n = std::string(set).size();
            const int run = int(rng() % 9);
            for (int c = 0; c < run; ++c)
                v.push_back(rng() % 23 == 0 ? kValueFnc1 : uint16_t(uint8_t(set[rng() % n])));
        }
        if (v.empty()) v.push_back('7');
        const bool prefix = k % 5 == 0;
        const int free = PlanMinimal(Table(), v.data(), int(v.size()), kMaxSquareCapacity, prefix ? 4 : 0,
                                     false);
        ASSERT_GT(free, 0);
        for (int capacity : {kMaxSquareCapacity, free - 2, free - 1, free, free + 1, free + 2}) {
            const int full = PlanMinimal(Table(), v.data(), int(v.size()), capacity, prefix ? 4 : 0, false);
            int pruned = 0;
            ASSERT_TRUE(WritesAndReadsBack(v, capacity, prefix, &pruned));
            ASSERT_EQ(pruned, full) << "capacity " << capacity << ", message " << k;
        }
        ++messages;
    }
    EXPECT_GT(deepRuns, 1000);
    EXPECT_EQ(messages, 1500);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The shortcuts (ASCII throughout when no stretch can beat it, ASCII alone
// deep in digit runs, a search taken up again near the end for a smaller
// capacity) against the full search: the same modes for every value, so
// the same codewords, at the largest capacity and around the stream's own
// length; messages of every class, ASCII-like ones often.
TEST(MinimalEncoder, ShortcutsPlanWhatTheFullSearchPlans) {
    std::mt19937 rng(2425);
    const std::unique_ptr<MinimalTable> full(new MinimalTable);
    int asciiOnly = 0, searched = 0;
    for (int k = 0; k < 6000; ++k) {
        const int cls = k % 3 == 0 ? testing::kShortRuns : int(rng() % testing::kMessageClassCount);
        std::vector<uint16_t> v = testing::RandomValues(rng, cls, k % 4 == 0 ? 300 : 24);
        const bool prefix = k % 7 == 0;
        const int p = prefix ? 4 : 0;
        const int free = PlanMinimal(*full, v.data(), int(v.size()), kMaxSquareCapacity, p, false);
        ASSERT_GT(free, 0);
        ASSERT_EQ(PlanMinimal(Table(), v.data(), int(v.size()), kMaxSquareCapacity, p), free);
        for (int capacity : {kMaxSquareCapacity, free - 2, free - 1, free, free + 1, free + 3}) {
            const int want = PlanMinimal(*full, v.data(), int(v.size()), capacity, p, false);
            // Taken up from the plan for the largest capacity, one
            // capacity after another, as size choice does.
            const int got = ReplanMinimal(Table(), v.data(), int(v.size()), capacity, p);
            ASSERT_EQ(got, want) << "capacity " << capacity << ", message " << k;
            if (got < 0) continue;
            (Table().sameForEveryCapacity ? asciiOnly : searched) += 1;
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(Table().modeOf[i], full->modeOf[i])
                    << "value " << i << ", capacity " << capacity << ", message " << k;
        }
    }
    EXPECT_GT(asciiOnly, 3000);  // both paths really taken
    EXPECT_GT(searched, 3000);
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// Binary data with runs that C40, Text, X12 or EDIFACT can pay for, at
// any place: the pruned search (ASCII and fields alone between such runs)
// and the memo of steps (text between bytes above 127) against the full
// search, mode for mode, at the largest capacity and around the stream's
// own length, where the pruned plan must give way to the full one.
std::vector<uint16_t> BinaryWithRuns(std::mt19937& rng, int length) {
    static const char* const kRuns[] = {"ABCDEFXYZ 0123", "abcxyz 789", "*>\r ABC", "!,.-@[^=",
                                        "0123456789"};
    std::vector<uint16_t> v;
    while (int(v.size()) < length) {
        const int pick = int(rng() % 8);
        if (pick < 5) {
            const std::string run = kRuns[pick];
            for (int k = int(rng() % 12); k > 0; --k) v.push_back(uint8_t(run[rng() % run.size()]));
        } else if (pick == 5) {
            v.push_back(rng() % 16 == 0 ? kValueFnc1 : uint16_t(128 + rng() % 128));
        } else {
            for (int k = 1 + int(rng() % 20); k > 0; --k) v.push_back(uint16_t(rng() % 256));
        }
    }
    v.resize(size_t(length));
    return v;
}

TEST(MinimalEncoder, PrunedAndRememberedPlansAreTheFullSearchs) {
    std::mt19937 rng(2426);
    const std::unique_ptr<MinimalTable> full(new MinimalTable);
    int pruned = 0, nearEnd = 0;
    for (int k = 0; k < 3000; ++k) {
        const int length = k % 5 == 0 ? 400 + int(rng() % 1200) : 4 + int(rng() % 120);
        const std::vector<uint16_t> v = BinaryWithRuns(rng, length);
        const int p = k % 6 == 0 ? 4 : 0;
        const int free = PlanMinimal(*full, v.data(), int(v.size()), kMaxSquareCapacity, p, false);
        ASSERT_GT(free, 0);
        int high = 0;
        for (uint16_t x : v) high += x >= 128 && x < 256;
        pruned += high >= 3;
        for (int capacity : {kMaxSquareCapacity, free - 2, free - 1, free, free + 1, free + 2, free + 3}) {
            const int want = PlanMinimal(*full, v.data(), int(v.size()), capacity, p, false);
            const int got = PlanMinimal(Table(), v.data(), int(v.size()), capacity, p);
            ASSERT_EQ(got, want) << "capacity " << capacity << ", message " << k;
            if (got < 0) continue;
            nearEnd += capacity - got < 3;
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_EQ(Table().modeOf[i], full->modeOf[i])
                    << "value " << i << ", capacity " << capacity << ", message " << k;
            int count = 0;
            ASSERT_TRUE(WritesAndReadsBack(v, capacity, p != 0, &count));
        }
    }
    EXPECT_GT(pruned, 2000);  // the pruned search really taken
    EXPECT_GT(nearEnd, 3000);
}

// The memo of steps fills and starts afresh; plans stay the full search's.
TEST(MinimalEncoder, RememberedStepsStartAfreshWhenFull) {
    std::mt19937 rng(2427);
    const std::unique_ptr<MinimalTable> full(new MinimalTable);
    const std::unique_ptr<MinimalTable> table(new MinimalTable);
    int afresh = 0, before = 0, messages = 0;
    for (int k = 0; k < 4000 && afresh < 3; ++k) {
        const int cls = int(rng() % testing::kMessageClassCount);
        const std::vector<uint16_t> v = testing::RandomValues(rng, cls, 200);
        const int want = PlanMinimal(*full, v.data(), int(v.size()), kMaxSquareCapacity, 0, false);
        ASSERT_EQ(PlanMinimal(*table, v.data(), int(v.size()), kMaxSquareCapacity, 0), want);
        if (want >= 0) {
            for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(table->modeOf[i], full->modeOf[i]) << k;
        }
        afresh += table->memo.states < before;
        before = table->memo.states;
        messages = k + 1;
    }
    EXPECT_GE(afresh, 3) << messages << " messages";
}

}  // namespace
}  // namespace qx


namespace qx {
namespace {

// Part numbers, digit runs and the odd high byte or FNC1: the messages that
// the one-pass ASCII path takes, and some where its bound just fails.
std::vector<uint16_t> AsciiLike(std::mt19937& rng) {
    static const char* const kPools[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "0123456789", "-/. ",
                                         "abcdefghijklmnopqrstuvwxyz", "()*!#"};
    std::vector<uint16_t> v;
    for (int piece = 1 + int(rng() % 6); piece > 0; --piece) {
        const int which = int(rng() % 10);
        if (which == 9) {
            v.push_back(rng() % 2 ? kValueFnc1 : uint16_t(128 + rng() % 128));
            continue;
        }
        const std::string pool = kPools[which % 5];
        const int run = which % 5 == 1 ? 1 + int(rng() % 30) : 1 + int(rng() % 7);
        for (int k = 0; k < run; ++k) v.push_back(uint8_t(pool[rng() % pool.size()]));
    }
    return v;
}

// The one-pass ASCII path (MinimalAsciiCodewords, and the size choices
// that take it) against the full search: where it answers, the full search
// plans ASCII throughout with the same count and writes the same
// codewords; every size choice, fixed or automatic, with a prefix or
// without, gives the index, count and padded stream of the planned path.
TEST(MinimalEncoder, AsciiWrittenInOnePassIsTheFullSearchsStream) {
    std::mt19937 rng(2428);
    const std::unique_ptr<MinimalTable> full(new MinimalTable);
    const std::unique_ptr<MinimalWork> work(new MinimalWork);
    const std::vector<uint16_t> kEdges[] = {
        Values("ABCDE"), Values("ABCDEF"), Values("ABC123-4567"), Values("ABCD12EF"),
        Values("12345678901"), Values("1A1A1A1A1A1A"), Values("!!!!!!!!"), {0x80, 'A', 0x80},
        {0x80, 0x80}, {kValueFnc1, '0', '1', 'A', 'B', 'C', 'D', 'E'}, {}, {'9'},
    };
    int taken = 0, refused = 0;
    for (int k = 0; k < 6000; ++k) {
        const std::vector<uint16_t> v =
            k < int(std::size(kEdges)) ? kEdges[k]
            : k % 3 == 0               ? testing::RandomValues(rng, int(rng() % testing::kMessageClassCount), 40)
                                       : AsciiLike(rng);
        const int length = int(v.size());
        const int p = k % 5 == 0 ? 4 : 0;
        Buffer fast{}, planned{};
        const int written = MinimalAsciiCodewords(fast.bytes, v.data(), length, kMaxSquareCapacity - p);
        const int want = PlanMinimal(*full, v.data(), length, kMaxSquareCapacity, p, false);
        if (written >= 0) {
            ++taken;
            ASSERT_EQ(written + p, want) << "message " << k;
            for (int i = 0; i < length; ++i) ASSERT_EQ(full->modeOf[i], MODE_ASCII) << "message " << k;
            ASSERT_EQ(WritePlanned(planned.bytes, *full, v.data(), length, kMaxSquareCapacity,
                                   kPrefix.data(), p),
                      want);
            ASSERT_EQ(testing::Prefix(fast.bytes, written),
                      testing::Codewords(planned.bytes + p, planned.bytes + want))
                << "message " << k;
        } else {
            ++refused;
        }

        // Every way a request sizes it, against the planned path.
        for (int i = 0; i < length; ++i) work->values[i] = v[size_t(i)];
        Lead lead;
        lead.codewords = kPrefix.data();
        lead.count = p;
        StreamInput input;
        input.values = v.data();
        input.length = length;
        input.lead = lead;
        const int fixed = want < 0 ? 0 : SmallestSizeInSet(want, kSizesSquare);
        for (int selector : {kAutoSquare, kAutoRectangular, kAutoRectangularDmre, kAutoAll, 0,
                             fixed < 0 ? 0 : fixed, fixed > 0 ? fixed - 1 : 0}) {
            int usedFast = -1, usedPlanned = -1;
            const int got = ChooseMinimalAndEncode(*work, selector, length, lead, fast.bytes, &usedFast);
            MinimalEncoder encoder(*full, input);
            const int expected = ChooseSize(encoder, selector, true, planned.bytes, &usedPlanned);
            ASSERT_EQ(got, expected) << "selector " << selector << ", message " << k;
            if (got < 0) continue;
            ASSERT_EQ(usedFast, usedPlanned) << "selector " << selector << ", message " << k;
            const int d = SymbolSizeTable[got].dataCodewords;
            ASSERT_EQ(testing::Prefix(fast.bytes, d), testing::Prefix(planned.bytes, d))
                << "selector " << selector << ", message " << k;
        }
        // A list of capacities in a size set's order, and one whose largest
        // is in its middle (planned in full where the room is unsure).
        int capacities[kSquareCount];
        for (int i = 0; i < kSquareCount; ++i) capacities[i] = SymbolSizeTable[i].dataCodewords;
        for (bool middle : {false, true}) {
            if (middle) std::swap(capacities[kSquareCount / 2], capacities[kSquareCount - 1]);
            int countFast = -1, countPlanned = -1;
            const int got = ChooseMinimalSize(fast.bytes, Table(), v.data(), length, kPrefix.data(), p,
                                              capacities, kSquareCount, &countFast);
            MinimalEncoder encoder(*full, input);
            const int expected =
                ChooseSmallestCapacity(encoder, capacities, kSquareCount, planned.bytes, &countPlanned);
            ASSERT_EQ(got, expected) << "message " << k;
            if (got < 0) continue;
            ASSERT_EQ(countFast, countPlanned) << "message " << k;
            ASSERT_EQ(testing::Prefix(fast.bytes, countFast), testing::Prefix(planned.bytes, countFast))
                << "message " << k;
        }
    }
    EXPECT_GT(taken, 1500);  // both ways really taken
    EXPECT_GT(refused, 1500);
}

}  // namespace
}  // namespace qx
