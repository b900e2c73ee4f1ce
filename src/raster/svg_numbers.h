// SPDX-License-Identifier: MIT
// The SVG document's numbers as decimal text without printf, which cost
// most of the document's time: integers, and the millimetre sizes and
// opacities with at most four decimals, byte for byte as "%lld" and as
// "%.4f" with trailing zeros (and a bare point) trimmed would write them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx {

constexpr size_t kIntegerTextRoom = 20;  // "-9223372036854775808"
constexpr size_t kDecimalTextRoom = 320;  // "%.4f" of the largest double: 309 digits

// Writes value's digits at out (no NUL) and returns how many.
size_t FormatInteger(int64_t value, char* out);
// How many FormatInteger writes.
size_t IntegerLength(int64_t value);
size_t DigitCount(uint64_t value);

// Writes value rounded to four decimals as "%.4f" rounds it (to nearest,
// ties to even, from the double's exact value), trailing zeros and a bare
// point dropped and "-0" written as "0"; no NUL. Returns the length.
size_t FormatDecimal4(double value, char* out);

}  // namespace qx
