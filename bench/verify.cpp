// SPDX-License-Identifier: MIT
#include "verify.h"

#include "support/decode.h"

namespace qxbench {

Reading ReadBack(const Grey& picture, const std::string& expected, bool gs1) {
    Reading r;
    auto take = [&](const qxtest::Decoded& read, const char* name) {
        if (!read.ok) return;
        // libdmtx told GS for FNC1 gives it for the first one too.
        const bool dmtx = name[0] == 'l';
        if (read.bytes != (gs1 && dmtx ? "\x1D" + expected : expected)) {
            r.misread = true;
            return;
        }
        r.ok = true;
        r.readers += r.readers.empty() ? name : std::string("+") + name;
    };
    take(qxtest::DecodeWithZxing(picture.pixels, picture.width, picture.height), "zxing-cpp");
    take(gs1 ? qxtest::DecodeWithDmtxFnc1(picture.pixels, picture.width, picture.height, 29)
             : qxtest::DecodeWithDmtx(picture.pixels, picture.width, picture.height),
         "libdmtx");
    return r;
}

Grey FromModules(const std::vector<bool>& dark, int columns, int rows, int scale, int quiet) {
    Grey g;
    g.width = (columns + 2 * quiet) * scale;
    g.height = (rows + 2 * quiet) * scale;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 255);
    for (int y = 0; y < g.height; ++y) {
        const int row = y / scale - quiet;
        if (row < 0 || row >= rows) continue;
        for (int x = 0; x < g.width; ++x) {
            const int col = x / scale - quiet;
            if (col >= 0 && col < columns && dark[static_cast<size_t>(row) * columns + col])
                g.pixels[static_cast<size_t>(y) * g.width + x] = 0;
        }
    }
    return g;
}

uint64_t Digest(const Grey& picture) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 0x100000001B3ull;
    };
    mix(static_cast<uint64_t>(picture.width));
    mix(static_cast<uint64_t>(picture.height));
    for (uint8_t p : picture.pixels) mix(p);
    return h;
}

}  // namespace qxbench
