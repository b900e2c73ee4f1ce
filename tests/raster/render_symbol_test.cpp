// SPDX-License-Identifier: MIT
#include "raster/render_symbol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"
#include "raster/symbol_layout.h"

namespace qx {
namespace {

constexpr size_t kGuard = 32;
constexpr uint8_t kGuardByte = 0x5A;

// Pixel memory at any depth, guard bytes on both sides, every byte set to
// `init` first so that untouched pixels can be told from painted ones.
struct Surface {
    uint16_t bpp;
    uint8_t lsbFirst;
    int32_t stride;
    uint32_t height;
    std::vector<uint8_t> mem;

    Surface(uint16_t depth, uint8_t lsb, int64_t width, uint32_t rows, bool bottomUp,
            uint8_t init = 0)
        : bpp(depth), lsbFirst(lsb), height(rows) {
        const int32_t rowBytes = static_cast<int32_t>(((width * depth + 31) / 32) * 4);
        stride = bottomUp ? -rowBytes : rowBytes;
        mem.assign(2 * kGuard + static_cast<size_t>(rowBytes) * rows, init);
        for (size_t i = 0; i < kGuard; ++i) mem[i] = mem[mem.size() - 1 - i] = kGuardByte;
    }
    size_t RowBytes() const { return static_cast<size_t>(std::abs(stride)); }
    int64_t Width() const { return static_cast<int64_t>(RowBytes()) * 8 / bpp; }  // whole row
    uint8_t* Bits() {
        uint8_t* first = mem.data() + kGuard;
        return stride < 0 ? first + RowBytes() * (height - 1) : first;
    }
    RasterTarget Target() { return RasterTarget{Bits(), stride, height, bpp, lsbFirst}; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (mem[i] != kGuardByte || mem[mem.size() - 1 - i] != kGuardByte) return false;
        return true;
    }

