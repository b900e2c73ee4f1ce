// SPDX-License-Identifier: MIT
// The module matrix and its painter, the road of every quiet zone and turn
// that the whole-row painters do not take: at the whole-row painters' own
// geometry both give the same bytes; every quiet zone from 0 to 16 and
// every turn against one fill per module; each turn the unturned matrix
// turned.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "raster/fill_rect.h"
#include "raster/module_matrix.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"

namespace qx {
namespace {

std::vector<uint8_t> RandomCodewords(int index, std::mt19937& rng) {
    std::vector<uint8_t> codewords(SymbolSizeTable[index].totalCodewords);
    for (uint8_t& b : codewords) b = static_cast<uint8_t>(rng());
    return codewords;
}

std::vector<uint8_t> Matrix(const std::vector<uint8_t>& codewords, int index, int rotation) {
    std::vector<uint8_t> m(static_cast<size_t>(TurnedRows(index, rotation)) * TurnedColumns(index, rotation), 9);
    EXPECT_EQ(BuildModuleMatrix(codewords.data(), index, rotation, m.data()), RC_SUCCESS);
    return m;
}

TEST(ModuleMatrix, EveryTurnIsTheUnturnedMatrixTurned) {
    std::mt19937 rng(21);
    for (int index = 0; index < kSymbolCount; ++index) {
        const std::vector<uint8_t> codewords = RandomCodewords(index, rng);
        const int rows = SymbolSizeTable[index].symbolRows, columns = SymbolSizeTable[index].symbolColumns;
        const std::vector<uint8_t> m0 = Matrix(codewords, index, 0);
        // The frame: solid left column and bottom row, alternating top row.
        for (int r = 0; r < rows; ++r) EXPECT_EQ(m0[static_cast<size_t>(r) * columns], 1);
        for (int c = 0; c < columns; ++c) {
            EXPECT_EQ(m0[static_cast<size_t>(rows - 1) * columns + c], 1);
            EXPECT_EQ(m0[c], (c % 2 == 0) ? 1 : 0);
        }
        const std::vector<uint8_t> m90 = Matrix(codewords, index, 90);
        const std::vector<uint8_t> m180 = Matrix(codewords, index, 180);
        const std::vector<uint8_t> m270 = Matrix(codewords, index, 270);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const uint8_t v = m0[static_cast<size_t>(r) * columns + c];
                // Clockwise: the left column becomes the top row.
                ASSERT_EQ(m90[static_cast<size_t>(c) * rows + (rows - 1 - r)], v);
                ASSERT_EQ(m180[static_cast<size_t>(rows - 1 - r) * columns + (columns - 1 - c)], v);
                ASSERT_EQ(m270[static_cast<size_t>(columns - 1 - c) * rows + r], v);
            }
        }
    }
}

TEST(ModuleMatrix, PaintedLikeTheWholeRowPaintersAtTheirGeometry) {
    std::mt19937 rng(2);
    const struct { uint16_t bpp; uint8_t lsb; } depths[] = {{1, 0}, {1, 1}, {4, 0}, {4, 1}, {8, 0},
                                                         {16, 0}, {24, 0}, {32, 0}};
    for (int index = 0; index < kSymbolCount; index += 3) {
        const std::vector<uint8_t> codewords = RandomCodewords(index, rng);
        const SymbolSize& size = SymbolSizeTable[index];
        const std::vector<uint8_t> m = Matrix(codewords, index, 0);
        for (const auto& d : depths) {
            for (int32_t mw : {1, 2, 3}) {
                for (bool noBackground : {false, true}) {
                    const int64_t left = 5;
                    const int64_t width = left + int64_t{mw} * WithQuietZone(size.symbolColumns) + 1;
                    const int32_t stride = static_cast<int32_t>((width * d.bpp + 31) / 32 * 4);
                    const uint32_t height = static_cast<uint32_t>(mw * WithQuietZone(size.symbolRows) + 2);
                    std::vector<uint8_t> prior(static_cast<size_t>(stride) * height);
                    for (uint8_t& b : prior) b = static_cast<uint8_t>(rng());
                    std::vector<uint8_t> rows = prior, general = prior;
                    const uint32_t mask = d.bpp == 32 ? ~0u : (1u << d.bpp) - 1;
                    const SymbolInk ink{static_cast<uint32_t>(rng() & mask), static_cast<uint32_t>(rng() & mask), noBackground};
                    RasterTarget rt{rows.data(), stride, height, d.bpp, d.lsb};
                    ASSERT_EQ(RenderSymbol(rt, ink, left, 1, codewords.data(), index, mw, mw), RC_SUCCESS);
                    RasterTarget gt{general.data(), stride, height, d.bpp, d.lsb};
                    PaintModuleMatrix(gt, ink, left, 1, m.data(), size.symbolRows, size.symbolColumns,
                                      kQuietModules, mw, mw);
                    ASSERT_EQ(rows, general) << size.symbolRows << "x" << size.symbolColumns << " at "
                                             << d.bpp << " bpp, module " << mw;
                }
            }
        }
    }
}

TEST(ModuleMatrix, EveryQuietZoneAndTurnMatchesOneFillPerModule) {
    std::mt19937 rng(16);
    for (int index : {0, 9, 24, 29}) {
        const std::vector<uint8_t> codewords = RandomCodewords(index, rng);
        for (int rotation : {0, 90, 180, 270}) {
            const std::vector<uint8_t> m = Matrix(codewords, index, rotation);
            const int rows = TurnedRows(index, rotation), columns = TurnedColumns(index, rotation);
            for (int quiet = 0; quiet <= 16; ++quiet) {
                for (uint16_t bpp : {1, 8, 24}) {
                    const int32_t mw = 3, mh = 2;
                    const int64_t left = 3, top = 1;
                    const int64_t width = left + int64_t{mw} * (columns + 2 * quiet) + 2;
                    const int32_t stride = static_cast<int32_t>((width * bpp + 31) / 32 * 4);
                    const uint32_t height = static_cast<uint32_t>(mh * (rows + 2 * quiet) + 3);
                    std::vector<uint8_t> prior(static_cast<size_t>(stride) * height);
                    for (uint8_t& b : prior) b = static_cast<uint8_t>(rng());
                    std::vector<uint8_t> got = prior, want = prior;
                    const uint32_t mask = bpp == 32 ? ~0u : (1u << bpp) - 1;
                    const uint32_t fore = rng() & mask, back = rng() & mask;
                    RasterTarget gt{got.data(), stride, height, bpp, 0};
                    PaintModuleMatrix(gt, SymbolInk{fore, back, false}, left, top, m.data(), rows,
                                      columns, quiet, mw, mh);
                    for (int r = 0; r < rows + 2 * quiet; ++r) {
                        for (int c = 0; c < columns + 2 * quiet; ++c) {
                            const bool inside = r >= quiet && r < rows + quiet && c >= quiet && c < columns + quiet;
                            const bool dark = inside && m[static_cast<size_t>(r - quiet) * columns + (c - quiet)];
                            FillRect(left + c * mw, top + r * mh, left + (c + 1) * mw, top + (r + 1) * mh,
                                     dark ? fore : back, want.data(), stride, height, bpp, 0);
                        }
                    }
                    ASSERT_EQ(got, want) << "size " << index << " rotation " << rotation << " quiet zone "
                                         << quiet << " at " << bpp << " bpp";
                }
            }
        }
    }
}

}  // namespace
}  // namespace qx
