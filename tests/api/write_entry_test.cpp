// The three drawing entry points: pixel values, destination forms, what
// they leave alone, and that what they draw reads back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/test_support.h"
#include "qxbar7wu.h"
#include "support/decode.h"
#include "support/pixels.h"

namespace {

namespace pt = qx::platform::test;
using qxtest::PixelAt;

// The value differs from the fill bytes the tests pass in (0x00, 0xFF, 0x96, 0x42, 77), so a stray
// fill or copy of neighbouring pixels shows up in a guard.
constexpr uint8_t kGuard = 0xC3;
constexpr int kGuardBytes = 64;

// Caller-owned pixel memory with guard bytes on both sides.
struct Image {
    int width, height, bpp;
    int32_t rowBytes;
    bool bottomUp;
    std::vector<uint8_t> memory;

    // Set bottomUpStorage to keep the picture's last row at the lowest address. The fill byte
    // covers padding as well as pixels.
    Image(int w, int h, int bitsPerPixel, bool bottomUpStorage = false, uint8_t fill = 0x00)
        : width(w), height(h), bpp(bitsPerPixel), bottomUp(bottomUpStorage) {
        // Rows are rounded up to whole 32-bit words: 83 pixels at 1 bit give (83 + 31) / 32 = 3
        // words, or 12 bytes. The product is taken in 64 bits so that a large width cannot
        // overflow int.
        rowBytes = static_cast<int32_t>((static_cast<int64_t>(w) * bpp + 31) / 32 * 4);
        // The whole block gets the guard value first and the pixel area is then overwritten, which
        // leaves exactly kGuardBytes of guard at either end.
        memory.assign(kGuardBytes * 2 + static_cast<size_t>(rowBytes) * h, kGuard);
        std::memset(pixels(), fill, static_cast<size_t>(rowBytes) * h);
    }
    // Lowest address of the pixel area, whichever way the rows run. For bottom-up storage this is
    // the bottom row of the picture, so use top() to address by picture coordinates.
    uint8_t* pixels() { return memory.data() + kGuardBytes; }
    // Top row and stride as the caller describes the picture.
    uint8_t* top() { return bottomUp ? pixels() + static_cast<size_t>(rowBytes) * (height - 1) : pixels(); }
    // Negative for bottom-up storage, so that top() + y * stride() moves down the picture in both
    // cases. With 60 rows of 72 bytes, row 0 lies at offset 59 * 72 = 4248 and row 1 at 4176.
    int32_t stride() const { return bottomUp ? -rowBytes : rowBytes; }
    // The descriptor points into this object's memory and owns nothing, so the Image must outlive
    // it, and a copy of the Image is not what it describes. Fields not set here stay zero, among
    // them lsbFirst, oneIsLight and bitsHandle, until a test changes them.
    ImageDesc desc(int resolution = 0) {
        ImageDesc d{};
        d.width = static_cast<uint32_t>(width);
        d.height = static_cast<uint32_t>(height);
        d.stride = stride();
        d.planes = 1;
        d.bitsPerPixel = static_cast<uint16_t>(bpp);
        d.bits = top();
        d.xResolution = resolution;
        d.size = 46;
        return d;
    }
    uint32_t at(int x, int y, bool lsbFirst = false) {
        return PixelAt(top(), stride(), x, y, bpp, lsbFirst);
    }
    // Walks inward from both ends at once: index i covers the front guard and size - 1 - i the
    // back one.
    bool guardsIntact() const {
        for (int i = 0; i < kGuardBytes; ++i) {
            if (memory[i] != kGuard || memory[memory.size() - 1 - i] != kGuard) return false;
        }
        return true;
    }
};

// The record's data pointer refers to this object's own string. Copying a Params would leave the
// copy pointing at the first object's text, so tests build one in place and copy at most the inner
// record.
struct Params {
    WriteParams p;
    std::string message;
    explicit Params(std::string text = "Qxbar7wu") : message(std::move(text)) {
        // p has no values until this call, so it has to come before the message fields are set,
        // and before a test adjusts anything else.
        QX7WriteInit(&p, sizeof p);
        p.data = message.data();
        p.dataLength = static_cast<int32_t>(message.size());
    }
};

// The symbol's upper-left module (always dark) and the quiet zone's corner.
constexpr int kModule = 2;
// The quiet zone is two modules of two pixels, so pixel (4, 4) is the first one of the symbol
// proper and (0, 0) is background. This holds only for a symbol drawn at the image's origin with
// the default module size; tests that align or scale the symbol must not rely on it.
constexpr int kDarkX = 2 * kModule, kDarkY = 2 * kModule;

// darkValue is the raw pixel value that counts as dark, not a colour. A failed read returns a
// marker text instead of an empty string, so a comparison with the expected message fails and
// shows why.
std::string DecodeImage(Image& img, uint32_t darkValue, bool lsbFirst = false) {
    auto grey = qxtest::DarkMask(img.top(), img.stride(), img.width, img.height, img.bpp,
                                 lsbFirst, darkValue);
    qxtest::Decoded d = qxtest::DecodeWithZxing(grey, img.width, img.height);
    return d.ok ? d.bytes : std::string("<unreadable>");
}

TEST(Write, OneBitPixelValuesFollowOneIsLight) {
    // 9 is there to show that any nonzero value means the same as 1.
    for (int oneIsLight : {0, 1, 9}) {
        // Light all round, so that a reader sees only the symbol.
        Image img(64, 64, 1, false, oneIsLight ? 0xFF : 0x00);
        ImageDesc d = img.desc();
        d.oneIsLight = static_cast<uint8_t>(oneIsLight);
        Params params;
        params.p.flags = WF_COLORS;  // no effect at one bit per pixel
        // White on black is the reverse of the normal drawing, so if the colours were honoured,
        // the case with oneIsLight 0 or the other two would come out with its bits swapped.
        params.p.foreColor = 0xFFFFFF;
        params.p.backColor = 0;
        ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
        uint32_t dark = oneIsLight ? 0 : 1;
        EXPECT_EQ(img.at(0, 0), 1 - dark);
        EXPECT_EQ(img.at(kDarkX, kDarkY), dark);
        EXPECT_EQ(DecodeImage(img, dark), params.message);
    }
}

TEST(Write, PaletteAndDirectColourPixelValues) {
    struct Case {
        int bpp;
        uint32_t fore, back;
        uint32_t forePixel, backPixel;
    };
    // Colours carry red in the low byte. At 4 bits, 0x0000FF (red) becomes index 9 and 0xFF0000
    // (blue) index 12. At 8 bits the pixel is packed as three bits red, three green, two blue:
    // full green is binary 00011100 = 28, full red 11100000 = 224. At 16 bits the low 16 bits are
    // stored as they are, so 0x00112233 gives 0x2233, and 24 and 32 bits keep the value itself.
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
        Image img(64, 64, c.bpp);
        ImageDesc d = img.desc();
        Params params;
        params.p.flags = WF_COLORS;
        params.p.foreColor = c.fore;
        params.p.backColor = c.back;
        ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS) << c.bpp;
        EXPECT_EQ(img.at(0, 0), c.backPixel) << c.bpp;
        EXPECT_EQ(img.at(kDarkX, kDarkY), c.forePixel) << c.bpp;
    }
    // Without WF_COLORS the record's colours are ignored.
    Image img(64, 64, 32);
    ImageDesc d = img.desc();
    Params params;
    params.p.foreColor = 0x123456;
    params.p.backColor = 0x654321;
    ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
    // The default background sets the top byte too, the same value that 0xFFFFFFFF gives in the
    // table above.
    EXPECT_EQ(img.at(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.at(kDarkX, kDarkY), 0u);
}

