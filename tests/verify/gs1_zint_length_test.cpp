// SPDX-License-Identifier: MIT
// Codeword length against zint (a peer encoder, as a black box): on every
// string of the GS1 peer corpus that both accept, our stream is no longer
// than zint's in its fast mode. zint's codewords are read back from its
// modules through our own placement.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"

namespace {

std::vector<std::string> ValidCorpusStrings() {
    std::vector<std::string> out;
    std::ifstream in(QX_GS1_PEER_CORPUS);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ok\t", 0) != 0) continue;
        std::string s = line.substr(3);
        const size_t tab = s.find('\t');
        if (tab != std::string::npos) s.resize(tab);
        out.push_back(s);
    }
    return out;
}

// The data codewords before the pads: the first 129 after which every
// codeword is the pad of its position.
int UsedBeforePads(const std::vector<int>& cw, int data) {
    int used = data;
    for (int k = data - 1; k >= 0; --k) {
        if (cw[size_t(k)] == 129) {
            used = k;
            continue;
        }
        const int v = (149 * (k + 1)) % 253;
        if (cw[size_t(k)] != (v < 125 ? v + 130 : v - 124)) break;
    }
    return used;
}

// zint's square symbol for the element string, as its data codewords
// before padding; -1 when it refuses the string.
int ZintUsedCodewords(const std::string& input) {
    zint_symbol* z = ZBarcode_Create();
    z->symbology = BARCODE_DATAMATRIX;
    z->input_mode = GS1_MODE | GS1PARENS_MODE | FAST_MODE;
    z->option_3 = DM_SQUARE;
    const int rc = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(input.data()),
                                   static_cast<int>(input.size()));
    if (rc >= ZINT_ERROR) {
        ZBarcode_Delete(z);
        return -1;
    }
    int index = -1;
    for (int i = 0; i < qx::kSquareCount; ++i)
        if (qx::SymbolSizeTable[i].symbolRows == z->rows && qx::SymbolSizeTable[i].symbolColumns == z->width)
            index = i;
    if (index < 0) {
        ZBarcode_Delete(z);
        return -2;
    }
    const qx::SymbolSize& size = qx::SymbolSizeTable[index];
    std::vector<int32_t> map(static_cast<size_t>(size.mappingRows) * size.mappingColumns);
    qx::PlaceModules(size.mappingRows, size.mappingColumns, map.data());
    std::vector<int> cw(static_cast<size_t>(size.totalCodewords) + 1, 0);
    for (int r = 0; r < size.mappingRows; ++r) {
        for (int c = 0; c < size.mappingColumns; ++c) {
            const int32_t m = map[static_cast<size_t>(r) * size.mappingColumns + c];
            if (m < 8) continue;
            // The mapping row and column in the symbol, past each region's
            // finder and timing edges.
            const int sr = r / size.regionRows * (size.regionRows + 2) + 1 + r % size.regionRows;
            const int sc = c / size.regionColumns * (size.regionColumns + 2) + 1 + c % size.regionColumns;
            const int dark = (z->encoded_data[sr][sc >> 3] >> (sc & 7)) & 1;
            if (dark) cw[size_t(m / 8 - 1)] |= 0x80 >> (m % 8);
        }
    }
    ZBarcode_Delete(z);
    if (std::getenv("QX_SHOW_ZINT")) {
        for (int k = 0; k < size.dataCodewords; ++k) std::cout << cw[size_t(k)] << " ";
        std::cout << "\n";
    }
    return UsedBeforePads(cw, size.dataCodewords);
}

int OurUsedCodewords(const std::string& input) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = input.data();
    p.dataLength = static_cast<int32_t>(input.size());
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    o.content = QX7_CONTENT_GS1;
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 300;
    SymbolInfo info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    const int rc = QX7WriteGetSizeEx(&image, &p, &o, &info);
    if (rc == RC_BAD_GS1) return -1;  // a verdict the corpus marks as differing
    if (rc != RC_SUCCESS) {
        ADD_FAILURE() << input << ": " << rc;
        return -1;
    }
    return info.usedCodewords;
}

TEST(Gs1AgainstZint, NoLongerThanZintFast) {
    const std::vector<std::string> corpus = ValidCorpusStrings();
    ASSERT_GT(corpus.size(), 100u);
    int compared = 0, shorter = 0, ours = 0, theirs = 0;
    for (const std::string& s : corpus) {
        const int mine = OurUsedCodewords(s);
        const int zint = ZintUsedCodewords(s);
        if (mine < 0 || zint < 0) continue;
        ++compared;
        ours += mine;
        theirs += zint;
        shorter += mine < zint;
        // zint writes no separator after (235), as if the prefix 23 were of
        // predefined length (as the withdrawn (23n) was). (235), the TPX, is
        // X..28 and not in the predefined-length table: without FNC1 a
        // reader could not tell where it ends, so we keep it.
        const size_t tpx = s.find("(235)");
        const bool tpxInside = tpx != std::string::npos && s.find('(', tpx + 5) != std::string::npos;
        EXPECT_LE(mine, zint + (tpxInside ? 1 : 0)) << s;
    }
    EXPECT_GT(compared, 100);
    std::cout << "GS1 corpus: " << compared << " strings, " << ours << " codewords (zint --fast "
              << theirs << "), shorter on " << shorter << "\n";
}

}  // namespace
