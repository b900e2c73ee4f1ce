// SPDX-License-Identifier: MIT
// The per-symbol set-up that every row painter starts from.
#include "raster/row_painter.h"

namespace qx {
namespace {

template <int Bytes>
void MakePatterns(Painter& r) {
    const uint32_t pixel[2] = {PixelBytes<Bytes>(r.back), PixelBytes<Bytes>(r.fore)};
    r.runBytes = int64_t{r.moduleWidth} * Bytes;
    if (r.runBytes > kMostPatternBytes) return;
    r.runWords = static_cast<int>((r.runBytes + 7) / 8);
    const int bytes = 8 * r.runWords;  // pixels continue into the last word
    if constexpr (Bytes != 3) {
        // Whole pixels to a word: every word is the pixel repeated.
        constexpr uint64_t kRepeat = Bytes == 1   ? 0x0101010101010101ull
                                     : Bytes == 2 ? 0x0001000100010001ull
                                                  : 0x0000000100000001ull;
        constexpr uint64_t kPixel = Bytes == 4 ? 0xFFFFFFFFull : (uint64_t{1} << (8 * Bytes)) - 1;
        const uint64_t light = (pixel[0] & kPixel) * kRepeat, dark = (pixel[1] & kPixel) * kRepeat;
        for (int w = 0; w < r.runWords; ++w) {
            std::memcpy(&r.pattern[0][8 * w], &light, 8);
            std::memcpy(&r.pattern[1][8 * w], &dark, 8);
            r.lightWords[w] = light;
            r.changeWords[w] = light ^ dark;
        }
        return;
    }
    // Four bytes a pixel, the fourth overwritten by the next pixel or past
    // the pixels (the pattern has room for it).
    static_assert(sizeof(Painter::pattern[0]) >= kMostPatternBytes + 4,
                  "a pattern has room for a pixel's fourth byte");
    for (int i = 0; i < bytes; i += Bytes) {
        std::memcpy(&r.pattern[0][i], &pixel[0], 4);
        std::memcpy(&r.pattern[1][i], &pixel[1], 4);
    }
    for (int w = 0; w < r.runWords; ++w) {
        uint64_t light, dark;
        std::memcpy(&light, &r.pattern[0][8 * w], 8);
        std::memcpy(&dark, &r.pattern[1][8 * w], 8);
        r.lightWords[w] = light;
        r.changeWords[w] = light ^ dark;
    }
}

}  // namespace

Painter MakePainter(const RasterTarget& target, const SymbolInk& ink, int64_t left, int modules,
                    int32_t moduleWidth) {
    Painter r;
    r.target = &target;
    r.x0 = left;
    r.modules = modules;
    r.moduleWidth = moduleWidth;
    r.keepLight = ink.noBackground;
    r.bitLines = target.bitsPerPixel == 1 && moduleWidth <= kSpreadWidths;
    r.fore = ink.forePixel;
    r.back = ink.backPixel;
    r.order = PackedOrder{target.lsbFirst != 0, target.bitsPerPixel};
    r.bitLight = PackedPattern(r.back, r.order) != 0 ? ~uint64_t{0} : 0;
    r.bitChange = r.bitLight ^ (PackedPattern(r.fore, r.order) != 0 ? ~uint64_t{0} : 0);
    r.firstByte = r.spanBytes = 0;
    r.headMask = r.tailMask = 0;
    r.runBytes = 0;
    r.runWords = 0;
    if (target.bitsPerPixel < 8) {
        const int64_t startBit = left * target.bitsPerPixel;
        const int64_t endBit = startBit + int64_t{modules} * moduleWidth * target.bitsPerPixel;
        r.firstByte = startBit / 8;
        r.spanBytes = (endBit - 1) / 8 - r.firstByte + 1;
        uint8_t head = static_cast<uint8_t>(0xFFu >> (startBit % 8));
        uint8_t tail = static_cast<uint8_t>(endBit % 8 == 0 ? 0xFFu : 0xFFu << (8 - endBit % 8));
        if (r.spanBytes == 1) head = tail = static_cast<uint8_t>(head & tail);
        r.headMask = r.order.ToMemory(head);
        r.tailMask = r.order.ToMemory(tail);
    }
    switch (target.bitsPerPixel) {
    case 8: MakePatterns<1>(r); break;
    case 16: MakePatterns<2>(r); break;
    case 24: MakePatterns<3>(r); break;
    case 32: MakePatterns<4>(r); break;
    default: break;
    }
    return r;
}

}  // namespace qx