TEST(Write, BottomUpStorageDrawsTheSamePicture) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        // Both images start zero-filled, so pixels the symbol does not reach match as well and the
        // whole picture can be compared.
        Image down(70, 60, bpp, false);
        Image up(70, 60, bpp, true);
        ImageDesc dd = down.desc();
        ImageDesc du = up.desc();
        Params params("BOTTOM-UP 0123456789");
        // Bottom alignment makes the row order visible: if the sign of the stride were ignored in
        // placing the symbol, it would land at the wrong end of one of the pictures.
        params.p.flags = WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM;
        ASSERT_EQ(QX7Write(&dd, &params.p), RC_SUCCESS);
        ASSERT_EQ(QX7Write(&du, &params.p), RC_SUCCESS);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 70; ++x) ASSERT_EQ(down.at(x, y), up.at(x, y)) << bpp;
        EXPECT_TRUE(up.guardsIntact());
    }
}

// Nothing outside the symbol's extent changes, at any depth, in either bit
// order and for either row order.
TEST(Write, WritesOnlyInsideTheSymbolsExtent) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (int lsb : {0, 1}) {
            for (bool bottomUp : {false, true}) {
                // The width of 83 makes rows end inside a byte at 1 and 4 bits. The fill 0x96
                // mixes set and clear bits, so a stray write of either kind can be noticed.
                Image img(83, 71, bpp, bottomUp, 0x96);
                // A deep copy, since the pixels live in a vector; its at() reads its own memory.
                Image before = img;
                ImageDesc d = img.desc(300);
                d.lsbFirst = static_cast<uint8_t>(lsb);
                Params params("extent");
                params.p.rectLeft = 3;
                params.p.rectTop = 5;
                params.p.rectWidth = 77;
                params.p.flags = WF_ALIGN_RIGHT | WF_ALIGN_VCENTER;

                // Measuring returns the symbol's extent in rectWidth and rectHeight, so it works
                // on a copy. The request that is drawn must keep its width of 77 for the right
                // alignment.
                WriteParams measured = params.p;
                ImageDesc res{};
                // Must equal the resolution given to desc() above, so that the size measured is
                // the size drawn.
                res.xResolution = 300;
                ASSERT_EQ(QX7WriteGetSize(&res, &measured), RC_SUCCESS);
                ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
                int w = measured.rectWidth, h = measured.rectHeight;
                // The rectangle ends at x = 3 + 77 = 80, and with no height set it runs to the
                // bottom of the image, 71 - 5 = 66 rows. An extent 40 wide and 41 high would start
                // at x = 40 and y = 5 + 25 / 2 = 17, the odd row going below.
                int left = 3 + (77 - w), top = 5 + (71 - 5 - h) / 2;
                // Keeps the test from passing when nothing was drawn at all.
                bool changedInside = false;
                for (int y = 0; y < img.height; ++y) {
                    for (int x = 0; x < img.width; ++x) {
                        bool inside = x >= left && x < left + w && y >= top && y < top + h;
                        bool same = img.at(x, y, lsb) == before.at(x, y, lsb);
                        if (!inside) {
                            ASSERT_TRUE(same) << bpp << " " << x << "," << y;
                        }
                        changedInside |= !same;
                    }
                }
                EXPECT_TRUE(changedInside);
                EXPECT_TRUE(img.guardsIntact()) << bpp;
                // Padding bytes beyond the last pixel of each row are the caller's too.
                const size_t usedBits = static_cast<size_t>(img.width) * bpp;
                for (int y = 0; y < img.height; ++y) {
                    // Rows are taken in memory order here; that is enough for both storage orders
                    // because each row is checked.
                    const uint8_t* row = img.pixels() + static_cast<size_t>(y) * img.rowBytes;
                    // Starts at the first byte that holds no pixel bits. At 1 bit, 83 bits use 11
                    // bytes of a 12-byte row, which leaves byte 11; at 32 bits the row is full and
                    // the loop does nothing.
                    for (size_t b = (usedBits + 7) / 8; b < static_cast<size_t>(img.rowBytes); ++b)
                        ASSERT_EQ(row[b], 0x96);
                }
                uint32_t dark = bpp == 1 ? 1 : 0;  // default colours: black is 0 at every depth
                // From 4 bits up, the 0x96 fill never yields a pixel of 0, so the mask holds only
                // the symbol. At 1 bit the fill itself contributes dark stripes, and the painted
                // quiet zone has to set the symbol apart.
                EXPECT_EQ(DecodeImage(img, dark, lsb != 0), "extent") << bpp << " lsb " << lsb;
            }
        }
    }
}

