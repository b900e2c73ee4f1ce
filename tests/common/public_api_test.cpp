// SPDX-License-Identifier: MIT
// The public API as a calling program sees it, written once against the
// entry-point table and the host services so that the same cases run
// natively and, inside the Windows DLL, against the real system services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "qx_api.h"
#include "request_corpus.h"
#include "support/pixels.h"

namespace {

using qxapi::Api;
using qxtest::PixelAt;

const Api* const kBothNames[] = {&qxapi::Primary(), &qxapi::Second()};

constexpr uint8_t kGuard = 0xC3;
constexpr size_t kGuardBytes = 64;

// Caller-owned pixel memory: rows padded to 32-bit words, stored top-down
// or bottom-up, with guard bytes on both sides.
struct Canvas {
    int width, height, bpp;
    int32_t rowBytes;
    bool bottomUp;
    std::vector<uint8_t> memory;

    Canvas(int w, int h, int bitsPerPixel, bool bottomUpStorage = false, uint8_t fill = 0x00)
        : width(w), height(h), bpp(bitsPerPixel), bottomUp(bottomUpStorage) {
        rowBytes = static_cast<int32_t>((static_cast<int64_t>(w) * bpp + 31) / 32 * 4);
        memory.assign(kGuardBytes * 2 + pixelCount(), kGuard);
        std::memset(pixels(), fill, pixelCount());
    }
    size_t pixelCount() const { return static_cast<size_t>(rowBytes) * height; }
    uint8_t* pixels() { return memory.data() + kGuardBytes; }
    std::vector<uint8_t> pixelBytes() const {
        return std::vector<uint8_t>(memory.begin() + kGuardBytes,
                                    memory.begin() + kGuardBytes + pixelCount());
    }
    // Top row and stride as the caller describes the picture.
    size_t topOffset() const { return bottomUp ? static_cast<size_t>(rowBytes) * (height - 1) : 0; }
    uint8_t* top() { return pixels() + topOffset(); }
    int32_t stride() const { return bottomUp ? -rowBytes : rowBytes; }
    ImageDesc desc(int32_t xResolution = 0) {
        ImageDesc d;
        std::memset(&d, 0, sizeof d);
        d.width = static_cast<uint32_t>(width);
        d.height = static_cast<uint32_t>(height);
        d.stride = stride();
        d.planes = 1;
        d.bitsPerPixel = static_cast<uint16_t>(bpp);
        d.bits = top();
        d.xResolution = xResolution;
        d.size = 46;
        return d;
    }
    uint32_t at(int x, int y, bool lsbFirst = false) const {
        return PixelAt(memory.data() + kGuardBytes + topOffset(), stride(), x, y, bpp, lsbFirst);
    }
    bool guardsIntact() const {
        for (size_t i = 0; i < kGuardBytes; ++i) {
            if (memory[i] != kGuard || memory[memory.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }
};

// A caller-owned image of 64 x 64 pixels (8 bits unless told) and a request for it.
struct Fixture {
    Canvas canvas;
    ImageDesc image;
    WriteParams params;
    std::string message = "ABCDEF";

    explicit Fixture(const Api& api, uint8_t fill = 0xA7, int bpp = 8)
        : canvas(64, 64, bpp, false, fill), image(canvas.desc(300)) {
        api.Init(&params, sizeof params);
        params.data = message.data();
    }
};

// A request for the message, with the library's defaults.
struct Request {
    WriteParams p;
    std::string message;
    explicit Request(std::string text = "Qxbar7wu") : message(std::move(text)) {
        qxapi::Primary().Init(&p, sizeof p);
        p.data = message.data();
        p.dataLength = static_cast<int32_t>(message.size());
    }
};

// With 2-pixel modules: the symbol's upper-left module, always dark, two
// quiet-zone modules in from the corner of its extent.
constexpr int kDarkX = 4, kDarkY = 4;

TEST(PublicApi, VersionAndDefaultsUnderBothNames) {
    for (const Api* api : kBothNames) {
        EXPECT_EQ(api->GetVersion(), 0x0001000F);

        WriteParams p;
        std::memset(&p, 0x5C, sizeof p);
        ASSERT_EQ(api->Init(&p, 100), RC_SUCCESS);
        EXPECT_EQ(p.size, sizeof(WriteParams));
        EXPECT_EQ(p.units, 0);
        EXPECT_EQ(p.rectLeft | p.rectTop | p.rectWidth | p.rectHeight, 0);
        EXPECT_EQ(p.flags, 0u);
        EXPECT_EQ(p.data, nullptr);
        EXPECT_EQ(p.dataHandle, nullptr);
        EXPECT_EQ(p.dataLength, 0);
        EXPECT_EQ(p.appendPosition | p.appendCount | p.appendFileId1 | p.appendFileId2, 0);
        EXPECT_EQ(p.symbolNumber, -1);
        EXPECT_EQ(p.moduleSize, 0);
        EXPECT_EQ(p.foreColor, 0u);
        EXPECT_EQ(p.backColor, 0xFFFFFFFFu);

        // A short record: only its first bytes are written.
        std::memset(&p, 0x5C, sizeof p);
        ASSERT_EQ(api->Init(&p, 20), RC_SUCCESS);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
        EXPECT_EQ(p.size, 20u);
        for (size_t i = 4; i < 20; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
        for (size_t i = 20; i < sizeof p; ++i) EXPECT_EQ(bytes[i], 0x5C) << "byte " << i;

        EXPECT_EQ(api->Init(nullptr, sizeof p), RC_NO_PARAMS);
    }
}

TEST(PublicApi, GetSizeMeasuresInTheCallersUnits) {
    struct Case {
        const char* what;
        int32_t units, rectWidth, rectHeight;
        uint32_t flags;
        int16_t moduleSize;
        int32_t rc, width, height;
    };
    const Case cases[] = {
        {"pixels", UNITS_PIXELS, 0, 0, 0, 0, RC_SUCCESS, 36, 36},
        {"unknown units are pixels", 7, 0, 0, 0, 0, RC_SUCCESS, 36, 36},
        {"hundredths", UNITS_HUNDREDTHS_OF_INCH, 0, 0, 0, 0, RC_SUCCESS, 12, 12},
        {"millimetres", UNITS_MILLIMETRES, 0, 0, 0, 0, RC_SUCCESS, 3, 3},
        {"rectangular", UNITS_PIXELS, 0, 0, WF_RECTANGULAR, 0, RC_SUCCESS, 72, 24},
        {"too narrow", UNITS_PIXELS, 30, 0, 0, 0, RC_TOO_WIDE, 0, 0},
        {"too low", UNITS_PIXELS, 36, 20, 0, 0, RC_TOO_HIGH, 0, 0},
        {"both: width first", UNITS_PIXELS, 30, 20, 0, 0, RC_TOO_WIDE, 0, 0},
        {"modules too big", UNITS_PIXELS, 0, 0, 0, 32767, RC_TOO_WIDE, 0, 0},
    };
    for (const Api* api : kBothNames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Fixture f(*api);
            f.params.units = c.units;
            f.params.rectWidth = c.rectWidth;
            f.params.rectHeight = c.rectHeight;
            f.params.flags = c.flags;
            f.params.moduleSize = c.moduleSize;
            WriteParams before = f.params;
            ImageDesc resolutionOnly;
            std::memset(&resolutionOnly, 0, sizeof resolutionOnly);
            resolutionOnly.xResolution = 300;
            ASSERT_EQ(api->GetSize(&resolutionOnly, &f.params), c.rc);
            if (c.rc == RC_SUCCESS) {
                EXPECT_EQ(f.params.rectWidth, c.width);
                EXPECT_EQ(f.params.rectHeight, c.height);
                f.params.rectWidth = before.rectWidth;
                f.params.rectHeight = before.rectHeight;
            }
            EXPECT_EQ(std::memcmp(&f.params, &before, sizeof before), 0) << "only the size is written";
        }
        Fixture f(*api);
        EXPECT_EQ(api->GetSize(nullptr, &f.params), RC_NO_IMAGE);
    }
}

TEST(PublicApi, EveryFailureLeavesTheImageAlone) {
    struct Case {
        const char* what;
        void (*spoil)(Fixture&);
        int32_t rc;
    };
    const Case cases[] = {
        {"no params", [](Fixture&) {}, RC_NO_PARAMS},
        {"no memory", [](Fixture& f) { f.image.bits = nullptr; f.image.width = 0; }, RC_NO_MEMORY},
        {"width", [](Fixture& f) { f.image.width = 0; }, RC_BAD_WIDTH},
        {"height", [](Fixture& f) { f.image.height = 0; }, RC_BAD_HEIGHT},
        {"stride", [](Fixture& f) { f.image.stride = 0; }, RC_BAD_STRIDE},
        {"depth", [](Fixture& f) { f.image.bitsPerPixel = 2; }, RC_BAD_BITS_PER_PIXEL},
        {"planes", [](Fixture& f) { f.image.planes = 3; }, RC_BAD_PLANES},
        {"append before data", [](Fixture& f) {
             f.params.flags = WF_STRUCTURED_APPEND;
             f.params.appendCount = 17;
             f.params.data = nullptr;
         }, RC_BAD_STRUCTURED_APPEND},
        {"no data", [](Fixture& f) { f.params.data = nullptr; }, RC_NO_DATA},
        {"no resolution", [](Fixture& f) {
             f.image.xResolution = 0;
             f.image.yResolution = 300;
             f.params.units = UNITS_HUNDREDTHS_OF_INCH;
         }, RC_NO_RESOLUTION},
        {"left outside", [](Fixture& f) { f.params.rectLeft = -1; }, RC_TOO_WIDE},
        {"top outside", [](Fixture& f) { f.params.rectTop = 64; }, RC_TOO_HIGH},
        {"symbol too big", [](Fixture& f) { f.params.rectWidth = 35; }, RC_TOO_WIDE},
        {"symbol too high", [](Fixture& f) { f.params.rectTop = 40; }, RC_TOO_HIGH},
        {"data too long", [](Fixture& f) { f.params.symbolNumber = 1; f.message = "ABCDEFGHIJK"; f.params.data = f.message.data(); }, RC_DATA_TOO_LONG},
    };
    for (const Api* api : kBothNames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Fixture f(*api);
            c.spoil(f);
            const std::vector<uint8_t> before = f.canvas.memory;
            EXPECT_EQ(api->Write(&f.image, c.rc == RC_NO_PARAMS ? nullptr : &f.params), c.rc);
            EXPECT_EQ(f.canvas.memory, before);
        }
        Fixture f(*api);
        EXPECT_EQ(api->Write(nullptr, &f.params), RC_NO_IMAGE);
    }
}

TEST(PublicApi, HandleLocksAreReleasedOnEveryPath) {
    const Api& api = qxapi::Primary();
    Fixture reference(api);
    ASSERT_EQ(api.Write(&reference.image, &reference.params), RC_SUCCESS);

    qxhost::Handle pixels = qxhost::MemAlloc(64 * 64);
    qxhost::Handle message = qxhost::MemAlloc(7);
    std::memcpy(qxhost::MemLock(message), "ABCDEF", 7);
    qxhost::MemUnlock(message);
    auto reset = [&] {
        std::memset(qxhost::MemLock(pixels), 0xA7, 64 * 64);
        qxhost::MemUnlock(pixels);
    };
    auto pixelsNow = [&] {
        const auto* p = static_cast<const uint8_t*>(qxhost::MemLock(pixels));
        std::vector<uint8_t> copy(p, p + 64 * 64);
        qxhost::MemUnlock(pixels);
        return copy;
    };
    struct Case {
        const char* what;
        void (*spoil)(Fixture&);
        int32_t rc;
    };
    const Case cases[] = {
        {"success", [](Fixture&) {}, RC_SUCCESS},
        {"fails after the image lock", [](Fixture& f) { f.image.planes = 2; }, RC_BAD_PLANES},
        {"message cannot be locked", [](Fixture& f) { f.params.dataHandle = qxhost::MemUnlockable(); }, RC_NO_DATA},
        {"fails after both locks", [](Fixture& f) { f.params.symbolNumber = 1; f.params.dataLength = 0; f.params.flags = WF_BASE256; }, RC_DATA_TOO_LONG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        Fixture f(api);
        f.image.bits = nullptr;
        f.image.bitsHandle = pixels;
        f.params.data = nullptr;
        f.params.dataHandle = message;
        c.spoil(f);
        EXPECT_EQ(api.Write(&f.image, &f.params), c.rc);
        EXPECT_EQ(qxhost::MemLockCount(pixels), 0);
        EXPECT_EQ(qxhost::MemLockCount(message), 0);
        if (c.rc == RC_SUCCESS) EXPECT_EQ(pixelsNow(), reference.canvas.pixelBytes());
        else EXPECT_EQ(pixelsNow(), std::vector<uint8_t>(64 * 64, 0xA7));
        if (f.params.dataHandle != message) qxhost::MemFreeUnlockable(f.params.dataHandle);
    }

    // The DIB and the measuring entry points lock and unlock alike.
    Fixture f(api);
    f.params.data = nullptr;
    f.params.dataHandle = message;
    EXPECT_EQ(api.GetSize(&f.image, &f.params), RC_SUCCESS);
    EXPECT_EQ(qxhost::MemLockCount(message), 0);
    uint8_t header[40 + 1024] = {40, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0};
    f.params.rectWidth = f.params.rectHeight = 0;
    f.image.bits = nullptr;
    f.image.bitsHandle = pixels;
    EXPECT_EQ(api.WriteDib(&f.image, &f.params, header), RC_SUCCESS);
    EXPECT_EQ(qxhost::MemLockCount(pixels), 0);
    EXPECT_EQ(qxhost::MemLockCount(message), 0);

    // A call that stops before validation unlocks nothing, even a lock
    // that the caller holds itself.
    qxhost::MemLock(message);
    EXPECT_EQ(api.Write(nullptr, &f.params), RC_NO_IMAGE);
    EXPECT_EQ(api.WriteDib(&f.image, &f.params, nullptr), RC_BAD_BITMAP);
    EXPECT_EQ(qxhost::MemLockCount(message), 1);
    qxhost::MemUnlock(message);

    qxhost::MemFree(pixels);
    qxhost::MemFree(message);
}

TEST(PublicApi, BitmapIsDrawnOnlyOnSuccess) {
    const Api& api = qxapi::Primary();
    Fixture f(api);
    qxhost::Handle bitmap = qxhost::BitmapCreate(64, 64, 1);
    ASSERT_NE(bitmap, nullptr);
    const std::vector<uint8_t> blank = qxhost::BitmapRead(bitmap);
    ASSERT_EQ(blank.size(), 64u * 64u / 8u);

    EXPECT_EQ(api.WriteBitmap(nullptr, &f.params, bitmap), RC_NO_IMAGE);
    EXPECT_EQ(api.WriteBitmap(&f.image, &f.params, nullptr), RC_BAD_BITMAP);
    EXPECT_EQ(api.WriteBitmap(&f.image, &f.params, qxhost::BitmapInvalid()), RC_BAD_BITMAP);
    EXPECT_EQ(api.WriteBitmap(&f.image, nullptr, bitmap), RC_NO_PARAMS);
    EXPECT_EQ(qxhost::BitmapRead(bitmap), blank) << "missing params after the bitmap was read";
    f.params.symbolNumber = 1;
    f.message = "ABCDEFGHIJKLMNOP";
    f.params.data = f.message.data();
    EXPECT_EQ(api.WriteBitmap(&f.image, &f.params, bitmap), RC_DATA_TOO_LONG);
    EXPECT_EQ(qxhost::BitmapRead(bitmap), blank);

    // A monochrome bitmap's pixel value 1 is light: dark modules are 0-bits,
    // whatever colours the record asks for.
    f.params.symbolNumber = -1;
    f.message = "ABCDEF";
    f.params.data = f.message.data();
    f.params.flags = WF_COLORS;
    f.params.foreColor = 0x00FFFFFF;
    f.params.backColor = 0;
    ASSERT_EQ(api.WriteBitmap(&f.image, &f.params, bitmap), RC_SUCCESS);
    std::vector<uint8_t> drawn = qxhost::BitmapRead(bitmap);
    const int32_t stride = 8;
    EXPECT_EQ(PixelAt(drawn.data(), stride, 0, 0, 1, false), 1u) << "quiet zone";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 4, 4, 1, false), 0u) << "finder corner";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 4, 31, 1, false), 0u) << "finder bottom row";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 40, 40, 1, false), 0u) << "outside the symbol";
    qxhost::BitmapDelete(bitmap);
}

