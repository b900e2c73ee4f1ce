// SPDX-License-Identifier: MIT
// The prefix codewords (ECI designators, reader programming, macros) in
// front of encoded data, drawn through the internal layers and read back by
// the independent readers: what each gives back for them. The public
// entry points write them only through the extended options.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ecc/reed_solomon.h"
#include "encode/message_encoder.h"
#include "encode/prefix_codewords.h"
#include "encode/size_sets.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"
#include "support/decode.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

struct Picture {
    std::vector<uint8_t> grey;
    int width = 0;
    int height = 0;
};

// The plan's codewords, then the data behind them, padded and corrected,
// painted with modules of 4 pixels and a wide light margin.
Picture Draw(int index, const qx::PrefixRequest& request, const std::string& message) {
    const qx::SymbolSize& size = qx::SymbolSizeTable[index];
    const auto* bytes = reinterpret_cast<const uint8_t*>(message.data());
    const qx::PrefixPlan plan = qx::PlanPrefixes(request, bytes, static_cast<int>(message.size()));
    std::vector<uint8_t> cw(qx::kCodewordBufferSize + 16, 0);
    for (int k = 0; k < plan.count; ++k) cw[size_t(k)] = plan.codewords[k];
    // The data in plain ASCII, high bytes behind the upper shift: a stream
    // that reads the same wherever it starts, which the encoder's Base 256
    // fields (numbered from its own start) would not.
    int data = 0;
    for (int k = 0; k < plan.dataLength; ++k) {
        const uint8_t b = bytes[plan.dataStart + k];
        if (b >= 128) cw[size_t(plan.count + data++)] = 235;
        cw[size_t(plan.count + data++)] = static_cast<uint8_t>((b & 0x7F) + 1);
    }
    EXPECT_LE(plan.count + data, size.dataCodewords) << "does not fit";
    qx::PadCodewords(size.dataCodewords, plan.count + data, cw.data());
    qx::AppendErrorCorrection(index, cw.data());

    const int px = 4, margin = 24;
    Picture p;
    p.width = qx::WithQuietZone(size.symbolColumns) * px + 2 * margin;
    p.height = qx::WithQuietZone(size.symbolRows) * px + 2 * margin;
    p.grey.assign(static_cast<size_t>(p.width) * p.height, 0xFF);
    const qx::RasterTarget target{p.grey.data(), p.width, static_cast<uint32_t>(p.height), 8, 0};
    EXPECT_EQ(qx::RenderSymbol(target, qx::SymbolInk{0x00, 0xFF, false}, margin, margin, cw.data(),
                               index, px, px),
              RC_SUCCESS);
    return p;
}

ZXing::Result ReadZxing(const Picture& p) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    return ZXing::ReadBarcode(ZXing::ImageView(p.grey.data(), p.width, p.height, ZXing::ImageFormat::Lum),
                              hints);
}

qx::PrefixRequest Eci(int32_t value) {
    qx::PrefixRequest r;
    r.eci = true;
    r.eciValue = value;
    return r;
}

const std::string kMacro05 = std::string("[)>\x1E") + "05\x1D" "1JUN123456789\x1D" "25SABC" + "\x1E\x04";
const std::string kMacro06 = std::string("[)>\x1E") + "06\x1D" "17V12345" + "\x1E\x04";

// Both an original size and an extension size.
const int kSizes[] = {qx::SizeByDimensions(22, 22), qx::SizeByDimensions(12, 64)};

// zxing-cpp turns the designated bytes into the text they stand for: UTF-8
// under ECI 26 and Latin-1 under ECI 3 give the same string.
TEST(PrefixReadBack, ZxingGivesTheTextThatTheEciDesignates) {
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e";  // "Grüße" in UTF-8
    const std::string latin1 = "Gr\xFC\xDF" "e";
    for (const int index : kSizes) {
        SCOPED_TRACE(index);
        const ZXing::Result utf8 = ReadZxing(Draw(index, Eci(26), text));
        ASSERT_TRUE(utf8.isValid());
        EXPECT_TRUE(utf8.hasECI());
        EXPECT_EQ(utf8.text(), text);
        const ZXing::Result iso = ReadZxing(Draw(index, Eci(3), latin1));
        ASSERT_TRUE(iso.isValid());
        EXPECT_EQ(iso.text(), text);
        // A designator of three codewords in front of plain ASCII.
        const ZXing::Result large = ReadZxing(Draw(index, Eci(16383), "ABC"));
        ASSERT_TRUE(large.isValid());
        EXPECT_TRUE(large.hasECI());
    }
}

TEST(PrefixReadBack, ZxingReportsReaderProgramming) {
    qx::PrefixRequest request;
    request.readerProgramming = true;
    for (const int index : kSizes) {
        SCOPED_TRACE(index);
        const ZXing::Result r = ReadZxing(Draw(index, request, "PROGRAM 42"));
        ASSERT_TRUE(r.isValid());
        EXPECT_TRUE(r.readerInit());
        EXPECT_EQ(r.text(), "PROGRAM 42");
        const ZXing::Result plain = ReadZxing(Draw(index, {}, "PROGRAM 42"));
        ASSERT_TRUE(plain.isValid());
        EXPECT_FALSE(plain.readerInit());
    }
}

// A macro codeword stands for the header and trailer; readers put them back.
TEST(PrefixReadBack, BothReadersExpandTheMacros) {
    qx::PrefixRequest request;
    request.macroRecognition = true;
    for (const std::string& message : {kMacro05, kMacro06}) {
        SCOPED_TRACE(Escaped(message));
        for (const int index : kSizes) {
            const Picture p = Draw(index, request, message);
            const ZXing::Result r = ReadZxing(p);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(Escaped(std::string(r.bytes().begin(), r.bytes().end())), Escaped(message));
            if (qx::SymbolSizeTable[index].family == qx::kFamilyDmre) continue;
            const qxtest::Decoded dmtx = qxtest::DecodeWithDmtx(p.grey, p.width, p.height);
            ASSERT_TRUE(dmtx.ok);
            EXPECT_EQ(Escaped(dmtx.bytes), Escaped(message));
        }
    }
}

// libdmtx 0.7 does not interpret an ECI designator: it hands back the
// value of each codeword behind 241 less one as data bytes in front of the
// message (the three-codeword form as the digits 62 and two zero bytes).
TEST(ReaderFacts, LibdmtxShowsTheEciDesignatorAsData) {
    const int index = qx::SizeByDimensions(22, 22);
    const struct {
        int32_t eci;
        std::string bytes;
    } cases[] = {
        {3, std::string("\x03", 1) + "AB"},
        {26, std::string("\x1A", 1) + "AB"},
        {127, std::string("\x7F\x00", 2) + "AB"},
        {16383, std::string("62\x00\x00", 4) + "AB"},
    };
    for (const auto& c : cases) {
        const Picture p = Draw(index, Eci(c.eci), "AB");
        const qxtest::Decoded d = qxtest::DecodeWithDmtx(p.grey, p.width, p.height);
        ASSERT_TRUE(d.ok) << c.eci;
        EXPECT_EQ(Escaped(d.bytes), Escaped(c.bytes)) << c.eci;
    }
}

}  // namespace
}  // namespace qxverify
