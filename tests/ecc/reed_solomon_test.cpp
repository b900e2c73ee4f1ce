// SPDX-License-Identifier: MIT
#include "ecc/reed_solomon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "encode/symbol_size_table.h"

namespace qx {
namespace {

// Shift-and-add product modulo 301, independent of the log tables.
uint8_t SlowMultiply(uint8_t a, uint8_t b) {
    int product = 0;
    int x = a;
    for (int bit = 0; bit < 8; ++bit) {
        if (b & (1 << bit)) product ^= x;
        x <<= 1;
        if (x & 0x100) x ^= 301;
    }
    return static_cast<uint8_t>(product);
}

uint8_t SlowPower2(int i) {
    uint8_t v = 1;
    for (int k = 0; k < i; ++k) v = SlowMultiply(v, 2);
    return v;
}

// Horner evaluation of a polynomial given highest power first.
uint8_t Evaluate(const std::vector<uint8_t>& poly, uint8_t x) {
    uint8_t acc = 0;
    for (uint8_t c : poly) acc = static_cast<uint8_t>(SlowMultiply(acc, x) ^ c);
    return acc;
}

std::vector<uint8_t> MonicGenerator(int n) {
    const uint8_t* g = RsGenerator(n);
    std::vector<uint8_t> poly{1};
    if (g != nullptr) poly.insert(poly.end(), g, g + n);
    return poly;
}

// Remainder of data * x^e divided by the product of (x + 2^i), i = 1..e, by
// long division with a generator built here from its roots.
std::vector<uint8_t> ReferenceRemainder(const std::vector<uint8_t>& data, int e) {
    std::vector<uint8_t> gen{1};
    for (int i = 1; i <= e; ++i) {
        const uint8_t root = SlowPower2(i);
        std::vector<uint8_t> next(gen.size() + 1, 0);
        for (size_t j = 0; j < gen.size(); ++j) {
            next[j] ^= gen[j];
            next[j + 1] ^= SlowMultiply(gen[j], root);
        }
        gen = next;
    }
    std::vector<uint8_t> work(data);
    work.resize(data.size() + e, 0);
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t lead = work[i];
        if (lead == 0) continue;
        for (size_t j = 0; j < gen.size(); ++j) work[i + j] ^= SlowMultiply(gen[j], lead);
    }
    return std::vector<uint8_t>(work.end() - e, work.end());
}

// A buffer with guard bytes past the largest symbol, data filled by a simple
// generator so every block sees different codewords.
constexpr int kGuard = 16;

std::vector<uint8_t> PatternBuffer(uint32_t seed) {
    std::vector<uint8_t> buf(kCodewordBufferSize + kGuard);
    uint32_t s = seed;
    for (auto& v : buf) {
        s = s * 1103515245u + 12345u;
        v = static_cast<uint8_t>(s >> 16);
    }
    return buf;
}

int DataInBlock(const SymbolSize& size, int b) {
    return b < 8 ? size.dataPerBlock : size.dataPerBlock - 1;
}

TEST(GaloisField, MultiplyIdentitiesAndKnownProduct) {
    for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<uint8_t>(x);
        EXPECT_EQ(GfMultiply(v, 0), 0) << x;
        EXPECT_EQ(GfMultiply(0, v), 0) << x;
        EXPECT_EQ(GfMultiply(v, 1), v) << x;
        EXPECT_EQ(GfMultiply(1, v), v) << x;
    }
    EXPECT_EQ(GfMultiply(128, 2), 45);
}

TEST(GaloisField, MultiplyMatchesShiftAndAddForEveryPair) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            ASSERT_EQ(GfMultiply(static_cast<uint8_t>(a), static_cast<uint8_t>(b)),
                      SlowMultiply(static_cast<uint8_t>(a), static_cast<uint8_t>(b)))
                << a << " * " << b;
}

TEST(GaloisField, AntilogStartsWithPowersOfTwoAndLogInvertsIt) {
    const uint8_t* antilog = GfAntilogTable();
    const uint8_t* log = GfLogTable();
    const uint8_t first[] = {1, 2, 4, 8, 16, 32, 64, 128, 45, 90, 180, 69};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(antilog[i], first[i]) << i;

    std::vector<bool> seen(256, false);
    for (int i = 0; i < 255; ++i) {
        EXPECT_EQ(antilog[i], SlowPower2(i)) << i;
        EXPECT_FALSE(seen[antilog[i]]) << "2 is not primitive: repeat at " << i;
        seen[antilog[i]] = true;
        EXPECT_EQ(log[antilog[i]], i) << i;
    }
    EXPECT_FALSE(seen[0]);
}

TEST(Generator, FiveCodewordPolynomial) {
    const uint8_t* g = RsGenerator(5);
    ASSERT_NE(g, nullptr);
    const uint8_t expected[] = {62, 111, 15, 48, 228};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g[i], expected[i]) << i;
}

TEST(Generator, EveryLengthHasRootsTwoToTheOneThroughN) {
    const int lengths[] = {5, 7, 10, 11, 12, 14, 18, 20, 24, 28, 36, 42, 48, 56, 62, 68};
    for (int n : lengths) {
        ASSERT_NE(RsGenerator(n), nullptr) << n;
        const std::vector<uint8_t> g = MonicGenerator(n);
        for (int i = 1; i <= n; ++i) EXPECT_EQ(Evaluate(g, SlowPower2(i)), 0) << "n=" << n << " i=" << i;
        // A monic polynomial of degree n has no further roots: 2^0 must not be one.
        EXPECT_NE(Evaluate(g, 1), 0) << n;
    }
}

