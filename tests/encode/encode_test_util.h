// SPDX-License-Identifier: MIT
// Small helpers shared by the encoder tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encode/symbol_size_table.h"

namespace qx::testing {

using Codewords = std::vector<int>;

inline const uint8_t* Data(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}
inline int Length(const std::string& s) { return static_cast<int>(s.size()); }

inline std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

// The codewords of a buffer, as a list that gtest prints readably.
inline Codewords Prefix(const uint8_t* buffer, int count) {
    return count < 0 ? Codewords{} : Codewords(buffer, buffer + count);
}

// A buffer the size of the CodewordBuffer, which also absorbs the writes
// that the encoders may make past their capacity.
struct Buffer {
    uint8_t bytes[kCodewordBufferSize];
};

constexpr uint8_t kHeader[3] = {33, 7, 9};

// A small deterministic generator for random messages.
struct Rng {
    uint32_t state;
    uint32_t Next() { return (state = state * 1103515245u + 12345u) >> 8; }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

}  // namespace qx::testing
