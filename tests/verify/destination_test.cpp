// SPDX-License-Identifier: MIT
// Every destination form read back: QX7Write at each depth, bit order and
// row order, QX7WriteBitmap, QX7WriteDIB with both header sizes, colours and
// oneIsLight.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/test_support.h"
#include "qxbar7wu.h"
#include "support/decode.h"
#include "support/pixels.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

namespace pt = qx::platform::test;

// Draws known messages through the three writing calls and checks that two independent readers get
// the same bytes and symbol size back from the pixels. MakeDrawing turns a message and a running
// variant number into parameters and asks the library for the symbol's size; Canvas or a bitmap
// supplies the memory. DrawnReadsBack then fills that memory, calls the drawing function it was
// given, takes the dark value from a module known to be dark and decodes the picture. The tests
// differ in how they describe the destination, and step variant so that colours, alignment, module
// size and margins change along with the depth.
struct Message {
    const char* text;
    int length;
    uint32_t flags;
};
// Small, rectangular with two regions, and square with four regions.
const Message kMessages[] = {
    {"Qxbar7wu 1.15", 13, 0},
    {"RECT dest 0042 \xE9", 16, WF_RECTANGULAR},
    {"Destinations: every depth, both bit orders, both row orders \x01\x80\xFF 0123456789", 74, 0},
};

// Colour pairs (foreground, background), light-on-dark among them.
const uint32_t kColours[][2] = {
    {0x000000, 0xFFFFFF}, {0x800000, 0x00FFFF}, {0xFFFFFF, 0x000000}, {0x0000FF, 0x00FF00}};

struct Drawing {
    WriteParams params;
    int modulePixels;
    // Two quiet modules on each side are counted in, which is why DarkX adds two modules and the
    // expected columns are the width in modules less 4.
    int symbolWidth;  // pixels, quiet zone included
    int symbolHeight;
    int extraWidth;   // picture pixels beside and below the symbol
    int extraHeight;
};

Drawing MakeDrawing(const Message& m, int modulePixels, int variant) {
    Drawing s{};
    QX7WriteInit(&s.params, sizeof s.params);
    s.params.data = m.text;
    s.params.dataLength = m.length;
    s.params.moduleSize = static_cast<int16_t>(modulePixels);  // at 1000 dpi: pixels
    s.params.flags = m.flags | WF_COLORS;
    // Colour, alignment and margins step with different remainders of variant, so they combine
    // differently from picture to picture. Variant 7 takes colour pair 3, right and bottom
    // alignment, 5 extra columns and 2 extra rows.
    const uint32_t* colours = kColours[variant % 4];
    s.params.foreColor = colours[0];
    s.params.backColor = colours[1];
    // Alignment in a picture a little larger than the symbol, so that the
    // symbol starts inside a byte at 1 and 4 bits per pixel.
    const uint32_t align[] = {0, WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM, WF_ALIGN_HCENTER | WF_ALIGN_VCENTER};
    s.params.flags |= align[variant % 3];
    s.modulePixels = modulePixels;
    s.extraWidth = 3 + variant % 5;
    s.extraHeight = 1 + variant % 3;
    // Asks for the size at the same 1000 dpi that the drawings use; another resolution would give
    // a size that does not match the picture.
    ImageDesc probe{};
    probe.planes = 1;
    probe.bitsPerPixel = 8;
    probe.xResolution = 1000;
    // A copy, so that the rectangle written by the size query does not end up in the parameters
    // used for drawing.
    WriteParams p = s.params;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_EQ(QX7WriteGetSize(&probe, &p), RC_SUCCESS);
    s.symbolWidth = p.rectWidth;
    s.symbolHeight = p.rectHeight;
    return s;
}

int Width(const Drawing& s) { return s.symbolWidth + s.extraWidth; }
int Height(const Drawing& s) { return s.symbolHeight + s.extraHeight; }

