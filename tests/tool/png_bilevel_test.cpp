// SPDX-License-Identifier: MIT
// The tool's own 1-bit PNG writer against libpng's, byte for byte: the
// window it narrows for small pictures, IDAT chunks past 8192 bytes, rows
// whose last byte is partly padding, with and without a resolution.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "png_bilevel.h"
#include "png_encode.h"

namespace {

std::vector<uint8_t> ByLibpng(const std::vector<uint8_t>& pixels, size_t stride, uint32_t width, uint32_t height,
                              int dpi) {
    uint8_t* png = nullptr;
    size_t size = 0;
    EXPECT_EQ(qxbarw_encode_png(pixels.data(), stride, width, height, QXBARW_PNG_GRAY1, dpi, &png, &size), 0);
    std::vector<uint8_t> bytes(png, png + size);
    std::free(png);
    return bytes;
}

struct Picture {
    uint32_t width, height;
    int dpi;
    int darkPercent;  // 0: all light; 50: noise that does not compress
};

TEST(PngBilevel, SameBytesAsLibpng) {
    const Picture pictures[] = {
        {1, 1, 0, 0},        {7, 3, 300, 50},   {8, 8, 72, 50},     {36, 36, 0, 0},
        {120, 120, 300, 5},  {120, 48, 0, 5},   {121, 90, 600, 20}, {300, 50, 0, 50},
        {1000, 130, 300, 1}, {1000, 140, 0, 50}, {2000, 400, 1200, 50}, {4096, 64, 96, 0},
        {57, 2000, 0, 30},
    };
    std::mt19937 random(7);
    for (const Picture& p : pictures) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        size_t stride = (p.width + 7) / 8 + 3;  // rows apart, as a caller's may be
        std::vector<uint8_t> pixels(stride * p.height, 0xFF);
        for (uint8_t& b : pixels) {
            for (int bit = 0; bit < 8; ++bit) {
                if (static_cast<int>(random() % 100) < p.darkPercent) b = static_cast<uint8_t>(b & ~(1u << bit));
            }
        }
        std::vector<uint8_t> ours;
        ASSERT_TRUE(qx::tool::EncodeBilevelPng(pixels.data(), stride, p.width, p.height, p.dpi, ours));
        EXPECT_EQ(ours, ByLibpng(pixels, stride, p.width, p.height, p.dpi));
    }
}

// Each thread keeps its compressor: pictures of other sizes in between, and
// other threads at once, change nothing.
TEST(PngBilevel, ReusedCompressorsKeepTheBytes) {
    std::vector<uint8_t> small(15 * 120, 0xA5), large(250 * 400, 0x3C);
    std::vector<uint8_t> smallPng = ByLibpng(small, 15, 120, 120, 300);
    std::vector<uint8_t> largePng = ByLibpng(large, 250, 2000, 400, 0);
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            std::vector<uint8_t> out;
            for (int i = 0; i < 20; ++i) {
                bool big = (i + t) % 3 == 0;
                bool ok = big ? qx::tool::EncodeBilevelPng(large.data(), 250, 2000, 400, 0, out)
                              : qx::tool::EncodeBilevelPng(small.data(), 15, 120, 120, 300, out);
                if (!ok || out != (big ? largePng : smallPng)) ++wrong[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

}  // namespace