TEST(Write, TransparentChangesOnlyDarkModules) {
    // 77 is neither the default dark value 0 nor the default light value 255, so a painted
    // background would be seen at once.
    Image img(64, 64, 8, false, 77);
    ImageDesc d = img.desc();
    Params params;
    params.p.flags = WF_TRANSPARENT;
    ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
    int dark = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint32_t v = img.at(x, y);
            ASSERT_TRUE(v == 77 || v == 0) << x << "," << y;
            dark += v == 0;
        }
    }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(img.at(0, 0), 77u);
    // At one bit per pixel the background is painted all the same.
    Image mono(64, 64, 1, false, 0xFF);
    ImageDesc dm = mono.desc();
    ASSERT_EQ(QX7Write(&dm, &params.p), RC_SUCCESS);
    // The image was filled with ones, which are dark while oneIsLight is 0. A zero in the corner
    // therefore proves that the quiet zone was painted although WF_TRANSPARENT is still set.
    EXPECT_EQ(mono.at(0, 0), 0u);
}

TEST(Write, FailuresLeaveTheImageUntouched) {
    struct Case {
        const char* name;
        int expected;
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single field of a request that is otherwise the same for all rows.
        void (*change)(WriteParams&, ImageDesc&);
        bool failMatrix;
    };
    const Case cases[] = {
        {"message too long for 10x10", RC_DATA_TOO_LONG,
         [](WriteParams& p, ImageDesc&) { p.symbolNumber = 1; }, false},
        {"rectangle too narrow", RC_TOO_WIDE,
         [](WriteParams& p, ImageDesc&) { p.rectWidth = 20; }, false},
        {"rectangle too low", RC_TOO_HIGH,
         [](WriteParams& p, ImageDesc&) { p.rectTop = 40; }, false},
        {"bad planes", RC_BAD_PLANES, [](WriteParams&, ImageDesc& d) { d.planes = 0; }, false},
        {"matrix cannot be allocated", RC_NO_MEMORY, [](WriteParams&, ImageDesc&) {}, true},
    };
    for (const Case& c : cases) {
        Image img(64, 64, 8, false, 0x42);
        Image before = img;
        ImageDesc d = img.desc();
        Params params("THIS MESSAGE DOES NOT FIT TEN");
        c.change(params.p, d);
        // Armed just before the call, so that the set-up above cannot use up the fault.
        if (c.failMatrix) pt::InjectFault(pt::Fault::WorkAlloc);
        EXPECT_EQ(QX7Write(&d, &params.p), c.expected) << c.name;
        // Clears the fault even if the call never reached it, or it would carry over into the next
        // case.
        pt::ClearFaults();
        // Compares the complete block, so guards and pixels are both covered.
        EXPECT_EQ(img.memory, before.memory) << c.name;
    }
}