TEST(PublicApi, WriteBitmapDrawsLikeWriteAtEveryDepth) {
    const Api& api = qxapi::Primary();
    // At one bit a bitmap's dark modules are 0-bits, unlike Write's: above.
    for (int bpp : {4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        qxhost::Handle bitmap = qxhost::BitmapCreate(50, 40, bpp);
        ASSERT_NE(bitmap, nullptr);
        ImageDesc res;
        std::memset(&res, 0, sizeof res);
        res.xResolution = 150;
        Request request("DDB");
        request.p.flags = WF_ALIGN_HCENTER | WF_COLORS;
        request.p.foreColor = 0x000080;
        request.p.backColor = 0xC0C0C0;
        ASSERT_EQ(api.WriteBitmap(&res, &request.p, bitmap), RC_SUCCESS);
        const std::vector<uint8_t> drawn = qxhost::BitmapRead(bitmap);
        qxhost::BitmapDelete(bitmap);

        // The same request through QX7Write into memory of the bitmap's shape:
        // rows padded to 16-bit words.
        const int32_t stride = (50 * bpp + 15) / 16 * 2;
        ASSERT_EQ(drawn.size(), static_cast<size_t>(stride) * 40);
        std::vector<uint8_t> memory(drawn.size(), 0);
        ImageDesc d = res;
        d.width = 50;
        d.height = 40;
        d.stride = stride;
        d.planes = 1;
        d.bitsPerPixel = static_cast<uint16_t>(bpp);
        d.bits = memory.data();
        d.size = 46;
        ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
        EXPECT_EQ(drawn, memory);
    }
}

TEST(PublicApi, OneBitPixelValuesFollowOneIsLight) {
    const Api& api = qxapi::Primary();
    for (int oneIsLight : {0, 1, 9}) {
        SCOPED_TRACE(oneIsLight);
        Canvas canvas(64, 64, 1, false, oneIsLight ? 0xFF : 0x00);
        ImageDesc d = canvas.desc();
        d.oneIsLight = static_cast<uint8_t>(oneIsLight);
        Request request;
        request.p.flags = WF_COLORS;  // no effect at one bit per pixel
        request.p.foreColor = 0xFFFFFF;
        request.p.backColor = 0;
        ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
        const uint32_t dark = oneIsLight ? 0 : 1;
        EXPECT_EQ(canvas.at(0, 0), 1 - dark);
        EXPECT_EQ(canvas.at(kDarkX, kDarkY), dark);
    }
}

TEST(PublicApi, PaletteAndDirectColourPixelValues) {
    const Api& api = qxapi::Primary();
    struct Case {
        int bpp;
        uint32_t fore, back;
        uint32_t forePixel, backPixel;
    };
    const Case cases[] = {
        {4, 0, 0xFFFFFFFF, 0, 15},
        {4, 0x0000FF, 0xFF0000, 9, 12},
        {8, 0, 0xFFFFFFFF, 0, 255},
        {8, 0x00FF00, 0x0000FF, 28, 224},
        {16, 0x00112233, 0xFFFFFFFF, 0x2233, 0xFFFF},
        {24, 0x00112233, 0x00ABCDEF, 0x112233, 0xABCDEF},
        {32, 0x00112233, 0xFFFFFFFF, 0x00112233, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        Canvas canvas(64, 64, c.bpp);
        ImageDesc d = canvas.desc();
        Request request;
        request.p.flags = WF_COLORS;
        request.p.foreColor = c.fore;
        request.p.backColor = c.back;
        ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
        EXPECT_EQ(canvas.at(0, 0), c.backPixel);
        EXPECT_EQ(canvas.at(kDarkX, kDarkY), c.forePixel);
    }
    // Without WF_COLORS the record's colours are ignored.
    Canvas canvas(64, 64, 32);
    ImageDesc d = canvas.desc();
    Request request;
    request.p.foreColor = 0x123456;
    request.p.backColor = 0x654321;
    ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
    EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(canvas.at(kDarkX, kDarkY), 0u);
}

TEST(PublicApi, BottomUpStorageDrawsTheSamePicture) {
    const Api& api = qxapi::Primary();
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        Canvas down(70, 60, bpp, false);
        Canvas up(70, 60, bpp, true);
        ImageDesc dd = down.desc();
        ImageDesc du = up.desc();
        Request request("BOTTOM-UP 0123456789");
        request.p.flags = WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM;
        ASSERT_EQ(api.Write(&dd, &request.p), RC_SUCCESS);
        ASSERT_EQ(api.Write(&du, &request.p), RC_SUCCESS);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 70; ++x) ASSERT_EQ(down.at(x, y), up.at(x, y)) << x << "," << y;
        EXPECT_TRUE(up.guardsIntact());
    }
}

