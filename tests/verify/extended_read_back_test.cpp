// SPDX-License-Identifier: MIT
// What the options add, read back by both independent readers: every
// quiet zone from 0 to 16 modules with every turn, the smallest size, and
// the RGBA, BGRA and grey pixel formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"

namespace {

struct Drawn {
    int rc = -1;
    std::vector<uint8_t> grey;  // 8-bit luminance
    int width = 0, height = 0;
    SymbolInfo info{};
};

WriteOptions Options(int quiet, int rotation, int32_t format = QX7_PIXELS_NATIVE) {
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    o.flags = QX7_OPT_QUIET_ZONE;
    o.quietZone = quiet;
    o.rotation = rotation;
    o.pixelFormat = format;
    o.sizing = QX7_SIZING_SMALLEST;
    return o;
}

// Draws at bpp into a white picture a few modules larger than the extent,
// the symbol centred, and turns the pixels into grey levels.
Drawn Draw(const std::string& message, uint32_t flags, const WriteOptions& o, int bpp,
           uint32_t fore = 0, uint32_t back = 0xFFFFFF) {
    Drawn d;
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = message.data();
    p.dataLength = static_cast<int32_t>(message.size());
    p.flags = flags | WF_ALIGN_HCENTER | WF_ALIGN_VCENTER | WF_COLORS;
    p.foreColor = fore;
    p.backColor = back;
    p.moduleSize = 3;  // at 1000 dpi: 3 pixels
    ImageDesc probe;
    std::memset(&probe, 0, sizeof probe);
    probe.xResolution = 1000;
    SymbolInfo info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    WriteParams m = p;
    d.rc = QX7WriteGetSizeEx(&probe, &m, &o, &info);
    if (d.rc != RC_SUCCESS) return d;
    d.width = info.extentWidth + 24;
    d.height = info.extentHeight + 24;
    const int rowBytes = (d.width * bpp + 31) / 32 * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * d.height, 0xFF);
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.width = static_cast<uint32_t>(d.width);
    image.height = static_cast<uint32_t>(d.height);
    image.stride = rowBytes;
    image.planes = 1;
    image.bitsPerPixel = static_cast<uint16_t>(bpp);
    image.bits = pixels.data();
    image.xResolution = 1000;
    d.rc = QX7WriteEx(&image, &p, &o, pixels.size());
    d.info = info;
    d.grey.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y) {
        for (int x = 0; x < d.width; ++x) {
            const uint8_t* row = pixels.data() + static_cast<size_t>(y) * rowBytes;
            uint8_t g = 0;
            if (bpp == 8) {
                g = row[x];
            } else if (bpp == 4) {
                g = static_cast<uint8_t>(17 * (x % 2 ? row[x / 2] & 0xF : row[x / 2] >> 4));
            } else {
                const uint8_t* px = row + 4 * x;
                const bool bgra = o.pixelFormat == QX7_PIXELS_BGRA;
                const unsigned r = bgra ? px[2] : px[0], gr = px[1], b = bgra ? px[0] : px[2];
                EXPECT_EQ(px[3], 255) << "opaque at " << x << "," << y;
                g = static_cast<uint8_t>((299 * r + 587 * gr + 114 * b + 500) / 1000);
            }
            d.grey[static_cast<size_t>(y) * d.width + x] = g;
        }
    }
    return d;
}

void ExpectBothRead(const Drawn& d, const std::string& message) {
    ASSERT_EQ(d.rc, RC_SUCCESS);
    const qxtest::ReadBack read = qxtest::DecodeWithBoth(d.grey, d.width, d.height);
    EXPECT_TRUE(read.zxing.ok) << "zxing-cpp";
    EXPECT_EQ(read.zxing.bytes, message) << "zxing-cpp";
    EXPECT_TRUE(read.dmtx.ok) << "libdmtx";
    EXPECT_EQ(read.dmtx.bytes, message) << "libdmtx";
    for (const qxtest::Decoded* r : {&read.zxing, &read.dmtx}) {
        if (r->rows == 0) continue;
        // A reader names the size unturned.
        EXPECT_EQ(r->rows * 1000 + r->columns, d.info.symbolRows * 1000 + d.info.symbolColumns);
    }
}

TEST(ExtendedReadBack, EveryQuietZoneAndTurn) {
    const struct {
        const char* message;
        uint32_t flags;
    } messages[] = {{"Qxbar7wu 21", 0}, {"RECT 0021", WF_RECTANGULAR}};
    for (const auto& m : messages) {
        for (int quiet = 0; quiet <= 16; ++quiet) {
            for (int rotation : {0, 90, 180, 270}) {
                SCOPED_TRACE(testing::Message() << m.message << " quiet zone " << quiet << " rotation " << rotation);
                ExpectBothRead(Draw(m.message, m.flags, Options(quiet, rotation), 8), m.message);
            }
        }
    }
}

TEST(ExtendedReadBack, PixelFormatsReadAsTheirColours) {
    const std::string message = "Pixel formats 21";
    const struct {
        int bpp;
        int32_t format;
        uint32_t fore, back;
    } cases[] = {
        {32, QX7_PIXELS_RGBA, 0x0000FF, 0xFFFFFF},  // red on white
        {32, QX7_PIXELS_BGRA, 0x0000FF, 0xFFFFFF},
        {32, QX7_PIXELS_BGRA, 0x800000, 0xC0FFFF},
        {8, QX7_PIXELS_GREY, 0x0000FF, 0xFFFFFF},
        {4, QX7_PIXELS_GREY, 0x0000FF, 0xFFFFFF},
        {8, QX7_PIXELS_GREY, 0x004000, 0x00FFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, format " << c.format);
        ExpectBothRead(Draw(message, 0, Options(2, 0, c.format), c.bpp, c.fore, c.back), message);
    }
}

}  // namespace
