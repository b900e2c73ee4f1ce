// SPDX-License-Identifier: MIT
// GF(256) arithmetic and interleaved Reed-Solomon error correction.
#pragma once

#include <cstdint>

namespace qx {

uint8_t GfMultiply(uint8_t a, uint8_t b);

// Read-only once built; 255 meaningful antilog entries, 256 log entries.
const uint8_t* GfLogTable();
const uint8_t* GfAntilogTable();

// Generator polynomial for n error-correction codewords without its leading
// 1, highest power first; null when no size of the table has blocks of n.
const uint8_t* RsGenerator(int n);

// buffer[0..D-1] hold the padded data codewords of symbolIndex (0..47);
// writes the interleaved error-correction codewords at D..T-1.
void AppendErrorCorrection(int symbolIndex, uint8_t* buffer);

}  // namespace qx
