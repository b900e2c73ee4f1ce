// SPDX-License-Identifier: MIT
#include "raster/fill_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace qx {
namespace {

constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xA5;

// An image of |stride| * height bytes with guard bytes on both sides; `Bits`
// is row 0, the last row in memory when the stride is negative.
struct Canvas {
    int32_t stride;
    uint32_t height;
    std::vector<uint8_t> mem;

    Canvas(int32_t s, uint32_t h, uint8_t init)
        : stride(s), height(h), mem(2 * kGuard + RowBytes() * h, init) {
        for (size_t i = 0; i < kGuard; ++i) mem[i] = mem[mem.size() - 1 - i] = kGuardByte;
    }
    size_t RowBytes() const { return static_cast<size_t>(std::llabs(stride)); }
    uint8_t* Bits() {
        uint8_t* first = mem.data() + kGuard;
        return stride < 0 ? first + RowBytes() * (height - 1) : first;
    }
    std::vector<uint8_t> Image() const {
        return std::vector<uint8_t>(mem.begin() + kGuard, mem.end() - kGuard);
    }
    bool GuardsIntact() const {
        for (size_t i = 0; i < kGuard; ++i)
            if (mem[i] != kGuardByte || mem[mem.size() - 1 - i] != kGuardByte) return false;
        return true;
    }
};

struct FillCase {
    const char* name;
    uint16_t bitsPerPixel;
    uint8_t lsbFirst;
    int32_t stride;
    uint32_t height;
    int64_t x1, y1, x2, y2;
    uint32_t value;
    uint8_t init;                   // every image byte before the fill
    std::vector<uint8_t> expected;  // the image afterwards, in memory order
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

const FillCase kFillCases[] = {
    // 1 bit per pixel: end masks, whole bytes, both bit orders.
    {"bpp1_msb_three_parts", 1, 0, 3, 1, 5, 0, 19, 1, 1, 0x00, {0x07, 0xFF, 0xE0}},
    {"bpp1_lsb_three_parts", 1, 1, 3, 1, 5, 0, 19, 1, 1, 0x00, {0xE0, 0xFF, 0x07}},
    {"bpp1_msb_clear", 1, 0, 3, 1, 5, 0, 19, 1, 0, 0xFF, {0xF8, 0x00, 0x1F}},
    {"bpp1_lsb_clear", 1, 1, 3, 1, 5, 0, 19, 1, 0, 0xFF, {0x1F, 0x00, 0xF8}},
    {"bpp1_msb_within_one_byte", 1, 0, 1, 1, 1, 0, 3, 1, 1, 0x00, {0x60}},
    {"bpp1_lsb_within_one_byte", 1, 1, 1, 1, 1, 0, 3, 1, 1, 0x00, {0x06}},
    {"bpp1_any_nonzero_lsb_flag", 1, 0x80, 1, 1, 1, 0, 3, 1, 1, 0x00, {0x06}},
    {"bpp1_run_ends_on_byte_boundary", 1, 0, 2, 1, 3, 0, 8, 1, 1, 0x00, {0x1F, 0x00}},
    {"bpp1_whole_bytes_only", 1, 0, 3, 1, 8, 0, 16, 1, 1, 0x00, {0x00, 0xFF, 0x00}},
    {"bpp1_last_byte_only", 1, 0, 2, 1, 8, 0, 11, 1, 1, 0x00, {0x00, 0xE0}},
    {"bpp1_low_byte_zero_clears", 1, 0, 1, 1, 0, 0, 8, 1, 0x100, 0xFF, {0x00}},
    {"bpp1_any_low_bit_sets", 1, 0, 1, 1, 0, 0, 8, 1, 0x02, 0x00, {0xFF}},
    {"bpp1_negative_stride_two_rows", 1, 0, -3, 2, 5, 0, 19, 2, 1, 0x00,
     {0x07, 0xFF, 0xE0, 0x07, 0xFF, 0xE0}},

    // 4 bits per pixel: half bytes at either end.
    {"bpp4_msb_odd_start", 4, 0, 2, 1, 1, 0, 4, 1, 0xA, 0x00, {0x0A, 0xAA}},
    {"bpp4_lsb_odd_start", 4, 1, 2, 1, 1, 0, 4, 1, 0xA, 0x00, {0xA0, 0xAA}},
    {"bpp4_msb_odd_end", 4, 0, 2, 1, 0, 0, 3, 1, 5, 0x00, {0x55, 0x50}},
    {"bpp4_lsb_odd_end", 4, 1, 2, 1, 0, 0, 3, 1, 5, 0x00, {0x55, 0x05}},
    {"bpp4_msb_single_odd_pixel", 4, 0, 1, 1, 1, 0, 2, 1, 0, 0xFF, {0xF0}},
    {"bpp4_lsb_single_odd_pixel", 4, 1, 1, 1, 1, 0, 2, 1, 0, 0xFF, {0x0F}},
    {"bpp4_both_halves_two_rows", 4, 0, 2, 2, 1, 0, 3, 2, 7, 0x00, {0x07, 0x70, 0x07, 0x70}},

    // Byte orders of the wider depths.
    {"bpp8_low_byte", 8, 0, 3, 1, 1, 0, 3, 1, 0x1FF, 0x00, {0x00, 0xFF, 0xFF}},
    {"bpp16_low_half_low_byte_first", 16, 0, 4, 1, 1, 0, 2, 1, 0x00112233, 0x00,
     {0x00, 0x00, 0x33, 0x22}},
    {"bpp24_bits_16_to_23_first", 24, 0, 6, 1, 0, 0, 2, 1, 0x00112233, 0x00,
     {0x11, 0x22, 0x33, 0x11, 0x22, 0x33}},
    {"bpp32_low_byte_first", 32, 0, 4, 1, 0, 0, 1, 1, 0x00112233, 0x00, {0x33, 0x22, 0x11, 0x00}},
    {"bpp32_high_byte_kept", 32, 0, 4, 1, 0, 0, 1, 1, 0xAABBCCDD, 0x00, {0xDD, 0xCC, 0xBB, 0xAA}},

    // Corner order and empty rectangles.
    {"reversed_corners", 8, 0, 3, 2, 3, 2, 1, 0, 9, 0x00, {0, 9, 9, 0, 9, 9}},
    {"reversed_x_only", 8, 0, 3, 2, 3, 0, 1, 1, 9, 0x00, {0, 9, 9, 0, 0, 0}},
    {"reversed_y_only", 8, 0, 3, 2, 1, 2, 3, 1, 9, 0x00, {0, 0, 0, 0, 9, 9}},
    {"x1_equals_x2", 8, 0, 2, 1, 1, 0, 1, 1, 9, 0x00, {0, 0}},
    {"y1_equals_y2", 8, 0, 2, 1, 0, 1, 2, 1, 9, 0x00, {0, 0}},
    {"x2_negative", 1, 0, 2, 1, -9, 0, -1, 1, 1, 0x00, {0, 0}},
    {"y2_negative", 1, 0, 2, 1, 0, -9, 8, -1, 1, 0x00, {0, 0}},
    {"x1_beyond_w", 8, 0, 2, 1, 3, 0, 9, 1, 9, 0x00, {0, 0}},
    {"x1_at_w", 8, 0, 2, 1, 2, 0, 9, 1, 9, 0x00, {0, 0}},
    {"y1_beyond_height", 8, 0, 2, 1, 0, 2, 2, 9, 9, 0x00, {0, 0}},

    // Clipping: W comes from the stride, rows stop at the image height.
    {"bpp8_clip_at_stride", 8, 0, 4, 1, -5, 0, 100, 1, 9, 0x00, {9, 9, 9, 9}},
    {"bpp1_clip_at_stride", 1, 0, 2, 1, kMin64, 0, kMax64, 1, 1, 0x00, {0xFF, 0xFF}},
    {"bpp4_clip_at_stride", 4, 1, 2, 1, 3, 0, 99, 1, 3, 0x00, {0x00, 0x30}},
    {"bpp16_odd_stride_leaves_pad", 16, 0, 5, 1, 0, 0, 9, 1, 0xBEEF, 0x00,
     {0xEF, 0xBE, 0xEF, 0xBE, 0x00}},
    {"bpp24_stride_not_multiple_of_3", 24, 0, 7, 1, 0, 0, 9, 1, 0x010203, 0x00,
     {1, 2, 3, 1, 2, 3, 0}},
    {"bpp32_stride_leaves_pad", 32, 0, 6, 1, -1, 0, 9, 1, 0x04030201, 0x00, {1, 2, 3, 4, 0, 0}},
    {"clip_at_height", 8, 0, 2, 2, 0, -5, 1, 10, 9, 0x00, {9, 0, 9, 0}},
    {"huge_coordinates", 8, 0, 2, 2, kMin64, kMin64, kMax64, kMax64, 9, 0x00, {9, 9, 9, 9}},

    // Bottom-up storage: row 1 lies before row 0 in memory.
    {"negative_stride_row_1", 8, 0, -2, 2, 0, 1, 2, 2, 9, 0x00, {9, 9, 0, 0}},
    {"negative_stride_row_0", 32, 0, -4, 2, 0, 0, 1, 1, 0x01020304, 0x00, {0, 0, 0, 0, 4, 3, 2, 1}},

    // Unsupported depths paint nothing.
    {"bpp2_paints_nothing", 2, 0, 2, 1, 0, 0, 8, 1, 3, 0x00, {0, 0}},
    {"bpp0_paints_nothing", 0, 0, 2, 1, 0, 0, 8, 1, 3, 0x00, {0, 0}},
    {"bpp15_paints_nothing", 15, 0, 2, 1, 0, 0, 8, 1, 3, 0x00, {0, 0}},
};

class FillRectCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillRectCases, WritesExactlyTheExpectedBytes) {
    const FillCase& c = GetParam();
    Canvas canvas(c.stride, c.height, c.init);
    FillRect(c.x1, c.y1, c.x2, c.y2, c.value, canvas.Bits(), c.stride, c.height, c.bitsPerPixel,
             c.lsbFirst);
    EXPECT_EQ(canvas.Image(), c.expected);
    EXPECT_TRUE(canvas.GuardsIntact());
}

INSTANTIATE_TEST_SUITE_P(Table, FillRectCases, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<FillCase>& info) {
                             return std::string(info.param.name);
                         });

