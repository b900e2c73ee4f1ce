// SPDX-License-Identifier: MIT
// The rectangular extension's 18 sizes drawn through the internal layers
// (encoder, padding, error correction, placement, painter) and held against
// the independent readers and against zint, a peer encoder used as a black
// box. The public entry points reach these sizes only through the extended
// options; these tests hold the layers below them.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ecc/reed_solomon.h"
#include "encode/codeword_encoder.h"
#include "encode/message_encoder.h"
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
    std::vector<uint8_t> grey;  // 8 bits, dark modules 0, with the quiet zone
    int width = 0;
    int height = 0;
};

// The message in the size's capacity, padded and corrected.
std::vector<uint8_t> CodewordsFor(int index, const std::string& message) {
    const qx::SymbolSize& size = qx::SymbolSizeTable[index];
    std::vector<uint8_t> cw(qx::kCodewordBufferSize + 16, 0);
    const int count = qx::EncodeCodewords(cw.data(), reinterpret_cast<const uint8_t*>(message.data()),
                                          size.dataCodewords, static_cast<int>(message.size()),
                                          nullptr);
    EXPECT_GT(count, 0) << "the message does not fit " << size.symbolRows << "x"
                        << size.symbolColumns;
    qx::PadCodewords(size.dataCodewords, count, cw.data());
    qx::AppendErrorCorrection(index, cw.data());
    return cw;
}

// The codewords painted with square modules of px pixels.
Picture Paint(int index, const std::vector<uint8_t>& cw, int px) {
    const qx::SymbolSize& size = qx::SymbolSizeTable[index];
    Picture p;
    p.width = qx::WithQuietZone(size.symbolColumns) * px;
    p.height = qx::WithQuietZone(size.symbolRows) * px;
    p.grey.assign(static_cast<size_t>(p.width) * p.height, 0x80);
    const qx::RasterTarget target{p.grey.data(), p.width, static_cast<uint32_t>(p.height), 8, 0};
    EXPECT_EQ(qx::RenderSymbol(target, qx::SymbolInk{0x00, 0xFF, false}, 0, 0, cw.data(), index, px,
                               px),
              RC_SUCCESS);
    return p;
}

Picture DrawThroughLayers(int index, const std::string& message, int px) {
    return Paint(index, CodewordsFor(index, message), px);
}

// Dark modules as 1, row by row, without the quiet zone, from a picture of
// one pixel a module.
std::vector<uint8_t> Modules(const Picture& p, int rows, int columns) {
    std::vector<uint8_t> m;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            m.push_back(p.grey[static_cast<size_t>(r + qx::kQuietModules) * p.width + c +
                               qx::kQuietModules] == 0);
    return m;
}

// A message that fills most of the size in ASCII digit pairs, so that any
// encoder writes the same data codewords.
std::string DigitsFor(const qx::SymbolSize& size) {
    std::string digits;
    for (int k = 0; k < 2 * (size.dataCodewords - 2); ++k) digits += char('0' + (k * 7 + 3) % 10);
    return digits;
}

// A mixed text that needs several modes, cut to fit the size.
std::string TextFor(const qx::SymbolSize& size) {
    const std::string text = "DMRE " + std::to_string(size.symbolRows) + "x" +
                             std::to_string(size.symbolColumns) +
                             ": Lot 4711/0815, exp. 2027-12; Ref ABC-123-XYZ, qty 000250 "
                             "shipped \xC4\xD6\xDC by ground 0123456789012345678901234567";
    std::string best;
    for (size_t n = 1; n <= text.size(); ++n) {
        std::vector<uint8_t> cw(qx::kCodewordBufferSize + 16);
        if (qx::EncodeCodewords(cw.data(), reinterpret_cast<const uint8_t*>(text.data()),
                                size.dataCodewords, static_cast<int>(n), nullptr) > 0)
            best = text.substr(0, n);
    }
    return best;
}

TEST(Dmre, EverySizeReadsBackExactlyWithZxing) {
    for (int index = qx::kFirstDmre; index < qx::kAllSymbolCount; ++index) {
        const qx::SymbolSize& size = qx::SymbolSizeTable[index];
        SCOPED_TRACE(testing::Message() << size.symbolRows << "x" << size.symbolColumns);
        for (const std::string& message : {TextFor(size), DigitsFor(size)}) {
            ASSERT_FALSE(message.empty());
            const Picture p = DrawThroughLayers(index, message, 3);
            const qxtest::Decoded got = qxtest::DecodeWithZxing(p.grey, p.width, p.height);
            ASSERT_TRUE(got.ok) << "zxing-cpp read nothing";
            EXPECT_EQ(Escaped(got.bytes), Escaped(message));
            EXPECT_EQ(got.rows, size.symbolRows);
            EXPECT_EQ(got.columns, size.symbolColumns);
        }
    }
}