// Nothing outside the symbol's extent changes, at any depth, in either bit
// order and for either row order; what the library draws there is read back
// natively by tests/verify.
TEST(PublicApi, WritesOnlyInsideTheSymbolsExtent) {
    const Api& api = qxapi::Primary();
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (int lsb : {0, 1}) {
            for (bool bottomUp : {false, true}) {
                SCOPED_TRACE(std::to_string(bpp) + " bpp lsb " + std::to_string(lsb) +
                             (bottomUp ? " bottom-up" : " top-down"));
                Canvas canvas(83, 71, bpp, bottomUp, 0x96);
                const Canvas before = canvas;
                ImageDesc d = canvas.desc(300);
                d.lsbFirst = static_cast<uint8_t>(lsb);
                Request request("extent");
                request.p.rectLeft = 3;
                request.p.rectTop = 5;
                request.p.rectWidth = 77;
                request.p.flags = WF_ALIGN_RIGHT | WF_ALIGN_VCENTER;

                WriteParams measured = request.p;
                ImageDesc res;
                std::memset(&res, 0, sizeof res);
                res.xResolution = 300;
                ASSERT_EQ(api.GetSize(&res, &measured), RC_SUCCESS);
                ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
                const int w = measured.rectWidth, h = measured.rectHeight;
                const int left = 3 + (77 - w), top = 5 + (71 - 5 - h) / 2;
                bool changedInside = false;
                for (int y = 0; y < canvas.height; ++y) {
                    for (int x = 0; x < canvas.width; ++x) {
                        const bool inside = x >= left && x < left + w && y >= top && y < top + h;
                        const bool same = canvas.at(x, y, lsb) == before.at(x, y, lsb);
                        if (!inside) {
                            ASSERT_TRUE(same) << x << "," << y;
                        }
                        changedInside |= !same;
                    }
                }
                EXPECT_TRUE(changedInside);
                EXPECT_TRUE(canvas.guardsIntact());
                // Padding bytes beyond the last pixel of each row are the caller's too.
                const size_t usedBytes = (static_cast<size_t>(canvas.width) * bpp + 7) / 8;
                for (int y = 0; y < canvas.height; ++y) {
                    const uint8_t* row = canvas.pixels() + static_cast<size_t>(y) * canvas.rowBytes;
                    for (size_t b = usedBytes; b < static_cast<size_t>(canvas.rowBytes); ++b)
                        ASSERT_EQ(row[b], 0x96) << "row " << y;
                }
                // Default colours: black is pixel value 0 at every depth but 1.
                EXPECT_EQ(canvas.at(left + kDarkX, top + kDarkY, lsb), bpp == 1 ? 1u : 0u);
            }
        }
    }
}

