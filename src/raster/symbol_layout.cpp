// SPDX-License-Identifier: MIT
// The data modules' dark flags, indexed by placement entry.
#include "raster/symbol_layout.h"

#include <cstring>

namespace qx {
namespace {

// A codeword's eight bits as the eight bytes of a word in memory order,
// the most significant first.
struct BitBytesTable {
    uint8_t b[256][kFlagsPerCodeword];
};

constexpr BitBytesTable MakeBitBytes() {
    BitBytesTable t{};
    for (int v = 0; v < 256; ++v)
        for (int k = 0; k < kFlagsPerCodeword; ++k) t.b[v][k] = static_cast<uint8_t>((v >> (7 - k)) & 1);
    return t;
}

inline constexpr BitBytesTable kBitBytes = MakeBitBytes();

}  // namespace

void SpreadCodewords(const uint8_t* codewords, int count, uint8_t* flags) {
    static constexpr uint8_t kFixed[kFlagsPerCodeword] = {0, 1, 0, 0, 0, 0, 0, 0};
    std::memcpy(flags, kFixed, kFlagsPerCodeword);
    for (int n = 0; n < count; ++n)
        std::memcpy(flags + kFlagsPerCodeword * (n + 1), kBitBytes.b[codewords[n]], kFlagsPerCodeword);
}

}  // namespace qx
