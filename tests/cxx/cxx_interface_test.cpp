// SPDX-License-Identifier: MIT
// qxbar7wu.hpp as a C++ caller uses it: pictures read back by both
// independent readers, every option reaching the picture, buffers checked
// before the library writes, and errors as std::error_code.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "qxbar7wu.hpp"
#include "support/decode.h"
#include "support/pixels.h"

namespace {

constexpr uint8_t kUntouched = 0x77;

// Both readers on an image that the header made.
qxtest::ReadBack ReadBack(const uint8_t* top, const qx::Layout& layout, uint32_t darkValue) {
    return qxtest::DecodeWithBoth(top, static_cast<int32_t>(layout.row_step()),
                                  static_cast<int>(layout.width), static_cast<int>(layout.height),
                                  layout.bits_per_pixel, layout.lsb_first, darkValue);
}

qxtest::ReadBack ReadBack(const qx::Image& image, uint32_t darkValue) {
    return ReadBack(image.data(), image.layout(), darkValue);
}

// zxing-cpp alone, which also reads the largest size and reports every size.
qxtest::Decoded ReadZxing(const qx::Image& image, uint32_t darkValue) {
    const qx::Layout& l = image.layout();
    return qxtest::DecodeWithZxing(
        qxtest::DarkMask(image.data(), image.stride(), static_cast<int>(l.width),
                         static_cast<int>(l.height), l.bits_per_pixel, l.lsb_first, darkValue),
        static_cast<int>(l.width), static_cast<int>(l.height));
}

// The box around the pixels that differ from kUntouched (8 bits per pixel).
struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;  // right and bottom exclusive
};
Box Changed(const std::vector<uint8_t>& pixels, int width, int height) {
    Box box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pixels[static_cast<size_t>(y) * width + x] == kUntouched) continue;
            if (box.left < 0 || x < box.left) box.left = x;
            if (box.top < 0) box.top = y;
            box.right = std::max(box.right, x + 1);
            box.bottom = y + 1;
        }
    }
    return box;
}

TEST(CxxImage, MessagesReadBackByBothReaders) {
    const std::string messages[] = {
        "Hello from C++",
        "0123456789012345678901234567890123456789",
        std::string("bytes\0with zero\x80\xFF\x01", 19),
        "MIXED case text, digits 42 and PUNCTUATION!?",
    };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message);
        qx::Result<qx::Image> image = qx::Image::make(message, qx::Options().module_pixels(3));
        ASSERT_TRUE(image) << image.error().message();
        qxtest::ReadBack r = ReadBack(*image, 0);
        EXPECT_TRUE(r.zxing.ok);
        EXPECT_EQ(r.zxing.bytes, message);
        EXPECT_TRUE(r.dmtx.ok);
        EXPECT_EQ(r.dmtx.bytes, message);
    }
}

TEST(CxxImage, HasTheMeasuredSizeAndTheCFunctionsPicture) {
    const qx::Options options = qx::Options().module_mils(10).dpi(300);
    qx::Result<qx::Size> size = qx::measure("ABCDEF", options);
    ASSERT_TRUE(size) << size.error().message();
    EXPECT_EQ(size->width, 48);  // 12x12 with its quiet zone, 3-pixel modules: the smallest
    EXPECT_EQ(size->height, 48);

    qx::Result<qx::Image> image = qx::Image::make("ABCDEF", options);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 48u);
    EXPECT_EQ(image->height(), 48u);
    EXPECT_EQ(image->stride(), 48);
    ASSERT_EQ(image->pixels().size(), 48u * 48u);

    // The same request through the C functions gives the same pixels: the
    // smallest size, in grey levels.
    std::vector<uint8_t> c(48 * 48, kUntouched);
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    params.data = "ABCDEF";
    params.moduleSize = 10;
    ImageDesc desc{};
    desc.width = desc.height = 48;
    desc.stride = 48;
    desc.planes = 1;
    desc.bitsPerPixel = 8;
    desc.bits = c.data();
    desc.xResolution = 300;
    WriteOptions o{};
    o.cbSize = sizeof o;
    o.sizing = QX7_SIZING_SMALLEST;
    o.encodation = QX7_ENCODATION_MINIMAL;
    o.flags = QX7_OPT_MACRO;
    o.pixelFormat = QX7_PIXELS_GREY;
    ASSERT_EQ(QX7WriteEx(&desc, &params, &o, c.size()), RC_SUCCESS);
    EXPECT_EQ(image->pixels(), c);
    // The C API's original function picks 14x14 for it.
    params.rectWidth = params.rectHeight = 0;
    ASSERT_EQ(QX7WriteGetSize(&desc, &params), RC_SUCCESS);
    EXPECT_EQ(params.rectWidth, 54);
    // The same with the originals' sizing and look-ahead; the shortest
    // stream alone fits 12x12 under either sizing.
    qx::Result<qx::Size> original =
        qx::measure("ABCDEF", qx::Options(options).original_sizing().encodation(qx::Encodation::original));
    ASSERT_TRUE(original);
    EXPECT_EQ(original->width, 54);
    qx::Result<qx::Size> minimal = qx::measure("ABCDEF", qx::Options(options).original_sizing());
    ASSERT_TRUE(minimal);
    EXPECT_EQ(minimal->width, 48);
}

