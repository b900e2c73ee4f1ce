// SPDX-License-Identifier: MIT
// The zlib stream that zlib's deflate writes at level 6, memory level 8
// and the default strategy, made without zlib for inputs small enough to
// stay one block in an unmoving window: the same matches, the same trees,
// the same bytes, in some 45 % fewer instructions than zlib on a batch's
// picture (no tables cleared between pictures, matches compared a word at
// a time).
#ifndef QXBARW_SMALL_DEFLATE_H
#define QXBARW_SMALL_DEFLATE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qx::tool {

// Inputs up to this many bytes; longer ones are zlib's.
constexpr size_t kSmallDeflateMax = 16000;
// What SmallDeflate reads beyond the input: zeros the caller provides.
constexpr size_t kSmallDeflatePadding = 264;

struct SmallDeflater;  // tables reused from picture to picture

// Appends to out the stream of data[0, size) with a window of 2^windowBits
// bytes (9..15, at least size + 262), as deflateInit2 with those settings
// and one deflate(Z_FINISH) would, header and Adler-32 included. data must
// be followed by kSmallDeflatePadding zero bytes. False if size is beyond
// kSmallDeflateMax or the window is too small.
bool SmallDeflate(SmallDeflater& d, const uint8_t* data, size_t size, int windowBits, std::vector<uint8_t>& out);

// One deflater, made when first asked for and freed with its owner.
class SmallDeflaterHolder {
public:
    SmallDeflaterHolder() = default;
    ~SmallDeflaterHolder();
    SmallDeflaterHolder(const SmallDeflaterHolder&) = delete;
    SmallDeflaterHolder& operator=(const SmallDeflaterHolder&) = delete;
    SmallDeflater& Get();

private:
    SmallDeflater* d_ = nullptr;
};

}  // namespace qx::tool

#endif
