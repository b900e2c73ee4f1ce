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

namespace {

using qxapi::Api;

const Api* const kBothNames[] = {&qxapi::Primary(), &qxapi::Second()};

uint32_t PixelAt(const uint8_t* top, int32_t stride, int x, int y, int bpp) {
    const uint8_t* row = top + static_cast<ptrdiff_t>(y) * stride;
    switch (bpp) {
        case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
        case 4: return (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 15u;
        case 8: return row[x];
        default: return 0;
    }
}

// A caller-owned 8-bit image of 64 x 64 pixels and a request for it.
struct Fixture {
    std::vector<uint8_t> pixels;
    ImageDesc image;
    WriteParams params;
    std::string message = "ABCDEF";

    explicit Fixture(const Api& api, uint8_t fill = 0xA7, int bpp = 8) : pixels(64 * 64, fill) {
        std::memset(&image, 0, sizeof image);
        image.width = 64;
        image.height = 64;
        image.stride = 64 * bpp / 8;
        image.planes = 1;
        image.bitsPerPixel = static_cast<uint16_t>(bpp);
        image.bits = pixels.data();
        image.xResolution = 300;
        image.size = 46;
        api.Init(&params, sizeof params);
        params.data = message.data();
    }
};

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
        {"data too long", [](Fixture& f) { f.params.symbolNumber = 1; f.message = "ABCDEFGHIJK"; f.params.data = f.message.data(); }, RC_DATA_TOO_LONG},
    };
    for (const Api* api : kBothNames) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Fixture f(*api);
            c.spoil(f);
            const std::vector<uint8_t> before = f.pixels;
            EXPECT_EQ(api->Write(&f.image, c.rc == RC_NO_PARAMS ? nullptr : &f.params), c.rc);
            EXPECT_EQ(f.pixels, before);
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
        if (c.rc == RC_SUCCESS) EXPECT_EQ(pixelsNow(), reference.pixels);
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
    f.params.symbolNumber = 1;
    f.message = "ABCDEFGHIJKLMNOP";
    f.params.data = f.message.data();
    EXPECT_EQ(api.WriteBitmap(&f.image, &f.params, bitmap), RC_DATA_TOO_LONG);
    EXPECT_EQ(qxhost::BitmapRead(bitmap), blank);

    // A monochrome bitmap's pixel value 1 is light: dark modules are 0-bits.
    f.params.symbolNumber = -1;
    f.message = "ABCDEF";
    f.params.data = f.message.data();
    ASSERT_EQ(api.WriteBitmap(&f.image, &f.params, bitmap), RC_SUCCESS);
    std::vector<uint8_t> drawn = qxhost::BitmapRead(bitmap);
    const int32_t stride = 8;
    EXPECT_EQ(PixelAt(drawn.data(), stride, 0, 0, 1), 1u) << "quiet zone";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 4, 4, 1), 0u) << "finder corner";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 4, 31, 1), 0u) << "finder bottom row";
    EXPECT_EQ(PixelAt(drawn.data(), stride, 40, 40, 1), 0u) << "outside the symbol";
    qxhost::BitmapDelete(bitmap);
}

TEST(PublicApi, DibColourTableDecidesMonochromeDarkness) {
    const Api& api = qxapi::Primary();
    struct Case {
        const char* what;
        uint8_t entry0[3], entry1[3];
        uint32_t dark;
    };
    const Case cases[] = {
        {"black, white", {0, 0, 0}, {255, 255, 255}, 0},
        {"white, black", {255, 255, 255}, {0, 0, 0}, 1},
        {"red, green", {0, 0, 255}, {0, 255, 0}, 0},
        {"white, white", {255, 255, 255}, {255, 255, 255}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(api, 0x00, 1);
        uint8_t header[48] = {40, 0, 0, 0, 64, 0, 0, 0, 0xC0, 0xFF, 0xFF, 0xFF, 1, 0, 1, 0};  // top-down
        std::memcpy(header + 40, c.entry0, 3);
        std::memcpy(header + 44, c.entry1, 3);
        f.params.flags = WF_COLORS;  // no effect at one bit per pixel
        f.params.foreColor = 0x00FFFFFF;
        f.params.backColor = 0;
        ASSERT_EQ(api.WriteDib(&f.image, &f.params, header), RC_SUCCESS);
        EXPECT_EQ(PixelAt(f.pixels.data(), 8, 4, 4, 1), c.dark);
        EXPECT_EQ(PixelAt(f.pixels.data(), 8, 0, 0, 1), 1u - c.dark);
    }
    Fixture f(api);
    uint8_t bad[40 + 1024] = {41};
    EXPECT_EQ(api.WriteDib(&f.image, &f.params, bad), RC_BAD_BITMAP);
    uint8_t core16[12] = {12, 0, 0, 0, 64, 0, 64, 0, 1, 0, 16, 0};
    EXPECT_EQ(api.WriteDib(&f.image, &f.params, core16), RC_BAD_BITS_PER_PIXEL);
    EXPECT_EQ(api.WriteDib(&f.image, &f.params, nullptr), RC_BAD_BITMAP);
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
