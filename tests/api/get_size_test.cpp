// SPDX-License-Identifier: MIT
// Measuring: QX7WriteGetSize, the fit and alignment of the symbol, and the
// defaults of QX7WriteInit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/symbol_pass.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace qx {
namespace {

namespace pt = platform::test;

struct Measure {
    WriteParams params;
    ImageDesc image;
    std::string message;

    explicit Measure(std::string text, int resolution = 300) : message(std::move(text)) {
        QX7WriteInit(&params, sizeof params);
        params.data = message.data();
        params.dataLength = static_cast<int32_t>(message.size());
        std::memset(&image, 0, sizeof image);
        image.xResolution = resolution;
    }
    int Run() { return QX7WriteGetSize(&image, &params); }
};

TEST(GetSize, ReportsSymbolWithQuietZoneInEachUnit) {
    struct Case {
        const char* name;
        int units;
        uint32_t flags;
        int width, height;
    };
    const Case cases[] = {
        {"pixels, 14x14", UNITS_PIXELS, 0, 36, 36},
        {"hundredths at 300 dpi", UNITS_HUNDREDTHS_OF_INCH, 0, 12, 12},
        {"millimetres at 300 dpi", UNITS_MILLIMETRES, 0, 3, 3},
        {"units 7 are pixels", 7, 0, 36, 36},
        {"rectangular 8x32", UNITS_PIXELS, WF_RECTANGULAR, 72, 24},
    };
    for (const Case& c : cases) {
        Measure m("ABCDEF");
        m.params.units = c.units;
        m.params.flags = c.flags;
        ASSERT_EQ(m.Run(), RC_SUCCESS) << c.name;
        EXPECT_EQ(m.params.rectWidth, c.width) << c.name;
        EXPECT_EQ(m.params.rectHeight, c.height) << c.name;
    }
}

TEST(GetSize, TooWideIsTestedBeforeTooHigh) {
    struct Case {
        int width, height, expected;
    };
    for (Case c : {Case{30, 0, RC_TOO_WIDE}, {36, 20, RC_TOO_HIGH}, {30, 20, RC_TOO_WIDE},
                   {36, 36, RC_SUCCESS}}) {
        Measure m("ABCDEF");
        m.params.rectWidth = c.width;
        m.params.rectHeight = c.height;
        WriteParams before = m.params;
        EXPECT_EQ(m.Run(), c.expected) << c.width << "x" << c.height;
        if (c.expected != RC_SUCCESS) {
            EXPECT_EQ(std::memcmp(&m.params, &before, sizeof before), 0) << "written on failure";
        }
    }
}

TEST(GetSize, FailuresOfEncodingAndValidation) {
    {
        Measure m("1234567");  // seven digits need four codewords; 10x10 holds three
        m.params.symbolNumber = 1;
        EXPECT_EQ(m.Run(), RC_DATA_TOO_LONG);
    }
    {
        Measure m(std::string(100, 'a'));  // too much for the largest rectangle
        m.params.flags = WF_RECTANGULAR;
        EXPECT_EQ(m.Run(), RC_DATA_TOO_LONG);
    }
    {
        Measure m(std::string(48, '\xE9'));
        m.params.flags = WF_BASE256 | WF_RECTANGULAR;  // 48 + 2 > 49
        EXPECT_EQ(m.Run(), RC_DATA_TOO_LONG);
    }
    {
        Measure m(std::string(1557, 'x'));
        m.params.flags = WF_BASE256;  // 1557 + 2 > 1558
        EXPECT_EQ(m.Run(), RC_DATA_TOO_LONG);
    }
    {
        Measure m("");  // empty, fixed size, mixed modes
        m.params.dataLength = 0;
        m.params.symbolNumber = 1;
        EXPECT_EQ(m.Run(), RC_DATA_TOO_LONG);
    }
    {
        Measure m("ABC");
        m.params.units = UNITS_MILLIMETRES;
        m.image.xResolution = 0;
        m.image.yResolution = 300;
        EXPECT_EQ(m.Run(), RC_NO_RESOLUTION);
    }
    {
        Measure m("ABC");
        m.params.rectLeft = 65535;  // outside the 65535-pixel placeholder
        EXPECT_EQ(m.Run(), RC_TOO_WIDE);
        m.params.rectLeft = 65534;
        EXPECT_EQ(m.Run(), RC_TOO_WIDE);  // one pixel left: the symbol cannot fit
    }
    Measure m("ABC");
    EXPECT_EQ(QX7WriteGetSize(nullptr, &m.params), RC_NO_IMAGE);
    EXPECT_EQ(QX7WriteGetSize(&m.image, nullptr), RC_NO_PARAMS);
}

TEST(GetSize, ModuleSizeBeyondThePlaceholder) {
    Measure m("ABCDEF");
    m.params.moduleSize = 32767;  // 9830 pixels a module at 300 dpi: far wider than 65535
    EXPECT_EQ(m.Run(), RC_TOO_WIDE);
    m.params.moduleSize = 3640;   // 1092 pixels: 18 x 1092 = 19656 fits
    ASSERT_EQ(m.Run(), RC_SUCCESS);
    EXPECT_EQ(m.params.rectWidth, 19656);
}

// A module whose pixels do not fit 32 bits is wider than any image: refused
// as 20 mil at the same resolution is, never raised to the 2-pixel minimum.
TEST(GetSize, ModulePixelsBeyond32BitsAreRefused) {
    struct Case {
        int16_t mils;
        int32_t dpi;
        int expected;
    };
    const Case cases[] = {
        {32767, 100000000, RC_TOO_WIDE},  // 3.3e9 pixels: overflows
        {20, 100000000, RC_TOO_WIDE},     // 2e6 pixels: fits 32 bits, not the image
        {21475, 100000000, RC_TOO_WIDE},  // just past INT32_MAX
        {1, 2000, RC_SUCCESS},            // 2 pixels: the minimum itself
        {-20, 300, RC_SUCCESS},           // negative: 2 pixels, as always
    };
    for (const Case& c : cases) {
        Measure m("A", c.dpi);
        m.params.moduleSize = c.mils;
        EXPECT_EQ(m.Run(), c.expected) << c.mils << " mil at " << c.dpi << " dpi";
        WriteParams drawn = m.params;
        std::vector<uint8_t> pixels(64 * 64);
        ImageDesc image = m.image;
        image.width = 64;
        image.height = 64;
        image.stride = 64;
        image.planes = 1;
        image.bitsPerPixel = 8;
        image.bits = pixels.data();
        drawn.rectWidth = drawn.rectHeight = 0;
        EXPECT_EQ(QX7Write(&image, &drawn), c.expected == RC_SUCCESS ? RC_SUCCESS : RC_TOO_WIDE)
            << c.mils << " mil at " << c.dpi << " dpi, drawn";
    }
}

// A module size whose 32-bit product with the symbol width wraps to a small
// number must not pass the fit test.
TEST(FitSymbol, ModuleProductDoesNotWrap) {
    uint32_t left = 0, top = 0, width = 1000, height = 1000;
    // 12x12 symbol: 16 modules of 2^28 pixels = 2^32, which wraps to 0.
    EXPECT_EQ(FitSymbol(1 << 28, 1 << 28, 1, 0, left, top, width, height), RC_TOO_WIDE);
    EXPECT_EQ(width, 1000u);
    // The widest rectangle there is cannot hold it either.
    width = 0xFFFFFFFFu;
    height = 0xFFFFFFFFu;
    EXPECT_EQ(FitSymbol(1 << 28, 1 << 28, 1, 0, left, top, width, height), RC_TOO_WIDE);
    EXPECT_EQ(FitSymbol(0x7FFFFFFF, 0x7FFFFFFF, 24, 0, left, top, width, height), RC_TOO_WIDE);
}

TEST(FitSymbol, Alignment) {
    struct Case {
        uint32_t flags;
        uint32_t left, top;
    };
    const Case cases[] = {
        {0, 0, 0},
        {WF_ALIGN_HCENTER | WF_ALIGN_VCENTER, 32, 32},
        {WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM, 65, 64},
        {WF_ALIGN_RIGHT | WF_ALIGN_HCENTER, 65, 0},
        {WF_ALIGN_BOTTOM | WF_ALIGN_VCENTER, 0, 64},
        {0xFFFFFF00u, 0, 0},  // only the low byte matters
    };
    for (const Case& c : cases) {
        uint32_t left = 0, top = 0, width = 101, height = 100;
        ASSERT_EQ(FitSymbol(2, 2, 2, c.flags, left, top, width, height), RC_SUCCESS);
        EXPECT_EQ(left, c.left) << std::hex << c.flags;
        EXPECT_EQ(top, c.top) << std::hex << c.flags;
        EXPECT_EQ(width, 36u);
        EXPECT_EQ(height, 36u);
    }
    // Offsets add to the rectangle's own position.
    uint32_t left = 10, top = 20, width = 101, height = 100;
    ASSERT_EQ(FitSymbol(2, 2, 2, WF_ALIGN_RIGHT | WF_ALIGN_VCENTER, left, top, width, height),
              RC_SUCCESS);
    EXPECT_EQ(left, 75u);
    EXPECT_EQ(top, 52u);
}

TEST(GetSize, MessageFromHandleIsUnlockedOnEveryPath) {
    platform::Handle message =
        platform::GlobalMemAlloc(platform::kGmemMoveable | platform::kGmemZeroInit, 16);
    std::memcpy(platform::GlobalMemLock(message), "ABCDEF", 6);
    platform::GlobalMemUnlock(message);
    for (int width : {0, 30}) {
        Measure m("");
        m.params.data = nullptr;
        m.params.dataHandle = message;
        m.params.dataLength = 0;  // up to the first zero byte of the handle's memory
        m.params.rectWidth = width;
        EXPECT_EQ(m.Run(), width == 0 ? RC_SUCCESS : RC_TOO_WIDE);
        if (width == 0) {
            EXPECT_EQ(m.params.rectWidth, 36);
        }
        EXPECT_EQ(pt::GlobalLockCount(message), 0);
    }
    platform::GlobalMemFree(message);
}

TEST(WriteInit, WritesDefaultsUpToTheGivenSize) {
    WriteParams p;
    std::memset(&p, 0x5A, sizeof p);
    ASSERT_EQ(QX7WriteInit(&p, 100), RC_SUCCESS);
    EXPECT_EQ(p.size, sizeof(WriteParams));
    EXPECT_EQ(p.units, 0);
    EXPECT_EQ(p.rectLeft, 0);
    EXPECT_EQ(p.rectWidth, 0);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_EQ(p.data, nullptr);
    EXPECT_EQ(p.dataHandle, nullptr);
    EXPECT_EQ(p.dataLength, 0);
    EXPECT_EQ(p.appendPosition, 0);
    EXPECT_EQ(p.symbolNumber, -1);
    EXPECT_EQ(p.moduleSize, 0);
    EXPECT_EQ(p.foreColor, 0u);
    EXPECT_EQ(p.backColor, 0xFFFFFFFFu);

    std::memset(&p, 0x5A, sizeof p);
    ASSERT_EQ(QX7WriteInit(&p, 20), RC_SUCCESS);
    EXPECT_EQ(p.size, 20u);
    EXPECT_EQ(p.rectWidth, 0);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
    for (size_t i = 20; i < sizeof p; ++i) ASSERT_EQ(bytes[i], 0x5A) << "byte " << i;

    EXPECT_EQ(QX7WriteInit(nullptr, 56), RC_NO_PARAMS);
    std::memset(&p, 0x5A, sizeof p);
    EXPECT_EQ(QX7WriteInit(&p, 3), RC_NO_PARAMS);  // not even the size word fits
    for (size_t i = 0; i < sizeof p; ++i) ASSERT_EQ(bytes[i], 0x5A);
}

TEST(WriteInit, AllZeroRecordBehavesAsDefaults) {
    WriteParams zero;
    std::memset(&zero, 0, sizeof zero);
    zero.data = "ABCDEF";
    WriteParams defaults;
    QX7WriteInit(&defaults, sizeof defaults);
    defaults.data = "ABCDEF";
    ImageDesc image{};
    ASSERT_EQ(QX7WriteGetSize(&image, &zero), RC_SUCCESS);
    ASSERT_EQ(QX7WriteGetSize(&image, &defaults), RC_SUCCESS);
    EXPECT_EQ(zero.rectWidth, defaults.rectWidth);
    EXPECT_EQ(zero.rectHeight, defaults.rectHeight);
    EXPECT_EQ(QX7WriteGetVersion(), 65551);
}

}  // namespace
}  // namespace qx