TEST(PublicApi, TransparentChangesOnlyDarkModules) {
    const Api& api = qxapi::Primary();
    Canvas canvas(64, 64, 8, false, 77);
    ImageDesc d = canvas.desc();
    Request request;
    request.p.flags = WF_TRANSPARENT;
    ASSERT_EQ(api.Write(&d, &request.p), RC_SUCCESS);
    int dark = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint32_t v = canvas.at(x, y);
            ASSERT_TRUE(v == 77 || v == 0) << x << "," << y;
            dark += v == 0;
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(canvas.at(0, 0), 77u);
    // At one bit per pixel the background is painted all the same.
    Canvas mono(64, 64, 1, false, 0xFF);
    ImageDesc dm = mono.desc();
    ASSERT_EQ(api.Write(&dm, &request.p), RC_SUCCESS);
    EXPECT_EQ(mono.at(0, 0), 0u);
}

// A packed DIB: its 40- or 12-byte header with a zeroed colour table, and
// its pixel array, stored bottom-up for a positive height.
struct Dib {
    std::vector<uint8_t> header;
    Canvas pixels;
    Dib(int width, int height, int bpp, bool core = false)
        : pixels(width, height < 0 ? -height : height, bpp, height >= 0) {
        const int entries = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
        if (core) {
            header.assign(12 + 3 * entries, 0);
            Put32(0, 12);
            Put16(4, static_cast<uint16_t>(width));
            Put16(6, static_cast<uint16_t>(height));
            Put16(8, 1);
            Put16(10, static_cast<uint16_t>(bpp));
        } else {
            header.assign(40 + 4 * entries, 0);
            Put32(0, 40);
            Put32(4, static_cast<uint32_t>(width));
            Put32(8, static_cast<uint32_t>(height));
            Put16(12, 1);
            Put16(14, static_cast<uint16_t>(bpp));
        }
    }
    void Put16(size_t at, uint16_t v) { std::memcpy(&header[at], &v, 2); }
    void Put32(size_t at, uint32_t v) { std::memcpy(&header[at], &v, 4); }
    void SetColor(int index, uint8_t r, uint8_t g, uint8_t b) {
        const bool core = header[0] == 12;
        const size_t at = (core ? 12 : 40) + static_cast<size_t>(index) * (core ? 3 : 4);
        header[at] = b;
        header[at + 1] = g;
        header[at + 2] = r;
    }
    ImageDesc desc() {
        ImageDesc d;
        std::memset(&d, 0, sizeof d);
        d.bits = pixels.pixels();  // the DIB's pixel array, first row first in memory
        d.stride = 12345;          // never used: the stride comes from the header
        return d;
    }
};

