#include "ecc/reed_solomon.h"

#include "encode/symbol_size_table.h"

namespace qx {

void AppendErrorCorrection(int symbolIndex, uint8_t* buffer) {
    // Callers validate the index; an invalid one must still not read past the table.
    if (symbolIndex < 0 || symbolIndex >= kSymbolCount) return;
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    const int blocks = size.blockCount;
    const int ecc = size.eccPerBlock;
    const uint8_t* g = RsGenerator(ecc);
    if (g == nullptr) return;

    // Only 144x144 has blocks past the eighth; they hold one data codeword less.
    auto dataInBlock = [&](int b) { return b < 8 ? size.dataPerBlock : size.dataPerBlock - 1; };

    // The block's register r[k] is its interleaved output position, so the
    // remainder ends up where the symbol needs it without a copy.
    for (int b = 0; b < blocks; ++b) {
        uint8_t* r = buffer + b + dataInBlock(b) * blocks;
        for (int k = 0; k < ecc; ++k) r[k * blocks] = 0;
    }

    for (int b = 0; b < blocks; ++b) {
        const int data = dataInBlock(b);
        uint8_t* r = buffer + b + data * blocks;
        for (int k = 0; k < data; ++k) {
            const uint8_t f = static_cast<uint8_t>(r[0] ^ buffer[b + k * blocks]);
            for (int l = 0; l < ecc - 1; ++l)
                r[l * blocks] = static_cast<uint8_t>(r[(l + 1) * blocks] ^ GfMultiply(f, g[l]));
            r[(ecc - 1) * blocks] = GfMultiply(f, g[ecc - 1]);
        }
    }
}

}  // namespace qx