    uint32_t Pixel(int64_t x, int64_t y) const {
        const int64_t memRow = stride < 0 ? int64_t{height} - 1 - y : y;
        const uint8_t* row = mem.data() + kGuard + memRow * static_cast<int64_t>(RowBytes());
        switch (bpp) {
            case 1: {
                const int bit = lsbFirst ? static_cast<int>(x % 8) : 7 - static_cast<int>(x % 8);
                return (row[x / 8] >> bit) & 1u;
            }
            case 4: {
                const bool high = (x % 2 == 0) == (lsbFirst == 0);
                return high ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
            }
            case 8: return row[x];
            case 16: return row[2 * x] | (uint32_t{row[2 * x + 1]} << 8);
            case 24:
                return (uint32_t{row[3 * x]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x + 2];
            default:
                return row[4 * x] | (uint32_t{row[4 * x + 1]} << 8) |
                       (uint32_t{row[4 * x + 2]} << 16) | (uint32_t{row[4 * x + 3]} << 24);
        }
    }
};

// The 10x10 symbol for "123456" (data 142 164 186, then its five
// error-correction codewords), with its two-module quiet zone.
const uint8_t kCodewords123456[8] = {142, 164, 186, 114, 25, 5, 88, 102};
const char* const kPicture123456[14] = {
    "..............",
    "..............",
    "..#.#.#.#.#...",
    "..##..#.##.#..",
    "..##.....#....",
    "..##...###.#..",
    "..##....#.....",
    "..#.....####..",
    "..###.##......",
    "..####.##..#..",
    "..#..###.#....",
    "..##########..",
    "..............",
    "..............",
};

// Checks the whole surface: the quiet-zone rectangle at (left, top) shows
// `picture` (rows of '#' dark and '.' light) in modules of mw x mh pixels,
// with light pixels `light` (the background, or the prior contents); every
// pixel outside it still holds `outside`.
void ExpectPicture(const Surface& s, int64_t left, int64_t top, int mw, int mh,
                   const char* const* picture, int pictureRows, uint32_t dark, uint32_t light,
                   uint32_t outside) {
    const int64_t pictureCols = static_cast<int64_t>(std::string(picture[0]).size());
    int wrong = 0;
    for (int64_t y = 0; y < s.height; ++y) {
        for (int64_t x = 0; x < s.Width(); ++x) {
            const int64_t col = x - left >= 0 ? (x - left) / mw : -1;
            const int64_t row = y - top >= 0 ? (y - top) / mh : -1;
            uint32_t expected = outside;
            if (col >= 0 && col < pictureCols && row >= 0 && row < pictureRows)
                expected = picture[row][col] == '#' ? dark : light;
            if (s.Pixel(x, y) != expected && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << s.Pixel(x, y)
                              << ", expected " << expected;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(s.GuardsIntact());
}

struct DepthCase {
    const char* name;
    uint16_t bpp;
    uint8_t lsbFirst;
    bool bottomUp;
    uint32_t fore, back, prior;
    uint8_t priorByte;  // the byte pattern that makes `prior` at this depth
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

const DepthCase kDepths[] = {
    {"bpp1_msb", 1, 0, false, 1, 0, 1, 0xFF},
    {"bpp1_lsb_bottom_up", 1, 1, true, 0, 1, 1, 0xFF},
    {"bpp4_msb", 4, 0, false, 0x3, 0xC, 0x9, 0x99},
    {"bpp4_lsb", 4, 1, false, 0xC, 0x3, 0x9, 0x99},
    {"bpp8", 8, 0, false, 0x10, 0xEF, 0x77, 0x77},
    {"bpp8_bottom_up", 8, 0, true, 0x10, 0xEF, 0x77, 0x77},
    {"bpp16", 16, 0, false, 0x1234, 0xBEEF, 0x7777, 0x77},
    {"bpp24", 24, 0, false, 0x00112233, 0x00AABBCC, 0x777777, 0x77},
    {"bpp32_bottom_up", 32, 0, true, 0x11223344, 0xAABBCCDD, 0x77777777, 0x77},
};

class RenderSymbolDepths : public ::testing::TestWithParam<DepthCase> {};

// The symbol placed at an odd offset inside a larger image, so that the
// quiet zone starts mid-byte at the small depths.
TEST_P(RenderSymbolDepths, PaintsTheTenByTenSymbolPixelForPixel) {
    const DepthCase& d = GetParam();
    const int64_t width = 37, left = 3, top = 5;
    Surface s(d.bpp, d.lsbFirst, width, 36, d.bottomUp, d.priorByte);
    const SymbolInk ink{d.fore, d.back, false};
    ASSERT_EQ(RenderSymbol(s.Target(), ink, left, top, kCodewords123456, 0, 2, 2), RC_SUCCESS);
    ExpectPicture(s, left, top, 2, 2, kPicture123456, 14, d.fore, d.back, d.prior);
}

INSTANTIATE_TEST_SUITE_P(Depths, RenderSymbolDepths, ::testing::ValuesIn(kDepths),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RenderSymbol, ModulesOfThreePixelsCoverFortyTwoSquare) {
    const int64_t width = 50;
    Surface s(8, 0, width, 46, false, 0x77);
    ASSERT_EQ(RenderSymbol(s.Target(), SymbolInk{1, 2, false}, 4, 2, kCodewords123456, 0, 3, 3),
              RC_SUCCESS);
    ExpectPicture(s, 4, 2, 3, 3, kPicture123456, 14, 1, 2, 0x77);
    EXPECT_EQ(s.Pixel(4 + 41, 2 + 41), 2u);
    EXPECT_EQ(s.Pixel(4 + 42, 2 + 41), 0x77u);
    EXPECT_EQ(s.Pixel(4 + 41, 2 + 42), 0x77u);
}

TEST(RenderSymbol, NoBackgroundKeepsPriorPixelsUnderLightModules) {
    const int64_t width = 32;
    Surface s(8, 0, width, 30, false, 0x77);
    ASSERT_EQ(RenderSymbol(s.Target(), SymbolInk{0x10, 0xEF, true}, 2, 1, kCodewords123456, 0, 2, 2),
              RC_SUCCESS);
    ExpectPicture(s, 2, 1, 2, 2, kPicture123456, 14, 0x10, 0x77, 0x77);
}

TEST(RenderSymbol, NoMemoryPaintsNothing) {
    Surface s(8, 0, 32, 30, false, 0x77);
    const std::vector<uint8_t> before = s.mem;
    platform::test::InjectFault(platform::test::Fault::WorkAlloc);
    EXPECT_EQ(RenderSymbol(s.Target(), SymbolInk{0x10, 0xEF, false}, 0, 0, kCodewords123456, 0, 2,
                           2),
              RC_NO_MEMORY);
    platform::test::ClearFaults();
    EXPECT_EQ(s.mem, before);
}

// Reads the symbol's modules back from an 8-bit surface, checking that each
// module's block of pixels is uniform.
struct ModuleGrid {
    int rows, cols;
    std::vector<char> dark;
    bool At(int r, int c) const { return dark[static_cast<size_t>(r * cols + c)] != 0; }
};

ModuleGrid ReadModules(const Surface& s, int64_t left, int64_t top, int mw, int mh, int rows,
                       int cols, uint32_t fore, uint32_t back) {
    ModuleGrid g{rows, cols, std::vector<char>(static_cast<size_t>(rows * cols), 0)};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int64_t x0 = left + int64_t{c + kQuietModules} * mw;
            const int64_t y0 = top + int64_t{r + kQuietModules} * mh;
            const uint32_t first = s.Pixel(x0, y0);
            EXPECT_TRUE(first == fore || first == back) << "module (" << r << ", " << c << ")";
            for (int dy = 0; dy < mh; ++dy)
                for (int dx = 0; dx < mw; ++dx)
                    if (s.Pixel(x0 + dx, y0 + dy) != first)
                        ADD_FAILURE() << "module (" << r << ", " << c << ") is not uniform";
            g.dark[static_cast<size_t>(r * cols + c)] = first == fore;
        }
    return g;
}

struct RenderedSymbol {
    std::vector<uint8_t> codewords;
    std::vector<int32_t> matrix;
    ModuleGrid grid;
};

// Renders symbolIndex with the given codewords into an 8-bit surface with
// a margin all round, modules 2 wide and 3 high (unequal, so that a swap of
// the two shows); checks the quiet zone and the margin, returns the modules.
RenderedSymbol RenderAndRead(int symbolIndex, std::vector<uint8_t> codewords) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int mw = 2, mh = 3;
    const int64_t left = 5, top = 3;
    const int64_t quietW = int64_t{WithQuietZone(size.symbolColumns)} * mw;
    const int64_t quietH = int64_t{WithQuietZone(size.symbolRows)} * mh;
    const int64_t width = left + quietW + 6;
    Surface s(8, 0, width, static_cast<uint32_t>(top + quietH + 4), false, 0x77);
    const uint32_t fore = 0x01, back = 0xFE;
    EXPECT_EQ(RenderSymbol(s.Target(), SymbolInk{fore, back, false}, left, top, codewords.data(),
                           symbolIndex, mw, mh),
              RC_SUCCESS);
    EXPECT_TRUE(s.GuardsIntact());

    int outside = 0, quiet = 0;
    for (int64_t y = 0; y < s.height; ++y)
        for (int64_t x = 0; x < s.Width(); ++x) {
            const bool inQuietRect = x >= left && x < left + quietW && y >= top && y < top + quietH;
            const int64_t qw = kQuietModules * mw, qh = kQuietModules * mh;
            const bool inSymbol = x >= left + qw && x < left + quietW - qw && y >= top + qh &&
                                  y < top + quietH - qh;
            if (!inQuietRect && s.Pixel(x, y) != 0x77) ++outside;
            if (inQuietRect && !inSymbol && s.Pixel(x, y) != back) ++quiet;
        }
    EXPECT_EQ(outside, 0) << "pixels written outside the quiet-zone rectangle";
    EXPECT_EQ(quiet, 0) << "quiet-zone pixels not in the background value";

    RenderedSymbol out{std::move(codewords),
                       std::vector<int32_t>(size_t(size.mappingRows) * size.mappingColumns),
                       ReadModules(s, left, top, mw, mh, size.symbolRows, size.symbolColumns,
                                   fore, back)};
    PlaceModules(size.mappingRows, size.mappingColumns, out.matrix.data());
    return out;
}

std::vector<uint8_t> RandomCodewords(int symbolIndex, std::mt19937& rng) {
    std::vector<uint8_t> cw(static_cast<size_t>(SymbolSizeTable[symbolIndex].totalCodewords));
    for (uint8_t& b : cw) b = static_cast<uint8_t>(rng());
    return cw;
}

// The finder and alternating patterns of every region: solid left column
// and bottom row, top row dark at the even columns of the whole symbol,
// right column dark in the odd region rows; so upper-right light,
// lower-right dark.
TEST(RenderSymbol, EverySizeHasItsFinderAndAlternatingPatterns) {
    std::mt19937 rng(7);
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& z = SymbolSizeTable[idx];
        SCOPED_TRACE(testing::Message() << "symbol " << z.symbolRows << "x" << z.symbolColumns);
        const RenderedSymbol r = RenderAndRead(idx, RandomCodewords(idx, rng));
        const ModuleGrid& g = r.grid;
        const int rh = z.regionRows + 2, rw = z.regionColumns + 2;
        int faults = 0;
        for (int row = 0; row < z.symbolRows; ++row)
            for (int col = 0; col < z.symbolColumns; ++col) {
                const int rr = row % rh, rc = col % rw;
                bool expected;
                if (rr == rh - 1 || rc == 0) {
                    expected = true;
                } else if (rr == 0) {
                    expected = col % 2 == 0;
                } else if (rc == rw - 1) {
                    expected = rr % 2 == 1;
                } else {
                    continue;  // data module
                }
                if (g.At(row, col) != expected && ++faults <= 5)
                    ADD_FAILURE() << "pattern module (" << row << ", " << col << ")";
            }
        EXPECT_EQ(faults, 0);
        for (int top = 0; top < z.symbolRows; top += rh)
            for (int left = 0; left < z.symbolColumns; left += rw) {
                EXPECT_FALSE(g.At(top, left + rw - 1)) << "upper-right of region at " << top << ", " << left;
                EXPECT_TRUE(g.At(top + rh - 1, left + rw - 1)) << "lower-right of region at " << top << ", " << left;
            }
    }
}

// Every data module shows the codeword bit that placement assigned to its
// mapping-matrix cell, for all sizes.
TEST(RenderSymbol, EverySizeShowsThePlacedCodewordBits) {
    std::mt19937 rng(11);
    for (int idx = 0; idx < kAllSymbolCount; ++idx) {
        const SymbolSize& z = SymbolSizeTable[idx];
        SCOPED_TRACE(testing::Message() << "symbol " << z.symbolRows << "x" << z.symbolColumns);
        const RenderedSymbol r = RenderAndRead(idx, RandomCodewords(idx, rng));
        int faults = 0;
        for (int mr = 0; mr < z.mappingRows; ++mr)
            for (int mc = 0; mc < z.mappingColumns; ++mc) {
                const int row = (mr / z.regionRows) * (z.regionRows + 2) + 1 + mr % z.regionRows;
                const int col =
                    (mc / z.regionColumns) * (z.regionColumns + 2) + 1 + mc % z.regionColumns;
                const int32_t v = r.matrix[size_t(mr) * z.mappingColumns + mc];
                const bool expected =
                    v == PM_FIXED_DARK ||
                    (v >= 8 && ((r.codewords[size_t(v / 8 - 1)] << (v % 8)) & 0x80) != 0);
                if (r.grid.At(row, col) != expected && ++faults <= 5)
                    ADD_FAILURE() << "mapping cell (" << mr << ", " << mc << ") entry " << v;
            }
        EXPECT_EQ(faults, 0);
    }
}

TEST(RenderSymbol, TwelveByTwelveShowsTheFixedCornerPattern) {
    const RenderedSymbol r = RenderAndRead(1, std::vector<uint8_t>(12, 0xFF));
    EXPECT_TRUE(r.grid.At(9, 9));
    EXPECT_TRUE(r.grid.At(10, 10));
    EXPECT_FALSE(r.grid.At(9, 10));
    EXPECT_FALSE(r.grid.At(10, 9));
}

// Codeword 1's bits lie at mapping cells (2,6) (2,7) (3,6) (3,7) (3,0)
// (4,6) (4,7) (4,0) of the 8x8 matrix, most significant first.
TEST(RenderSymbol, MostSignificantBitOfFirstCodewordDarkensOneModule) {
    std::vector<uint8_t> cw(8, 0);
    cw[0] = 0x80;
    const RenderedSymbol r = RenderAndRead(0, cw);
    const int cells[8][2] = {{2, 6}, {2, 7}, {3, 6}, {3, 7}, {3, 0}, {4, 6}, {4, 7}, {4, 0}};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.grid.At(cells[k][0] + 1, cells[k][1] + 1), k == 0);
    }
    int darkData = 0;
    for (int row = 1; row <= 8; ++row)
        for (int col = 1; col <= 8; ++col) darkData += r.grid.At(row, col);
    EXPECT_EQ(darkData, 1);
}

}  // namespace
}  // namespace qx
