// SPDX-License-Identifier: MIT
// GF(256) tables for the ECC 200 code: field polynomial 301, generator 2.
// Built by the compiler, so they exist before any thread can read them.
#pragma once

#include <cstdint>

namespace qx {

constexpr int kGfFieldPolynomial = 301;  // x^8 + x^5 + x^3 + x^2 + 1

struct GfTableSet {
    uint8_t log[256];      // entry 0 unused: products test for zero first
    uint8_t antilog[256];  // entry 255 unused
};

constexpr GfTableSet BuildGfTables() {
    GfTableSet t{};
    int a = 1;
    for (int i = 0; i < 255; ++i) {
        t.antilog[i] = static_cast<uint8_t>(a);
        t.log[a] = static_cast<uint8_t>(i);
        a <<= 1;
        if (a > 255) a ^= kGfFieldPolynomial;
    }
    return t;
}

inline constexpr GfTableSet kGfTables = BuildGfTables();

// The same product as GfMultiply, usable where the compiler must compute it.
constexpr uint8_t GfProduct(uint8_t a, uint8_t b) {
    if (a == 0 || b == 0) return 0;
    int s = kGfTables.log[a] + kGfTables.log[b];
    if (s > 254) s -= 255;
    return kGfTables.antilog[s];
}

}  // namespace qx