TEST(CxxImage, EveryDepthReadsBack) {
    struct Case {
        uint16_t bitsPerPixel;
        uint32_t dark;
    };
    for (Case c : {Case{1, 1}, Case{4, 0}, Case{8, 0}, Case{16, 0}, Case{24, 0}, Case{32, 0xFF000000u}}) {  // 32: opaque RGBA
        SCOPED_TRACE(c.bitsPerPixel);
        qx::Result<qx::Image> image = qx::Image::make("depth", qx::Options().module_pixels(3),
                                                      c.bitsPerPixel);
        ASSERT_TRUE(image) << image.error().message();
        EXPECT_EQ(image->pixels().size(), image->layout().bytes_needed());
        EXPECT_EQ(ReadBack(*image, c.dark).zxing.bytes, "depth");
    }
    EXPECT_EQ(qx::Image::make("x", qx::Options(), 7).error(), qx::result::bad_bits_per_pixel);
}

TEST(CxxImage, EmptyMessageIsAnEmptySymbol) {
    // An empty view may point nowhere; the library must not read through it.
    qx::Result<qx::Image> image = qx::Image::make(std::string_view());
    ASSERT_TRUE(image) << image.error().message();
    EXPECT_EQ(image->width(), 28u);  // 10x10 with its quiet zone, 2-pixel modules
}

// Every fixed size by name gives that size, and the same picture as its
// symbol number.
TEST(CxxOptions, EverySizeByNameAndNumber) {
    const std::vector<qx::SymbolSize> sizes = qx::sizes();
    ASSERT_EQ(sizes.size(), static_cast<size_t>(QX7WriteGetSizes(nullptr, 0)));
    for (int number = 1; number <= static_cast<int>(sizes.size()); ++number) {
        const std::string name = sizes[number - 1].name();
        SCOPED_TRACE(name);
        int rows = 0, columns = 0;
        ASSERT_EQ(std::sscanf(name.c_str(), "%dx%d", &rows, &columns), 2);
        EXPECT_EQ(rows, sizes[number - 1].rows);
        EXPECT_EQ(columns, sizes[number - 1].columns);
        qx::Result<qx::Image> byName = qx::Image::make("Qx", qx::Options().size(name).module_pixels(3));
        ASSERT_TRUE(byName) << byName.error().message();
        EXPECT_EQ(byName->width(), static_cast<uint32_t>((columns + 4) * 3));
        EXPECT_EQ(byName->height(), static_cast<uint32_t>((rows + 4) * 3));
        qxtest::Decoded z = ReadZxing(*byName, 0);
        EXPECT_EQ(z.bytes, "Qx");
        EXPECT_EQ(z.rows, rows);
        EXPECT_EQ(z.columns, columns);
        // Numbers 1..30 name the square and original rectangular sizes;
        // a DMRE size has none and goes by its dimensions.
        const bool dmre = sizes[number - 1].family == qx::Family::dmre;
        EXPECT_EQ(dmre, number > 30);
        qx::Result<qx::Image> byDimensions =
            qx::Image::make("Qx", qx::Options().size(rows, columns).module_pixels(3));
        ASSERT_TRUE(byDimensions);
        EXPECT_EQ(byDimensions->pixels(), byName->pixels());
        qx::Result<qx::Image> byNumber = qx::Image::make("Qx", qx::Options().size(number).module_pixels(3));
        if (dmre) {
            EXPECT_EQ(byNumber.error(), qx::result::bad_option);
        } else {
            ASSERT_TRUE(byNumber);
            EXPECT_EQ(byNumber->pixels(), byName->pixels());
        }
    }
    // A fixed size by number, then by DMRE name, then back: the last one wins.
    qx::Result<qx::Size> back = qx::measure("Qx", qx::Options().size("8x48").size(1).module_pixels(1 + 1));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 28);
    for (const char* bad : {"8x40", "8x", "x48", "8x48x", "08x48", "10x010", "8X48", " 8x48"}) {
        EXPECT_EQ(qx::measure("Qx", qx::Options().size(bad)).error(), qx::result::bad_option) << bad;
    }
    qx::Result<qx::Size> automatic = qx::measure("Qx", qx::Options().size("16x16").size("auto"));
    ASSERT_TRUE(automatic);
    EXPECT_EQ(automatic->width, 28);  // back to the smallest, 10x10
    EXPECT_EQ(qx::measure("ABCDEFGHIJ", qx::Options().size("10x10")).error(),
              qx::result::data_too_long);
}

