// SPDX-License-Identifier: MIT
// The module rows gathered as words straight from the codewords, against
// the module matrix drawn through the placement, for every size whose rows
// are a word: each codeword alone dark (a codeword put in another's place,
// or a wrapped module moved to the wrong row, shows), the codewords of
// random messages (a bit order turned within a codeword shows), and none;
// and the same for the data rows of every size whose rows are wider.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "raster/module_bits.h"
#include "raster/wide_rows.h"
#include "raster/module_matrix.h"
#include "raster/symbol_layout.h"

namespace qx {

// Found by argument-dependent lookup, so in the rows' own namespace.
bool operator==(const RowBits& a, const RowBits& b) {
    for (int k = 0; k < kRowWords; ++k)
        if (a.w[k] != b.w[k]) return false;
    return true;
}

void PrintTo(const RowBits& b, std::ostream* os) {
    for (int k = 0; k < kRowWords; ++k) *os << std::hex << b.w[k] << ' ';
}

namespace {

// The words the rows should be, from one byte per module.
std::vector<uint64_t> ExpectedRows(const std::vector<uint8_t>& codewords, int index) {
    const SymbolSize& s = SymbolSizeTable[index];
    std::vector<uint8_t> modules(static_cast<size_t>(s.symbolRows) * s.symbolColumns);
    EXPECT_EQ(BuildModuleMatrix(codewords.data(), index, 0, modules.data()), RC_SUCCESS);
    std::vector<uint64_t> rows{0};
    for (int r = 0; r < s.symbolRows; ++r) {
        uint64_t w = 0;
        for (int c = 0; c < s.symbolColumns; ++c)
            if (modules[static_cast<size_t>(r) * s.symbolColumns + c] != 0)
                w |= uint64_t{1} << (63 - kQuietModules - c);
        rows.push_back(w);
    }
    rows.push_back(0);
    return rows;
}

std::vector<uint64_t> GatheredRows(const std::vector<uint8_t>& codewords, int index) {
    uint64_t rows[kMostWordRows];
    const int count = GatherWordRows(SymbolSizeTable[index], codewords.data(), rows);
    return std::vector<uint64_t>(rows, rows + count);
}

TEST(WordRows, GatheredFromTheCodewordsAsThePlacementPutsThem) {
    std::mt19937 rng(28);
    int sizes = 0;
    for (int index = 0; index < kAllSymbolCount; ++index) {
        const SymbolSize& s = SymbolSizeTable[index];
        if (!RowIsAWord(s.symbolColumns)) continue;
        ++sizes;
        SCOPED_TRACE(std::to_string(s.symbolRows) + "x" + std::to_string(s.symbolColumns));
        std::vector<uint8_t> codewords(s.totalCodewords, 0);
        EXPECT_EQ(GatheredRows(codewords, index), ExpectedRows(codewords, index));
        for (int n = 0; n < s.totalCodewords; ++n) {
            codewords.assign(s.totalCodewords, 0);
            codewords[n] = 0xFF;
            ASSERT_EQ(GatheredRows(codewords, index), ExpectedRows(codewords, index))
                << "codeword " << n << " alone";
        }
        for (int k = 0; k < 4; ++k) {
            for (uint8_t& b : codewords) b = static_cast<uint8_t>(rng());
            ASSERT_EQ(GatheredRows(codewords, index), ExpectedRows(codewords, index));
        }
    }
    EXPECT_EQ(sizes, 28);  // 10x10 to 52x52, the six rectangles, seven of the extension
}

// The data rows (frame columns included) a wide size should have.
std::vector<RowBits> ExpectedWideRows(const std::vector<uint8_t>& codewords, int index) {
    const SymbolSize& s = SymbolSizeTable[index];
    std::vector<uint8_t> modules(static_cast<size_t>(s.symbolRows) * s.symbolColumns);
    EXPECT_EQ(BuildModuleMatrix(codewords.data(), index, 0, modules.data()), RC_SUCCESS);
    std::vector<RowBits> rows;
    for (int j = 0; j < s.mappingRows; ++j) {
        const int r = j / s.regionRows * (s.regionRows + 2) + 1 + j % s.regionRows;
        RowBits b{};
        for (int c = 0; c < s.symbolColumns; ++c)
            if (modules[static_cast<size_t>(r) * s.symbolColumns + c] != 0)
                b.w[(kQuietModules + c) / 64] |= uint64_t{1} << (63 - (kQuietModules + c) % 64);
        rows.push_back(b);
    }
    return rows;
}

std::vector<RowBits> GatheredWideRows(const std::vector<uint8_t>& codewords, int index) {
    std::vector<uint64_t> words(static_cast<size_t>(kRowWords) * SymbolSizeTable[index].mappingRows);
    GatherWideRows(SymbolSizeTable[index], codewords.data(), words.data());
    std::vector<RowBits> rows(SymbolSizeTable[index].mappingRows);
    for (size_t j = 0; j < rows.size(); ++j)
        for (int k = 0; k < kRowWords; ++k) rows[j].w[k] = words[j * kRowWords + k];
    return rows;
}

TEST(WideRows, GatheredFromTheCodewordsAsThePlacementPutsThem) {
    std::mt19937 rng(29);
    int sizes = 0;
    for (int index = 0; index < kAllSymbolCount; ++index) {
        const SymbolSize& s = SymbolSizeTable[index];
        if (RowIsAWord(s.symbolColumns)) continue;
        ++sizes;
        SCOPED_TRACE(std::to_string(s.symbolRows) + "x" + std::to_string(s.symbolColumns));
        std::vector<uint8_t> codewords(s.totalCodewords, 0);
        EXPECT_EQ(GatheredWideRows(codewords, index), ExpectedWideRows(codewords, index));
        for (int n = 0; n < s.totalCodewords; ++n) {
            codewords.assign(s.totalCodewords, 0);
            codewords[n] = 0xFF;
            ASSERT_EQ(GatheredWideRows(codewords, index), ExpectedWideRows(codewords, index))
                << "codeword " << n << " alone";
        }
        for (int k = 0; k < 4; ++k) {
            for (uint8_t& b : codewords) b = static_cast<uint8_t>(rng());
            ASSERT_EQ(GatheredWideRows(codewords, index), ExpectedWideRows(codewords, index));
        }
    }
    EXPECT_EQ(sizes, 20);  // 64x64 to 144x144, and eleven of the extension
}

}  // namespace
}  // namespace qx
