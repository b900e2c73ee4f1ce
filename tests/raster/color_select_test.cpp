// SPDX-License-Identifier: MIT
#include "raster/color_select.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace qx {
namespace {

BitmapInfoHeader HeaderWithBitCount(uint16_t bitCount) {
    BitmapInfoHeader h{};
    h.biSize = sizeof(BitmapInfoHeader);
    h.biWidth = 16;
    h.biHeight = 16;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    return h;
}

struct ColorCase {
    const char* name;
    uint16_t bitCount;
    const RgbQuad* palette;
    uint32_t foreColor, backColor;
    uint32_t forePixel, backPixel;
};

// Failures name the case rather than dumping its bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

// A caller's table that holds the colour 0x00336699 at indexes 3, 9 and 15.
const RgbQuad kCallerTable[16] = {
    {0, 0, 0, 0},    {255, 255, 255, 0}, {10, 20, 30, 0},    {0x33, 0x66, 0x99, 0},
    {1, 1, 1, 0},    {2, 2, 2, 0},       {3, 3, 3, 0},       {4, 4, 4, 0},
    {5, 5, 5, 0},    {0x33, 0x66, 0x99, 7}, {6, 6, 6, 0},    {7, 7, 7, 0},
    {8, 8, 8, 0},    {9, 9, 9, 0},       {10, 10, 10, 0},    {0x33, 0x66, 0x99, 0},
};

// Entry 0 is one step away from white, entry 1 is white itself: the search
// must not stop at the first near colour. Only two entries are searched at
// 1 bit per pixel, so the white at entry 2 is never seen.
const RgbQuad kTwoEntries[4] = {
    {254, 255, 255, 0}, {255, 255, 255, 0}, {255, 255, 255, 0}, {0, 0, 0, 0}};
const RgbQuad kBlackAfterTwo[4] = {
    {200, 200, 200, 0}, {100, 100, 100, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};

const ColorCase kColorCases[] = {
    {"defaults_16", 4, DefaultPalette16, 0x00000000, 0xFFFFFFFF, 0, 15},
    {"defaults_256", 8, DefaultPalette256, 0x00000000, 0xFFFFFFFF, 0, 255},
    {"red_and_blue_16", 4, DefaultPalette16, 0x000000FF, 0x00FF0000, 9, 12},
    {"green_16", 4, DefaultPalette16, 0x0000FF00, 0x00FFFFFF, 10, 15},
    {"red_and_blue_256", 8, DefaultPalette256, 0x000000FF, 0x00FF0000, 224, 3},
    {"green_256", 8, DefaultPalette256, 0x0000FF00, 0x00000000, 28, 0},
    {"tie_red_64_lowest_index", 4, DefaultPalette16, 0x00000040, 0x00A0A0A0, 0, 7},
    {"tie_between_cube_levels", 8, DefaultPalette256, 0x00102030, 0x00102030, 36, 36},
    {"red_192_nearer_to_255", 4, DefaultPalette16, 0x000000C0, 0x00C0C0C0, 9, 7},
    {"high_byte_ignored_256", 8, DefaultPalette256, 0xFF0000FF, 0x7F000000, 224, 0},
    {"duplicates_first_wins", 4, kCallerTable, 0x00336699, 0x00FFFFFF, 3, 1},
    {"one_bit_searches_two", 1, kTwoEntries, 0x00FFFFFF, 0x00000000, 1, 0},
    {"one_bit_ignores_third", 1, kBlackAfterTwo, 0x00000000, 0x00C8C8C8, 1, 0},
    {"bpp16_pass_through", 16, nullptr, 0x00112233, 0xFFFFFFFF, 0x00112233, 0xFFFFFFFF},
    {"bpp24_pass_through", 24, nullptr, 0x000000FF, 0xFFFFFFFF, 0x000000FF, 0xFFFFFFFF},
    {"bpp32_pass_through", 32, nullptr, 0xDEADBEEF, 0x00000000, 0xDEADBEEF, 0x00000000},
};

class SelectPixelValuesCases : public ::testing::TestWithParam<ColorCase> {};

TEST_P(SelectPixelValuesCases, ChoosesTheExpectedPixels) {
    const ColorCase& c = GetParam();
    uint32_t fore = 0xCDCDCDCD, back = 0xCDCDCDCD;
    SelectPixelValues(HeaderWithBitCount(c.bitCount), c.palette, c.foreColor, c.backColor, &fore,
                      &back);
    EXPECT_EQ(fore, c.forePixel);
    EXPECT_EQ(back, c.backPixel);
}

INSTANTIATE_TEST_SUITE_P(Table, SelectPixelValuesCases, ::testing::ValuesIn(kColorCases),
                         [](const ::testing::TestParamInfo<ColorCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ColorDistance, ComparesEachByteWithItsColourChannel) {
    const RgbQuad entry{0x10, 0x20, 0x30, 0x99};  // blue, green, red; reserved never compared
    EXPECT_EQ(ColorDistance(entry, 0x00102030), 0u);
    EXPECT_EQ(ColorDistance(entry, 0xFF102030), 0u);
    EXPECT_EQ(ColorDistance(entry, 0x00102031), 1u);       // red in the low byte
    EXPECT_EQ(ColorDistance(entry, 0x00102230), 4u);       // green
    EXPECT_EQ(ColorDistance(entry, 0x00132030), 9u);       // blue
    EXPECT_EQ(ColorDistance(entry, 0x00000000), 0x10u * 0x10 + 0x20 * 0x20 + 0x30 * 0x30);
    EXPECT_EQ(ColorDistance(RgbQuad{0, 0, 0, 0}, 0x00FFFFFF), 3u * 255 * 255);
    EXPECT_EQ(ColorDistance(RgbQuad{255, 0, 0, 0}, 0x000000FF), 2u * 255 * 255);
}

TEST(DefaultPalettes, HoldTheSixteenColoursAndTheCube) {
    const uint8_t half[16][3] = {
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DefaultPalette16[i].red, half[i][0]);
        EXPECT_EQ(DefaultPalette16[i].green, half[i][1]);
        EXPECT_EQ(DefaultPalette16[i].blue, half[i][2]);
        EXPECT_EQ(DefaultPalette16[i].reserved, 0);
    }

    const uint8_t l8[8] = {0, 32, 64, 96, 128, 160, 192, 255};
    const uint8_t l4[4] = {0, 64, 128, 255};
    for (int r = 0; r < 8; ++r)
        for (int g = 0; g < 8; ++g)
            for (int b = 0; b < 4; ++b) {
                const RgbQuad& e = DefaultPalette256[32 * r + 4 * g + b];
                SCOPED_TRACE(32 * r + 4 * g + b);
                EXPECT_EQ(e.red, l8[r]);
                EXPECT_EQ(e.green, l8[g]);
                EXPECT_EQ(e.blue, l4[b]);
                EXPECT_EQ(e.reserved, 0);
            }
}

// Channel values around every level and every halfway point of both
// palettes, where the nearest entry changes or two entries tie.
std::vector<uint8_t> EdgeChannelValues() {
    std::vector<uint8_t> v;
    for (int x = 0; x < 256; ++x) {
        const int m = x % 32;
        if (m <= 1 || m >= 31 || (m >= 15 && m <= 17) || (x >= 190 && x <= 193) ||
            (x >= 222 && x <= 225) || x >= 254)
            v.push_back(static_cast<uint8_t>(x));
    }
    return v;
}

// The colours that the searches are compared on: the edge values in every
// combination, each channel swept alone, and random colours with random
// high bytes.
std::vector<uint32_t> ComparedColors() {
    const std::vector<uint8_t> edges = EdgeChannelValues();
    std::vector<uint32_t> colors;
    for (uint8_t r : edges)
        for (uint8_t g : edges)
            for (uint8_t b : edges) colors.push_back(r | g << 8 | uint32_t{b} << 16);
    for (int shift : {0, 8, 16})
        for (uint32_t x = 0; x < 256; ++x) colors.push_back(x << shift);
    std::mt19937 rng(16);
    for (int i = 0; i < 20000; ++i) colors.push_back(static_cast<uint32_t>(rng()));
    return colors;
}

TEST(DefaultPalettePixels, SameAsTheSearchOfTheDefaultPalette) {
    const std::vector<uint32_t> colors = ComparedColors();
    PixelValueCache cache{};
    for (uint16_t bpp : {4, 8}) {
        const RgbQuad* palette = bpp == 4 ? DefaultPalette16 : DefaultPalette256;
        for (size_t i = 0; i < colors.size(); ++i) {
            const uint32_t fore = colors[i], back = colors[colors.size() - 1 - i];
            uint32_t searchedFore, searchedBack, fastFore = 0xCDCDCDCD, fastBack = 0xCDCDCDCD;
            SelectPixelValues(HeaderWithBitCount(bpp), palette, fore, back, &searchedFore,
                              &searchedBack);
            // Twice: the second request is the cached one at 4 bits.
            for (int again = 0; again < 2; ++again) {
                SelectDefaultPalettePixels(bpp, fore, back, cache, &fastFore, &fastBack);
                ASSERT_EQ(fastFore, searchedFore) << bpp << " bits, colour " << std::hex << fore;
                ASSERT_EQ(fastBack, searchedBack) << bpp << " bits, colour " << std::hex << back;
            }
        }
    }
    for (uint16_t bpp : {16, 24, 32}) {
        uint32_t fore = 0, back = 0;
        SelectDefaultPalettePixels(bpp, 0xDEADBEEF, 0xFFFFFFFF, cache, &fore, &back);
        EXPECT_EQ(fore, 0xDEADBEEFu);
        EXPECT_EQ(back, 0xFFFFFFFFu);
    }
}

// Calls one after another through one cache, each against the search
// itself: repeated requests, and every part of the key changed alone.
TEST(PixelValueCache, GivesWhatTheSearchGivesForEveryRequest) {
    struct Request {
        const char* what;
        uint16_t bitCount;
        int changedEntry;      // -1: the table as before
        uint8_t changedByte;   // 0 blue .. 3 reserved
        uint32_t fore, back;
    };
    const Request requests[] = {
        {"first", 8, -1, 0, 0x00000000, 0xFFFFFFFF},
        {"same again", 8, -1, 0, 0x00000000, 0xFFFFFFFF},
        {"high bytes only", 8, -1, 0, 0xAB000000, 0x00FFFFFF},
        {"entry 255 no longer white", 8, 255, 0, 0x00000000, 0xFFFFFFFF},
        {"same again", 8, -1, 0, 0x00000000, 0xFFFFFFFF},
        {"reserved byte of entry 0", 8, 0, 3, 0x00000000, 0xFFFFFFFF},
        {"entry 0 no longer black", 8, 0, 2, 0x00000000, 0xFFFFFFFF},
        {"other fore colour", 8, -1, 0, 0x00102030, 0xFFFFFFFF},
        {"other back colour", 8, -1, 0, 0x00102030, 0x00C0C0C0},
        {"4 bits: first 16 entries", 4, -1, 0, 0x00102030, 0x00C0C0C0},
        {"entry 16 is not searched at 4 bits", 4, 16, 1, 0x00102030, 0x00C0C0C0},
        {"entry 15 is", 4, 15, 1, 0x00102030, 0x00C0C0C0},
        {"1 bit", 1, -1, 0, 0x00102030, 0x00C0C0C0},
        {"entry 1 at 1 bit", 1, 1, 0, 0x00102030, 0x00C0C0C0},
        {"back to 8 bits", 8, -1, 0, 0x00102030, 0x00C0C0C0},
        {"24 bits passes through", 24, -1, 0, 0x00102030, 0x00C0C0C0},
        {"8 bits after it", 8, -1, 0, 0x00102030, 0x00C0C0C0},
    };
    RgbQuad table[256];
    for (int i = 0; i < 256; ++i) table[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    PixelValueCache cache{};
    std::mt19937 rng(4);
    for (const Request& q : requests) {
        SCOPED_TRACE(q.what);
        if (q.changedEntry >= 0) {
            uint8_t* entry = &table[q.changedEntry].blue;
            entry[q.changedByte] = static_cast<uint8_t>(entry[q.changedByte] + 1 + rng() % 200);
        }
        const BitmapInfoHeader header = HeaderWithBitCount(q.bitCount);
        uint32_t searchedFore, searchedBack, cachedFore = 0xCDCDCDCD, cachedBack = 0xCDCDCDCD;
        SelectPixelValues(header, table, q.fore, q.back, &searchedFore, &searchedBack);
        SelectPixelValuesCached(header, table, q.fore, q.back, cache, &cachedFore, &cachedBack);
        EXPECT_EQ(cachedFore, searchedFore);
        EXPECT_EQ(cachedBack, searchedBack);
    }
}

}  // namespace
}  // namespace qx
