// SPDX-License-Identifier: MIT
// One drawing call repeated, for counting its instructions under callgrind:
//   valgrind --tool=callgrind --toggle-collect=qxbench::Calls build/bench/qx_call_count write 32
// Entries: write, ex (QX7WriteEx with no options), minimal (QX7WriteEx, the
// shortest encodation), dib, bitmap (painted in place), bitmapcopy (a
// device's bitmap, copied out and back), memset (the raster filled once: the
// floor), gs1 (QX7WriteEx, a pharma element string of four AIs in a
// 24x24 symbol, checked) and size (QX7WriteGetSize into a 1-bit image, as
// qx_bench's size row calls it: encoding and size choice). Otherwise the
// message is an 11-byte part number in a 14x14 symbol at 2-pixel modules
// with its 2-module quiet zone, the class a of qx_bench; the count per call
// is the total over kCalls.
// A third argument, a qx_bench class (a-g), draws that class's 16 messages
// in turn instead, each in an image of its own symbol's size, over
// kClassCalls calls.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace qxbench {

constexpr int kCalls = 1000;
constexpr int kClassCalls = 1024;  // 64 rounds of a class's 16 messages
constexpr int kSide = 36;     // (14 + 2 * 2) modules of 2 pixels
constexpr int kGs1Side = 56;  // (24 + 2 * 2) modules of 2 pixels

enum class Entry { Write, Ex, Dib, Bitmap, BitmapCopy, Memset, Minimal, Gs1, Size };

// One message with its image, sized for its symbol.
struct Shot {
    ImageDesc image;
    WriteParams params;
};

struct Job {
    Entry entry;
    int bitsPerPixel;
    int calls;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> dibHeader;
    void* bitmap;
    ImageDesc image;
    WriteParams params;
    std::vector<Shot> shots;  // a class's messages; empty: image and params
};

// Not inlined, so that callgrind can count from its entry.
__attribute__((noinline)) int Calls(Job& j) {
    int failed = 0;
    WriteOptions none{};
    none.cbSize = sizeof none;
    WriteOptions minimal = none;
    minimal.encodation = QX7_ENCODATION_MINIMAL;
    WriteOptions gs1 = none;
    gs1.content = QX7_CONTENT_GS1;
    const int shots = static_cast<int>(j.shots.size());
    for (int i = 0; i < j.calls; ++i) {
        int rc = RC_SUCCESS;
        if (shots > 0) {
            Shot& s = j.shots[static_cast<size_t>(i % shots)];
            WriteParams sized = s.params;
            rc = j.entry == Entry::Size ? QX7WriteGetSize(&s.image, &sized)
                                        : QX7Write(&s.image, &s.params);
            failed += rc != RC_SUCCESS;
            asm volatile("" : : "g"(j.pixels.data()) : "memory");
            continue;
        }
        switch (j.entry) {
        case Entry::Write: rc = QX7Write(&j.image, &j.params); break;
        case Entry::Ex: rc = QX7WriteEx(&j.image, &j.params, &none, j.pixels.size()); break;
        case Entry::Dib: rc = QX7WriteDIB(&j.image, &j.params, j.dibHeader.data()); break;
        case Entry::Bitmap:
        case Entry::BitmapCopy: rc = QX7WriteBitmap(&j.image, &j.params, j.bitmap); break;
        case Entry::Minimal: rc = QX7WriteEx(&j.image, &j.params, &minimal, j.pixels.size()); break;
        case Entry::Gs1: rc = QX7WriteEx(&j.image, &j.params, &gs1, j.pixels.size()); break;
        case Entry::Memset: std::memset(j.pixels.data(), i & 0xFF, j.pixels.size()); break;
        case Entry::Size: {
            WriteParams sized = j.params;
            rc = QX7WriteGetSize(&j.image, &sized);
            break;
        }
        }
        failed += rc != RC_SUCCESS;
        asm volatile("" : : "g"(j.pixels.data()) : "memory");
    }
    return failed;
}

}  // namespace qxbench