TEST(Write, ImageByHandleIsDrawnAndUnlocked) {
    Image reference(64, 64, 8);
    ImageDesc rd = reference.desc();
    Params params;
    ASSERT_EQ(QX7Write(&rd, &params.p), RC_SUCCESS);

    // At 8 bits a row of 64 pixels needs no padding, so 64 * 64 bytes is the full image.
    // Zero-filling matches the reference, which lets memcmp cover the area outside the symbol too.
    qx::platform::Handle handle = qx::platform::GlobalMemAlloc(
        qx::platform::kGmemMoveable | qx::platform::kGmemZeroInit, 64 * 64);
    // Keeps the size, depth and stride of the reference; only the source of the pixels changes,
    // with bits null and the handle set.
    ImageDesc d = rd;
    d.bits = nullptr;
    d.bitsHandle = handle;
    // From here on the checks are EXPECT, not ASSERT: a fatal check would return early and skip
    // the release of the handle at the end.
    EXPECT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
    EXPECT_EQ(pt::GlobalLockCount(handle), 0);
    auto* drawn = static_cast<uint8_t*>(qx::platform::GlobalMemLock(handle));
    EXPECT_EQ(std::memcmp(drawn, reference.pixels(), 64 * 64), 0);
    // Balances the test's own lock, so that the count checked after the failing call reflects only
    // what QX7Write did.
    qx::platform::GlobalMemUnlock(handle);
    params.p.symbolNumber = 1;  // a failure after the lock
    EXPECT_EQ(QX7Write(&d, &params.p), RC_DATA_TOO_LONG);
    EXPECT_EQ(pt::GlobalLockCount(handle), 0);
    qx::platform::GlobalMemFree(handle);
}

// ---- QX7WriteBitmap

struct Bitmap {
    qx::platform::Handle handle;
    int width, height, bpp;
    Bitmap(int w, int h, int bitsPerPixel) : width(w), height(h), bpp(bitsPerPixel) {
        handle = pt::CreateBitmap(w, h, 1, static_cast<uint16_t>(bitsPerPixel));
    }
    ~Bitmap() { pt::DeleteBitmap(handle); }
    // Returns a snapshot with row padding included, so a before-and-after comparison also notices
    // writes to the padding.
    std::vector<uint8_t> bytes() const {
        const uint8_t* b = pt::BitmapBytes(handle);
        return std::vector<uint8_t>(b, b + static_cast<size_t>(pt::BitmapStride(handle)) * height);
    }
    uint32_t at(int x, int y) const {
        return PixelAt(pt::BitmapBytes(handle), pt::BitmapStride(handle), x, y, bpp, false);
    }
};