TEST(PublicApi, DibColourTableDecidesMonochromeDarkness) {
    const Api& api = qxapi::Primary();
    struct Case {
        const char* what;
        uint8_t c0[3], c1[3];  // red, green, blue
        uint32_t dark;
    };
    const Case cases[] = {
        {"black, white", {0, 0, 0}, {255, 255, 255}, 0},
        {"white, black", {255, 255, 255}, {0, 0, 0}, 1},
        {"red, green", {255, 0, 0}, {0, 255, 0}, 0},
        {"white, white", {255, 255, 255}, {255, 255, 255}, 1},
        {"grey, black", {128, 128, 128}, {0, 0, 0}, 1},
    };
    for (bool core : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (core ? ", 12-byte header" : ", 40-byte header"));
            Dib dib(48, 48, 1, core);
            dib.SetColor(0, c.c0[0], c.c0[1], c.c0[2]);
            dib.SetColor(1, c.c1[0], c.c1[1], c.c1[2]);
            ImageDesc d = dib.desc();
            Request request;
            request.p.flags = WF_COLORS;  // no effect at one bit per pixel
            request.p.foreColor = 0xFFFFFF;
            request.p.backColor = 0;
            ASSERT_EQ(api.WriteDib(&d, &request.p, dib.header.data()), RC_SUCCESS);
            EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), c.dark);
            EXPECT_EQ(dib.pixels.at(0, 0), 1 - c.dark);
        }
    }
}

