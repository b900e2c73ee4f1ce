// SPDX-License-Identifier: MIT
// The tool's own 1-bit PNG writer against libpng's, byte for byte: the
// window it narrows for small pictures, IDAT chunks past 8192 bytes, rows
// whose last byte is partly padding, with and without a resolution, and
// pictures of modules; and the tool's own PNGs, drawn in place where zlib
// reads its rows, against libpng's file of the tool's PBM of the symbol.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <random>
#include <thread>
#include <vector>

#include "png_bilevel.h"
#include "png_encode.h"
#include "tool/tool_support.h"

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

// Pictures made of square modules, as the tool draws them, repeat rows and
// runs: long matches, lazy choices and deep trees, small and large.
TEST(PngBilevel, ModulePicturesSameBytesAsLibpng) {
    std::mt19937 random(28);
    const int darkPercents[] = {0, 3, 30, 50, 70, 100};
    for (int i = 0; i < 1500; ++i) {
        uint32_t module = 1 + random() % 8;
        uint32_t columns = 1 + random() % 40, rows = 1 + random() % 40;
        uint32_t width = columns * module + random() % 3, height = rows * module;
        if (i == 0) width = 992, height = 129, module = 4;  // past 16,000 bytes of rows
        int dark = darkPercents[random() % 6];
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " module " + std::to_string(module) +
                     " dark " + std::to_string(dark) + " picture " + std::to_string(i));
        size_t stride = (width + 7) / 8;
        std::vector<uint8_t> pixels(stride * height, 0xFF);
        std::vector<bool> moduleDark((width / module + 1) * (height / module + 1));
        for (size_t m = 0; m < moduleDark.size(); ++m) moduleDark[m] = static_cast<int>(random() % 100) < dark;
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (moduleDark[(y / module) * (width / module + 1) + x / module]) {
                    pixels[y * stride + x / 8] = static_cast<uint8_t>(pixels[y * stride + x / 8] & ~(0x80u >> (x % 8)));
                }
            }
        }
        std::vector<uint8_t> ours;
        ASSERT_TRUE(qx::tool::EncodeBilevelPng(pixels.data(), stride, width, height, i % 3 == 0 ? 300 : 0, ours));
        ASSERT_EQ(ours, ByLibpng(pixels, stride, width, height, i % 3 == 0 ? 300 : 0));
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

// The PBM's rows (1 black) as PNG's (1 white), in libpng's file: what the
// PNG drawn in place must be, byte for byte. Stale rows or filter bytes
// from an earlier picture of the thread, or a row drawn off by its filter
// byte, show here.
std::vector<uint8_t> LibpngOfPbm(const std::string& pbm, int dpi) {
    unsigned width = 0, height = 0;
    int used = 0;
    if (std::sscanf(pbm.c_str(), "P4 %u %u%n", &width, &height, &used) != 2) return {};
    size_t stride = (width + 7) / 8;
    size_t at = static_cast<size_t>(used) + 1;  // one whitespace byte before the rows
    if (pbm.size() != at + stride * height) return {};
    std::vector<uint8_t> rows(pbm.begin() + static_cast<long>(at), pbm.end());
    for (uint8_t& b : rows) b = static_cast<uint8_t>(~b);
    return ByLibpng(rows, stride, width, height, dpi);
}

TEST(PngBilevel, ToolsPngsAreLibpngsOfItsPbms) {
    const std::string tool = QXBARW_PATH;
    struct Case {
        std::vector<std::string> args;
        int dpi;
    };
    const Case cases[] = {
        {{"-m", "3px"}, 300},  // rows end in padding bits
        {{"-m", "2px", "--canvas", "97x61", "--align", "bottom-right"}, 300},
        {{"-m", "5px", "--rectangular", "--rotate", "90", "--dpi", "600"}, 600},
        {{"-m", "9px", "--size", "144x144"}, 300},  // past 16,000 bytes of rows: the widest window, two IDATs
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown);
        qxtool::TempDir dir;
        // Lines of other sizes in turn on one thread: each picture reuses the rows of the last.
        std::string lines = "A\nThe quick brown fox jumps over the lazy dog, 0123456789\nB\n";
        for (const char* format : {"png", "pbm"}) {
            std::vector<std::string> args = c.args;
            for (const char* more : {"--batch", "-", "-j", "1", "-o"}) args.push_back(more);
            args.push_back(dir.File(std::string("s-%n.") + format));
            qxtool::RunResult r = qxtool::RunProgram(tool, args, lines);
            ASSERT_EQ(r.status, 0) << r.err;
        }
        for (int line = 1; line <= 3; ++line) {
            std::string png, pbm;
            ASSERT_TRUE(qxtool::ReadFile(dir.File("s-" + std::to_string(line) + ".png"), png));
            ASSERT_TRUE(qxtool::ReadFile(dir.File("s-" + std::to_string(line) + ".pbm"), pbm));
            std::vector<uint8_t> expected = LibpngOfPbm(pbm, c.dpi);
            ASSERT_FALSE(expected.empty()) << "line " << line << ": not a PBM";
            EXPECT_TRUE(std::vector<uint8_t>(png.begin(), png.end()) == expected) << "line " << line;
        }
    }
}

}  // namespace