TEST(WriteBitmap, MonochromeDarkModulesAreZeroBits) {
    Bitmap bm(61, 50, 1);  // rows of 8 bytes: padded to 16-bit words, not 32-bit
    // Left at zero on purpose: size, depth and pixels come from the bitmap handle, not from this
    // descriptor.
    ImageDesc res{};
    Params params;
    params.p.flags = WF_COLORS;  // no effect at one bit per pixel
    params.p.foreColor = 0xFFFFFF;
    ASSERT_EQ(QX7WriteBitmap(&res, &params.p, bm.handle), RC_SUCCESS);
    // Light is 1 here, while QX7Write with a zeroed oneIsLight draws light as 0.
    EXPECT_EQ(bm.at(0, 0), 1u);
    EXPECT_EQ(bm.at(kDarkX, kDarkY), 0u);
    auto grey = qxtest::DarkMask(pt::BitmapBytes(bm.handle), pt::BitmapStride(bm.handle), 61, 50,
                                 1, false, 0);
    EXPECT_EQ(qxtest::DecodeWithZxing(grey, 61, 50).bytes, params.message);
}

TEST(WriteBitmap, DrawsLikeWriteAtEveryDepth) {
    for (int bpp : {4, 8, 16, 24, 32}) {
        // Fifty pixels at 4 bits fill 25 bytes, which is 26 when padded to 16 bits but 28 when
        // padded to 32, so a mix-up of the two row sizes would shift the picture.
        Bitmap bm(50, 40, bpp);
        ImageDesc res{};
        // The descriptor still supplies the resolution; the same 150 is given to QX7Write below so
        // that both draw at one scale.
        res.xResolution = 150;
        Params params("DDB");
        params.p.flags = WF_ALIGN_HCENTER | WF_COLORS;
        params.p.foreColor = 0x000080;
        params.p.backColor = 0xC0C0C0;
        ASSERT_EQ(QX7WriteBitmap(&res, &params.p, bm.handle), RC_SUCCESS) << bpp;

        // The same request through QX7Write into memory of the same shape.
        std::vector<uint8_t> mem(static_cast<size_t>(pt::BitmapStride(bm.handle)) * 40, 0);
        ImageDesc d{};
        d.width = 50;
        d.height = 40;
        // Taken from the bitmap rather than worked out as in Image, whose rows are rounded to 32
        // bits.
        d.stride = pt::BitmapStride(bm.handle);
        d.planes = 1;
        d.bitsPerPixel = static_cast<uint16_t>(bpp);
        d.bits = mem.data();
        d.xResolution = 150;
        ASSERT_EQ(QX7Write(&d, &params.p), RC_SUCCESS);
        // The match includes pixels outside the symbol and padding, so it relies on a new bitmap
        // starting out zeroed like mem.
        EXPECT_EQ(bm.bytes(), mem) << bpp;
    }
}