// The symbol's upper-left module, always dark.
int DarkX(const Drawing& s) {
    const uint32_t f = s.params.flags;
    // Has to follow the library's own placing, with a centred margin rounded down. With 7 extra
    // columns, centred, and 3-pixel modules, left is 3 and the dark module starts at 3 + 6 = 9.
    const int left = f & WF_ALIGN_RIGHT ? s.extraWidth : f & WF_ALIGN_HCENTER ? s.extraWidth / 2 : 0;
    return left + 2 * s.modulePixels;
}
int DarkY(const Drawing& s) {
    const uint32_t f = s.params.flags;
    const int top = f & WF_ALIGN_BOTTOM ? s.extraHeight : f & WF_ALIGN_VCENTER ? s.extraHeight / 2 : 0;
    return top + 2 * s.modulePixels;
}

// Pixel memory of a picture, with its top row and the step to the next.
struct Canvas {
    // Rows are rounded up to four bytes before the padding is added: 30 pixels at 24 bits are 720
    // bits, giving 92 bytes, or 99 with 7 bytes of padding. It must stay declared ahead of memory,
    // whose initialiser uses it.
    int32_t rowBytes;
    bool bottomUp;
    std::vector<uint8_t> memory;
    Canvas(int width, int height, int bpp, bool bottomUpStorage, int padBytes)
        : rowBytes(static_cast<int32_t>((width * bpp + 31) / 32 * 4 + padBytes)),
          bottomUp(bottomUpStorage),
          memory(static_cast<size_t>(rowBytes) * height) {}
    // The first byte of the picture's top row, which lies last in memory when the storage is
    // bottom-up. With three rows of 4 bytes that is offset 8, and a stride of -4 then leads to 4
    // and 0.
    uint8_t* top() {
        return bottomUp ? memory.data() + memory.size() - rowBytes : memory.data();
    }
    int32_t stride() const { return bottomUp ? -rowBytes : rowBytes; }
};

// Reads the picture back with both readers; the pixels that the call left
// alone must not look dark, so a picture whose dark value came out as the
// fill is drawn again over the other fill.
template <typename DrawFn>
::testing::AssertionResult DrawnReadsBack(const std::string& what, const Drawing& s,
                                          std::vector<uint8_t>& memory, uint8_t* top,
                                          int32_t stride, int bpp, bool lsbFirst, DrawFn draw) {
    uint32_t dark = 0;
    // A dark value of 0 cannot be told from the 0x00 fill, so that picture is drawn again over
    // 0xFF. Otherwise the margins beside the symbol would look dark to the readers.
    for (uint8_t fill : {0x00, 0xFF}) {
        std::memset(memory.data(), fill, memory.size());
        if (int rc = draw(); rc != RC_SUCCESS)
            return ::testing::AssertionFailure() << what << ": drawing gave " << rc;
        dark = qxtest::PixelAt(top, stride, DarkX(s), DarkY(s), bpp, lsbFirst);
        // The value an untouched pixel has at this depth: 15 at 4 bits after the 0xFF fill. 32
        // bits are handled apart because shifting a 32-bit 1 by 32 is undefined.
        const uint32_t untouched = fill == 0 ? 0u : bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        if (dark != untouched) break;
    }
    // One module up and to the left of the dark corner lies in the quiet zone. If the two are
    // equal, this message says more than a failed decode would.
    const uint32_t light =
        qxtest::PixelAt(top, stride, DarkX(s) - s.modulePixels, DarkY(s) - s.modulePixels, bpp, lsbFirst);
    if (light == dark)
        return ::testing::AssertionFailure() << what << ": quiet zone and dark modules alike";
    const qxtest::ReadBack r =
        qxtest::DecodeWithBoth(top, stride, Width(s), Height(s), bpp, lsbFirst, dark);
    Expectation want;
    // Copied by length, not up to a NUL, so the bytes compared are exactly those that were handed
    // to the library.
    want.bytes.assign(static_cast<const char*>(s.params.data), s.params.dataLength);
    want.columns = s.symbolWidth / s.modulePixels - 4;
    want.rows = s.symbolHeight / s.modulePixels - 4;
    for (const auto* reader : {&r.zxing, &r.dmtx}) {
        auto ok = ReadAs(reader == &r.zxing ? "zxing-cpp" : "libdmtx", *reader, want);
        if (!ok) return ::testing::AssertionFailure() << what << ": " << ok.message();
    }
    return ::testing::AssertionSuccess();
}