TEST(CxxOptions, ModuleSizeInMilsMillimetresAndPixels) {
    struct Case {
        const char* name;
        qx::Options options;
        int width;  // "ABCDEF" is 12x12: 16 modules with the quiet zone
    };
    const Case cases[] = {
        {"default: 2 pixels", qx::Options(), 32},
        {"10 mils at 600 dpi", qx::Options().module_mils(10).dpi(600), 96},
        {"0.5 mm at 300 dpi: 20 mils", qx::Options().module_mm(0.5), 96},
        {"5 pixels at 300 dpi", qx::Options().module_pixels(5), 80},
        {"5 pixels at 96 dpi", qx::Options().module_pixels(5).dpi(96), 80},
        {"7 pixels at 1000 dpi", qx::Options().module_pixels(7).dpi(1000), 112},
        {"2 pixels without a resolution", qx::Options().module_pixels(2).dpi(0), 32},
        {"y resolution has no say", qx::Options().module_pixels(4).dpi(300, 75), 64},
        {"quiet zone 0", qx::Options().module_pixels(2).quiet_zone(0), 24},
        {"quiet zone 16", qx::Options().module_pixels(2).quiet_zone(16), 88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::Result<qx::Size> size = qx::measure("ABCDEF", c.options);
        ASSERT_TRUE(size) << size.error().message();
        EXPECT_EQ(size->width, c.width);
        EXPECT_EQ(size->height, c.width);
    }
}

TEST(CxxOptions, RectangularBase256AndStructuredAppend) {
    qx::Result<qx::Image> rect = qx::Image::make("ABCDEF", qx::Options().rectangular().module_pixels(3));
    ASSERT_TRUE(rect);
    qxtest::ReadBack r = ReadBack(*rect, 0);
    EXPECT_EQ(r.zxing.bytes, "ABCDEF");
    EXPECT_EQ(r.dmtx.bytes, "ABCDEF");
    EXPECT_EQ(r.zxing.rows, 8);
    EXPECT_EQ(r.zxing.columns, 18);  // the smallest; the originals choose 8x32

    // Six digits fit 10x10 as three ASCII pairs; as one Base 256 field
    // (latch, length, six bytes) they need 14x14.
    qx::Result<qx::Size> ascii = qx::measure("123456", qx::Options());
    qx::Result<qx::Image> base256 = qx::Image::make("123456", qx::Options().base256().module_pixels(3));
    ASSERT_TRUE(ascii && base256);
    EXPECT_EQ(ascii->width, 28);
    EXPECT_EQ(base256->width(), 18u * 3u);
    r = ReadBack(*base256, 0);
    EXPECT_EQ(r.zxing.bytes, "123456");
    EXPECT_EQ(r.dmtx.bytes, "123456");

    qx::Result<qx::Image> part =
        qx::Image::make("part two", qx::Options().structured_append(2, 3, 7, 9).module_pixels(3));
    ASSERT_TRUE(part) << part.error().message();
    qxtest::Decoded z = ReadBack(*part, 0).zxing;
    EXPECT_EQ(z.bytes, "part two");
    EXPECT_EQ(z.appendIndex, 1);
    EXPECT_EQ(z.appendCount, 3);
    EXPECT_EQ(z.appendId, std::to_string(7 * 256 + 9));

    std::error_code bad = qx::measure("x", qx::Options().structured_append(1, 17)).error();
    EXPECT_EQ(bad, qx::result::bad_structured_append);
    EXPECT_EQ(bad.message(), QX7ResultText(RC_BAD_STRUCTURED_APPEND));
}

TEST(CxxOptions, ColoursAndTransparency) {
    const qx::Rgb navy{0x0D, 0x47, 0xA1}, cream{0xFF, 0xF8, 0xE1};
    qx::Result<qx::Image> coloured =
        qx::Image::make("colours", qx::Options().colors(navy, cream).module_pixels(3), 24);
    ASSERT_TRUE(coloured);
    // Blue, green, red bytes: the quiet zone's first pixel is cream.
    const uint8_t* p = coloured->data();
    EXPECT_EQ(p[0], 0xE1);
    EXPECT_EQ(p[1], 0xF8);
    EXPECT_EQ(p[2], 0xFF);
    EXPECT_EQ(ReadZxing(*coloured, navy.colorref()).bytes, "colours");

    // Transparent: only the dark modules are painted, the rest stays.
    qx::Layout layout;
    layout.width = layout.height = 36;
    std::vector<uint8_t> pixels(36 * 36, kUntouched);
    ASSERT_FALSE(qx::draw(pixels.data(), pixels.size(), layout, "ABCDEF", qx::Options().transparent()));
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 255), 0);
    EXPECT_GT(std::count(pixels.begin(), pixels.end(), 0), 0);
    std::vector<uint8_t> grey = pixels;
    std::replace(grey.begin(), grey.end(), kUntouched, uint8_t{255});
    EXPECT_EQ(ReadBack(grey.data(), layout, 0).zxing.bytes, "ABCDEF");
}

