// SPDX-License-Identifier: MIT
#include "ecc/reed_solomon.h"

#include <cstring>

#include "ecc/rs_generator_table.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

constexpr int MostEcc() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.eccPerBlock > most) most = s.eccPerBlock;
    return most;
}

constexpr int kMostWords = WordsFor(MostEcc());

inline void StoreBigEndian(uint8_t* out, uint64_t v) {
    uint8_t bytes[8];
    for (int j = 0; j < 8; ++j) bytes[j] = static_cast<uint8_t>(v >> (56 - 8 * j));
    std::memcpy(out, bytes, 8);
}

// The register's bytes in order, most significant first: whole words at
// once where they lie side by side, then the rest byte by byte.
template <int Words>
void StoreRegister(const uint64_t (&r)[Words], uint8_t* out, int step, int ecc) {
    int k = 0;
    if (step == 1 && ecc >= 8) {
        for (; k + 8 <= ecc; k += 8) StoreBigEndian(out + k, r[k / 8]);
        if (k < ecc) {
            // The last eight bytes at once, over some already stored.
            const int first = ecc - 8, w = first / 8, bits = 8 * (first % 8);
            StoreBigEndian(out + first, r[w] << bits | r[w + 1 < Words ? w + 1 : w] >> (64 - bits));
        }
        return;
    }
    for (int w = k / 8; k < ecc; ++w) {
        uint64_t v = r[w];
        for (int j = 0; j < 8 && k < ecc; ++j, ++k, v <<= 8)
            out[k * step] = static_cast<uint8_t>(v >> 56);
    }
}

// The shift register of one block in Words words, r[0] the most significant
// byte of the first: shifting it by a codeword drops r[0], and the products
// of the feedback with the generator are added a word at a time. It stays in
// registers, so a step does not wait on the memory that the last one wrote.
template <int Words>
void DivideBlock(const uint8_t* data, int count, int step, const uint64_t* low, uint8_t* out,
                 int ecc) {
    const uint64_t* high = low + 16 * Words;
    uint64_t r[Words] = {};
    for (int k = 0; k < count; ++k, data += step) {
        const unsigned f = static_cast<unsigned>(r[0] >> 56) ^ *data;
        const uint64_t* lo = low + (f & 15u) * Words;
        const uint64_t* hi = high + (f >> 4) * Words;
        for (int w = 0; w < Words - 1; ++w) r[w] = ((r[w] << 8) | (r[w + 1] >> 56)) ^ lo[w] ^ hi[w];
        r[Words - 1] = (r[Words - 1] << 8) ^ lo[Words - 1] ^ hi[Words - 1];
    }
    StoreRegister(r, out, step, ecc);
}

// The same with a row for every feedback byte, for a single block.
template <int Words>
void DivideBlockByFullRows(const uint8_t* data, int count, const uint64_t* rows, uint8_t* out,
                           int ecc) {
    uint64_t r[Words] = {};
    for (const uint8_t* end = data + count; data != end; ++data) {
        const uint64_t* row = rows + ((r[0] >> 56) ^ *data) * Words;
        for (int w = 0; w < Words - 1; ++w) r[w] = ((r[w] << 8) | (r[w + 1] >> 56)) ^ row[w];
        r[Words - 1] = (r[Words - 1] << 8) ^ row[Words - 1];
    }
    StoreRegister(r, out, 1, ecc);
}

constexpr bool FullRowSizesHaveOneBlock() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (HasFullRows(s.eccPerBlock) && s.blockCount != 1) return false;
    return true;
}
static_assert(FullRowSizesHaveOneBlock(), "the short generators' sizes are single blocks");

void Divide(int words, const uint8_t* data, int count, int step, const uint64_t* low, uint8_t* out,
            int ecc) {
    switch (words) {
    case 1: DivideBlock<1>(data, count, step, low, out, ecc); break;
    case 2: DivideBlock<2>(data, count, step, low, out, ecc); break;
    case 3: DivideBlock<3>(data, count, step, low, out, ecc); break;
    case 4: DivideBlock<4>(data, count, step, low, out, ecc); break;
    case 5: DivideBlock<5>(data, count, step, low, out, ecc); break;
    case 6: DivideBlock<6>(data, count, step, low, out, ecc); break;
    case 7: DivideBlock<7>(data, count, step, low, out, ecc); break;
    case 8: DivideBlock<8>(data, count, step, low, out, ecc); break;
    default: DivideBlock<kMostWords>(data, count, step, low, out, ecc); break;
    }
}

static_assert(WordsFor(kMostFullRowCoefficients) == 3, "full rows take one to three words");

static_assert(kMostWords == 9, "the longest generator takes nine words");

}  // namespace

void AppendErrorCorrection(int symbolIndex, uint8_t* buffer) {
    // Callers validate the index; an invalid one must still not read past the table.
    if (symbolIndex < 0 || symbolIndex >= kAllSymbolCount) return;
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int blocks = size.blockCount;
    const int ecc = size.eccPerBlock;
    const int generator = kSizeGenerators.generator[symbolIndex];  // always one: asserted
    const int full = RsFullGeneratorProducts.offset[generator];
    if (full >= 0) {
        const uint64_t* rows = RsFullGeneratorProducts.words + full;
        const int data = size.dataPerBlock;
        switch (WordsFor(ecc)) {
        case 1: DivideBlockByFullRows<1>(buffer, data, rows, buffer + data, ecc); break;
        case 2: DivideBlockByFullRows<2>(buffer, data, rows, buffer + data, ecc); break;
        default: DivideBlockByFullRows<3>(buffer, data, rows, buffer + data, ecc); break;
        }
        return;
    }
    const uint64_t* low = RsGeneratorProducts.words + RsGeneratorProducts.offset[generator];

    // Each block's data codewords are every blocks-th from its first; its
    // error-correction codewords go to every blocks-th from behind its data.
    for (int b = 0; b < blocks; ++b) {
        // Only 144x144 has blocks past the eighth; they hold one data codeword less.
        const int data = b < 8 ? size.dataPerBlock : size.dataPerBlock - 1;
        Divide(WordsFor(ecc), buffer + b, data, blocks, low, buffer + b + data * blocks, ecc);
    }
}

}  // namespace qx
