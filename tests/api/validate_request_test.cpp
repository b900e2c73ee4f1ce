// SPDX-License-Identifier: MIT
// Request intake: the order of the checks, what they fill in, and the
// rounded unit conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "api/symbol_info.h"
#include "api/thread_context.h"
#include "api/units.h"
#include "api/validate_request.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace qx {
namespace {

namespace pt = platform::test;

uint8_t g_pixels[4096];
const char kMessage[] = "HELLO\0WORLD";

// A valid request: a 100x50 8-bit image at 300 dpi and a five-byte message.
struct Request {
    WriteParams params;
    ImageDesc image;

    Request() {
        QX7WriteInit(&params, sizeof params);
        params.data = kMessage;
        std::memset(&image, 0, sizeof image);
        image.width = 100;
        image.height = 50;
        image.stride = 100;
        image.planes = 1;
        image.bitsPerPixel = 8;
        image.bits = g_pixels;
        image.xResolution = 300;
    }
};

struct CheckCase {
    const char* name;
    std::function<void(Request&)> change;
    int expected;
};

ThreadContext& Context() { return *FetchThreadContext(); }

TEST(ValidateRequest, ChecksInDocumentedOrderFirstFailureWins) {
    const std::vector<CheckCase> cases = {
        {"valid request", [](Request&) {}, RC_SUCCESS},
        {"no memory before zero width",
         [](Request& r) { r.image.bits = nullptr; r.image.width = 0; }, RC_NO_MEMORY},
        {"zero width", [](Request& r) { r.image.width = 0; r.image.height = 0; }, RC_BAD_WIDTH},
        {"zero height and default height", [](Request& r) { r.image.height = 0; r.image.stride = 0; },
         RC_BAD_HEIGHT},
        {"zero stride", [](Request& r) { r.image.stride = 0; r.image.bitsPerPixel = 3; },
         RC_BAD_STRIDE},
        {"bits per pixel 2", [](Request& r) { r.image.bitsPerPixel = 2; r.image.planes = 0; },
         RC_BAD_BITS_PER_PIXEL},
        {"bits per pixel 0", [](Request& r) { r.image.bitsPerPixel = 0; }, RC_BAD_BITS_PER_PIXEL},
        {"two planes", [](Request& r) { r.image.planes = 2; r.params.data = nullptr; },
         RC_BAD_PLANES},
        {"append error before missing message",
         [](Request& r) {
             r.params.flags = WF_STRUCTURED_APPEND;
             r.params.appendCount = 17;
             r.params.appendPosition = 1;
             r.params.appendFileId1 = r.params.appendFileId2 = 1;
             r.params.data = nullptr;
         },
         RC_BAD_STRUCTURED_APPEND},
        {"missing message before missing resolution",
         [](Request& r) { r.params.data = nullptr; r.params.units = 1; r.image.xResolution = 0; },
         RC_NO_DATA},
        {"negative data length", [](Request& r) { r.params.dataLength = -1; }, RC_NO_DATA},
        {"hundredths without X resolution, Y resolution set",
         [](Request& r) { r.params.units = 1; r.image.xResolution = 0; r.image.yResolution = 300; },
         RC_NO_RESOLUTION},
        {"millimetres without resolution",
         [](Request& r) { r.params.units = 2; r.image.xResolution = 0x60000000; }, RC_NO_RESOLUTION},
        {"left at the right edge", [](Request& r) { r.params.rectLeft = 100; r.params.rectTop = 50; },
         RC_TOO_WIDE},
        {"negative left", [](Request& r) { r.params.rectLeft = -1; }, RC_TOO_WIDE},
        {"top at the bottom edge", [](Request& r) { r.params.rectTop = 50; }, RC_TOO_HIGH},
        {"negative top", [](Request& r) { r.params.rectTop = -7; }, RC_TOO_HIGH},
        {"left in hundredths beyond the image",
         [](Request& r) { r.params.units = 1; r.params.rectLeft = 34; }, RC_TOO_WIDE},
        {"units 7 are pixels", [](Request& r) { r.params.units = 7; r.params.rectLeft = 99; },
         RC_SUCCESS},
        {"default height used", [](Request& r) { r.image.height = 0; r.image.defaultHeight = 50; },
         RC_SUCCESS},
        {"unknown flags ignored", [](Request& r) { r.params.flags = 0xFFFFF00Du & ~0x0002u; },
         RC_SUCCESS},
    };
    for (const CheckCase& c : cases) {
        Request r;
        c.change(r);
        EXPECT_EQ(ValidateRequest(Context(), &r.params, &r.image), c.expected) << c.name;
        ReleaseLockedHandles(Context());
    }
}

TEST(ValidateRequest, MissingRecords) {
    Request r;
    EXPECT_EQ(ValidateRequest(Context(), nullptr, nullptr), RC_NO_IMAGE);
    EXPECT_EQ(ValidateRequest(Context(), nullptr, &r.image), RC_NO_PARAMS);
    EXPECT_EQ(ValidateRequest(Context(), &r.params, nullptr), RC_NO_IMAGE);
}

TEST(ValidateRequest, StructuredAppendLimits) {
    struct Case {
        int position, count, id1, id2, expected, header;
    };
    const Case cases[] = {
        {2, 2, 1, 254, RC_SUCCESS, 0x1F},
        {1, 16, 254, 1, RC_SUCCESS, 0x01},
        {16, 16, 7, 9, RC_SUCCESS, 0xF1},
        {1, 17, 1, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {1, 1, 1, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {0, 2, 1, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {3, 2, 1, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {-1, 2, 1, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {1, 2, 0, 1, RC_BAD_STRUCTURED_APPEND, 0},
        {1, 2, 1, 255, RC_BAD_STRUCTURED_APPEND, 0},
    };
    for (const Case& c : cases) {
        Request r;
        r.params.flags = WF_STRUCTURED_APPEND;
        r.params.appendPosition = static_cast<int8_t>(c.position);
        r.params.appendCount = static_cast<int8_t>(c.count);
        r.params.appendFileId1 = static_cast<uint8_t>(c.id1);
        r.params.appendFileId2 = static_cast<uint8_t>(c.id2);
        ThreadContext& ctx = Context();
        ASSERT_EQ(ValidateRequest(ctx, &r.params, &r.image), c.expected)
            << c.position << " of " << c.count;
        if (c.expected == RC_SUCCESS) {
            EXPECT_EQ(ctx.structuredAppend, 1);
            EXPECT_EQ(ctx.appendHeader[0], c.header);
            EXPECT_EQ(ctx.appendHeader[1], c.id1);
            EXPECT_EQ(ctx.appendHeader[2], c.id2);
        }
        ReleaseLockedHandles(ctx);
    }
    // Without the flag the four fields are not even read.
    Request r;
    r.params.appendCount = 99;
    EXPECT_EQ(ValidateRequest(Context(), &r.params, &r.image), RC_SUCCESS);
    EXPECT_EQ(Context().structuredAppend, 0);
}

TEST(ValidateRequest, FillsContextOnSuccess) {
    ThreadContext& c = Context();
    {
        Request r;  // defaults: whole image, 2-pixel modules, black on white
        ASSERT_EQ(ValidateRequest(c, &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(c.rectLeft, 0u);
        EXPECT_EQ(c.rectTop, 0u);
        EXPECT_EQ(c.rectWidth, 100u);
        EXPECT_EQ(c.rectHeight, 50u);
        EXPECT_EQ(c.moduleWidth, 2);
        EXPECT_EQ(c.moduleHeight, 2);
        EXPECT_EQ(c.foreColor, 0u);
        EXPECT_EQ(c.backColor, 0xFFFFFFFFu);
        EXPECT_EQ(c.dataLength, 5);  // up to the first zero byte
        EXPECT_EQ(c.symbolIndex, -1);
        EXPECT_EQ(c.noBackground, 0);
        EXPECT_EQ(c.base256Only, 0);
        EXPECT_EQ(c.yResolution, 300);
        EXPECT_EQ(c.bits, g_pixels);
        EXPECT_EQ(c.stride, 100);
    }
    {
        Request r;
        r.params.rectLeft = 10;
        r.params.rectWidth = 500;
        r.params.rectTop = 5;
        r.params.rectHeight = 20;
        r.params.dataLength = 3;
        r.params.moduleSize = 25;
        r.params.flags = WF_COLORS | WF_TRANSPARENT | WF_BASE256 | WF_RECTANGULAR;
        r.params.foreColor = 0x123456;
        r.params.backColor = 0xABCDEF;
        r.params.symbolNumber = 25;
        r.image.lsbFirst = 7;
        r.image.xResolution = 300 | (1 << 29) | (1 << 30);
        ASSERT_EQ(ValidateRequest(c, &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(c.rectLeft, 10u);
        EXPECT_EQ(c.rectWidth, 90u);  // clipped to the image
        EXPECT_EQ(c.rectTop, 5u);
        EXPECT_EQ(c.rectHeight, 20u);
        EXPECT_EQ(c.dataLength, 3);
        EXPECT_EQ(c.xResolution, 300);
        EXPECT_EQ(c.moduleWidth, 8);  // 25 mils at 300 dpi
        EXPECT_EQ(c.foreColor, 0x123456u);
        EXPECT_EQ(c.backColor, 0xABCDEFu);
        EXPECT_EQ(c.noBackground, 1);
        EXPECT_EQ(c.base256Only, 1);
        EXPECT_EQ(c.lsbFirst, 0);
        EXPECT_EQ(c.symbolIndex, 24);
    }
    {
        Request r;  // transparency has no effect at 1 bit per pixel
        r.params.flags = WF_TRANSPARENT;
        r.image.bitsPerPixel = 1;
        r.image.lsbFirst = 1;
        r.image.height = 0;
        r.image.defaultHeight = 50;
        ASSERT_EQ(ValidateRequest(c, &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(c.noBackground, 0);
        EXPECT_EQ(c.lsbFirst, 1);
        EXPECT_EQ(c.imageHeight, 50u);
    }
    {
        Request r;  // millimetres at 300 dpi
        r.params.units = UNITS_MILLIMETRES;
        r.params.rectLeft = 5;
        r.params.rectTop = 2;
        r.image.width = 1000;
        r.image.stride = 1000;
        r.image.height = 100;
        r.image.xResolution = 300;
        r.image.yResolution = 600;
        ASSERT_EQ(ValidateRequest(c, &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(c.rectLeft, 59u);  // 5 mm at 300 dpi = 59.06
        EXPECT_EQ(c.rectTop, 47u);   // 2 mm at 600 dpi = 47.2
    }
}

TEST(ValidateRequest, ModuleSizeAndSymbolNumber) {
    struct ModuleCase {
        int moduleSize, resolution, pixels;
    };
    for (ModuleCase m : {ModuleCase{25, 300, 8}, {13, 96, 2}, {15, 300, 5}, {500, 0, 2},
                         {-100, 300, 2}, {32767, 300, 9830}}) {
        Request r;
        r.params.moduleSize = static_cast<int16_t>(m.moduleSize);
        r.image.xResolution = m.resolution;
        ASSERT_EQ(ValidateRequest(Context(), &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(Context().moduleWidth, m.pixels) << m.moduleSize << " at " << m.resolution;
    }
    struct NumberCase {
        int number;
        bool rectangular;
        int index;
    };
    for (NumberCase n : {NumberCase{1, false, 0}, {24, false, 23}, {25, false, 24}, {25, true, 24},
                         {30, false, 29}, {3, true, 2}, {0, false, -1}, {0, true, -2},
                         {31, false, -1}, {-1, false, -1}, {-5, true, -2}, {-32768, false, -1}}) {
        Request r;
        r.params.symbolNumber = static_cast<int16_t>(n.number);
        r.params.flags = n.rectangular ? WF_RECTANGULAR : 0;
        ASSERT_EQ(ValidateRequest(Context(), &r.params, &r.image), RC_SUCCESS);
        EXPECT_EQ(Context().symbolIndex, n.index) << n.number;
    }
}

TEST(ScaleRounded, RoundsHalvesAwayFromZeroAndReportsOverflow) {
    struct Case {
        int64_t a, b, c;
        int32_t expected;
    };
    const Case cases[] = {
        {25, 300, 1000, 8},   {15, 300, 1000, 5},      {13, 96, 1000, 1},
        {10, 3000, 254, 118}, {-5, 300, 1000, -2},     {75, 1, 10, 8},
        {-15, 1, 10, -2},     {-24, 1, 10, -2},        {-25, 1, 10, -3},
        {0, 300, 7, 0},       {36, 100, 300, 12},      {36, 254, 3000, 3},
        {INT32_MAX, 1, 1, INT32_MAX},                  {INT32_MIN, 1, 1, INT32_MIN},
        {INT32_MAX, 2, 1, -1}, {INT32_MIN, 2, 1, -1},  {INT32_MIN, INT32_MIN, 100, -1},
        {INT32_MAX, int64_t{INT32_MAX} * 10, 254, -1}, {5, 3, -2, -8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScaleRounded(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
    }
}

// Lock counts are back where they were on every path.
TEST(ValidateRequest, HandlesLockedAreReleased) {
    using platform::Handle;
    Handle image = platform::GlobalMemAlloc(platform::kGmemMoveable | platform::kGmemZeroInit, 5000);
    Handle message = platform::GlobalMemAlloc(platform::kGmemMoveable | platform::kGmemZeroInit, 8);
    std::memcpy(platform::GlobalMemLock(message), "ABC", 3);
    platform::GlobalMemUnlock(message);

    struct Case {
        const char* name;
        std::function<void(Request&)> change;
        pt::Fault fault;
        bool inject;
        int expected;
    };
    const std::vector<Case> cases = {
        {"both handles, success", [](Request&) {}, pt::Fault::GlobalLock, false, RC_SUCCESS},
        {"image handle, then bad planes", [](Request& r) { r.image.planes = 3; },
         pt::Fault::GlobalLock, false, RC_BAD_PLANES},
        {"image handle, message handle cannot be locked", [](Request&) {}, pt::Fault::GlobalLock,
         true, RC_NO_DATA},
        {"image handle cannot be locked", [](Request&) {}, pt::Fault::GlobalLock, true,
         RC_NO_MEMORY},
        {"image handle, then too wide", [](Request& r) { r.params.rectLeft = 100; },
         pt::Fault::GlobalLock, false, RC_TOO_WIDE},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Request r;
        r.image.bits = nullptr;
        r.image.bitsHandle = image;
        r.params.data = nullptr;
        r.params.dataHandle = message;
        c.change(r);
        // The third case lets the image lock through and fails the message's.
        if (c.inject) pt::InjectFault(c.fault, i == 2 ? 1 : 0);
        ThreadContext& ctx = Context();
        EXPECT_EQ(ValidateRequest(ctx, &r.params, &r.image), c.expected) << c.name;
        pt::ClearFaults();
        ReleaseLockedHandles(ctx);
        EXPECT_EQ(pt::GlobalLockCount(image), 0) << c.name;
        EXPECT_EQ(pt::GlobalLockCount(message), 0) << c.name;
    }

    // A call that stops before validation unlocks nothing, not even what an
    // earlier call recorded.
    Request r;
    r.image.bits = nullptr;
    r.image.bitsHandle = image;
    ASSERT_EQ(ValidateRequest(Context(), &r.params, &r.image), RC_SUCCESS);
    ReleaseLockedHandles(Context());
    platform::GlobalMemLock(image);  // the caller's own lock
    EXPECT_EQ(QX7Write(nullptr, &r.params), RC_NO_IMAGE);
    EXPECT_EQ(pt::GlobalLockCount(image), 1);
    platform::GlobalMemUnlock(image);

    platform::GlobalMemFree(image);
    platform::GlobalMemFree(message);
    // A freed handle cannot be locked.
    Request freed;
    freed.image.bits = nullptr;
    freed.image.bitsHandle = image;
    EXPECT_EQ(ValidateRequest(Context(), &freed.params, &freed.image), RC_NO_MEMORY);
    ReleaseLockedHandles(Context());
}

// A measuring request is checked in VirtualImage's image without building
// it: every field and result as when that image is passed.
TEST(ValidateRequest, MeasuringAsInTheVirtualImage) {
    const CheckCase cases[] = {
        {"defaults", [](Request&) {}, RC_SUCCESS},
        {"no resolution, millimetres", [](Request& r) { r.image.xResolution = 0; r.params.units = UNITS_MILLIMETRES; }, RC_NO_RESOLUTION},
        {"flag bits in the resolution", [](Request& r) { r.image.xResolution = 0x60000000 | 600; r.image.yResolution = 0; }, RC_SUCCESS},
        {"own Y resolution, hundredths", [](Request& r) { r.image.yResolution = 150; r.params.units = UNITS_HUNDREDTHS_OF_INCH; r.params.rectWidth = 100; r.params.rectHeight = 80; r.params.rectTop = 10; }, RC_SUCCESS},
        {"left beyond", [](Request& r) { r.params.rectLeft = 65535; }, RC_TOO_WIDE},
        {"top beyond", [](Request& r) { r.params.rectTop = 70000; }, RC_TOO_HIGH},
        {"negative width", [](Request& r) { r.params.rectWidth = -5; r.params.rectLeft = 100; }, RC_SUCCESS},
        {"image fields ignored", [](Request& r) { r.image.width = 0; r.image.bitsPerPixel = 7; r.image.bits = nullptr; r.image.planes = 3; }, RC_SUCCESS},
        {"no data", [](Request& r) { r.params.data = nullptr; }, RC_NO_DATA},
        {"bad append", [](Request& r) { r.params.flags = WF_STRUCTURED_APPEND; }, RC_BAD_STRUCTURED_APPEND},
        {"colours, rectangular, size", [](Request& r) { r.params.flags = WF_COLORS | WF_RECTANGULAR | WF_TRANSPARENT; r.params.symbolNumber = 3; r.params.moduleSize = 40; }, RC_SUCCESS},
    };
    for (const CheckCase& c : cases) {
        Request r;
        c.change(r);
        ThreadContext& ctx = Context();
        const ImageDesc virtualImage = VirtualImage(r.image);
        const int expected = ValidateRequest(ctx, &r.params, &virtualImage);
        ASSERT_EQ(expected, c.expected) << c.name;
        const ThreadContext seen = ctx;
        ReleaseLockedHandles(ctx);
        // What the first call left must not stand in for what this one sets.
        ctx.imageWidth = ctx.imageHeight = 7;
        ctx.stride = 7;
        ctx.bits = nullptr;
        ctx.bitsPerPixel = ctx.planes = 7;
        ctx.lsbFirst = 7;
        ctx.xResolution = ctx.yResolution = 7;
        ASSERT_EQ(ValidateMeasureRequest(ctx, &r.params, r.image, RequestKind::Original), expected)
            << c.name;
        ReleaseLockedHandles(ctx);
        if (expected != RC_SUCCESS) continue;
        EXPECT_EQ(ctx.imageWidth, seen.imageWidth) << c.name;
        EXPECT_EQ(ctx.imageHeight, seen.imageHeight) << c.name;
        EXPECT_EQ(ctx.stride, seen.stride) << c.name;
        EXPECT_NE(ctx.bits, nullptr) << c.name;
        EXPECT_EQ(ctx.bitsPerPixel, seen.bitsPerPixel) << c.name;
        EXPECT_EQ(ctx.planes, seen.planes) << c.name;
        EXPECT_EQ(ctx.lsbFirst, seen.lsbFirst) << c.name;
        EXPECT_EQ(ctx.xResolution, seen.xResolution) << c.name;
        EXPECT_EQ(ctx.yResolution, seen.yResolution) << c.name;
        EXPECT_EQ(ctx.rectLeft, seen.rectLeft) << c.name;
        EXPECT_EQ(ctx.rectTop, seen.rectTop) << c.name;
        EXPECT_EQ(ctx.rectWidth, seen.rectWidth) << c.name;
        EXPECT_EQ(ctx.rectHeight, seen.rectHeight) << c.name;
        EXPECT_EQ(ctx.moduleWidth, seen.moduleWidth) << c.name;
        EXPECT_EQ(ctx.moduleHeight, seen.moduleHeight) << c.name;
        EXPECT_EQ(ctx.symbolIndex, seen.symbolIndex) << c.name;
        EXPECT_EQ(ctx.flags, seen.flags) << c.name;
        EXPECT_EQ(ctx.foreColor, seen.foreColor) << c.name;
        EXPECT_EQ(ctx.backColor, seen.backColor) << c.name;
        EXPECT_EQ(ctx.noBackground, seen.noBackground) << c.name;
        EXPECT_EQ(ctx.dataLength, seen.dataLength) << c.name;
        EXPECT_EQ(ctx.data, seen.data) << c.name;
        EXPECT_EQ(ctx.bitsHandle, nullptr) << c.name;
    }
}

}  // namespace
}  // namespace qx