TEST(CxxOptions, AlignmentAndRectangleReachThePicture) {
    struct Case {
        const char* name;
        qx::Options options;
        int left, top;  // where the 32-pixel extent of "ABCDEF" lands in 100 x 80
    };
    const Case cases[] = {
        {"top left", qx::Options(), 0, 0},
        {"centre", qx::Options().align(qx::HAlign::center, qx::VAlign::middle), 34, 24},
        {"bottom right", qx::Options().align(qx::HAlign::right, qx::VAlign::bottom), 68, 48},
        {"right", qx::Options().align(qx::HAlign::right), 68, 0},
        {"rectangle", qx::Options().rectangle(10, 20, 50, 50).align(qx::HAlign::right), 28, 20},
        {"millimetres", qx::Options().rectangle(5, 1, 0, 0, qx::Units::millimetres).dpi(254), 50, 10},
        {"hundredths", qx::Options().rectangle(10, 5, 0, 0, qx::Units::hundredths_of_inch).dpi(200), 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::Layout layout;
        layout.width = 100;
        layout.height = 80;
        std::vector<uint8_t> pixels(100 * 80, kUntouched);
        std::error_code ec = qx::draw(pixels.data(), pixels.size(), layout, "ABCDEF", c.options);
        ASSERT_FALSE(ec) << ec.message();
        Box box = Changed(pixels, 100, 80);
        EXPECT_EQ(box.left, c.left);
        EXPECT_EQ(box.top, c.top);
        EXPECT_EQ(box.right - box.left, 32);
        EXPECT_EQ(box.bottom - box.top, 32);
    }
}

TEST(CxxOptions, MeaninglessValuesAreRefusedBeforeTheLibrary) {
    const qx::Options cases[] = {
        qx::Options().size("13x13"),        qx::Options().size(QX7WriteGetSizes(nullptr, 0) + 1),
        qx::Options().quiet_zone(17),       qx::Options().quiet_zone(-1),
        qx::Options().rotate(45),           qx::Options().rotate(360),
        qx::Options().size(-1),             qx::Options().module_pixels(1),
        qx::Options().module_mils(0),       qx::Options().module_mils(40000),
        qx::Options().module_mm(-1),        qx::Options().dpi(-300),
        qx::Options().structured_append(300, 2),
        // No mils give 3 pixels at 2400 dpi (1 mil: 2, 2 mils: 5).
        qx::Options().module_pixels(3).dpi(2400),
        qx::Options().module_pixels(3).dpi(0),
        // The first fault stays, whatever comes after it.
        qx::Options().size("big").size(4),
    };
    for (const qx::Options& options : cases) {
        EXPECT_EQ(qx::measure("x", options).error(), qx::result::bad_option);
        std::vector<uint8_t> pixels(64 * 64, kUntouched);
        qx::Layout layout;
        layout.width = layout.height = 64;
        EXPECT_EQ(qx::draw(pixels.data(), pixels.size(), layout, "x", options), qx::result::bad_option);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched), 64 * 64);
    }
    EXPECT_FALSE(qx::Options().size("auto").error());
    qx::Result<qx::Size> five = qx::measure("ABCDEF", qx::Options().module_pixels(5).dpi(2400));
    ASSERT_TRUE(five) << five.error().message();
    EXPECT_EQ(five->width, 80);
}

// ---- the caller's buffer ------------------------------------------------------

TEST(CxxBuffer, TooSmallIsRefusedAndLeftAlone) {
    struct Case {
        const char* name;
        uint32_t width, height;
        uint16_t bitsPerPixel;
        int32_t stride;
        size_t bytes;
        bool fits;
    };
    const Case cases[] = {
        {"8 bpp exact", 40, 40, 8, 0, 1600, true},
        {"8 bpp a byte short", 40, 40, 8, 0, 1599, false},
        {"8 bpp padded rows, short last row", 40, 40, 8, 48, 48 * 39 + 40, true},
        {"8 bpp padded rows, a byte short", 40, 40, 8, 48, 48 * 39 + 39, false},
        {"rows that overlap", 40, 40, 8, 39, 100000, false},
        {"1 bpp packed rows", 37, 37, 1, 0, 5 * 37, true},
        {"1 bpp a byte short", 37, 37, 1, 0, 5 * 37 - 1, false},
        {"4 bpp packed rows", 37, 37, 4, 0, 19 * 37, true},
        {"24 bpp a byte short", 40, 40, 24, 0, 120 * 40 - 1, false},
        {"32 bpp exact", 40, 40, 32, 0, 160 * 40, true},
        {"no room at all", 40, 40, 8, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::Layout layout;
        layout.width = c.width;
        layout.height = c.height;
        layout.bits_per_pixel = c.bitsPerPixel;
        layout.stride = c.stride;
        // The buffer is exactly as long as said, so that any write past it
        // shows under AddressSanitizer; a guard copy shows writes inside.
        std::vector<uint8_t> pixels(c.bytes, kUntouched);
        std::error_code ec = qx::draw(pixels.data(), pixels.size(), layout, "ABCDEF", qx::Options());
        if (c.fits) {
            EXPECT_FALSE(ec) << ec.message();
            EXPECT_NE(std::count(pixels.begin(), pixels.end(), kUntouched),
                      static_cast<std::ptrdiff_t>(pixels.size()));
        } else {
            EXPECT_EQ(ec, qx::result::buffer_too_small);
            EXPECT_STREQ(qx::result_name(ec), "QX_BUFFER_TOO_SMALL");
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched),
                      static_cast<std::ptrdiff_t>(pixels.size()));
        }
    }
}

TEST(CxxBuffer, BottomUpIsTheSamePictureRowsReversed) {
    qx::Layout layout;
    layout.width = 41;
    layout.height = 39;
    layout.bits_per_pixel = 1;
    layout.stride = 8;
    std::vector<uint8_t> topDown(8 * 39, 0), bottomUp(8 * 39, 0);
    const qx::Options options = qx::Options().align(qx::HAlign::center, qx::VAlign::bottom);
    ASSERT_FALSE(qx::draw(topDown.data(), topDown.size(), layout, "ABC", options));
    layout.bottom_up = true;
    ASSERT_FALSE(qx::draw(bottomUp.data(), bottomUp.size(), layout, "ABC", options));
    for (int y = 0; y < 39; ++y) {
        EXPECT_TRUE(std::equal(topDown.begin() + 8 * y, topDown.begin() + 8 * y + 8,
                               bottomUp.begin() + 8 * (38 - y)))
            << "row " << y;
    }
    layout.bottom_up = false;
    layout.one_is_light = true;
    layout.lsb_first = true;
    std::vector<uint8_t> inverted(8 * 39, 0xFF);
    ASSERT_FALSE(qx::draw(inverted.data(), inverted.size(), layout, "ABC", options));
    EXPECT_EQ(ReadBack(inverted.data(), layout, 0).zxing.bytes, "ABC");
}