TEST(WriteBitmap, FailuresLeaveTheBitmapAsItWas) {
    // fault counts only when injected is true; in the last two rows it is a filler. Rows with
    // symbolNumber -1 fail for a reason other than the symbol size.
    struct Case {
        const char* name;
        bool injected;
        pt::Fault fault;
        bool nullParams;
        int symbolNumber;
        int expected;
    };
    const Case cases[] = {
        {"description cannot be read", true, pt::Fault::BitmapGetObject, false, -1, RC_BAD_BITMAP},
        {"pixels cannot be read", true, pt::Fault::BitmapGetBits, false, -1, RC_BAD_BITMAP},
        {"buffer cannot be allocated", true, pt::Fault::GlobalAlloc, false, -1, RC_NO_MEMORY},
        {"buffer cannot be locked", true, pt::Fault::GlobalLock, false, -1, RC_NO_MEMORY},
        {"matrix cannot be allocated", true, pt::Fault::WorkAlloc, false, -1, RC_NO_MEMORY},
        {"missing params after the bitmap was read", false, pt::Fault::WorkAlloc, true, -1,
         RC_NO_PARAMS},
        {"message too long", false, pt::Fault::WorkAlloc, false, 1, RC_DATA_TOO_LONG},
    };
    for (const Case& c : cases) {
        Bitmap bm(64, 64, 8);
        // Eight bits and 64 pixels per row leave no padding, so this fills the whole bitmap.
        std::memset(pt::BitmapBytes(bm.handle), 0x33, 64 * 64);
        auto before = bm.bytes();
        // Counted after the bitmap exists, so the only difference the call could leave behind is
        // its own working buffer.
        const int handles = pt::LiveGlobalHandles();
        ImageDesc res{};
        Params params("TOO LONG FOR TEN BY TEN");
        params.p.symbolNumber = static_cast<int16_t>(c.symbolNumber);
        if (c.injected) pt::InjectFault(c.fault);
        EXPECT_EQ(QX7WriteBitmap(&res, c.nullParams ? nullptr : &params.p, bm.handle), c.expected)
            << c.name;
        pt::ClearFaults();
        EXPECT_EQ(bm.bytes(), before) << c.name;
        // The buffer must be released on each failure path, including those that fail after it was
        // allocated or locked.
        EXPECT_EQ(pt::LiveGlobalHandles(), handles) << c.name << ": buffer not freed";
    }
    Params params;
    ImageDesc res{};
    Bitmap bm(8, 8, 1);
    EXPECT_EQ(QX7WriteBitmap(nullptr, &params.p, bm.handle), RC_NO_IMAGE);
    EXPECT_EQ(QX7WriteBitmap(&res, &params.p, nullptr), RC_BAD_BITMAP);
    // A valid address that no bitmap was created for, to show that a non-null handle is checked as
    // well.
    int stale = 0;
    EXPECT_EQ(QX7WriteBitmap(&res, &params.p, &stale), RC_BAD_BITMAP);  // not a bitmap
}

// ---- QX7WriteDIB

struct Dib {
    std::vector<uint8_t> header;
    Image pixels;
    Dib(int width, int height, int bpp, bool core = false)
        : pixels(width, height < 0 ? -height : height, bpp, height >= 0) {
        // Number of colour table entries; depths above 8 bits have none. An 8-bit table makes the
        // header 40 + 4 * 256 = 1064 bytes, or 12 + 3 * 256 = 780 in the core form.
        int entries = bpp == 1 ? 2 : bpp == 4 ? 16 : bpp == 8 ? 256 : 0;
        if (core) {
            header.assign(12 + 3 * entries, 0);
            Put32(0, 12);
            Put16(4, static_cast<uint16_t>(width));
            // The core header has 16-bit dimensions, so use it with positive heights only; -40
            // would be stored as 65496.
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
    // memcpy because the fields sit at byte offsets in a byte vector. The host's byte order is
    // written, which has to be little-endian for a valid header.
    void Put16(size_t at, uint16_t v) { std::memcpy(&header[at], &v, 2); }
    void Put32(size_t at, uint32_t v) { std::memcpy(&header[at], &v, 4); }
    // Entries are stored blue, green, red. The entry size depends on the size field the
    // constructor wrote: index 3 begins at 12 + 3 * 3 = 21 in a core header and at 40 + 3 * 4 = 52
    // in the other. The index is not checked against the table's length.
    void SetColor(int index, uint8_t r, uint8_t g, uint8_t b) {
        bool core = header[0] == 12;
        size_t at = (core ? 12 : 40) + static_cast<size_t>(index) * (core ? 3 : 4);
        header[at] = b;
        header[at + 1] = g;
        header[at + 2] = r;
    }
    ImageDesc desc() {
        ImageDesc d{};
        d.bits = pixels.pixels();  // the DIB's pixel array, first row first in memory
        d.stride = 12345;          // never used: the stride comes from the header
        return d;
    }
};

TEST(WriteDib, OneBitColourTableDecidesTheDarkIndex) {
    struct Case {
        const char* name;
        uint8_t c0[3], c1[3];
        uint32_t dark;
    };
    // The darker entry gives the dark index, and a tie goes to index 1, as the white pair shows.
    // Red and green prove that brightness is weighted: their plain sums are equal at 255 and would
    // count as a tie, yet red is expected to be the dark one.
    const Case cases[] = {
        {"black, white", {0, 0, 0}, {255, 255, 255}, 0},
        {"white, black", {255, 255, 255}, {0, 0, 0}, 1},
        {"red, green", {255, 0, 0}, {0, 255, 0}, 0},
        {"white, white", {255, 255, 255}, {255, 255, 255}, 1},
        {"grey, black", {128, 128, 128}, {0, 0, 0}, 1},
    };
    for (bool core : {false, true}) {
        for (const Case& c : cases) {
            Dib dib(48, 48, 1, core);
            dib.SetColor(0, c.c0[0], c.c0[1], c.c0[2]);
            dib.SetColor(1, c.c1[0], c.c1[1], c.c1[2]);
            ImageDesc d = dib.desc();
            Params params;
            params.p.flags = WF_COLORS;  // no effect at one bit per pixel
            params.p.foreColor = 0xFFFFFF;
            params.p.backColor = 0;
            ASSERT_EQ(QX7WriteDIB(&d, &params.p, dib.header.data()), RC_SUCCESS) << c.name;
            EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), c.dark) << c.name;
            EXPECT_EQ(dib.pixels.at(0, 0), 1 - c.dark) << c.name;
        }
    }
}

