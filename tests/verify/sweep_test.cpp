// SPDX-License-Identifier: MIT
// The generated corpus, every request drawn and read back by both readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>

#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "verify/corpus.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

// Module sizes in pixels, taken in turn: both readers need at least two.
constexpr int kModulePixels[] = {3, 2, 4};

void ExpectAllReadBack(const std::vector<Request>& corpus) {
    ASSERT_FALSE(corpus.empty());
    for (size_t i = 0; i < corpus.size(); ++i)
        EXPECT_TRUE(ReadsBack(corpus[i], kModulePixels[i % 3]));
}

TEST(ReadBackSweep, EverySizeFixedFullNearlyFullAndNearlyEmpty) {
    const std::vector<Request> corpus = SizeCorpus();
    // The corpus is what it says: exactly D and D - 1 codewords.
    for (const Request& r : corpus) {
        const int d = qx::SymbolSizeTable[r.symbolNumber - 1].dataCodewords;
        const int count = CodewordCount(r.message, d);
        if (r.name.find("full-1") != std::string::npos) {
            EXPECT_EQ(count, d - 1) << r.name;
        } else if (r.name.find("full") != std::string::npos) {
            EXPECT_EQ(count, d) << r.name;
        }
    }
    ExpectAllReadBack(corpus);
}

TEST(ReadBackSweep, AutomaticSizingReachesEverySizeOfBothGroups) {
    const std::vector<Request> corpus = AutomaticSizeCorpus();
    std::set<std::pair<int, int>> square, rectangular;
    for (size_t i = 0; i < corpus.size(); ++i) {
        const Drawn d = Draw(corpus[i], 2);
        ASSERT_EQ(d.rc, RC_SUCCESS) << corpus[i].name;
        (corpus[i].flags & WF_RECTANGULAR ? rectangular : square).insert({d.rows, d.columns});
    }
    EXPECT_EQ(square.size(), 24u);
    EXPECT_EQ(rectangular.size(), 6u);
    for (const auto& s : rectangular) EXPECT_LT(s.first, s.second);
    ExpectAllReadBack(corpus);
}

TEST(ReadBackSweep, ModeClassesAloneAndMixed) { ExpectAllReadBack(ModeCorpus()); }

TEST(ReadBackSweep, EveryModeEndingAtEveryPhase) { ExpectAllReadBack(EndPhaseCorpus()); }

TEST(ReadBackSweep, StructuredAppendLimits) { ExpectAllReadBack(StructuredAppendCorpus()); }

TEST(ReadBackSweep, WholeMessageBase256) { ExpectAllReadBack(Base256Corpus()); }

// The random and short-run messages again through QX7WriteEx with the
// options beyond the original symbol: the DMRE and all-48 size sets under
// both sizings, UTF-8 and Latin-1 ECI designators, and macro messages.
// zxing-cpp reads every symbol exactly, libdmtx every one that is no DMRE
// size.
std::vector<Request> WithNewOptions(std::vector<Request> corpus) {
    static const std::string kHeader = std::string("[)>\x1E") + "05\x1D";
    static const std::string kTrailer = "\x1E\x04";
    for (size_t i = 0; i < corpus.size(); ++i) {
        Request& r = corpus[i];
        r.extended = true;
        WriteOptions& o = r.options;
        o.cbSize = sizeof o;
        o.sizing = static_cast<int32_t>(i / 4 % 2);
        o.sizeSet = i % 2 == 0 ? QX7_SIZES_RECTANGULAR_DMRE : QX7_SIZES_ALL;
        switch (i % 4) {
        case 1: o.flags = QX7_OPT_UTF8_ECI; break;
        case 2: o.flags = QX7_OPT_ECI; o.eci = 3; break;
        case 3:
            o.flags = QX7_OPT_MACRO;
            r.message = kHeader + r.message + kTrailer;
            break;
        default: break;
        }
        r.name += " (options " + std::to_string(i % 8) + ")";
        // Too long for the DMRE set: all 48; too long for a fixed size
        // with the macro header: automatic.
        if (Draw(r, 2).rc == RC_DATA_TOO_LONG) o.sizeSet = QX7_SIZES_ALL;
        if (Draw(r, 2).rc == RC_DATA_TOO_LONG) r.symbolNumber = 0;
    }
    return corpus;
}