TEST(CxxBuffer, LibraryRefusalsComeBackAsTheirCodes) {
    std::vector<uint8_t> pixels(64 * 64, kUntouched);
    qx::Layout layout;
    layout.width = layout.height = 64;
    EXPECT_EQ(qx::draw(pixels.data(), pixels.size(), layout, std::string(4000, 'x'), qx::Options()),
              qx::result::data_too_long);
    EXPECT_EQ(qx::draw(pixels.data(), pixels.size(), layout, "ABCDEF", qx::Options().module_pixels(5)),
              qx::result::too_wide);  // 80 pixels in 64
    EXPECT_EQ(qx::last_detail(), "module 5 px: the 12x12 symbol would be 80 px wide, the rectangle 64");
    qx::Layout empty = layout;
    empty.width = 0;
    EXPECT_EQ(qx::draw(pixels.data(), pixels.size(), empty, "ABCDEF", qx::Options()),
              qx::result::bad_width);
    // No memory at all: the library's own check, which comes first.
    EXPECT_EQ(qx::draw(nullptr, 0, qx::Layout{}, "ABCDEF", qx::Options()), qx::result::no_memory);
    qx::Layout odd = layout;
    odd.bits_per_pixel = 7;
    EXPECT_EQ(qx::draw(pixels.data(), pixels.size(), odd, "ABCDEF", qx::Options()),
              qx::result::bad_bits_per_pixel);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kUntouched), 64 * 64);
}

// ---- errors -------------------------------------------------------------------

TEST(CxxErrors, CategoryMessagesAreTheHeadersSentences) {
    EXPECT_STREQ(qx::category().name(), "qxbar7wu");
    const int32_t codes[] = {RC_NO_PARAMS,  RC_NO_IMAGE,         RC_BAD_WIDTH,       RC_BAD_HEIGHT,
                             RC_BAD_STRIDE, RC_NO_DATA,          RC_BAD_BITS_PER_PIXEL, RC_BAD_PLANES,
                             RC_NO_RESOLUTION, RC_BAD_BITMAP,    RC_TOO_WIDE,        RC_TOO_HIGH,
                             RC_DATA_TOO_LONG, RC_BAD_STRUCTURED_APPEND, RC_NO_MEMORY};
    for (int32_t rc : codes) {
        std::error_code ec = qx::make_error_code(rc);
        EXPECT_TRUE(ec);
        EXPECT_EQ(ec.message(), QX7ResultText(rc));
        EXPECT_STREQ(qx::result_name(ec), QX7ResultName(rc));
        EXPECT_EQ(ec, static_cast<qx::result>(rc));
    }
    EXPECT_FALSE(qx::make_error_code(RC_SUCCESS));
    std::error_code small = qx::result::buffer_too_small, option = qx::result::bad_option;
    EXPECT_NE(small.message(), option.message());
    EXPECT_NE(small.message(), QX7ResultText(1000));
    EXPECT_STREQ(qx::result_name(option), "QX_BAD_OPTION");
    EXPECT_STREQ(qx::result_name(std::make_error_code(std::errc::invalid_argument)), "RC_UNKNOWN");
}

// Success has one face: every call that succeeds says result::success.
TEST(CxxErrors, SuccessIsTheSameCodeFromEveryCall) {
    std::vector<uint8_t> pixels(64 * 64);
    qx::Layout layout;
    layout.width = layout.height = 64;
    const qx::Options options = qx::Options().module_pixels(2);
    const std::error_code codes[] = {
        qx::measure("ABC", options).error(),
        qx::Image::make("ABC", options).error(),
        qx::draw(pixels.data(), pixels.size(), layout, "ABC", options),
        options.error(),
        options.params("ABC").error(),
    };
    for (const std::error_code& ec : codes) {
        EXPECT_FALSE(ec);
        EXPECT_EQ(ec, qx::result::success);
        EXPECT_EQ(&ec.category(), &qx::category());
        EXPECT_STREQ(qx::result_name(ec), "RC_SUCCESS");
        EXPECT_EQ(ec.message(), QX7ResultText(RC_SUCCESS));
    }
}

TEST(CxxErrors, ValueThrowsTheErrorWhenAskedFor) {
    qx::Result<qx::Size> failed = qx::measure("ABCDEFGHIJ", qx::Options().size(1));
    ASSERT_FALSE(failed);
    try {
        (void)failed.value();
        FAIL() << "value() of a failed result returned";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), qx::result::data_too_long);
    }
    EXPECT_EQ(qx::measure("ABC", qx::Options()).value().width, 28);
}

TEST(CxxVersion, IsTheLibrarysOwn) {
    qx::Version v = qx::version();
    EXPECT_EQ((v.major << 16) | v.minor, QX7WriteGetVersion());
}

