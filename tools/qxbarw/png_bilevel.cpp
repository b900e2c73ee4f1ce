// SPDX-License-Identifier: MIT
// A batch's pictures are small, and setting up a compressor for each (some
// 270 KB of tables to allocate and clear) cost more than compressing it. So
// each thread keeps one and resets it. The settings are those libpng
// chooses for such a picture, so the file is the same byte for byte:
// level 6, memory level 8, the default strategy (no row filters at 1 bit),
// the window shrunk to the picture, IDAT chunks of 8192 bytes.
#include "png_bilevel.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qx::tool {
namespace {

constexpr int kLevel = 6;
constexpr int kMemLevel = 8;
constexpr size_t kIdatBytes = 8192;

// zlib looks 262 bytes past what it has seen, so the window covers the
// data and that margin.
int WindowBits(size_t dataBytes) {
    int bits = 15;
    if (dataBytes <= 16384) {
        for (size_t half = size_t{1} << (bits - 1); dataBytes + 262 <= half; half >>= 1) --bits;
    }
    return bits;
}

// The stream's header then names the smallest window that holds the data,
// which a reader may allocate; the check bits are made good again.
void NarrowHeader(uint8_t* z, size_t dataBytes) {
    if (dataBytes > 16384) return;
    unsigned cmf = z[0];
    if ((cmf & 0x0F) != 8 || (cmf & 0xF0) > 0x70) return;
    unsigned info = cmf >> 4;
    size_t half = size_t{1} << (info + 7);
    if (dataBytes > half) return;
    do {
        half >>= 1;
        --info;
    } while (info > 0 && dataBytes <= half);
    cmf = (cmf & 0x0F) | (info << 4);
    z[0] = static_cast<uint8_t>(cmf);
    unsigned flg = z[1] & 0xE0;
    flg += 0x1F - ((cmf << 8) + flg) % 0x1F;
    z[1] = static_cast<uint8_t>(flg);
}

struct Compressor {
    z_stream stream = {};
    int windowBits = 0;  // 0: none set up
    std::vector<uint8_t> raw;  // rows, each behind its filter byte
    std::vector<uint8_t> packed;
    ~Compressor() {
        if (windowBits != 0) deflateEnd(&stream);
    }
    bool Ready(int bits) {
        if (windowBits == bits) return deflateReset(&stream) == Z_OK;
        if (windowBits != 0) deflateEnd(&stream);
        windowBits = 0;
        stream = {};
        if (deflateInit2(&stream, kLevel, Z_DEFLATED, bits, kMemLevel, Z_DEFAULT_STRATEGY) != Z_OK) return false;
        windowBits = bits;
        return true;
    }
};

bool Deflate(Compressor& c, size_t dataBytes, size_t& out) {
    if (!c.Ready(WindowBits(dataBytes))) return false;
    uLong bound = deflateBound(&c.stream, static_cast<uLong>(dataBytes));
    // One call: the tool's largest picture is far below zlib's 32-bit counts.
    if (dataBytes > UINT32_MAX || bound > UINT32_MAX) return false;
    c.packed.resize(bound);
    c.stream.next_in = c.raw.data();
    c.stream.avail_in = static_cast<uInt>(dataBytes);
    c.stream.next_out = c.packed.data();
    c.stream.avail_out = static_cast<uInt>(bound);
    int rc = deflate(&c.stream, Z_FINISH);
    out = bound - c.stream.avail_out;
    return rc == Z_STREAM_END;
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v)};
    out.insert(out.end(), b, b + 4);
}

void Chunk(std::vector<uint8_t>& out, const char* type, const uint8_t* data, size_t size) {
    Put32(out, static_cast<uint32_t>(size));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) out.insert(out.end(), data, data + size);
    uLong crc = crc32(0, out.data() + start, static_cast<uInt>(4 + size));
    Put32(out, static_cast<uint32_t>(crc));
}

// One per thread, with the rows drawn for it.
Compressor& ThreadCompressor() {
    thread_local Compressor c;
    return c;
}

}  // namespace

uint8_t* BilevelRows(uint32_t width, uint32_t height, size_t& stride) {
    Compressor& c = ThreadCompressor();
    stride = (size_t{width} + 7) / 8 + 1;
    // A drawer may write up to a whole stride from the last row on: one byte
    // past the filtered rows.
    c.raw.resize(stride * height + 1);
    return c.raw.data() + 1;
}

bool EncodeBilevelPng(const uint8_t* pixels, size_t stride, uint32_t width, uint32_t height, int dpi,
                      std::vector<uint8_t>& file) {
    size_t rowBytes = (size_t{width} + 7) / 8;
    size_t rowsStride = 0;
    uint8_t* at = BilevelRows(width, height, rowsStride);
    for (uint32_t y = 0; y < height; ++y, at += rowsStride) std::memcpy(at, pixels + size_t{y} * stride, rowBytes);
    return EncodeBilevelRows(width, height, dpi, file);
}

bool EncodeBilevelRows(uint32_t width, uint32_t height, int dpi, std::vector<uint8_t>& file) {
    Compressor& c = ThreadCompressor();
    size_t rowBytes = (size_t{width} + 7) / 8;
    size_t dataBytes = (rowBytes + 1) * height;
    for (size_t at = 0; at < dataBytes; at += rowBytes + 1) c.raw[at] = 0;  // filter: none
    size_t out = 0;
    if (!Deflate(c, dataBytes, out)) return false;
    NarrowHeader(c.packed.data(), dataBytes);

    file.clear();
    file.reserve(8 + 25 + 21 + out + (out / kIdatBytes + 1) * 12 + 12);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    file.insert(file.end(), kSignature, kSignature + 8);
    uint8_t ihdr[13] = {static_cast<uint8_t>(width >> 24), static_cast<uint8_t>(width >> 16),
                        static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(width),
                        static_cast<uint8_t>(height >> 24), static_cast<uint8_t>(height >> 16),
                        static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height),
                        1 /* bit depth */, 0 /* grey */, 0, 0, 0};
    Chunk(file, "IHDR", ihdr, sizeof ihdr);
    if (dpi > 0) {
        uint32_t perMetre = static_cast<uint32_t>((dpi * 10000.0) / 254.0 + 0.5);
        uint8_t phys[9];
        for (int i = 0; i < 2; ++i) {
            phys[4 * i] = static_cast<uint8_t>(perMetre >> 24);
            phys[4 * i + 1] = static_cast<uint8_t>(perMetre >> 16);
            phys[4 * i + 2] = static_cast<uint8_t>(perMetre >> 8);
            phys[4 * i + 3] = static_cast<uint8_t>(perMetre);
        }
        phys[8] = 1;  // per metre
        Chunk(file, "pHYs", phys, sizeof phys);
    }
    for (size_t done = 0; done < out; done += kIdatBytes) {
        Chunk(file, "IDAT", c.packed.data() + done, std::min(kIdatBytes, out - done));
    }
    Chunk(file, "IEND", nullptr, 0);
    return true;
}

}  // namespace qx::tool
