// SPDX-License-Identifier: MIT
// What the two readers do with symbols that ISO/IEC 16022 allows, measured
// on our own symbols. The sweep leans on each of these facts; should a
// reader change, these say which allowance to revisit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ecc/reed_solomon.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "raster/render_symbol.h"
#include "support/decode.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

// 144x144 carries element m of block b at b + m * 10, so the error
// correction of the two short blocks (8 and 9) comes first. zxing-cpp
// reads that layout; libdmtx reads only the other one in common use, every
// block's error correction in plain block order from position 1558.
TEST(ReaderFacts, OnlyZxingReadsThe144x144BlockLayout) {
    const std::string message = "Layout of 144x144";
    constexpr int kIndex = 23, kData = 1558, kBlocks = 10, kEcc = 62;
    uint8_t ours[qx::kCodewordBufferSize];
    ASSERT_EQ(qx::ChooseSymbolAndEncode(kIndex, false, static_cast<int>(message.size()), ours,
                                        reinterpret_cast<const uint8_t*>(message.data()), nullptr),
              kIndex);
    qx::AppendErrorCorrection(kIndex, ours);
    uint8_t plain[qx::kCodewordBufferSize];
    std::memcpy(plain, ours, kData);
    for (int b = 0; b < kBlocks; ++b) {
        const int data = b < 8 ? 156 : 155;
        for (int k = 0; k < kEcc; ++k) plain[kData + b + k * kBlocks] = ours[b + (data + k) * kBlocks];
    }
    auto read = [&](const uint8_t* codewords) {
        constexpr int kModule = 3, kSide = 148 * kModule;
        std::vector<uint8_t> grey(kSide * kSide, 0x80);
        const qx::RasterTarget target{grey.data(), kSide, kSide, 8, 0};
        const qx::SymbolInk ink{0, 255, false};
        EXPECT_EQ(qx::RenderSymbol(target, ink, 0, 0, codewords, kIndex, kModule, kModule), RC_SUCCESS);
        return qxtest::DecodeWithBoth(grey, kSide, kSide);
    };
    const qxtest::ReadBack interleaved = read(ours);
    EXPECT_TRUE(interleaved.zxing.ok);
    EXPECT_EQ(interleaved.zxing.bytes, message);
    EXPECT_FALSE(interleaved.dmtx.ok) << Escaped(interleaved.dmtx.bytes);
    EXPECT_TRUE(DmtxCannotRead(144, 144));

    const qxtest::ReadBack blockOrder = read(plain);
    EXPECT_FALSE(blockOrder.zxing.ok);
    EXPECT_TRUE(blockOrder.dmtx.ok);
    EXPECT_EQ(blockOrder.dmtx.bytes, message);
}

// An X12 segment left as soon as it is latched (238 254), made by hand:
// ISO allows it and zxing-cpp reads it, but libdmtx takes the unlatch for
// the first half of a value pair and returns wrong bytes without an error.
// The encoder therefore writes no such segment (nor its C40, Text and
// EDIFACT kin), and the sweep may insist that libdmtx reads every symbol.
TEST(ReaderFacts, LibdmtxMisreadsAnEmptyX12Segment) {
    constexpr int kIndex = 1, kData = 5;  // 12x12
    uint8_t codewords[qx::kCodewordBufferSize] = {238, 254, 'A' + 1, 'B' + 1, 129};
    EXPECT_EQ(qx::SymbolSizeTable[kIndex].dataCodewords, kData);
    qx::AppendErrorCorrection(kIndex, codewords);
    constexpr int kModule = 4, kSide = 16 * kModule;
    std::vector<uint8_t> grey(kSide * kSide, 0x80);
    const qx::RasterTarget target{grey.data(), kSide, kSide, 8, 0};
    const qx::SymbolInk ink{0, 255, false};
    ASSERT_EQ(qx::RenderSymbol(target, ink, 0, 0, codewords, kIndex, kModule, kModule), RC_SUCCESS);
    const qxtest::ReadBack back = qxtest::DecodeWithBoth(grey, kSide, kSide);
    EXPECT_TRUE(back.zxing.ok);
    EXPECT_EQ(back.zxing.bytes, "AB");
    EXPECT_TRUE(back.dmtx.ok) << "libdmtx now refuses the symbol instead";
    // Six bytes of nothing like the message, and no error.
    EXPECT_EQ(back.dmtx.bytes, "[N56S\r") << "libdmtx now reads empty segments differently";
}

// zxing-cpp reports the structured-append header; libdmtx reads its three
// codewords as ASCII data in front of the message (42 as ')', 1 as byte 0,
// 254 as nothing).
TEST(ReaderFacts, OnlyZxingInterpretsStructuredAppend) {
    Request r{"append", "AB", 0, WF_STRUCTURED_APPEND, 3, 7, 1, 254};
    EXPECT_EQ(AppendHeader(r), std::string("\x2A\x01\xFE", 3));
    const Drawn d = Draw(r, 3);
    ASSERT_EQ(d.rc, RC_SUCCESS);
    const qxtest::ReadBack back = qxtest::DecodeWithBoth(d.grey, d.width, d.height);
    EXPECT_EQ(back.zxing.bytes, "AB");
    EXPECT_EQ(back.zxing.appendIndex, 2);
    EXPECT_EQ(back.zxing.appendCount, 7);
    EXPECT_EQ(back.zxing.appendId, "510");  // 1 * 256 + 254
    EXPECT_EQ(back.dmtx.bytes, std::string(")\0AB", 4));
}

