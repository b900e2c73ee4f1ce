// SPDX-License-Identifier: MIT
// The 1-bit grey PNG, written straight through zlib with one compressor per
// thread that every picture of the thread reuses.
#ifndef QXBARW_PNG_BILEVEL_H
#define QXBARW_PNG_BILEVEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::tool {

// Rows of 1-bit pixels, leftmost in the high bit, 1 white; dpi 0 writes no
// physical size. The bytes are those qxbarw_encode_png writes for
// QXBARW_PNG_GRAY1. False when zlib cannot have its memory.
bool EncodeBilevelPng(const uint8_t* pixels, size_t stride, uint32_t width, uint32_t height, int dpi,
                      std::vector<uint8_t>& file);

// The same, drawn in place: the calling thread's rows for a picture of
// width x height, row y at the result + y * stride, each right behind the
// byte PNG keeps for its filter, with stride * height bytes to write from
// the result on. EncodeBilevelRows then writes the file of what was drawn
// there (the filter bytes set again). Throws std::bad_alloc without memory.
uint8_t* BilevelRows(uint32_t width, uint32_t height, size_t& stride);
bool EncodeBilevelRows(uint32_t width, uint32_t height, int dpi, std::vector<uint8_t>& file);

}  // namespace qx::tool

#endif
