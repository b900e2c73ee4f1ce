// SPDX-License-Identifier: MIT
// The SVG document's own number formatting against the C library's:
// integers as "%lld", decimals as "%.4f" trimmed, over the values the
// document writes (sizes in millimetres, opacities), the ties and their
// neighbours, and random values of every magnitude.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/svg_numbers.h"

namespace {

std::string Integer(int64_t v) {
    char text[qx::kIntegerTextRoom];
    return std::string(text, qx::FormatInteger(v, text));
}

std::string Decimal(double v) {
    char text[qx::kDecimalTextRoom];
    return std::string(text, qx::FormatDecimal4(v, text));
}

// What the writer wrote before it had its own formatting.
std::string PrintfInteger(int64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, v);
    return text;
}

std::string PrintfDecimal(double v) {
    char text[400];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    return s == "-0" ? "0" : s;
}

TEST(SvgNumbers, IntegersAsPrintfWritesThem) {
    std::vector<int64_t> values = {0, 1, 9, 10, 11, 99, 100, 101, 999, 1000, 65535, 65536, 11534160,
                                   INT32_MAX, INT32_MIN, INT64_MAX, INT64_MIN, INT64_MIN + 1, -1, -10};
    for (int64_t p = 1; p < INT64_MAX / 10; p *= 10)
        for (int64_t d : {-1, 0, 1}) values.push_back(p + d), values.push_back(-(p + d));
    std::mt19937_64 rng(7);
    for (int i = 0; i < 50000; ++i) {
        const uint64_t bits = rng();
        values.push_back(static_cast<int64_t>(bits >> (rng() % 64)) * (i % 2 ? 1 : -1));
    }
    for (int64_t v : values) ASSERT_EQ(Integer(v), PrintfInteger(v)) << v;
}

TEST(SvgNumbers, DecimalsAsPrintfWritesThem) {
    std::vector<double> values = {0.0, -0.0, 1.0, 0.5, 0.25, 0.00005, 0.00004999, -0.00004, -0.00005,
                                  0.99995, 0.999949, 9.99995, 1e-300, DBL_MIN, DBL_TRUE_MIN, 4.064,
                                  562949953421311.9, 562949953421312.0, 1e15, 1e300, DBL_MAX, -DBL_MAX,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Exact ties at the fourth decimal (m / 32 for odd m, and finer halves),
    // and the doubles on either side of every half step near the start.
    for (int m = 1; m < 4000; m += 2) values.push_back(m / 32.0), values.push_back(-m / 32.0);
    for (int k = 5; k < 80; ++k) values.push_back(std::ldexp(625.0, -k) * 3);
    for (int64_t h = 1; h < 40000; h += 2) {
        const double half = h / 20000.0;
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, 1e9));
    }
    // The document's numbers: modules times a module of w pixels at r dpi
    // in millimetres, and every alpha as an opacity.
    for (int a = 0; a < 256; ++a) values.push_back(a / 255.0);
    for (int w = 1; w <= 64; ++w)
        for (int r : {1, 7, 72, 96, 97, 150, 200, 203, 254, 300, 600, 1000, 1200, 2400, 4800, 65535})
            for (int modules : {10, 12, 18, 26, 52, 148, 176}) values.push_back(modules * (w * 25.4 / r));
    std::mt19937_64 rng(11);
    for (int i = 0; i < 50000; ++i) {
        // Random bits of every exponent, and random values of every size.
        uint64_t bits = rng();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        values.push_back(v);
        values.push_back(std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 110)));
        values.push_back(static_cast<double>(rng() % 200000) * (static_cast<double>(rng() % 20000) / 7919.0));
    }
    for (double v : values) {
        const std::string expected = PrintfDecimal(v);
        ASSERT_EQ(Decimal(v), expected) << std::hexfloat << v;
    }
}

}  // namespace