// bits points at the top row and stride may be negative, so one description serves both row
// orders. Bit order and oneIsLight start as 0 and are set by the caller where they matter.
ImageDesc Describe(int width, int height, int bpp, uint8_t* top, int32_t stride) {
    ImageDesc d{};
    d.width = static_cast<uint32_t>(width);
    d.height = static_cast<uint32_t>(height);
    d.stride = stride;
    d.planes = 1;
    d.bitsPerPixel = static_cast<uint16_t>(bpp);
    d.bits = top;
    d.xResolution = 1000;
    d.size = 46;
    return d;
}

TEST(DestinationReadBack, WriteAtEveryDepthBitOrderAndRowOrder) {
    int variant = 0;
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (bool lsbFirst : {false, true}) {
            for (int rowOrder = 0; rowOrder < 3; ++rowOrder) {  // down, up, down with padding
                for (const Message& m : kMessages) {
                    // Module sizes alternate between 2 and 3 pixels, so that module edges fall at
                    // different places within a byte at the low depths.
                    const Drawing s = MakeDrawing(m, 2 + variant % 2, variant);
                    ++variant;
                    // Order 1 stores the rows bottom-up; order 2 adds 7 bytes to each row, so that
                    // row starts are no longer multiples of four.
                    Canvas c(Width(s), Height(s), bpp, rowOrder == 1, rowOrder == 2 ? 7 : 0);
                    ImageDesc d = Describe(Width(s), Height(s), bpp, c.top(), c.stride());
                    d.lsbFirst = lsbFirst;
                    // variant has already been stepped, so 2-pixel modules go with oneIsLight 1
                    // and 3-pixel modules with 0.
                    d.oneIsLight = variant % 2;
                    const std::string what = "QX7Write " + std::to_string(bpp) + " bpp lsb " +
                                             std::to_string(lsbFirst) + " order " +
                                             std::to_string(rowOrder) + " oneIsLight " +
                                             std::to_string(d.oneIsLight) + " \"" + Escaped(m.text) + "\"";
                    EXPECT_TRUE(DrawnReadsBack(what, s, c.memory, c.top(), c.stride(), bpp,
                                               lsbFirst, [&] { return QX7Write(&d, &s.params); }));
                }
            }
        }
    }
}

TEST(DestinationReadBack, OneIsLightChoosesTheDarkBitAtOneBitPerPixel) {
    for (uint8_t oneIsLight : {0, 1}) {
        const Drawing s = MakeDrawing(kMessages[0], 3, 0);
        Canvas c(Width(s), Height(s), 1, false, 0);
        ImageDesc d = Describe(Width(s), Height(s), 1, c.top(), c.stride());
        d.oneIsLight = oneIsLight;
        // ASSERT, because the pixel looked at next means nothing if the drawing failed.
        ASSERT_TRUE(DrawnReadsBack("oneIsLight " + std::to_string(oneIsLight), s, c.memory,
                                   c.top(), c.stride(), 1, false,
                                   [&] { return QX7Write(&d, &s.params); }));
        // Reading back cannot show this, since DrawnReadsBack takes whatever value it finds at the
        // dark module as dark. An inverted picture would decode as well, so the bit itself is
        // checked here.
        EXPECT_EQ(qxtest::PixelAt(c.top(), c.stride(), DarkX(s), DarkY(s), 1, false),
                  oneIsLight ? 0u : 1u);
    }
}

TEST(DestinationReadBack, WriteBitmapAtEveryDepth) {
    int variant = 0;
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (const Message& m : kMessages) {
            const Drawing s = MakeDrawing(m, 2 + variant % 2, variant);
            ++variant;
            qx::platform::Handle bm = pt::CreateBitmap(static_cast<uint32_t>(Width(s)),
                                             static_cast<uint32_t>(Height(s)), 1,
                                             static_cast<uint16_t>(bpp));
            ASSERT_NE(bm, nullptr);
            uint8_t* bytes = pt::BitmapBytes(bm);
            const int32_t stride = pt::BitmapStride(bm);
            // The bitmap's own memory, seen as a vector for the fills.
            std::vector<uint8_t> view(bytes, bytes + static_cast<size_t>(stride) * Height(s));
            ImageDesc res{};
            res.xResolution = 1000;
            const std::string what = "QX7WriteBitmap " + std::to_string(bpp) + " bpp \"" + Escaped(m.text) + "\"";
            // EXPECT lets the test go on after a failure, so that the bitmap is still deleted
            // below.
            EXPECT_TRUE(DrawnReadsBack(what, s, view, view.data(), stride, bpp, false, [&] {
                std::memcpy(bytes, view.data(), view.size());
                const int rc = QX7WriteBitmap(&res, &s.params, bm);
                std::memcpy(view.data(), bytes, view.size());
                return rc;
            }));
            pt::DeleteBitmap(bm);
        }
    }
}

