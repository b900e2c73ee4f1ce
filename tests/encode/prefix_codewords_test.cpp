// SPDX-License-Identifier: MIT
#include "encode/prefix_codewords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qx {
namespace {

std::vector<int> Designator(int32_t eci) {
    uint8_t out[kMostEciCodewords + 2] = {0, 0, 0, 0, 0xEE, 0xEE};
    const int n = WriteEciDesignator(out, eci);
    EXPECT_EQ(out[kMostEciCodewords], 0xEE) << "wrote past the designator";
    if (n < 0) return {};
    return std::vector<int>(out, out + n);
}

// Each range's ends, and values a reader must tell apart.
TEST(EciDesignator, CodewordsAtTheRangeBoundaries) {
    const struct {
        int32_t eci;
        std::vector<int> codewords;
    } cases[] = {
        {0, {241, 1}},
        {3, {241, 4}},
        {26, {241, 27}},
        {126, {241, 127}},
        {127, {241, 128, 1}},
        {128, {241, 128, 2}},
        {380, {241, 128, 254}},
        {381, {241, 129, 1}},
        {16382, {241, 191, 254}},
        {16383, {241, 192, 1, 1}},
        {16637, {241, 192, 2, 1}},
        {80898, {241, 192, 254, 254}},
        {80899, {241, 193, 1, 1}},
        {999999, {241, 207, 63, 129}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Designator(c.eci), c.codewords) << c.eci;
        EXPECT_EQ(EciDesignatorLength(c.eci), static_cast<int>(c.codewords.size())) << c.eci;
    }
}

// Decoding the codewords back gives every value once: no two values share
// codewords, and no codeword is 0.
TEST(EciDesignator, EveryValueDecodesBack) {
    for (int32_t eci = 0; eci <= kMaxEci; eci += (eci < 20000 ? 1 : 97)) {
        const std::vector<int> c = Designator(eci);
        ASSERT_GE(c.size(), 2u);
        for (size_t k = 1; k < c.size(); ++k) ASSERT_TRUE(c[k] >= 1 && c[k] <= 254) << eci;
        int32_t back;
        if (c[1] <= 127) {
            back = c[1] - 1;
        } else if (c[1] <= 191) {
            back = (c[1] - 128) * 254 + (c[2] - 1) + 127;
        } else {
            back = (c[1] - 192) * 64516 + (c[2] - 1) * 254 + (c[3] - 1) + 16383;
        }
        ASSERT_EQ(back, eci);
    }
}

TEST(EciDesignator, OutOfRangeWritesNothing) {
    for (int32_t eci : {-1, 1000000, INT32_MIN, INT32_MAX}) {
        EXPECT_EQ(EciDesignatorLength(eci), -1) << eci;
        uint8_t out[kMostEciCodewords] = {7, 7, 7, 7};
        EXPECT_EQ(WriteEciDesignator(out, eci), -1) << eci;
        EXPECT_EQ(out[0], 7);
    }
}

const std::string kHeader05 = std::string("[)>\x1E") + "05\x1D";
const std::string kHeader06 = std::string("[)>\x1E") + "06\x1D";
const std::string kTrailer = "\x1E\x04";

struct MacroCase {
    const char* name;
    std::string message;
    int codeword;  // 0: not a macro
    std::string inner;
};

TEST(RecognizeMacro, HeaderAndTrailerOrPlainData) {
    const MacroCase cases[] = {
        {"macro 05", kHeader05 + "1JUN123" + kTrailer, kMacro05, "1JUN123"},
        {"macro 06", kHeader06 + "25S0A" + kTrailer, kMacro06, "25S0A"},
        {"empty inner part", kHeader05 + kTrailer, kMacro05, ""},
        {"inner part with separators", kHeader06 + "A\x1D" "B\x1E" + kTrailer, kMacro06,
         "A\x1D" "B\x1E"},
        {"format 07", std::string("[)>\x1E") + "07\x1D" "X" + kTrailer, 0, ""},
        {"format 5 without its zero", std::string("[)>\x1E") + "5\x1D" "X" + kTrailer, 0, ""},
        {"no trailer", kHeader05 + "X", 0, ""},
        {"trailer without EOT", kHeader05 + "X\x1E", 0, ""},
        {"EOT without RS", kHeader05 + "X\x04", 0, ""},
        {"header only", kHeader05, 0, ""},
        {"header sharing its GS with the trailer", std::string("[)>\x1E") + "05\x1E\x04", 0, ""},
        {"header not at the start", " " + kHeader05 + "X" + kTrailer, 0, ""},
        {"GS missing after the format", std::string("[)>\x1E") + "05X" + kTrailer, 0, ""},
        {"bytes after the trailer", kHeader05 + "X" + kTrailer + "Y", 0, ""},
        {"empty", "", 0, ""},
    };
    for (const MacroCase& c : cases) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.message.data());
        const int length = static_cast<int>(c.message.size());
        const MacroMatch m = RecognizeMacro(bytes, length);
        EXPECT_EQ(m.codeword, c.codeword) << c.name;
        if (c.codeword != 0) {
            EXPECT_EQ(c.message.substr(size_t(m.innerStart), size_t(m.innerLength)), c.inner) << c.name;
        } else {
            EXPECT_EQ(m.innerStart, 0) << c.name;
            EXPECT_EQ(m.innerLength, length) << c.name;
        }
    }
    EXPECT_EQ(RecognizeMacro(nullptr, 0).codeword, 0);
}