#if __cplusplus >= 202002L
TEST(CxxSpan, DrawsIntoASpanOfAnyPlainElement) {
    qx::Layout layout;
    layout.width = layout.height = 36;
    std::vector<std::byte> bytes(36 * 36);
    ASSERT_FALSE(qx::draw(std::span(bytes), layout, "ABCDEF", qx::Options()));
    std::vector<uint8_t> reference(36 * 36);
    ASSERT_FALSE(qx::draw(reference.data(), reference.size(), layout, "ABCDEF", qx::Options()));
    EXPECT_EQ(std::memcmp(bytes.data(), reference.data(), reference.size()), 0);

    layout.bits_per_pixel = 32;
    std::vector<uint32_t> words(36 * 36);
    ASSERT_FALSE(qx::draw(std::span(words), layout, "ABCDEF", qx::Options()));
    EXPECT_EQ(words[0], 0xFFFFFFFFu);
    EXPECT_EQ(qx::draw(std::span(words).first(36 * 36 - 1), layout, "ABCDEF", qx::Options()),
              qx::result::buffer_too_small);
}
#endif

}  // namespace

// ---- the extended interface ---------------------------------------------------

namespace extended {

// The C request the header's defaults make: the smallest size, the
// minimal encodation, macros recognised.
struct CRequest {
    WriteParams params;
    WriteOptions options{};
    ImageDesc image{};
    CRequest(const char* message, int quiet, int rotation) {
        QX7WriteInit(&params, sizeof params);
        params.data = message;
        options.cbSize = sizeof options;
        options.sizing = QX7_SIZING_SMALLEST;
        options.encodation = QX7_ENCODATION_MINIMAL;
        options.flags = QX7_OPT_QUIET_ZONE | QX7_OPT_MACRO;
        options.quietZone = quiet;
        options.rotation = rotation;
        image.xResolution = 300;
    }
};

// The matrix and the SVG are the library's; the drawn picture has the
// matrix's modules where the quiet zone and rotation put them, and reads
// back.
TEST(CxxExtended, MatrixSvgAndPictureAgreeForEveryQuietZoneAndRotation) {
    const char* const message = "Qxbar7wu C++";
    for (int quiet : {0, 2, 7}) {
        for (int rotation : {0, 90, 180, 270}) {
            SCOPED_TRACE("quiet " + std::to_string(quiet) + " rotation " + std::to_string(rotation));
            const qx::Options options = qx::Options().quiet_zone(quiet).rotate(rotation).module_pixels(3);
            qx::Result<qx::Matrix> m = qx::matrix(message, options);
            ASSERT_TRUE(m) << m.message();
            CRequest c(message, quiet, rotation);
            c.params.moduleSize = 10;  // 3 pixels at 300 dpi
            SymbolInfo info{};
            info.cbSize = sizeof info;
            std::vector<uint8_t> modules(static_cast<size_t>(m->rows()) * m->columns());
            ASSERT_EQ(QX7WriteMatrix(&c.image, &c.params, &c.options, modules.data(), modules.size(), &info), RC_SUCCESS);
            EXPECT_EQ(m->modules, modules);
            EXPECT_EQ(m->info.symbolNumber, info.symbolNumber);

            size_t length = 0;
            ASSERT_EQ(QX7WriteSVG(&c.image, &c.params, &c.options, nullptr, 0, &length), RC_OUTPUT_TOO_SMALL);
            std::string document(length + 1, '\0');
            ASSERT_EQ(QX7WriteSVG(&c.image, &c.params, &c.options, &document[0], document.size(), &length), RC_SUCCESS);
            document.resize(length);
            qx::Result<std::string> svg = qx::svg(message, options);
            ASSERT_TRUE(svg) << svg.message();
            EXPECT_EQ(*svg, document);

            qx::Result<qx::Image> image = qx::Image::make(message, options);
            ASSERT_TRUE(image) << image.message();
            ASSERT_EQ(image->width(), static_cast<uint32_t>(3 * (m->columns() + 2 * quiet)));
            ASSERT_EQ(image->height(), static_cast<uint32_t>(3 * (m->rows() + 2 * quiet)));
            for (int y = 0; y < m->rows(); ++y) {
                for (int x = 0; x < m->columns(); ++x) {
                    uint8_t px = image->data()[static_cast<size_t>(3 * (y + quiet) + 1) * image->stride() + 3 * (x + quiet) + 1];
                    ASSERT_EQ(px == 0, m->dark(y, x)) << "module " << x << "," << y;
                }
            }
            // Readers need a margin: draw into a larger picture.
            qx::Layout layout;
            layout.width = image->width() + 24;
            layout.height = image->height() + 24;
            std::vector<uint8_t> framed(static_cast<size_t>(layout.width) * layout.height, 255);
            ASSERT_FALSE(qx::draw(framed.data(), framed.size(), layout, message,
                                  qx::Options(options).align(qx::HAlign::center, qx::VAlign::middle)));
            qxtest::ReadBack r = ReadBack(framed.data(), layout, 0);
            EXPECT_EQ(r.zxing.bytes, message);
            EXPECT_EQ(r.dmtx.bytes, message);
        }
    }
}

// Sizes and the smallest choice: the list is the library's, and the
// automatic size is the smallest fixed size that works.
TEST(CxxExtended, AutomaticSizeIsTheSmallestThatFits) {
    const std::vector<qx::SymbolSize> sizes = qx::sizes();
    for (const char* message : {"ABCDEF", "abcdefghij", "HELLO WORLD 123", "1234567890123"}) {
        SCOPED_TRACE(message);
        qx::Result<SymbolInfo> chosen = qx::symbol_info(message, qx::Options());
        ASSERT_TRUE(chosen) << chosen.message();
        for (int n = 1; n <= static_cast<int>(sizes.size()); ++n) {
            if (sizes[n - 1].family != qx::Family::square) continue;
            if (sizes[n - 1].rows >= chosen->symbolRows) break;
            EXPECT_EQ(qx::measure(message, qx::Options().size(n)).error(), qx::result::data_too_long) << sizes[n - 1].name();
        }
        qx::Result<SymbolInfo> original = qx::symbol_info(message, qx::Options().original_sizing());
        ASSERT_TRUE(original);
        EXPECT_LE(chosen->symbolRows, original->symbolRows);
    }
}

// A failure keeps the library's detail text, in message() and in the
// exception value() throws.
TEST(CxxExtended, FailuresCarryTheLibrarysDetailText) {
    qx::Result<qx::Size> failed = qx::measure("ABCDEFGHIJ", qx::Options().size("10x10"));
    ASSERT_FALSE(failed);
    CRequest c("ABCDEFGHIJ", 2, 0);
    c.params.symbolNumber = 1;
    ASSERT_EQ(QX7WriteGetSizeEx(&c.image, &c.params, &c.options, nullptr), RC_DATA_TOO_LONG);
    char detail[256];
    ASSERT_GT(QX7WriteGetDetail(detail, sizeof detail), 0);
    EXPECT_EQ(failed.detail(), detail);
    EXPECT_NE(failed.message().find(detail), std::string::npos) << failed.message();
    EXPECT_NE(failed.message().find(QX7ResultText(RC_DATA_TOO_LONG)), std::string::npos);
    try {
        (void)failed.value();
        FAIL() << "value() of a failed result returned";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), qx::result::data_too_long);
        EXPECT_NE(std::string(e.what()).find(detail), std::string::npos) << e.what();
    }
    for (qx::Result<qx::Matrix> m : {qx::matrix("ABCDEFGHIJ", qx::Options().size(1))}) {
        EXPECT_EQ(m.error(), qx::result::data_too_long);
        EXPECT_EQ(m.detail(), detail);
    }
    EXPECT_EQ(qx::svg("ABCDEFGHIJ", qx::Options().size(1)).detail(), detail);
    EXPECT_EQ(qx::Image::make("ABCDEFGHIJ", qx::Options().size(1)).detail(), detail);
    // A success leaves no detail behind.
    EXPECT_TRUE(qx::measure("ABC", qx::Options()));
    EXPECT_EQ(qx::last_detail(), "");
}

