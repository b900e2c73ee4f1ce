// SPDX-License-Identifier: MIT
// The ECC 200 generator polynomials as compile-time data, and for
// each the products of every byte with its coefficients, split by nibble:
// one step of the Reed-Solomon division is then two row look-ups and an
// exclusive-or of whole words.
#pragma once

#include <cstdint>

#include "ecc/gf256.h"
#include "encode/symbol_size_table.h"

namespace qx {

// One generator for each distinct block length of error-correction codewords
// in the size table, in increasing order: the table decides which exist.
struct GeneratorLengths {
    int count;
    int length[kAllSymbolCount];
    int coefficients;  // all polynomials together
    int longest;
};

constexpr GeneratorLengths DistinctBlockLengths() {
    GeneratorLengths g{};
    for (const SymbolSize& s : SymbolSizeTable) {
        const int n = s.eccPerBlock;
        int at = 0;
        while (at < g.count && g.length[at] < n) ++at;
        if (at < g.count && g.length[at] == n) continue;
        for (int k = g.count; k > at; --k) g.length[k] = g.length[k - 1];
        g.length[at] = n;
        ++g.count;
        g.coefficients += n;
        if (n > g.longest) g.longest = n;
    }
    return g;
}

inline constexpr GeneratorLengths kGenerators = DistinctBlockLengths();
constexpr int kGeneratorCount = kGenerators.count;
constexpr int kGeneratorCoefficients = kGenerators.coefficients;
inline constexpr const int (&kGeneratorLengths)[kAllSymbolCount] = kGenerators.length;

struct GeneratorTable {
    int offset[kGeneratorCount];
    uint8_t coefficients[kGeneratorCoefficients];
};

// Each polynomial is the product of (x + 2^i), i = 1..n, kept highest power
// first; the leading 1 is implied and not stored.
constexpr GeneratorTable BuildGenerators() {
    GeneratorTable t{};
    int offset = 0;
    for (int g = 0; g < kGeneratorCount; ++g) {
        const int n = kGeneratorLengths[g];
        uint8_t poly[kGenerators.longest + 1] = {1};  // poly[j]: coefficient of x^(degree - j)
        for (int i = 1; i <= n; ++i) {
            const uint8_t root = kGfTables.antilog[i];
            // Multiply by (x + root) in place; poly[i] was 0 beyond the degree.
            for (int j = i; j >= 1; --j)
                poly[j] = static_cast<uint8_t>(poly[j] ^ GfProduct(root, poly[j - 1]));
        }
        t.offset[g] = offset;
        for (int j = 1; j <= n; ++j) t.coefficients[offset++] = poly[j];
    }
    return t;
}

inline constexpr GeneratorTable RsGeneratorTable = BuildGenerators();

// Products are held as words, eight coefficients a word, the first in the
// most significant byte, so that the division's register can live in words
// that shift by one codeword at a time.
constexpr int WordsFor(int n) { return (n + 7) / 8; }

constexpr int ProductWords() {
    int words = 0;
    for (int g = 0; g < kGeneratorCount; ++g) words += 32 * WordsFor(kGeneratorLengths[g]);
    return words;
}

// For generator g, 16 rows low[f] = f * coefficients for f = 0..15, then 16
// rows high[h] = (16 h) * coefficients, each WordsFor(n) words with zeros past
// the last coefficient; f * c = low[f & 15] ^ high[f >> 4].
struct GeneratorProducts {
    int offset[kGeneratorCount];
    uint64_t words[ProductWords()];
};

constexpr GeneratorProducts BuildProducts() {
    GeneratorProducts t{};
    int offset = 0;
    for (int g = 0; g < kGeneratorCount; ++g) {
        const int n = kGeneratorLengths[g];
        const int row = WordsFor(n);
        const uint8_t* c = RsGeneratorTable.coefficients + RsGeneratorTable.offset[g];
        t.offset[g] = offset;
        for (int f = 0; f < 16; ++f) {
            for (int l = 0; l < n; ++l) {
                const int shift = 56 - 8 * (l % 8);
                t.words[offset + f * row + l / 8] |=
                    uint64_t{GfProduct(static_cast<uint8_t>(f), c[l])} << shift;
                t.words[offset + (16 + f) * row + l / 8] |=
                    uint64_t{GfProduct(static_cast<uint8_t>(16 * f), c[l])} << shift;
            }
        }
        offset += 32 * row;
    }
    return t;
}

inline constexpr GeneratorProducts RsGeneratorProducts = BuildProducts();

// The short generators, which the small symbols that most labels are use,
// also have a row for every byte, f * coefficients for f = 0..255: a step of
// their division is then one row look-up. Longer ones would take too much
// room for what it saves.
constexpr int kMostFullRowCoefficients = 24;

constexpr bool HasFullRows(int n) { return n <= kMostFullRowCoefficients; }

constexpr int FullProductWords() {
    int words = 0;
    for (int g = 0; g < kGeneratorCount; ++g)
        if (HasFullRows(kGeneratorLengths[g])) words += 256 * WordsFor(kGeneratorLengths[g]);
    return words;
}

struct FullGeneratorProducts {
    int offset[kGeneratorCount];  // -1 for a generator without full rows
    uint64_t words[FullProductWords()];
};

constexpr FullGeneratorProducts BuildFullProducts() {
    FullGeneratorProducts t{};
    int offset = 0;
    for (int g = 0; g < kGeneratorCount; ++g) {
        const int n = kGeneratorLengths[g];
        t.offset[g] = -1;
        if (!HasFullRows(n)) continue;
        const int row = WordsFor(n);
        const uint8_t* c = RsGeneratorTable.coefficients + RsGeneratorTable.offset[g];
        t.offset[g] = offset;
        for (int f = 0; f < 256; ++f)
            for (int l = 0; l < n; ++l)
                t.words[offset + f * row + l / 8] |=
                    uint64_t{GfProduct(static_cast<uint8_t>(f), c[l])} << (56 - 8 * (l % 8));
        offset += 256 * row;
    }
    return t;
}

inline constexpr FullGeneratorProducts RsFullGeneratorProducts = BuildFullProducts();

// Index of the generator with n coefficients, -1 for none.
constexpr int GeneratorIndex(int n) {
    for (int g = 0; g < kGeneratorCount; ++g)
        if (kGeneratorLengths[g] == n) return g;
    return -1;
}

// Each size's generator, looked up once by the compiler: no size can reach
// the division without one.
struct SizeGenerators {
    int8_t generator[kAllSymbolCount];
};

constexpr SizeGenerators BuildSizeGenerators() {
    SizeGenerators t{};
    for (int i = 0; i < kAllSymbolCount; ++i)
        t.generator[i] = static_cast<int8_t>(GeneratorIndex(SymbolSizeTable[i].eccPerBlock));
    return t;
}

inline constexpr SizeGenerators kSizeGenerators = BuildSizeGenerators();

constexpr bool EverySizeHasAGenerator() {
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (kSizeGenerators.generator[i] < 0 ||
            kGeneratorLengths[kSizeGenerators.generator[i]] != SymbolSizeTable[i].eccPerBlock)
            return false;
    return true;
}
static_assert(EverySizeHasAGenerator(), "every size of the table has its generator");

}  // namespace qx
