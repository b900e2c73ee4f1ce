// SPDX-License-Identifier: MIT
#include "raster/fill_rect.h"

#include <cstddef>
#include <cstring>

namespace qx {
namespace {

// Mask tables indexed by the pixel position inside a byte (x mod 8). The
// left masks cover pixels k..7 of a byte, the right masks pixels 0..e-1.
constexpr uint8_t kLeftMaskMsb[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};
constexpr uint8_t kRightMaskMsb[8] = {0x00, 0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE};
constexpr uint8_t kLeftMaskLsb[8] = {0xFF, 0xFE, 0xFC, 0xF8, 0xF0, 0xE0, 0xC0, 0x80};
constexpr uint8_t kRightMaskLsb[8] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F};

// Orders the corners and clips them to [0, w) x [0, h). False when nothing
// is left to paint.
bool ClipRect(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2, int64_t w, int64_t h) {
    if (x1 > x2) {
        const int64_t t = x1;
        x1 = x2;
        x2 = t;
    }
    if (y1 > y2) {
        const int64_t t = y1;
        y1 = y2;
        y2 = t;
    }
    if (x1 < 0) x1 = 0;
    if (y1 < 0) y1 = 0;
    if (x1 > w || y1 > h || x2 < 0 || y2 < 0) return false;
    if (x2 > w) x2 = w;
    if (y2 > h) y2 = h;
    return x1 != x2 && y1 != y2;
}

// Rows are addressed from the first one rather than by stepping a pointer,
// so that no pointer is formed beyond the image (a bottom-up image's rows
// run towards lower addresses).
inline void OrByteColumn(uint8_t* p, int32_t stride, int64_t rows, uint8_t mask) {
    for (int64_t k = 0; k < rows; ++k) {
        uint8_t* q = RowStart(p, stride, k);
        *q = static_cast<uint8_t>(*q | mask);
    }
}

inline void AndNotByteColumn(uint8_t* p, int32_t stride, int64_t rows, uint8_t mask) {
    for (int64_t k = 0; k < rows; ++k) {
        uint8_t* q = RowStart(p, stride, k);
        *q = static_cast<uint8_t>(*q & ~mask);
    }
}

// Writes `count` copies of a one-pixel pattern from p. The pattern
// is held in memory order, so the result does not depend on the host's
// byte order, and memcpy copes with rows that start unaligned.
template <typename Word>
inline void FillWords(uint8_t* p, int64_t count, Word pattern) {
    for (int64_t i = 0; i < count; ++i) std::memcpy(p + i * sizeof(Word), &pattern, sizeof(Word));
}

}  // namespace

void FillByteColumn(uint8_t* p, int32_t stride, int64_t y1, int64_t y2, uint8_t mask,
                    uint8_t fill) {
    const uint8_t keep = static_cast<uint8_t>(~mask);
    const uint8_t put = static_cast<uint8_t>(fill & mask);
    for (int64_t k = 0; k < y2 - y1; ++k) {
        uint8_t* q = RowStart(p, stride, k);
        *q = static_cast<uint8_t>((*q & keep) | put);
    }
}

void FillRect1(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight, uint8_t lsbFirst) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 1), imageHeight)) return;

    const uint8_t* leftMask = lsbFirst ? kLeftMaskLsb : kLeftMaskMsb;
    const uint8_t* rightMask = lsbFirst ? kRightMaskLsb : kRightMaskMsb;
    const bool set = (value & 0xFFu) != 0;
    const int64_t rows = y2 - y1;
    const int k = static_cast<int>(x1 % 8);
    const int e = static_cast<int>(x2 % 8);
    uint8_t* top = RowStart(bits, stride, y1);

    if (k + (x2 - x1) < 8) {
        const uint8_t mask = static_cast<uint8_t>(leftMask[k] & rightMask[e]);
        uint8_t* p = top + x1 / 8;
        if (set)
            OrByteColumn(p, stride, rows, mask);
        else
            AndNotByteColumn(p, stride, rows, mask);
        return;
    }

    if (k != 0) {
        uint8_t* p = top + x1 / 8;
        if (set)
            OrByteColumn(p, stride, rows, leftMask[k]);
        else
            AndNotByteColumn(p, stride, rows, leftMask[k]);
    }

    const int64_t firstWhole = (x1 + 7) / 8;
    const int64_t wholeBytes = x2 / 8 - firstWhole;
    if (wholeBytes > 0) {
        const int fill = set ? 0xFF : 0x00;
        for (int64_t k = 0; k < rows; ++k)
            std::memset(RowStart(top, stride, k) + firstWhole, fill,
                        static_cast<size_t>(wholeBytes));
    }

    if (e != 0) {
        uint8_t* p = top + x2 / 8;
        if (set)
            OrByteColumn(p, stride, rows, rightMask[e]);
        else
            AndNotByteColumn(p, stride, rows, rightMask[e]);
    }
}