TEST(WriteDib, RowOrderFollowsTheSignOfTheHeight) {
    // Positive height: the quiet zone begins in the last row in memory.
    Dib up(40, 40, 8);
    // Entries from 2 up stay zero and so are black too; index 0 is still chosen because the lowest
    // of equal entries wins. White exists only at index 1.
    up.SetColor(0, 0, 0, 0);
    up.SetColor(1, 255, 255, 255);
    ImageDesc du = up.desc();
    Params params("ROWS");
    params.p.flags = WF_COLORS;
    params.p.foreColor = 0;
    params.p.backColor = 0xFFFFFF;
    ASSERT_EQ(QX7WriteDIB(&du, &params.p, up.header.data()), RC_SUCCESS);
    const uint8_t* mem = up.pixels.pixels();
    EXPECT_EQ(mem[static_cast<size_t>(up.pixels.rowBytes) * 39], 1);  // background index
    // Picture row 4 is memory row 39 - 4 = 35, so with 40-byte rows the pixel is at 35 * 40 + 4 =
    // 1404.
    EXPECT_EQ(mem[static_cast<size_t>(up.pixels.rowBytes) * (39 - kDarkY) + kDarkX], 0);

    Dib down(40, -40, 8);
    down.SetColor(0, 0, 0, 0);
    down.SetColor(1, 255, 255, 255);
    ImageDesc dd = down.desc();
    ASSERT_EQ(QX7WriteDIB(&dd, &params.p, down.header.data()), RC_SUCCESS);
    const uint8_t* first = down.pixels.pixels();
    // With a negative height no flip is needed: the same module is at 4 * 40 + 4 = 164.
    EXPECT_EQ(first[static_cast<size_t>(down.pixels.rowBytes) * kDarkY + kDarkX], 0);
    // The same picture either way.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(up.pixels.at(x, y), down.pixels.at(x, y));
    EXPECT_EQ(DecodeImage(up.pixels, 0), "ROWS");
}

TEST(WriteDib, StrideComesFromTheHeader) {
    // 30 pixels at 24 bits: rows of 92 bytes whatever the descriptor says.
    Dib dib(30, -30, 24);
    // Checks the test's own arithmetic first: 30 * 24 = 720 bits are 90 bytes, rounded up to 92.
    // If the descriptor's 12345 were used, rows would fall far outside this memory.
    ASSERT_EQ(dib.pixels.rowBytes, 92);
    ImageDesc d = dib.desc();
    Params params("S");
    ASSERT_EQ(QX7WriteDIB(&d, &params.p, dib.header.data()), RC_SUCCESS);
    EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), 0u);
    EXPECT_EQ(dib.pixels.at(0, 0), 0xFFFFFFu);
    EXPECT_TRUE(dib.pixels.guardsIntact());
}