TEST(PublicApi, DibHeaderIsCheckedFirst) {
    const Api& api = qxapi::Primary();
    Request request;
    Dib ok(40, 40, 16);
    ImageDesc d = ok.desc();
    EXPECT_EQ(api.WriteDib(&d, &request.p, ok.header.data()), RC_SUCCESS)
        << "16 bits in a 40-byte header";
    EXPECT_EQ(api.WriteDib(nullptr, &request.p, ok.header.data()), RC_NO_IMAGE);
    EXPECT_EQ(api.WriteDib(&d, &request.p, nullptr), RC_BAD_BITMAP);

    Dib bad = ok;
    bad.Put32(0, 41);
    EXPECT_EQ(api.WriteDib(&d, &request.p, bad.header.data()), RC_BAD_BITMAP);
    // Depth errors come before a missing record.
    Dib core(40, 40, 24, true);
    core.Put16(10, 16);  // 16 bits is not a core-header depth
    EXPECT_EQ(api.WriteDib(&d, nullptr, core.header.data()), RC_BAD_BITS_PER_PIXEL);
    Dib info(40, 40, 24);
    info.Put16(14, 2);
    EXPECT_EQ(api.WriteDib(&d, nullptr, info.header.data()), RC_BAD_BITS_PER_PIXEL);
    EXPECT_EQ(api.WriteDib(&d, nullptr, ok.header.data()), RC_NO_PARAMS);
}