// zxing-cpp on an 8-bit picture: the text, and what the options add.
ZXing::Result ReadFully(const qx::Image& image) {
    const qx::Layout& l = image.layout();
    const std::vector<uint8_t> grey = qxtest::DarkMask(image.data(), image.stride(), static_cast<int>(l.width),
                                                       static_cast<int>(l.height), 8, false, 0);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    return ZXing::ReadBarcode(
        ZXing::ImageView(grey.data(), static_cast<int>(l.width), static_cast<int>(l.height), ZXing::ImageFormat::Lum),
        hints);
}

// The symbol options of the C++ layer, each read back by zxing-cpp: DMRE
// sizes fixed and chosen, ECI, reader programming, macros on and off, the
// two encodations.
TEST(CxxExtended, SymbolOptionsReadBack) {
    const std::string utf8 = "K\xC3\xB6ln", latin1 = "K\xF6ln";
    const std::string macro = "[)>\x1E" "05\x1D" "ABCDEFGH\x1E\x04";
    std::string digits66;
    for (int i = 0; i < 66; ++i) digits66 += static_cast<char>('0' + i * 7 % 10);
    struct Case {
        const char* name;
        qx::Options options;
        std::string message;
        int rows, columns;  // of the symbol (4 modules of quiet zone around)
        const char* identifier;
        std::string text;
        bool eci, readerInit;
    };
    const Case cases[] = {
        {"DMRE by dimensions", qx::Options().size(12, 64), "DMRE", 12, 64, "]d7", "DMRE", false, false},
        {"DMRE by name", qx::Options().size("24x48"), "DMRE", 24, 48, "]d7", "DMRE", false, false},
        {"rectangular and DMRE", qx::Options().rectangular().dmre(), digits66, 20, 36, "]d7", digits66, false, false},
        {"DMRE then rectangular", qx::Options().dmre().rectangular(), digits66, 20, 36, "]d7", digits66, false, false},
        {"size set", qx::Options().size_set(qx::SizeSet::rectangular), digits66, 16, 48, "]d1", digits66, false, false},
        {"ECI 3", qx::Options().eci(3), latin1, 14, 14, "]d1", utf8, true, false},
        {"ECI taken back", qx::Options().eci(3).no_eci(), "ABC", 10, 10, "]d1", "ABC", false, false},
        {"UTF-8", qx::Options().utf8_eci(), utf8, 16, 16, "]d1", utf8, true, false},
        {"reader programming", qx::Options().reader_init(), "PROG", 12, 12, "]d1", "PROG", false, true},
        {"macro", qx::Options(), macro, 14, 14, "]d1", macro, false, false},
        {"macro off", qx::Options().macro(false), macro, 18, 18, "]d1", macro, false, false},
        {"minimal", qx::Options(), "A##gCE8  ##Eg", 16, 16, "]d1", "A##gCE8  ##Eg", false, false},
        {"original", qx::Options().encodation(qx::Encodation::original), "A##gCE8  ##Eg", 18, 18, "]d1",
         "A##gCE8  ##Eg", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::Result<qx::Image> image = qx::Image::make(c.message, qx::Options(c.options).module_pixels(3).quiet_zone(4));
        ASSERT_TRUE(image) << image.message();
        EXPECT_EQ(image->width(), static_cast<uint32_t>((c.columns + 8) * 3));
        EXPECT_EQ(image->height(), static_cast<uint32_t>((c.rows + 8) * 3));
        const ZXing::Result r = ReadFully(*image);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.text(), c.text);
        EXPECT_EQ(r.symbologyIdentifier(), c.identifier);
        EXPECT_EQ(r.hasECI(), c.eci);
        EXPECT_EQ(r.readerInit(), c.readerInit);
    }
    // The library's refusals, with its code and words.
    qx::Result<qx::Size> eci = qx::measure("A", qx::Options().eci(1000000));
    EXPECT_EQ(eci.error(), qx::result::bad_options);
    EXPECT_EQ(eci.detail(), "options: eci 1,000,000 is outside 0..999,999");
    qx::Result<qx::Size> both = qx::measure("A", qx::Options().reader_init().structured_append(1, 2));
    EXPECT_EQ(both.error(), qx::result::conflicting_options);
    EXPECT_STREQ(qx::result_name(both.error()), "RC_CONFLICTING_OPTIONS");
    EXPECT_EQ(both.detail(), "reader programming cannot be combined with structured append");
    EXPECT_EQ(qx::measure("A", qx::Options().size(8, 40)).error(), qx::result::bad_option);
}