TEST(WriteDib, HeaderChecksComeFirst) {
    Params params;
    Dib ok(40, 40, 16);
    ImageDesc d = ok.desc();
    EXPECT_EQ(QX7WriteDIB(&d, &params.p, ok.header.data()), RC_SUCCESS);  // 16 bits in a 40-byte header
    EXPECT_EQ(QX7WriteDIB(nullptr, &params.p, ok.header.data()), RC_NO_IMAGE);
    EXPECT_EQ(QX7WriteDIB(&d, &params.p, nullptr), RC_BAD_BITMAP);

    Dib bad = ok;
    // Only header sizes 12 and 40 are used by these tests as valid; 41 is neither.
    bad.Put32(0, 41);
    EXPECT_EQ(QX7WriteDIB(&d, &params.p, bad.header.data()), RC_BAD_BITMAP);
    Dib core(40, 40, 24, true);
    core.Put16(10, 16);  // 16 bits is not a core-header depth
    // Passing no params at the same time shows the order: the depth error is reported, so the
    // header is judged before params.
    EXPECT_EQ(QX7WriteDIB(&d, nullptr, core.header.data()), RC_BAD_BITS_PER_PIXEL);
    Dib info(40, 40, 24);
    info.Put16(14, 2);
    EXPECT_EQ(QX7WriteDIB(&d, nullptr, info.header.data()), RC_BAD_BITS_PER_PIXEL);
    // With a sound header the missing params are what is reported.
    EXPECT_EQ(QX7WriteDIB(&d, nullptr, ok.header.data()), RC_NO_PARAMS);
}

// A row too long to address (0x40000000 pixels at 32 bits) is a bad stride,
// reported where the stride is checked: after the checks that come first.
TEST(WriteDib, RowTooLongToAddressIsABadStrideInItsPlace) {
    struct Case {
        const char* what;
        bool params, memory;
        int32_t height;
        int32_t rc;
    };
    // Each row but the last adds one earlier error to the oversized width. That error has to win,
    // which fixes the order as params, image memory, height, stride.
    const Case cases[] = {
        {"no params", false, true, 40, RC_NO_PARAMS},
        {"no image memory", true, false, 40, RC_NO_MEMORY},
        {"height 0", true, true, 0, RC_BAD_HEIGHT},
        {"otherwise sound", true, true, 40, RC_BAD_STRIDE},
    };
    for (const Case& c : cases) {
        Params params;
        // The memory really holds 4 by 4 pixels; only the header is changed afterwards to claim
        // the huge width.
        Dib dib(4, 4, 32);
        // 0x40000000 pixels of 4 bytes make 2^32 bytes per row, which in 32-bit arithmetic wraps
        // to 0. The check must therefore be made on a wider value.
        dib.Put32(4, 0x40000000u);
        dib.Put32(8, static_cast<uint32_t>(c.height));
        ImageDesc d = dib.desc();
        if (!c.memory) d.bits = nullptr;
        EXPECT_EQ(QX7WriteDIB(&d, c.params ? &params.p : nullptr, dib.header.data()), c.rc) << c.what;
        EXPECT_TRUE(dib.pixels.guardsIntact()) << c.what;
    }
}

TEST(WriteDib, PaletteDepthsUseTheCallersColourTable) {
    Dib dib(40, 40, 8);
    // A neutral grey everywhere, so that the entries set below are the only good matches.
    for (int i = 0; i < 256; ++i) dib.SetColor(i, 200, 200, 200);
    dib.SetColor(3, 10, 20, 30);
    dib.SetColor(9, 10, 20, 30);  // a duplicate: the lower index wins
    dib.SetColor(77, 250, 250, 250);
    ImageDesc d = dib.desc();
    Params params;
    params.p.flags = WF_COLORS;
    params.p.foreColor = 0x1E140A;  // red 10, green 20, blue 30
    params.p.backColor = 0xFFFFFF;
    ASSERT_EQ(QX7WriteDIB(&d, &params.p, dib.header.data()), RC_SUCCESS);
    EXPECT_EQ(dib.pixels.at(kDarkX, kDarkY), 3u);
    // White is not in the table, so the nearest entry is taken: index 77 is 5 away in each
    // component, the greys 55.
    EXPECT_EQ(dib.pixels.at(0, 0), 77u);
}

TEST(EntryPoints, AliasesBehaveAlike) {
    Image a(48, 48, 8), b(48, 48, 8);
    ImageDesc da = a.desc(), db = b.desc();
    Params params("ALIAS");
    ASSERT_EQ(QX7Write(&da, &params.p), RC_SUCCESS);
    ASSERT_EQ(qxbarw_Write(&db, &params.p), RC_SUCCESS);
    // Equal memory means equal pixels, padding and guards; the two descriptors differ only in
    // where they point.
    EXPECT_EQ(a.memory, b.memory);
}

}  // namespace