void FillRect4(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight, uint8_t lsbFirst) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 4), imageHeight)) return;

    const uint8_t fill = static_cast<uint8_t>((value & 0xFFu) | ((value & 0x0Fu) << 4));
    uint8_t* top = RowStart(bits, stride, y1);

    if (x1 % 2 != 0)
        FillByteColumn(top + x1 / 2, stride, y1, y2, lsbFirst ? 0xF0 : 0x0F, fill);

    const int64_t firstWhole = (x1 + 1) / 2;
    const int64_t wholeBytes = x2 / 2 - firstWhole;
    if (wholeBytes > 0) {
        for (int64_t k = 0; k < y2 - y1; ++k)
            std::memset(RowStart(top, stride, k) + firstWhole, fill,
                        static_cast<size_t>(wholeBytes));
    }

    if (x2 % 2 != 0)
        FillByteColumn(top + x2 / 2, stride, y1, y2, lsbFirst ? 0x0F : 0xF0, fill);
}

void FillRect8(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
               int32_t stride, uint32_t imageHeight) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 8), imageHeight)) return;

    const int fill = static_cast<int>(value & 0xFFu);
    const size_t count = static_cast<size_t>(x2 - x1);
    for (int64_t y = y1; y < y2; ++y) std::memset(RowStart(bits, stride, y) + x1, fill, count);
}

void FillRect16(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 16), imageHeight)) return;

    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    uint16_t pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    for (int64_t y = y1; y < y2; ++y) FillWords(RowStart(bits, stride, y) + 2 * x1, x2 - x1, pattern);
}

void FillRect24(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 24), imageHeight)) return;

    // Bits 16-23 go first: a COLORREF passed through lands as blue, green, red.
    const uint8_t b0 = static_cast<uint8_t>(value >> 16);
    const uint8_t b1 = static_cast<uint8_t>(value >> 8);
    const uint8_t b2 = static_cast<uint8_t>(value);
    const int64_t count = x2 - x1;
    for (int64_t y = y1; y < y2; ++y) {
        uint8_t* p = RowStart(bits, stride, y) + 3 * x1;
        for (int64_t i = 0; i < count; ++i) {
            p[3 * i] = b0;
            p[3 * i + 1] = b1;
            p[3 * i + 2] = b2;
        }
    }
}

void FillRect32(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
                int32_t stride, uint32_t imageHeight) {
    if (!ClipRect(x1, y1, x2, y2, PixelsPerRow(stride, 32), imageHeight)) return;

    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 24)};
    uint32_t pattern;
    std::memcpy(&pattern, bytes, sizeof pattern);
    for (int64_t y = y1; y < y2; ++y) FillWords(RowStart(bits, stride, y) + 4 * x1, x2 - x1, pattern);
}

void FillRect(int64_t x1, int64_t y1, int64_t x2, int64_t y2, uint32_t value, uint8_t* bits,
              int32_t stride, uint32_t imageHeight, uint16_t bitsPerPixel, uint8_t lsbFirst) {
    switch (bitsPerPixel) {
        case 1: FillRect1(x1, y1, x2, y2, value, bits, stride, imageHeight, lsbFirst); break;
        case 4: FillRect4(x1, y1, x2, y2, value, bits, stride, imageHeight, lsbFirst); break;
        case 8: FillRect8(x1, y1, x2, y2, value, bits, stride, imageHeight); break;
        case 16: FillRect16(x1, y1, x2, y2, value, bits, stride, imageHeight); break;
        case 24: FillRect24(x1, y1, x2, y2, value, bits, stride, imageHeight); break;
        case 32: FillRect32(x1, y1, x2, y2, value, bits, stride, imageHeight); break;
        default: break;  // unsupported depths paint nothing
    }
}

}  // namespace qx
