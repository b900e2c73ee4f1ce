// SPDX-License-Identifier: MIT
// The module rows of a small symbol as words. The regions of the usual
// sizes are a known number of modules wide, so that each data row is
// gathered without a loop.
#include "raster/module_bits.h"

namespace qx {
namespace {

// Rc: the regions' data columns, or 0 for any.
template <int Rc>
int Gather(const SymbolSize& size, const int32_t* matrix, const uint8_t* dark, uint64_t* rows) {
    const int sc = size.symbolColumns;
    const int rc = Rc != 0 ? Rc : size.regionColumns;
    int count = 0;
    const uint64_t span = (~uint64_t{0} << (64 - sc)) >> kQuietModules;
    const uint64_t topRow = span & 0xAAAAAAAAAAAAAAAAull;  // dark at the symbol's even columns
    const int32_t* e = matrix;
    rows[count++] = 0;
    for (int rowPos = 0; rowPos < size.symbolRows; rowPos += size.regionRows + 2) {
        rows[count++] = topRow;
        for (int i = 0; i < size.regionRows; ++i) {
            // Data row i is region row i + 1: the right column is dark in odd ones.
            const uint64_t right = ~i & 1u;
            uint64_t acc = 0;
            for (int done = 0; done < sc; done += rc + 2) {
                acc = acc * 2 + 1;  // the solid left column
                int j = 0;
                for (; j < rc; j += 2, e += 2) acc = (acc * 2 + dark[e[0]]) * 2 + dark[e[1]];
                acc = acc * 2 + right;
            }
            rows[count++] = acc << (64 - kQuietModules - sc);
        }
        rows[count++] = span;
    }
    rows[count++] = 0;
    return count;
}

}  // namespace

int GatherWordRows(const SymbolSize& size, const int32_t* matrix, const uint8_t* dark,
                   uint64_t* rows) {
    switch (size.regionColumns) {
    case 8: return Gather<8>(size, matrix, dark, rows);
    case 10: return Gather<10>(size, matrix, dark, rows);
    case 12: return Gather<12>(size, matrix, dark, rows);
    case 14: return Gather<14>(size, matrix, dark, rows);
    case 16: return Gather<16>(size, matrix, dark, rows);
    case 18: return Gather<18>(size, matrix, dark, rows);
    case 20: return Gather<20>(size, matrix, dark, rows);
    case 22: return Gather<22>(size, matrix, dark, rows);
    case 24: return Gather<24>(size, matrix, dark, rows);
    default: return Gather<0>(size, matrix, dark, rows);
    }
}

}  // namespace qx