TEST(Generator, OtherLengthsHaveNone) {
    for (int n : {-1, 0, 1, 4, 6, 8, 9, 13, 61, 63, 67, 69, 255}) EXPECT_EQ(RsGenerator(n), nullptr) << n;
}

TEST(AppendErrorCorrection, SmallestSymbolKnownCodewords) {
    std::vector<uint8_t> buf(kCodewordBufferSize, 0xA5);
    buf[0] = 142;
    buf[1] = 164;
    buf[2] = 186;
    AppendErrorCorrection(0, buf.data());
    const uint8_t expected[] = {142, 164, 186, 114, 25, 5, 88, 102};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(buf[i], expected[i]) << i;
    EXPECT_EQ(buf[8], 0xA5);
}

// For every size: data and everything from T on stay as they were, the
// result does not depend on what the error-correction area held, zero data
// gives zero error correction.
TEST(AppendErrorCorrection, WritesOnlyTheErrorCorrectionArea) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        SCOPED_TRACE(idx);
        const SymbolSize& size = SymbolSizeTable[idx];
        const int D = size.dataCodewords, T = size.totalCodewords;

        std::vector<uint8_t> a = PatternBuffer(1);
        std::vector<uint8_t> b = PatternBuffer(2);
        std::copy(a.begin(), a.begin() + D, b.begin());  // same data, other garbage
        const std::vector<uint8_t> before = a;
        AppendErrorCorrection(idx, a.data());
        AppendErrorCorrection(idx, b.data());

        EXPECT_TRUE(std::equal(a.begin(), a.begin() + D, before.begin())) << "data changed";
        EXPECT_TRUE(std::equal(a.begin() + T, a.end(), before.begin() + T)) << "wrote past T";
        EXPECT_TRUE(std::equal(a.begin() + D, a.begin() + T, b.begin() + D)) << "prior area leaked in";

        std::vector<uint8_t> z = PatternBuffer(3);
        std::fill(z.begin(), z.begin() + D, 0);
        AppendErrorCorrection(idx, z.data());
        for (int p = D; p < T; ++p) ASSERT_EQ(z[p], 0) << "position " << p;
    }
}

struct BlockCase {
    const char* name;
    int symbolIndex;
    int block;
    int firstData;
    int dataCount;
    int firstEcc;
    int stride;
};

class InterleavedBlock : public ::testing::TestWithParam<BlockCase> {};

// Each block, taken out at its own positions and divided by a generator built
// in the test, must give the codewords found at its interleaved positions.
TEST_P(InterleavedBlock, MatchesSeparateDivision) {
    const BlockCase& c = GetParam();
    const int e = SymbolSizeTable[c.symbolIndex].eccPerBlock;
    std::vector<uint8_t> buf = PatternBuffer(7);
    AppendErrorCorrection(c.symbolIndex, buf.data());

    std::vector<uint8_t> data;
    for (int k = 0; k < c.dataCount; ++k) data.push_back(buf[c.firstData + k * c.stride]);
    const std::vector<uint8_t> expected = ReferenceRemainder(data, e);
    for (int k = 0; k < e; ++k) ASSERT_EQ(buf[c.firstEcc + k * c.stride], expected[k]) << "codeword " << k;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, InterleavedBlock,
    ::testing::Values(BlockCase{"s10x10", 0, 0, 0, 3, 3, 1},
                      BlockCase{"s52x52_block0", 14, 0, 0, 102, 204, 2},
                      BlockCase{"s52x52_block1", 14, 1, 1, 102, 205, 2},
                      BlockCase{"s144x144_block0", 23, 0, 0, 156, 1560, 10},
                      BlockCase{"s144x144_block7", 23, 7, 7, 156, 1567, 10},
                      BlockCase{"s144x144_block8", 23, 8, 8, 155, 1558, 10},
                      BlockCase{"s144x144_block9", 23, 9, 9, 155, 1559, 10}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Every block's codeword, data followed by its error correction, is a
// multiple of the generator: its syndromes at 2^1..2^e vanish.
TEST(AppendErrorCorrection, EveryBlockOfEverySizeHasZeroSyndromes) {
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& size = SymbolSizeTable[idx];
        const int B = size.blockCount, e = size.eccPerBlock;
        std::vector<uint8_t> buf = PatternBuffer(100 + idx);
        AppendErrorCorrection(idx, buf.data());

        int dataTotal = 0;
        for (int b = 0; b < B; ++b) {
            const int d = DataInBlock(size, b);
            dataTotal += d;
            std::vector<uint8_t> word;
            for (int m = 0; m < d + e; ++m) word.push_back(buf[b + m * B]);
            for (int i = 1; i <= e; ++i)
                ASSERT_EQ(Evaluate(word, SlowPower2(i)), 0) << "symbol " << idx << " block " << b << " root 2^" << i;
        }
        EXPECT_EQ(dataTotal, size.dataCodewords) << idx;
        EXPECT_EQ(dataTotal + B * e, size.totalCodewords) << idx;
    }
}

}  // namespace
}  // namespace qx