// A row too long to address (0x40000000 pixels at 32 bits) is a bad stride,
// reported where the stride is checked: after the checks that come first.
TEST(PublicApi, DibRowTooLongToAddressIsABadStrideInItsPlace) {
    const Api& api = qxapi::Primary();
    struct Case {
        const char* what;
        bool params, memory;
        int32_t height;
        int32_t rc;
    };
    const Case cases[] = {
        {"no params", false, true, 40, RC_NO_PARAMS},
        {"no image memory", true, false, 40, RC_NO_MEMORY},
        {"height 0", true, true, 0, RC_BAD_HEIGHT},
        {"otherwise sound", true, true, 40, RC_BAD_STRIDE},
    };
    for (const Case& c : cases) {
        Request request;
        Dib dib(4, 4, 32);
        dib.Put32(4, 0x40000000u);
        dib.Put32(8, static_cast<uint32_t>(c.height));
        ImageDesc d = dib.desc();
        if (!c.memory) d.bits = nullptr;
        EXPECT_EQ(api.WriteDib(&d, c.params ? &request.p : nullptr, dib.header.data()), c.rc)
            << c.what;
        EXPECT_TRUE(dib.pixels.guardsIntact()) << c.what;
    }
}

TEST(PublicApi, DibRowOrderFollowsTheSignOfTheHeight) {
    const Api& api = qxapi::Primary();
    // Positive height: the quiet zone begins in the last row in memory.
    Dib up(40, 40, 8);
    up.SetColor(0, 0, 0, 0);
    up.SetColor(1, 255, 255, 255);
    ImageDesc du = up.desc();
    Request request("ROWS");
    request.p.flags = WF_COLORS;
    request.p.foreColor = 0;
    request.p.backColor = 0xFFFFFF;
    ASSERT_EQ(api.WriteDib(&du, &request.p, up.header.data()), RC_SUCCESS);
    const uint8_t* mem = up.pixels.pixels();
    EXPECT_EQ(mem[static_cast<size_t>(up.pixels.rowBytes) * 39], 1) << "background index";
    EXPECT_EQ(mem[static_cast<size_t>(up.pixels.rowBytes) * (39 - kDarkY) + kDarkX], 0);

    Dib down(40, -40, 8);
    down.SetColor(0, 0, 0, 0);
    down.SetColor(1, 255, 255, 255);
    ImageDesc dd = down.desc();
    ASSERT_EQ(api.WriteDib(&dd, &request.p, down.header.data()), RC_SUCCESS);
    const uint8_t* first = down.pixels.pixels();
    EXPECT_EQ(first[static_cast<size_t>(down.pixels.rowBytes) * kDarkY + kDarkX], 0);
    // The same picture either way.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(up.pixels.at(x, y), down.pixels.at(x, y));
    EXPECT_TRUE(up.pixels.guardsIntact());
    EXPECT_TRUE(down.pixels.guardsIntact());
}

