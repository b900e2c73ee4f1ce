// SPDX-License-Identifier: MIT
#include "raster/svg_numbers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qx {
namespace {

constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

size_t FormatUnsigned(uint64_t value, char* out) {
    const size_t n = DigitCount(value);
    char* p = out + n;
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (value >= 10) {
        const unsigned pair = static_cast<unsigned>(value) * 2;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    } else {
        *--p = static_cast<char>('0' + value);
    }
    return n;
}

// A 128-bit value as two words, for a fraction's bits times 10000.
struct Wide {
    uint64_t hi, lo;
    bool Bit(int i) const { return ((i < 64 ? lo >> i : hi >> (i - 64)) & 1u) != 0; }
    // Whether any bit below i is set (0 < i < 128).
    bool AnyBelow(int i) const {
        if (i <= 64) return (lo & (i == 64 ? ~uint64_t{0} : (uint64_t{1} << i) - 1)) != 0;
        return lo != 0 || (hi & ((uint64_t{1} << (i - 64)) - 1)) != 0;
    }
    // The bits from k up (0 < k < 128), when they fit a word.
    uint64_t From(int k) const {
        if (k < 64) return (lo >> k) | (hi << (64 - k));
        return hi >> (k - 64);
    }
};

Wide TimesTenThousand(uint64_t f) {
    const uint64_t low = (f & 0xFFFFFFFFu) * 10000u, high = (f >> 32) * 10000u;
    Wide w;
    w.lo = low + (high << 32);
    w.hi = (high >> 32) + (w.lo < low ? 1u : 0u);
    return w;
}

}  // namespace

size_t DigitCount(uint64_t value) {
    size_t n = 1;
    for (; value >= 10000; value /= 10000) n += 4;
    return n + (value >= 10) + (value >= 100) + (value >= 1000);
}

size_t IntegerLength(int64_t value) {
    if (value >= 0) return DigitCount(static_cast<uint64_t>(value));
    return 1 + DigitCount(0 - static_cast<uint64_t>(value));
}

size_t FormatInteger(int64_t value, char* out) {
    if (value >= 0) return FormatUnsigned(static_cast<uint64_t>(value), out);
    out[0] = '-';
    return 1 + FormatUnsigned(0 - static_cast<uint64_t>(value), out + 1);
}

size_t FormatDecimal4(double value, char* out) {
    const double magnitude = std::fabs(value);
    // The document's numbers are far below 2^49; beyond it (or not finite)
    // the C library writes them, trimmed the same way.
    if (!(magnitude < 562949953421312.0)) {
        char text[kDecimalTextRoom];
        std::snprintf(text, sizeof text, "%.4f", value);
        size_t len = std::strlen(text);
        if (std::strchr(text, '.') != nullptr) {
            while (text[len - 1] == '0') --len;
            if (text[len - 1] == '.') --len;
        }
        if (len == 2 && text[0] == '-' && text[1] == '0') return std::memcpy(out, "0", 1), 1;
        std::memcpy(out, text, len);
        return len;
    }
    // magnitude = m * 2^-k exactly, m below 2^53, k at least 4.
    int e = 0;
    const double f = std::frexp(magnitude, &e);
    const uint64_t m = static_cast<uint64_t>(std::ldexp(f, 53));
    const int k = 53 - e;
    uint64_t whole = 0, fraction = m;
    if (k < 64) {
        whole = m >> k;
        fraction = m & ((uint64_t{1} << k) - 1);
    }
    // Four decimals: fraction * 10000 / 2^k, rounded to nearest, ties to even.
    uint64_t decimals = 0;
    if (k < 128) {
        const Wide p = TimesTenThousand(fraction);
        decimals = p.From(k);
        if (p.Bit(k - 1) && (p.AnyBelow(k - 1) || (decimals & 1u) != 0)) ++decimals;
        if (decimals == 10000) {
            decimals = 0;
            ++whole;
        }
    }  // else below 2^-16 with no bit at the half: 0
    size_t n = 0;
    if (value < 0 && (whole != 0 || decimals != 0)) out[n++] = '-';
    n += FormatUnsigned(whole, out + n);
    if (decimals != 0) {
        char digits[4];
        for (int i = 3; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + decimals % 10);
            decimals /= 10;
        }
        int last = 3;
        while (digits[last] == '0') --last;
        out[n++] = '.';
        std::memcpy(out + n, digits, static_cast<size_t>(last) + 1);
        n += static_cast<size_t>(last) + 1;
    }
    return n;
}

}  // namespace qx
