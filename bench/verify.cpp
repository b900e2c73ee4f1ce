// SPDX-License-Identifier: MIT
#include "verify.h"

#include <map>
#include <mutex>
#include <tuple>

#include "support/decode.h"

namespace qxbench {
namespace {

Reading ReadBackOnce(const Grey& picture, const std::string& expected, bool gs1) {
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

}  // namespace

// Most contestants draw the same picture of a message (every depth turns
// into the same greys): each distinct one is read once, and its reading
// stands for every contestant that drew it.
Reading ReadBack(const Grey& picture, const std::string& expected, bool gs1) {
    using Key = std::tuple<uint64_t, std::string, bool>;
    static std::mutex lock;
    static std::map<Key, Reading> seen;
    const Key key{Digest(picture), expected, gs1};
    {
        std::lock_guard<std::mutex> hold(lock);
        const auto found = seen.find(key);
        if (found != seen.end()) return found->second;
    }
    const Reading r = ReadBackOnce(picture, expected, gs1);
    std::lock_guard<std::mutex> hold(lock);
    seen.emplace(key, r);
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