// libdmtx 0.7 knows only the 30 original sizes: it finds no symbol in any
// extension size, and above all misreads none.
TEST(ReaderFacts, LibdmtxReadsNoDmreSize) {
    for (int index = qx::kFirstDmre; index < qx::kAllSymbolCount; ++index) {
        const qx::SymbolSize& size = qx::SymbolSizeTable[index];
        SCOPED_TRACE(testing::Message() << size.symbolRows << "x" << size.symbolColumns);
        const std::string message = TextFor(size);
        const Picture p = DrawThroughLayers(index, message, 4);
        const qxtest::Decoded got = qxtest::DecodeWithDmtx(p.grey, p.width, p.height, 1000);
        EXPECT_FALSE(got.ok) << "libdmtx read \"" << Escaped(got.bytes) << "\"";
    }
}

// zint numbers the extension's sizes 31 to 48 in the table's order. With the
// same data codewords (digit pairs and pads) every module must agree: the
// regions, the block and its error correction, and the placement.
TEST(Dmre, EverySizeMatchesZintModuleForModule) {
    for (int index = qx::kFirstDmre; index < qx::kAllSymbolCount; ++index) {
        const qx::SymbolSize& size = qx::SymbolSizeTable[index];
        SCOPED_TRACE(testing::Message() << size.symbolRows << "x" << size.symbolColumns);
        const std::string digits = DigitsFor(size);

        zint_symbol* z = ZBarcode_Create();
        ASSERT_NE(z, nullptr);
        z->symbology = BARCODE_DATAMATRIX;
        z->option_2 = index + 1;
        const int rc = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(digits.data()),
                                       static_cast<int>(digits.size()));
        ASSERT_LT(rc, ZINT_ERROR) << z->errtxt;
        ASSERT_EQ(z->rows, size.symbolRows);
        ASSERT_EQ(z->width, size.symbolColumns);
        std::vector<uint8_t> theirs;
        for (int r = 0; r < z->rows; ++r)
            for (int c = 0; c < z->width; ++c) theirs.push_back((z->encoded_data[r][c >> 3] >> (c & 7)) & 1);
        ZBarcode_Delete(z);

        const std::vector<uint8_t> ours =
            Modules(DrawThroughLayers(index, digits, 1), size.symbolRows, size.symbolColumns);
        int differ = 0;
        for (size_t k = 0; k < ours.size(); ++k)
            if (ours[k] != theirs[k] && ++differ <= 4)
                ADD_FAILURE() << "module (" << k / size.symbolColumns << ", "
                              << k % size.symbolColumns << ")";
        EXPECT_EQ(differ, 0);
    }
}

// 26x40 and 26x48 wrap five modules of codewords 23 and 45 into their
// upper-right corner. With as many codewords spoilt as the error correction
// can repair, zxing-cpp reads the symbol only while those five modules hold
// what the placement put there: it reads them at the same places.
TEST(ReaderFacts, ZxingReadsTheWrappedCornerOfTheTwentyFourRowSizes) {
    for (const int index : {qx::SizeByDimensions(26, 40), qx::SizeByDimensions(26, 48)}) {
        const qx::SymbolSize& size = qx::SymbolSizeTable[index];
        SCOPED_TRACE(testing::Message() << size.symbolRows << "x" << size.symbolColumns);
        const std::string message = TextFor(size);
        std::vector<uint8_t> cw = CodewordsFor(index, message);
        int spoilt = 0;
        for (int k = 0; spoilt < size.eccCodewords / 2; k += 2)
            if (k != 22 && k != 44) {
                cw[k] ^= 0x5A;
                ++spoilt;
            }
        const int px = 3;
        Picture p = Paint(index, cw, px);
        const qxtest::Decoded got = qxtest::DecodeWithZxing(p.grey, p.width, p.height);
        ASSERT_TRUE(got.ok) << "not read at the full error load";
        EXPECT_EQ(Escaped(got.bytes), Escaped(message));

        // The five corner modules, inverted, cost two codewords more than the
        // error correction has.
        const int mc = size.mappingColumns;
        const int corner[5][2] = {{0, mc - 2}, {0, mc - 1}, {1, mc - 1}, {2, mc - 1}, {3, mc - 1}};
        for (const auto& cell : corner) {
            const int row = qx::kQuietModules + 1 + cell[0];
            const int col = qx::kQuietModules + 1 + cell[1] + 2 * (cell[1] / size.regionColumns);
            for (int y = row * px; y < (row + 1) * px; ++y)
                for (int x = col * px; x < (col + 1) * px; ++x) {
                    uint8_t& v = p.grey[static_cast<size_t>(y) * p.width + x];
                    v = static_cast<uint8_t>(0xFF - v);
                }
        }
        EXPECT_FALSE(qxtest::DecodeWithZxing(p.grey, p.width, p.height).ok)
            << "read although its corner modules were inverted";
    }
}

}  // namespace
}  // namespace qxverify