// GS1 through the C++ layer: ]d2 and the element string with GS after the
// variable-length batch, from the bracketed and the raw form; the GS byte
// as separator reads the same; a bad check digit is refused with the AI
// and the rule, and with the checks off it is drawn.
TEST(CxxExtended, Gs1ElementStringsReadBack) {
    const std::string elements = "0109506000134352" "17261231" "10ABC123\x1D" "21XYZ987";
    const std::string bracketed = "(01)09506000134352(17)261231(10)ABC123(21)XYZ987";
    struct Case {
        const char* name;
        qx::Options options;
        std::string message;
        std::string bytes;
    };
    const Case cases[] = {
        {"bracketed", qx::Options().gs1(), bracketed, elements},
        {"raw", qx::Options().gs1(true), elements, elements},
        {"content kind", qx::Options().content(qx::Content::gs1_raw), elements, elements},
        {"GS separator", qx::Options().gs1().gs1_gs_separator(), bracketed, elements},
        {"original encodation", qx::Options().gs1().encodation(qx::Encodation::original), bracketed, elements},
        {"no check", qx::Options().gs1().gs1_no_check(), "(01)09506000134353", "0109506000134353"},
    };
    std::vector<uint8_t> withFnc1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qx::Result<qx::Image> image = qx::Image::make(c.message, qx::Options(c.options).module_pixels(3).quiet_zone(4));
        ASSERT_TRUE(image) << image.message();
        const ZXing::Result r = ReadFully(*image);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.symbologyIdentifier(), "]d2");
        EXPECT_EQ(std::string(r.bytes().begin(), r.bytes().end()), c.bytes);
        if (withFnc1.empty()) withFnc1 = image->pixels();
        if (std::string(c.name) == "GS separator") {
            EXPECT_NE(image->pixels(), withFnc1);
        }
    }
    qx::Result<qx::Size> bad = qx::measure("(01)09506000134353", qx::Options().gs1());
    EXPECT_EQ(bad.error(), qx::result::bad_gs1);
    EXPECT_STREQ(qx::result_name(bad.error()), "RC_BAD_GS1");
    EXPECT_EQ(bad.detail(), "AI (01): check digit is 3, should be 2");
    EXPECT_EQ(qx::measure(bracketed, qx::Options().gs1().reader_init()).error(), qx::result::conflicting_options);
    EXPECT_EQ(qx::measure(elements, qx::Options().gs1_gs_separator()).error(), qx::result::bad_options);
}

// Opaque RGBA at 32 bits and BGRA on request: red comes out red.
TEST(CxxExtended, PixelFormatsAtThirtyTwoBits) {
    const qx::Rgb red{0xFF, 0, 0}, white{0xFF, 0xFF, 0xFF};
    struct Case {
        qx::PixelFormat format;
        uint8_t dark[4];
    };
    const Case cases[] = {{qx::PixelFormat::automatic, {0xFF, 0, 0, 0xFF}},
                          {qx::PixelFormat::rgba, {0xFF, 0, 0, 0xFF}},
                          {qx::PixelFormat::bgra, {0, 0, 0xFF, 0xFF}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        qx::Result<qx::Image> image =
            qx::Image::make("red", qx::Options().colors(red, white).module_pixels(2).pixel_format(c.format), 32);
        ASSERT_TRUE(image) << image.message();
        // The first dark module: the top-left corner of the symbol.
        const uint8_t* p = image->data() + static_cast<size_t>(image->height() - 5) * image->stride() + 4 * 4;
        EXPECT_EQ(std::vector<uint8_t>(p, p + 4), std::vector<uint8_t>(c.dark, c.dark + 4));
        const uint8_t* q = image->data();  // quiet zone: white, opaque
        EXPECT_EQ(std::vector<uint8_t>(q, q + 4), std::vector<uint8_t>(4, 0xFF));
    }
}

}  // namespace extended