int main(int argc, char** argv) {
    using namespace qxbench;
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: %s write|ex|minimal|dib|bitmap|bitmapcopy|gs1|memset|size BITS\n"
                     "       %s write|size BITS CLASS\n",
                     argv[0], argv[0]);
        return 2;
    }
    Job j{};
    const std::string entry = argv[1];
    j.entry = entry == "write"    ? Entry::Write
              : entry == "ex"     ? Entry::Ex
              : entry == "dib"    ? Entry::Dib
              : entry == "bitmap" ? Entry::Bitmap
              : entry == "bitmapcopy" ? Entry::BitmapCopy
              : entry == "minimal" ? Entry::Minimal
              : entry == "gs1"    ? Entry::Gs1
              : entry == "size"   ? Entry::Size
                                  : Entry::Memset;
    j.calls = kCalls;
    j.bitsPerPixel = std::atoi(argv[2]);
    const bool dib = j.entry == Entry::Dib;
    const int side = j.entry == Entry::Gs1 ? kGs1Side : kSide;
    const int stride = dib ? (side * j.bitsPerPixel + 31) / 32 * 4 : (side * j.bitsPerPixel + 7) / 8;
    j.pixels.assign(static_cast<size_t>(stride) * side, 0);
    j.image.width = j.image.height = side;
    j.image.stride = stride;
    j.image.planes = 1;
    j.image.bitsPerPixel = static_cast<uint16_t>(j.bitsPerPixel);
    j.image.bits = j.pixels.data();
    j.image.xResolution = 1000;  // module size in 1/1000 inch is then pixels
    static const char kMessage[] = "ABC123-4567";
    QX7WriteInit(&j.params, sizeof j.params);
    static const char kGs1[] = "(01)09506000134352(17)261231(10)AB12(21)XYZ7890";
    const bool gs1 = j.entry == Entry::Gs1;
    j.params.data = gs1 ? kGs1 : kMessage;
    j.params.dataLength = gs1 ? int32_t{sizeof kGs1 - 1} : 11;
    j.params.moduleSize = 2;
    if (dib) {
        const int entries = j.bitsPerPixel <= 8 ? 1 << j.bitsPerPixel : 0;
        j.dibHeader.assign(40 + 4 * entries, 0);
        const int32_t header[3] = {40, side, side};
        std::memcpy(j.dibHeader.data(), header, sizeof header);
        const uint16_t planesAndBits[2] = {1, static_cast<uint16_t>(j.bitsPerPixel)};
        std::memcpy(j.dibHeader.data() + 12, planesAndBits, sizeof planesAndBits);
        std::memcpy(j.dibHeader.data() + 32, &entries, 4);
        for (int k = 0; k < entries; ++k)
            std::memset(j.dibHeader.data() + 40 + 4 * k, k * 255 / (entries - 1), 3);
    }
    if (j.entry == Entry::Bitmap || j.entry == Entry::BitmapCopy) {
        namespace pt = qx::platform::test;
        j.bitmap = pt::CreateBitmap(side, side, 1, static_cast<uint16_t>(j.bitsPerPixel),
                                    j.entry == Entry::Bitmap ? pt::BitmapStore::Memory
                                                             : pt::BitmapStore::Device);
        if (j.bitmap == nullptr) return 1;
    }
    static std::vector<CorpusClass> corpus;
    if (argc == 4) {
        if (j.entry != Entry::Write && j.entry != Entry::Size) return 2;
        corpus = BuildCorpus();
        const CorpusClass* chosen = nullptr;
        for (const CorpusClass& c : corpus)
            if (c.id == argv[3][0] && !c.gs1) chosen = &c;
        if (chosen == nullptr) return 2;
        size_t most = 0;
        std::vector<int> sides;
        for (const std::string& m : chosen->messages) {
            Shot s{};
            QX7WriteInit(&s.params, sizeof s.params);
            s.params.data = m.data();
            s.params.dataLength = static_cast<int32_t>(m.size());
            s.params.moduleSize = 2;
            s.image.width = s.image.height = 65535;
            s.image.stride = 8192;
            s.image.planes = 1;
            s.image.bitsPerPixel = 1;
            s.image.bits = j.pixels.data();
            s.image.xResolution = 1000;
            WriteParams sized = s.params;
            if (QX7WriteGetSize(&s.image, &sized) != RC_SUCCESS) return 1;
            const int shotSide = static_cast<int>(sized.rectWidth);
            const int shotStride = (shotSide * j.bitsPerPixel + 7) / 8;
            s.image.width = s.image.height = static_cast<uint32_t>(shotSide);
            s.image.stride = shotStride;
            s.image.bitsPerPixel = static_cast<uint16_t>(j.entry == Entry::Size ? 1 : j.bitsPerPixel);
            if (j.entry == Entry::Size) s.image.stride = (shotSide + 7) / 8;
            most = std::max(most, static_cast<size_t>(shotStride) * static_cast<size_t>(shotSide));
            j.shots.push_back(s);
        }
        j.pixels.assign(most, 0);
        for (Shot& s : j.shots) s.image.bits = j.pixels.data();
        j.calls = kClassCalls;
    }
    const int failed = Calls(j);
    if (failed != 0) std::fprintf(stderr, "%d calls failed\n", failed);
    return failed != 0;
}
