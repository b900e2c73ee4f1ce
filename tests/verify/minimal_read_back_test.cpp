// SPDX-License-Identifier: MIT
// Shortest streams drawn through the internal layers (size choice, padding,
// error correction, placement and painting) and read back by zxing-cpp and
// libdmtx: a sample of every message class, in the smallest square and
// rectangular size, where the end of the symbol shapes the stream.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "encode/message_encoder.h"
#include "encode/minimal_encoder.h"
#include "encode/minimal_message.h"
#include "encode/minimal_messages.h"
#include "encode/symbol_size_table.h"
#include "ecc/reed_solomon.h"
#include "raster/render_symbol.h"
#include "support/decode.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

constexpr int kQuietModules = 2;

struct Symbol {
    int index = -1;
    std::vector<uint8_t> grey;
    int width = 0;
    int height = 0;
};

Symbol DrawMinimal(const std::vector<uint16_t>& v, bool rectangular, int modulePixels) {
    static thread_local std::unique_ptr<qx::MinimalTable> table(new qx::MinimalTable);
    int capacities[qx::kSymbolCount];
    const int first = rectangular ? qx::kSquareCount : 0;
    const int end = rectangular ? qx::kSymbolCount : qx::kSquareCount;
    for (int i = first; i < end; ++i) capacities[i - first] = qx::SymbolSizeTable[i].dataCodewords;
    uint8_t buffer[qx::kCodewordBufferSize] = {};
    int count = 0;
    Symbol s;
    const int chosen = qx::ChooseMinimalSize(buffer, *table, v.data(), int(v.size()), nullptr, 0,
                                             capacities, end - first, &count);
    if (chosen < 0) return s;
    s.index = first + chosen;
    const qx::SymbolSize& size = qx::SymbolSizeTable[s.index];
    qx::PadCodewords(size.dataCodewords, count, buffer);
    qx::AppendErrorCorrection(s.index, buffer);
    s.width = (size.symbolColumns + 2 * kQuietModules) * modulePixels;
    s.height = (size.symbolRows + 2 * kQuietModules) * modulePixels;
    s.grey.assign(size_t(s.width) * size_t(s.height), 0x5A);
    const qx::RasterTarget target{s.grey.data(), s.width, uint32_t(s.height), 8, 0};
    const qx::SymbolInk ink{0, 255, false};
    EXPECT_EQ(qx::RenderSymbol(target, ink, 0, 0, buffer, s.index, modulePixels, modulePixels), 0);
    return s;
}

::testing::AssertionResult ReadsBackMinimal(const std::vector<uint16_t>& v, bool rectangular) {
    Symbol s = DrawMinimal(v, rectangular, 3);
    if (s.index < 0) return ::testing::AssertionSuccess();  // too long for the group
    const qx::SymbolSize& size = qx::SymbolSizeTable[s.index];
    qxtest::ReadBack r = qxtest::DecodeWithBoth(s.grey, s.width, s.height);
    // libdmtx now and then finds a smaller symbol of its own in the picture
    // of a rectangular one, whatever the stream: another module size then
    // shows it the real one. A misread at the drawn size stays a failure.
    for (int pixels : {4, 2}) {
        if (r.dmtx.rows == size.symbolRows && r.dmtx.columns == size.symbolColumns) break;
        s = DrawMinimal(v, rectangular, pixels);
        r.dmtx = qxtest::DecodeWithDmtx(s.grey, s.width, s.height);
    }
    Expectation want;
    want.bytes = qx::testing::AsBytes(v);
    want.rows = size.symbolRows;
    want.columns = size.symbolColumns;
    const std::string name = Escaped(want.bytes) + " (" + std::to_string(size.symbolRows) + "x" +
                             std::to_string(size.symbolColumns) + ")";
    if (auto ok = ReadAs("zxing-cpp", r.zxing, want); !ok)
        return ::testing::AssertionFailure() << name << ": " << ok.message();
    if (!DmtxCannotRead(size.symbolRows, size.symbolColumns))
        if (auto ok = ReadAs("libdmtx", r.dmtx, want); !ok)
            return ::testing::AssertionFailure() << name << ": " << ok.message();
    return ::testing::AssertionSuccess();
}

class MinimalReadBack : public ::testing::TestWithParam<int> {};

// GS1 element strings are left to the GS1 readers' tests: the readers
// report FNC1 in their own ways.
TEST_P(MinimalReadBack, EveryStreamReadsBackOnBothReaders) {
    const int cls = GetParam();
    std::mt19937 rng(4200u + uint32_t(cls));
    for (int m = 0; m < 150; ++m) {
        const int maxLength = m % 4 == 0 ? 400 : 30;
        const std::vector<uint16_t> v = qx::testing::RandomValues(rng, cls, maxLength);
        EXPECT_TRUE(ReadsBackMinimal(v, false));
        if (m % 2 == 0) {
            EXPECT_TRUE(ReadsBackMinimal(v, true));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, MinimalReadBack,
                         ::testing::Range(0, int(qx::testing::kGs1Strings)));

}  // namespace
}  // namespace qxverify