TEST(PublicApi, DibStrideComesFromTheHeader) {
    const Api& api = qxapi::Primary();
    // 30 pixels at 24 bits: rows of 92 bytes whatever the descriptor says.
    Dib dib(30, -30, 24);
    ASSERT_EQ(dib.pixels.rowBytes, 92);
    ImageDesc d = dib.desc();
    Request request("S");
    ASSERT_EQ(api.WriteDib(&d, &request.p, dib.header.data()), RC_SUCCESS);
    EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), 0u);
    EXPECT_EQ(dib.pixels.at(0, 0), 0xFFFFFFu);
    EXPECT_TRUE(dib.pixels.guardsIntact());
}

TEST(PublicApi, DibPaletteDepthsUseTheCallersColourTable) {
    const Api& api = qxapi::Primary();
    Dib dib(40, 40, 8);
    for (int i = 0; i < 256; ++i) dib.SetColor(i, 200, 200, 200);
    dib.SetColor(3, 10, 20, 30);
    dib.SetColor(9, 10, 20, 30);  // a duplicate: the lower index wins
    dib.SetColor(77, 250, 250, 250);
    ImageDesc d = dib.desc();
    Request request;
    request.p.flags = WF_COLORS;
    request.p.foreColor = 0x1E140A;  // red 10, green 20, blue 30
    request.p.backColor = 0xFFFFFF;
    ASSERT_EQ(api.WriteDib(&d, &request.p, dib.header.data()), RC_SUCCESS);
    EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), 3u);
    EXPECT_EQ(dib.pixels.at(0, 0), 77u);
}

TEST(PublicApi, BothNamesDrawEveryRequestAlike) {
    for (const qxcorpus::Request& r : qxcorpus::Corpus()) {
        SCOPED_TRACE(r.name);
        qxcorpus::Outcome a = qxcorpus::Draw(r, qxapi::Primary());
        qxcorpus::Outcome b = qxcorpus::Draw(r, qxapi::Second());
        EXPECT_EQ(qxcorpus::DigestLine(r, a), qxcorpus::DigestLine(r, b));
        EXPECT_EQ(a.locksLeft, 0);
    }
}

struct Concurrent {
    std::vector<std::string> serial;
    std::vector<std::vector<std::string>> perThread;
};

void DrawCorpusRotated(int index, void* arg) {
    auto* state = static_cast<Concurrent*>(arg);
    const auto& corpus = qxcorpus::Corpus();
    std::vector<std::string>& mine = state->perThread[index];
    mine.assign(corpus.size(), std::string());
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < corpus.size(); ++k) {
            size_t i = (k + static_cast<size_t>(index) * 7) % corpus.size();
            std::string line = qxcorpus::DigestLine(corpus[i], qxcorpus::Draw(corpus[i], qxapi::Primary()));
            if (round == 0) mine[i] = line;
            else if (mine[i] != line) mine[i] = "changed between rounds: " + line;
        }
    }
}

TEST(PublicApi, ThreadsDrawingAtOnceDrawAsOneThreadAlone) {
    Concurrent state;
    for (const qxcorpus::Request& r : qxcorpus::Corpus())
        state.serial.push_back(qxcorpus::DigestLine(r, qxcorpus::Draw(r, qxapi::Primary())));
    const int threads = 8;
    state.perThread.resize(threads);
    qxhost::RunOnThreads(threads, DrawCorpusRotated, &state);
    for (int t = 0; t < threads; ++t) EXPECT_EQ(state.perThread[t], state.serial) << "thread " << t;
}

}  // namespace