TEST(ReadBackSweep, RandomMessagesWithTheNewOptions) {
    ExpectAllReadBack(WithNewOptions(RandomCorpus(4242u, 100)));
    ExpectAllReadBack(WithNewOptions(ShortRunsCorpus(4343u, 150)));
}

constexpr int kRandomChunks = 8;
constexpr int kRandomPerChunk = 50;

class RandomSweep : public ::testing::TestWithParam<int> {};

TEST_P(RandomSweep, MessagesFromAFixedSeed) {
    ExpectAllReadBack(RandomCorpus(2024u + GetParam(), kRandomPerChunk));
}

INSTANTIATE_TEST_SUITE_P(Chunks, RandomSweep, ::testing::Range(0, kRandomChunks));

// The class of message that showed latches left again at once, which
// libdmtx misread: short runs of mode-switching classes. Every symbol
// reads back exactly on both readers, at each size it is drawn in.
constexpr int kShortRunChunks = 8;
constexpr int kShortRunsPerChunk = 150;

class ShortRunSweep : public ::testing::TestWithParam<int> {};

TEST_P(ShortRunSweep, MixedShortRunsFromAFixedSeed) {
    const std::vector<Request> corpus = ShortRunsCorpus(7000u + GetParam(), kShortRunsPerChunk);
    ExpectAllReadBack(corpus);
}

INSTANTIATE_TEST_SUITE_P(Chunks, ShortRunSweep, ::testing::Range(0, kShortRunChunks));

// The shortest encodation of every request above: each symbol reads back
// exactly on both readers, at the size it chose or was given.
std::vector<Request> Minimal(std::vector<Request> corpus) {
    for (Request& r : corpus) {
        r.extended = true;
        r.options.cbSize = sizeof r.options;
        r.options.encodation = QX7_ENCODATION_MINIMAL;
    }
    return corpus;
}

TEST(MinimalSweep, EveryFixedAndAutomaticSize) {
    ExpectAllReadBack(Minimal(SizeCorpus()));
    ExpectAllReadBack(Minimal(AutomaticSizeCorpus()));
}

TEST(MinimalSweep, ModesEndsStructuredAppendAndBase256) {
    ExpectAllReadBack(Minimal(ModeCorpus()));
    ExpectAllReadBack(Minimal(EndPhaseCorpus()));
    ExpectAllReadBack(Minimal(StructuredAppendCorpus()));
    ExpectAllReadBack(Minimal(Base256Corpus()));
}

class MinimalRandomSweep : public ::testing::TestWithParam<int> {};

TEST_P(MinimalRandomSweep, RandomMessagesAndShortRuns) {
    ExpectAllReadBack(Minimal(RandomCorpus(2024u + GetParam(), kRandomPerChunk)));
    ExpectAllReadBack(Minimal(ShortRunsCorpus(7000u + GetParam(), kShortRunsPerChunk)));
}

INSTANTIATE_TEST_SUITE_P(Chunks, MinimalRandomSweep, ::testing::Range(0, kRandomChunks));

// QX_VERIFY_LONG=n runs n more random messages and n more of short runs
// (seed QX_VERIFY_SEED, 1 by default); without it this test does nothing.
TEST(LongSweep, RandomMessages) {
    const char* count = std::getenv("QX_VERIFY_LONG");
    if (!count) GTEST_SKIP() << "set QX_VERIFY_LONG to the number of messages";
    const char* seed = std::getenv("QX_VERIFY_SEED");
    const uint32_t base = seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1u;
    const int n = std::atoi(count);
    for (int done = 0, chunk = 0; done < n; done += kRandomPerChunk, ++chunk)
    {
        ExpectAllReadBack(RandomCorpus(100000u * base + chunk, std::min(kRandomPerChunk, n - done)));
        ExpectAllReadBack(ShortRunsCorpus(100000u * base + chunk, std::min(kRandomPerChunk, n - done)));
    }
}

}  // namespace
}  // namespace qxverify