// W is 8 * |stride| pixels at 1 bit per pixel, which for a row of 2^31 - 1
// or 2^31 bytes does not fit 32 bits; only the first bytes of row 0 are
// touched here, so a small buffer stands in for the huge row.
TEST(FillRect, HugeStrideDoesNotOverflowTheClip) {
    const int32_t strides[] = {std::numeric_limits<int32_t>::max(),
                               std::numeric_limits<int32_t>::min()};
    for (int32_t stride : strides) {
        SCOPED_TRACE(stride);
        for (uint16_t bpp : {1, 4, 8, 32}) {
            SCOPED_TRACE(bpp);
            std::vector<uint8_t> mem(8, 0);
            const int64_t pixels = 32 / bpp;  // four bytes' worth
            FillRect(0, 0, pixels, 1, 0xFFFFFFFFu, mem.data(), stride, 1, bpp, 0);
            EXPECT_EQ(mem, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
        }
    }
}

TEST(FillByteColumn, MasksEveryRowAndStopsAtTheEnd) {
    Canvas canvas(2, 3, 0xF0);
    FillByteColumn(canvas.Bits(), 2, 5, 7, 0x3C, 0xFF);
    EXPECT_EQ(canvas.Image(), (std::vector<uint8_t>{0xFC, 0xF0, 0xFC, 0xF0, 0xF0, 0xF0}));

    Canvas empty(2, 3, 0xF0);
    FillByteColumn(empty.Bits(), 2, 7, 5, 0xFF, 0x00);
    FillByteColumn(empty.Bits(), 2, 4, 4, 0xFF, 0x00);
    EXPECT_EQ(empty.Image(), std::vector<uint8_t>(6, 0xF0));

    Canvas up(-1, 3, 0x00);
    FillByteColumn(up.Bits(), -1, 0, 2, 0x0F, 0x05);
    EXPECT_EQ(up.Image(), (std::vector<uint8_t>{0x00, 0x05, 0x05}));
}

// A naive per-pixel model of the layouts, used as the reference below.
void ReferenceSetPixel(std::vector<uint8_t>& image, size_t rowOffset, int64_t x, uint16_t bpp,
                       uint8_t lsbFirst, uint32_t v) {
    uint8_t* row = image.data() + rowOffset;
    switch (bpp) {
        case 1: {
            const int bit = lsbFirst ? static_cast<int>(x % 8) : 7 - static_cast<int>(x % 8);
            uint8_t& b = row[x / 8];
            b = (v & 0xFF) ? static_cast<uint8_t>(b | (1u << bit))
                           : static_cast<uint8_t>(b & ~(1u << bit));
            break;
        }
        case 4: {
            const bool high = (x % 2 == 0) == (lsbFirst == 0);
            uint8_t& b = row[x / 2];
            b = high ? static_cast<uint8_t>((b & 0x0F) | ((v & 0x0F) << 4))
                     : static_cast<uint8_t>((b & 0xF0) | (v & 0x0F));
            break;
        }
        case 8: row[x] = static_cast<uint8_t>(v); break;
        case 16:
            row[2 * x] = static_cast<uint8_t>(v);
            row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
            break;
        case 24:
            row[3 * x] = static_cast<uint8_t>(v >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(v);
            break;
        case 32:
            for (int i = 0; i < 4; ++i) row[4 * x + i] = static_cast<uint8_t>(v >> (8 * i));
            break;
        default: break;
    }
}

int64_t PixelsPerRow(uint16_t bpp, int64_t rowBytes) {
    switch (bpp) {
        case 1: return rowBytes * 8;
        case 4: return rowBytes * 2;
        case 8: return rowBytes;
        case 16: return rowBytes / 2;
        case 24: return rowBytes / 3;
        case 32: return rowBytes / 4;
        default: return 0;
    }
}

// Random rectangles, corners in either order and partly outside, against
// the per-pixel model; the guard bytes around the image must stay as they are.
TEST(FillRect, MatchesPerPixelReferenceOnRandomRectangles) {
    std::mt19937 rng(20240611);
    auto uniform = [&rng](int64_t lo, int64_t hi) {
        return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
    };
    for (uint16_t bpp : {1, 2, 4, 8, 16, 24, 32}) {
        for (uint8_t lsbFirst : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "bpp " << bpp << " lsbFirst " << int(lsbFirst));
            for (int iteration = 0; iteration < 1500; ++iteration) {
                const int32_t stride = static_cast<int32_t>(uniform(-13, 13));
                const uint32_t height = static_cast<uint32_t>(uniform(1, 6));
                Canvas canvas(stride, height, 0);
                for (size_t i = kGuard; i < canvas.mem.size() - kGuard; ++i)
                    canvas.mem[i] = static_cast<uint8_t>(rng());
                const int64_t w = PixelsPerRow(bpp, std::llabs(stride));

                int64_t x1 = uniform(-4, w + 4), x2 = uniform(-4, w + 4);
                int64_t y1 = uniform(-3, height + 3), y2 = uniform(-3, height + 3);
                if (iteration % 50 == 0) x1 = kMin64;
                if (iteration % 70 == 0) y2 = kMax64;
                uint32_t value = static_cast<uint32_t>(rng());
                if (bpp == 4) value &= 0x0F;  // palette indexes at this depth
                if (bpp == 1 && iteration % 3 == 0) value &= 0xFFFFFF00u;

                std::vector<uint8_t> expected = canvas.Image();
                const int64_t xa = std::max<int64_t>(0, std::min(x1, x2));
                const int64_t xb = std::min<int64_t>(w, std::max(x1, x2));
                const int64_t ya = std::max<int64_t>(0, std::min(y1, y2));
                const int64_t yb = std::min<int64_t>(height, std::max(y1, y2));
                for (int64_t y = ya; y < yb; ++y) {
                    const int64_t memRow = stride < 0 ? int64_t{height} - 1 - y : y;
                    for (int64_t x = xa; x < xb; ++x)
                        ReferenceSetPixel(expected, static_cast<size_t>(memRow * std::llabs(stride)),
                                          x, bpp, lsbFirst, value);
                }

                FillRect(x1, y1, x2, y2, value, canvas.Bits(), stride, height, bpp, lsbFirst);
                ASSERT_EQ(canvas.Image(), expected)
                    << "stride " << stride << " height " << height << " rect (" << x1 << ", "
                    << y1 << ")-(" << x2 << ", " << y2 << ") value " << value;
                ASSERT_TRUE(canvas.GuardsIntact());
            }
        }
    }
}

}  // namespace
}  // namespace qx