// Luminance as it would look: zxing-cpp finds no light-on-dark symbol,
// libdmtx does. The sweep therefore reads pixel values, dark modules black.
TEST(ReaderFacts, OnlyLibdmtxReadsLightOnDark) {
    const Drawn d = Draw({"inverse", "Light on dark"}, 3);
    ASSERT_EQ(d.rc, RC_SUCCESS);
    std::vector<uint8_t> inverse(d.grey);
    for (uint8_t& v : inverse) v = static_cast<uint8_t>(255 - v);
    // The quiet zone is dark now; light surroundings would give the symbol a
    // dark frame, which is not what a light-on-dark symbol looks like.
    EXPECT_FALSE(qxtest::DecodeWithZxing(inverse, d.width, d.height).ok);
    const qxtest::Decoded m = qxtest::DecodeWithDmtx(inverse, d.width, d.height);
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.bytes, "Light on dark");
}

// With modules of two pixels libdmtx now and then decodes a wrong message
// from a correct symbol that it reads right at three pixels and more, and
// that zxing-cpp reads at two; the decoding helper scales such pictures up.
TEST(ReaderFacts, LibdmtxMisreadsSomeSymbolsWithTwoPixelModules) {
    const Request r{"small modules", "abcdefg\xA1", 0, WF_RECTANGULAR};
    const Drawn d = Draw(r, 2);
    ASSERT_EQ(d.rc, RC_SUCCESS);
    ASSERT_EQ(d.columns, 32);
    EXPECT_EQ(qxtest::DecodeWithZxing(d.grey, d.width, d.height).bytes, r.message);
    const qxtest::Decoded raw = qxtest::DecodeWithDmtx(d.grey, d.width, d.height,
                                                       qxtest::kDefaultDmtxTimeoutMs, 1);
    EXPECT_TRUE(raw.ok);
    EXPECT_NE(raw.bytes, r.message) << "libdmtx now reads two-pixel modules right";
    EXPECT_EQ(qxtest::DecodeWithDmtx(d.grey, d.width, d.height).bytes, r.message);
    const Drawn larger = Draw(r, 3);
    EXPECT_EQ(qxtest::DecodeWithDmtx(larger.grey, larger.width, larger.height, 
                                     qxtest::kDefaultDmtxTimeoutMs, 1).bytes, r.message);
}

// Found by the long sweep of short runs: a 16x48 symbol whose codewords
// read back exactly (and which zxing-cpp reads at every module size) that
// libdmtx reads right with modules of 3 and 5 pixels but as three wrong
// bytes with 4, and so also with 2, which the decoding helper scales to 4.
TEST(ReaderFacts, LibdmtxMisreadsSomeSymbolsWithFourPixelModules) {
    const Request r{"four-pixel modules",
                    "I6KGQ5SYORCQJMJOUQ8\xB2\xFA\xAE\xAC\xCE\x83\x9F\x85\xC5\xA8\xF3\xAC-;-&:#]QALMZLX1A",
                    0, WF_RECTANGULAR};
    for (int pixels : {3, 4, 5}) {
        SCOPED_TRACE(pixels);
        const Drawn d = Draw(r, pixels);
        ASSERT_EQ(d.rc, RC_SUCCESS);
        ASSERT_EQ(d.columns, 48);
        const qxtest::ReadBack back = qxtest::DecodeWithBoth(d.grey, d.width, d.height);
        EXPECT_EQ(back.zxing.bytes, r.message);
        EXPECT_TRUE(back.dmtx.ok);
        if (pixels == 4) {
            EXPECT_EQ(back.dmtx.bytes, "14.") << "libdmtx now reads four-pixel modules right";
        } else {
            EXPECT_EQ(back.dmtx.bytes, r.message);
        }
    }
}

}  // namespace
}  // namespace qxverify

namespace qxverify {
namespace {

// A Text segment whose last whole pair ends in Shift 2 and the upper shift
// of the last byte: that byte's third value cannot make a pair, so the
// look-ahead encoder writes 254 and the whole byte again in ASCII (235 33).
// The upper shift in the pair is left hanging at the unlatch. Both readers
// drop a shift that a mode's end cuts off and read the message exactly, at
// the size chosen automatically and at the fixed size of that capacity.
TEST(ReaderFacts, BothReadersDropAnUpperShiftLeftAtAnUnlatch) {
    const uint8_t bytes[] = {89,  56,  87,  87,  55,  69,  80,  51,  72,  86,  82,  70,  81,  85,
                             79,  66,  66,  83,  55,  105, 102, 107, 104, 114, 122, 113, 106, 99,
                             110, 98,  100, 108, 102, 111, 114, 65,  56,  123, 160, 160};
    const std::string message(reinterpret_cast<const char*>(bytes), sizeof bytes);
    uint8_t cw[qx::kCodewordBufferSize];
    int used = 0;
    const int index = qx::ChooseSymbolAndEncode(-1, false, static_cast<int>(message.size()), cw,
                                                bytes, nullptr, &used);
    ASSERT_GE(index, 0);
    ASSERT_GE(used, 5);
    // ... Shift 2, upper shift in the last pair, then 254 235 33.
    EXPECT_EQ(cw[used - 3], 254);
    EXPECT_EQ(cw[used - 2], 235);
    EXPECT_EQ(cw[used - 1], 33);
    const int pair = cw[used - 5] * 256 + cw[used - 4] - 1;
    EXPECT_EQ(pair % 40, 30);
    EXPECT_EQ(pair / 40 % 40, 1);
    for (int number : {0, index + 1}) {
        SCOPED_TRACE(number);
        const Request r{"hanging upper shift", message, number};
        EXPECT_TRUE(ReadsBack(r));
    }
}

}  // namespace
}  // namespace qxverify