// A packed DIB header with a grey colour table, light to dark when reversed.
std::vector<uint8_t> DibHeader(int width, int height, int bpp, bool core, bool reversed) {
    // Depths above 8 bits have no colour table; entries is then 0 and the loop at the end does not
    // run.
    const int entries = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
    // The short header's table has three bytes per colour, the long one's four; the fourth stays 0
    // from the initial fill.
    const int entrySize = core ? 3 : 4;
    std::vector<uint8_t> h(static_cast<size_t>((core ? 12 : 40) + entrySize * entries), 0);
    // Copied byte by byte because the fields are written at plain offsets into a byte vector, with
    // no promise of alignment.
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&h[at], &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&h[at], &v, 4); };
    if (core) {
        put32(0, 12);
        put16(4, static_cast<uint16_t>(width));
        put16(6, static_cast<uint16_t>(height));
        put16(8, 1);
        put16(10, static_cast<uint16_t>(bpp));
    } else {
        put32(0, 40);
        put32(4, static_cast<uint32_t>(width));
        // Keeps the sign, so a negative height marks a top-down picture. The short header has 16
        // unsigned bits for it and must get a positive one.
        put32(8, static_cast<uint32_t>(height));
        put16(12, 1);
        put16(14, static_cast<uint16_t>(bpp));
    }
    for (int i = 0; i < entries; ++i) {
        // Spreads the greys evenly from 0 to 255: entry 5 of 16 is 255 * 5 / 15 = 85, or 170 when
        // reversed. With two entries they are just black and white.
        const int level = 255 * i / (entries - 1);
        const uint8_t grey = static_cast<uint8_t>(reversed ? 255 - level : level);
        uint8_t* e = &h[static_cast<size_t>((core ? 12 : 40) + entrySize * i)];
        e[0] = e[1] = e[2] = grey;
    }
    return h;
}

TEST(DestinationReadBack, WriteDibWithBothHeaderSizesAndRowOrders) {
    int variant = 0;
    for (bool core : {false, true}) {
        for (int bpp : {1, 4, 8, 16, 24, 32}) {
            if (core && (bpp == 16 || bpp == 32)) continue;  // not in the 12-byte header's list
            for (bool topDown : {false, true}) {
                if (core && topDown) continue;  // its height is unsigned: always bottom-up
                for (const Message& m : kMessages) {
                    Drawing s = MakeDrawing(m, 2 + variant % 2, variant);
                    const bool reversed = variant % 2;
                    // The tables are grey: black and white, either way round.
                    const uint32_t* colours = kColours[(variant / 2) % 2 * 2];
                    s.params.foreColor = colours[0];
                    s.params.backColor = colours[1];
                    ++variant;
                    const std::vector<uint8_t> header =
                        DibHeader(Width(s), topDown ? -Height(s) : Height(s), bpp, core, reversed);
                    Canvas c(Width(s), Height(s), bpp, !topDown, 0);
                    ImageDesc d{};
                    // The lowest address in both row orders, unlike QX7Write, which gets the top
                    // row. Size, depth and row order are left to the header; the readers still use
                    // top() and stride().
                    d.bits = c.memory.data();  // the pixel array as it lies in memory
                    d.xResolution = 1000;
                    const std::string what = std::string("QX7WriteDIB ") + (core ? "12" : "40") +
                                             "-byte " + std::to_string(bpp) + " bpp " +
                                             (topDown ? "top-down" : "bottom-up") +
                                             (reversed ? " reversed table" : "") + " \"" + Escaped(m.text) + "\"";
                    EXPECT_TRUE(DrawnReadsBack(what, s, c.memory, c.top(), c.stride(), bpp, false,
                                               [&] { return QX7WriteDIB(&d, &s.params, header.data()); }));
                }
            }
        }
    }
}

}  // namespace
}  // namespace qxverify