TEST(CheckPrefixes, ForbiddenCombinationsInOrder) {
    const struct {
        PrefixRequest request;
        PrefixError error;
    } cases[] = {
        {{}, kPrefixOk},
        {{true, false, false, true, true, 26}, kPrefixOk},
        {{false, true, false, false, true, 999999}, kPrefixOk},
        {{false, true, false, true, false, 0}, kPrefixOk},
        {{true, true, false, false, false, 0}, kPrefixReaderProgrammingWithAppend},
        {{false, true, true, false, false, 0}, kPrefixReaderProgrammingWithGs1},
        {{false, false, true, false, true, 3}, kPrefixEciWithGs1},
        {{false, true, true, false, true, 3}, kPrefixReaderProgrammingWithGs1},
        {{true, false, true, false, false, 0}, kPrefixOk},  // structured append goes with GS1
        {{true, true, true, false, false, 0}, kPrefixReaderProgrammingWithAppend},
        {{false, false, false, false, true, -1}, kPrefixEciOutOfRange},
        {{true, true, false, false, true, 1000000}, kPrefixEciOutOfRange},
        {{false, false, false, false, false, 1000000}, kPrefixOk},  // not asked for, not read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckPrefixes(c.request), c.error);
        EXPECT_NE(PrefixErrorText(c.error), nullptr);
        EXPECT_EQ(std::string(PrefixErrorText(c.error)).empty(), c.error == kPrefixOk);
    }
}

TEST(PlanPrefixes, CodewordsInFrontOfTheData) {
    const std::string macro = kHeader05 + "ABC" + kTrailer;
    const struct {
        const char* name;
        PrefixRequest request;
        std::string message;
        std::vector<int> codewords;
        std::string data;
    } cases[] = {
        {"nothing", {}, "ABC", {}, "ABC"},
        {"macro", {false, false, false, true, false, 0}, macro, {236}, "ABC"},
        {"macro not asked for", {}, macro, {}, macro},
        {"macro then ECI", {false, false, false, true, true, 26}, macro, {236, 241, 27}, "ABC"},
        {"reader programming then ECI", {false, true, false, false, true, 16383}, "X",
         {234, 241, 192, 1, 1}, "X"},
        {"reader programming keeps a macro as data", {false, true, false, true, false, 0}, macro,
         {234}, macro},
        {"structured append keeps a macro as data", {true, false, false, true, false, 0}, macro, {},
         macro},
        {"GS1 keeps a macro as data", {false, false, true, true, false, 0}, macro, {}, macro},
        {"ECI only", {true, false, false, false, true, 3}, "\xE9", {241, 4}, "\xE9"},
    };
    for (const auto& c : cases) {
        const PrefixPlan plan = PlanPrefixes(c.request, reinterpret_cast<const uint8_t*>(c.message.data()),
                                             static_cast<int>(c.message.size()));
        EXPECT_EQ(std::vector<int>(plan.codewords, plan.codewords + plan.count), c.codewords) << c.name;
        EXPECT_EQ(c.message.substr(size_t(plan.dataStart), size_t(plan.dataLength)), c.data) << c.name;
    }
}

}  // namespace
}  // namespace qx
