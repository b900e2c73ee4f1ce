// SPDX-License-Identifier: MIT
// The extended interface as a calling program sees it: options, buffer
// lengths, detail texts, smallest sizing, the module matrix, the SVG
// document and the size list. Written against the entry-point table, so
// that the same cases run natively and against the Windows DLL.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "qx_api.h"
#include "request_corpus.h"

namespace {

using qxapi::Api;

const Api* const kBothNames[] = {&qxapi::Primary(), &qxapi::Second()};

WriteOptions Options() {
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    return o;
}

SymbolInfo Info() {
    SymbolInfo i;
    std::memset(&i, 0, sizeof i);
    i.cbSize = sizeof i;
    return i;
}

WriteParams Params(const char* message, int16_t moduleSize = 0) {
    WriteParams p;
    qxapi::Primary().Init(&p, sizeof p);
    p.data = message;
    p.dataLength = static_cast<int32_t>(std::strlen(message));
    p.moduleSize = moduleSize;
    return p;
}

// Top-down pixel memory of width x height at bpp, every byte `fill`.
struct Picture {
    int width, height, bpp;
    int32_t rowBytes;
    std::vector<uint8_t> bytes;
    Picture(int w, int h, int b, uint8_t fill = 0xAB)
        : width(w), height(h), bpp(b), rowBytes((w * b + 31) / 32 * 4),
          bytes(static_cast<size_t>(rowBytes) * h, fill) {}
    ImageDesc Desc(int32_t xResolution = 0) {
        ImageDesc d;
        std::memset(&d, 0, sizeof d);
        d.width = static_cast<uint32_t>(width);
        d.height = static_cast<uint32_t>(height);
        d.stride = rowBytes;
        d.planes = 1;
        d.bitsPerPixel = static_cast<uint16_t>(bpp);
        d.bits = bytes.data();
        d.xResolution = xResolution;
        d.size = 46;
        return d;
    }
    const uint8_t* Pixel(int x, int y) const {
        return bytes.data() + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * bpp / 8;
    }
};

std::string Detail(const Api& api) {
    char text[256];
    int32_t n = api.GetDetail(text, sizeof text);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(text)));
    return text;
}

bool NewCode(int32_t rc) {
    return (rc >= RC_BAD_OPTIONS && rc <= RC_OUTPUT_TOO_SMALL) || rc == RC_CONFLICTING_OPTIONS;
}

bool HasNegativeValue(const qxcorpus::Request& r) {
    return r.rectLeft < 0 || r.rectTop < 0 || r.rectWidth < 0 || r.rectHeight < 0 ||
           r.moduleSize < 0 || (r.xResolution & static_cast<int32_t>(0x9FFFFFFF)) < 0 ||
           r.yResolution < 0;
}

TEST(ExtendedApi, WithoutOptionsEveryRequestOfTheCorpusIsTheOriginals) {
    const WriteOptions zero = Options();
    int compared = 0;
    for (const qxcorpus::Request& r : qxcorpus::Corpus()) {
        SCOPED_TRACE(r.name);
        const qxcorpus::Outcome original = qxcorpus::Draw(r, qxapi::Primary());
        for (const WriteOptions* options : {static_cast<const WriteOptions*>(nullptr), &zero}) {
            const qxcorpus::Outcome ex = qxcorpus::DrawExtended(r, qxapi::Primary(), options);
            if (NewCode(ex.rc)) {
                // Refused only for what the originals take without a word,
                // and then nothing is drawn.
                EXPECT_TRUE(HasNegativeValue(r)) << QX7ResultName(ex.rc) << ": " << Detail(qxapi::Primary());
                EXPECT_EQ(ex.pixels, std::vector<uint8_t>(ex.pixels.size(), r.fill));
                continue;
            }
            ++compared;
            EXPECT_EQ(ex.rc, original.rc);
            EXPECT_EQ(ex.pixels, original.pixels);
            EXPECT_EQ(ex.width, original.width);
            EXPECT_EQ(ex.height, original.height);
            EXPECT_EQ(ex.locksLeft, 0);
        }
    }
    EXPECT_GT(compared, static_cast<int>(qxcorpus::Corpus().size()));
}

// Every class of message, 1 to 60 bytes, and a few longer.
std::vector<std::string> RandomMessages() {
    const char* classes[] = {
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
        "abcdefghijklmnopqrstuvwxyz",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        "0123456789",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r",
        "ABCDEFGHIJ@[\\]^_0123456789 !\"#$%&'()*+,-./:;<=>?",
        "\x80\x81\xC4\xE9\xFF\x01\x7F",
        "Aa0 .,\x80\xFF\r*>",
    };
    std::mt19937 rng(2109);
    std::vector<std::string> out;
    for (const char* set : classes) {
        const size_t n = std::strlen(set);
        for (int k = 0; k < 90; ++k) {
            const int length = k < 80 ? 1 + static_cast<int>(rng() % 60) : 60 + static_cast<int>(rng() % 240);
            std::string m;
            for (int i = 0; i < length; ++i) m += set[rng() % n];
            out.push_back(m);
        }
    }
    return out;
}

TEST(ExtendedApi, SmallestSizingIsTheSmallestFixedSizeThatHoldsTheMessage) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    WriteOptions smallest = Options();
    smallest.sizing = QX7_SIZING_SMALLEST;
    int smaller = 0;
    for (uint32_t flags : {0u, static_cast<uint32_t>(WF_RECTANGULAR)}) {
        for (const std::string& m : RandomMessages()) {
            WriteParams p = Params("");
            p.data = m.data();
            p.dataLength = static_cast<int32_t>(m.size());
            p.flags = flags;
            SymbolInfo info = Info();
            WriteParams q = p;
            const int32_t rc = api.GetSizeEx(&image, &q, &smallest, &info);
            int fixed = 0;
            const int first = flags ? 25 : 1, last = flags ? 30 : 24;
            for (int n = first; n <= last && fixed == 0; ++n) {
                WriteParams f = p;
                f.symbolNumber = static_cast<int16_t>(n);
                if (api.GetSize(&image, &f) == RC_SUCCESS) fixed = n;
            }
            SCOPED_TRACE(testing::Message() << "flags " << flags << " message \"" << m << "\"");
            if (fixed == 0) {
                EXPECT_EQ(rc, RC_DATA_TOO_LONG);
                continue;
            }
            ASSERT_EQ(rc, RC_SUCCESS) << Detail(api);
            EXPECT_EQ(info.symbolNumber, fixed);
            WriteParams o = p;
            SymbolInfo originalInfo = Info();
            ASSERT_EQ(api.GetSizeEx(&image, &o, nullptr, &originalInfo), RC_SUCCESS);
            EXPECT_LE(info.symbolNumber, originalInfo.symbolNumber);
            if (info.symbolNumber < originalInfo.symbolNumber) ++smaller;
        }
    }
    EXPECT_GT(smaller, 0) << "the original's choice is sometimes one size too large";

    // The case users met: 12x12, where the original gives 14x14.
    WriteParams p = Params("ABCDEF");
    SymbolInfo info = Info();
    ASSERT_EQ(api.GetSizeEx(&image, &p, &smallest, &info), RC_SUCCESS);
    EXPECT_EQ(info.rows, 12);
    EXPECT_EQ(p.rectWidth, 32);
    p = Params("ABCDEF");
    ASSERT_EQ(api.GetSizeEx(&image, &p, nullptr, &info), RC_SUCCESS);
    EXPECT_EQ(info.rows, 14);
}

// The shortest encodation against the look-ahead, through the extended
// entry points: never a larger automatic size, never more codewords in a
// fixed one, and its automatic size (with either sizing) is the smallest
// fixed size that it fills; with and without structured append.
TEST(ExtendedApi, MinimalEncodationIsNeverLongerAndSizesAsItsSmallestFixedSize) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    std::vector<std::string> messages = RandomMessages();
    messages.push_back("371743170523893qlasshbcnisgh");  // 18x18 here, 20x20 with the look-ahead
    int smaller = 0, shorter = 0;
    for (uint32_t flags : {0u, static_cast<uint32_t>(WF_RECTANGULAR),
                           static_cast<uint32_t>(WF_STRUCTURED_APPEND)}) {
        for (const std::string& m : messages) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << " message \"" << m << "\"");
            WriteParams p = Params("");
            p.data = m.empty() ? "" : m.data();
            p.dataLength = static_cast<int32_t>(m.size());
            p.flags = flags;
            p.appendPosition = 2;
            p.appendCount = 3;
            p.appendFileId1 = 17;
            p.appendFileId2 = 200;
            auto measure = [&](int32_t encodation, int32_t sizing, int number, SymbolInfo* info) {
                WriteOptions o = Options();
                o.encodation = encodation;
                o.sizing = sizing;
                WriteParams q = p;
                q.symbolNumber = static_cast<int16_t>(number);
                return api.GetSizeEx(&image, &q, &o, info);
            };
            const int first = flags & WF_RECTANGULAR ? 25 : 1, last = flags & WF_RECTANGULAR ? 30 : 24;
            int fixed = 0;
            SymbolInfo fixedInfo = Info();
            for (int n = first; n <= last && fixed == 0; ++n)
                if (measure(QX7_ENCODATION_MINIMAL, QX7_SIZING_ORIGINAL, n, &fixedInfo) == RC_SUCCESS)
                    fixed = n;
            SymbolInfo original = Info();
            const int32_t originalRc = measure(QX7_ENCODATION_ORIGINAL, QX7_SIZING_ORIGINAL, 0, &original);
            for (int32_t sizing : {QX7_SIZING_ORIGINAL, QX7_SIZING_SMALLEST}) {
                SymbolInfo info = Info();
                const int32_t rc = measure(QX7_ENCODATION_MINIMAL, sizing, 0, &info);
                if (fixed == 0) {
                    EXPECT_EQ(rc, RC_DATA_TOO_LONG);
                    EXPECT_NE(originalRc, RC_SUCCESS);
                    continue;
                }
                ASSERT_EQ(rc, RC_SUCCESS) << Detail(api);
                EXPECT_EQ(info.symbolNumber, fixed);
                EXPECT_EQ(info.usedCodewords, fixedInfo.usedCodewords);
                if (originalRc != RC_SUCCESS) continue;
                EXPECT_LE(info.symbolNumber, original.symbolNumber);
                if (sizing == QX7_SIZING_ORIGINAL && info.symbolNumber < original.symbolNumber) ++smaller;
            }
            if (originalRc != RC_SUCCESS) continue;
            // In the look-ahead's own size the shortest stream is no longer.
            SymbolInfo same = Info();
            ASSERT_EQ(measure(QX7_ENCODATION_MINIMAL, QX7_SIZING_ORIGINAL, original.symbolNumber, &same),
                      RC_SUCCESS);
            SymbolInfo look = Info();
            ASSERT_EQ(measure(QX7_ENCODATION_ORIGINAL, QX7_SIZING_ORIGINAL, original.symbolNumber, &look),
                      RC_SUCCESS);
            EXPECT_LE(same.usedCodewords, look.usedCodewords);
            if (same.usedCodewords < look.usedCodewords) ++shorter;
        }
    }
    EXPECT_GT(smaller, 0);
    EXPECT_GT(shorter, 0);

    // The case of the issue: 18x18, where the look-ahead takes 20x20.
    WriteParams p = Params("371743170523893qlasshbcnisgh");
    WriteOptions o = Options();
    o.encodation = QX7_ENCODATION_MINIMAL;
    SymbolInfo info = Info();
    ASSERT_EQ(api.GetSizeEx(&image, &p, &o, &info), RC_SUCCESS);
    EXPECT_EQ(info.rows, 18);
    o.encodation = 0;
    p = Params("371743170523893qlasshbcnisgh");
    ASSERT_EQ(api.GetSizeEx(&image, &p, &o, &info), RC_SUCCESS);
    EXPECT_EQ(info.rows, 20);
}

// The module at (row, column) of the drawn symbol, 1 dark.
int DrawnModule(const Picture& pic, const SymbolInfo& info, int row, int column) {
    const int x = info.extentLeft + (info.quietZone + column) * info.moduleWidth + info.moduleWidth / 2;
    const int y = info.extentTop + (info.quietZone + row) * info.moduleHeight + info.moduleHeight / 2;
    return *pic.Pixel(x, y) == 0 ? 1 : 0;
}

TEST(ExtendedApi, TheMatrixIsTheDrawnPictureForEverySizeAndTurn) {
    const Api& api = qxapi::Primary();
    for (int number = 1; number <= 30; ++number) {
        for (int rotation : {0, 90, 180, 270}) {
            for (int quiet : {2, 0, 5}) {
                SCOPED_TRACE(testing::Message() << "size " << number << " rotation " << rotation
                                                << " quiet zone " << quiet);
                WriteParams p = Params("Qx7");
                p.symbolNumber = static_cast<int16_t>(number);
                p.flags = WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM;
                WriteOptions o = Options();
                o.rotation = rotation;
                o.flags = QX7_OPT_QUIET_ZONE;
                o.quietZone = quiet;
                // A picture a few pixels larger than the extent on every side.
                ImageDesc none;
                std::memset(&none, 0, sizeof none);
                SymbolInfo measured = Info();
                WriteParams m = p;
                ASSERT_EQ(api.GetSizeEx(&none, &m, &o, &measured), RC_SUCCESS);
                Picture pic(measured.extentWidth + 7, measured.extentHeight + 5, 8);
                ImageDesc d = pic.Desc();
                SymbolInfo info = Info();
                std::vector<uint8_t> modules(144 * 144, 7);
                ASSERT_EQ(api.WriteMatrix(&d, &p, &o, modules.data(), modules.size(), &info),
                          RC_SUCCESS);
                ASSERT_EQ(api.WriteEx(&d, &p, &o, pic.bytes.size()), RC_SUCCESS);
                const bool sideways = rotation == 90 || rotation == 270;
                EXPECT_EQ(info.rows, sideways ? info.symbolColumns : info.symbolRows);
                EXPECT_EQ(info.columns, sideways ? info.symbolRows : info.symbolColumns);
                EXPECT_EQ(info.symbolNumber, number);
                EXPECT_EQ(info.extentWidth, (info.columns + 2 * quiet) * 2);
                EXPECT_EQ(info.extentHeight, (info.rows + 2 * quiet) * 2);
                EXPECT_EQ(info.extentLeft, 3);
                EXPECT_EQ(info.extentTop, 5);
                for (int r = 0; r < info.rows; ++r)
                    for (int c = 0; c < info.columns; ++c)
                        ASSERT_EQ(DrawnModule(pic, info, r, c),
                                  modules[static_cast<size_t>(r) * info.columns + c])
                            << "module " << r << "," << c;
                // The quiet zone is light, and nothing outside the extent changed.
                for (int y = 0; y < pic.height; ++y) {
                    for (int x = 0; x < pic.width; ++x) {
                        const bool inExtent = x >= info.extentLeft && x < info.extentLeft + info.extentWidth &&
                                              y >= info.extentTop && y < info.extentTop + info.extentHeight;
                        const bool inSymbol =
                            x >= info.extentLeft + quiet * 2 && x < info.extentLeft + info.extentWidth - quiet * 2 &&
                            y >= info.extentTop + quiet * 2 && y < info.extentTop + info.extentHeight - quiet * 2;
                        const uint8_t v = *pic.Pixel(x, y);
                        if (!inExtent) {
                            ASSERT_EQ(v, 0xAB) << x << "," << y;
                        } else if (!inSymbol) {
                            ASSERT_EQ(v, 255) << x << "," << y;
                        }
                    }
                }
            }
        }
    }
}

// The value of pixel (x, y) at any depth, msb first.
uint32_t PixelValue(const Picture& pic, int x, int y) {
    const uint8_t* row = pic.bytes.data() + static_cast<size_t>(y) * pic.rowBytes;
    switch (pic.bpp) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return x % 2 ? row[x / 2] & 0xFu : row[x / 2] >> 4;
    default: {
        uint32_t v = 0;
        for (int i = 0; i < pic.bpp / 8; ++i) v = v << 8 | row[x * (pic.bpp / 8) + i];
        return v;
    }
    }
}

TEST(ExtendedApi, WideQuietZonesUnturnedAreTheTurnedPictureTurnedBack) {
    // Unturned with a quiet zone of 2 or more, the whole-row painters draw
    // the symbol inside a frame; turned, the module matrix is painted by
    // runs. Turned back by 180 degrees the two pictures must be the same.
    const Api& api = qxapi::Primary();
    for (int bpp : {1, 4, 8, 24, 32}) {
        for (int quiet : {0, 1, 2, 3, 9, 16}) {
            for (const char* message : {"Q", "Wide quiet zones 0123456789", "RECT 21"}) {
                for (bool transparent : {false, true}) {
                    SCOPED_TRACE(testing::Message() << bpp << " bpp, quiet zone " << quiet << ", "
                                                    << message << (transparent ? ", transparent" : ""));
                    WriteParams p = Params(message, 3);
                    p.flags = WF_COLORS | (message[0] == 'R' ? WF_RECTANGULAR : 0u) |
                              (transparent ? WF_TRANSPARENT : 0u);
                    p.foreColor = 0x123456;
                    p.backColor = 0xFEDCBA;
                    WriteOptions o = Options();
                    o.flags = QX7_OPT_QUIET_ZONE;
                    o.quietZone = quiet;
                    ImageDesc none;
                    std::memset(&none, 0, sizeof none);
                    none.xResolution = 1000;
                    SymbolInfo info = Info();
                    WriteParams m = p;
                    ASSERT_EQ(api.GetSizeEx(&none, &m, &o, &info), RC_SUCCESS);
                    // Every pixel the same before the call, so that the
                    // unpainted ones of a transparent symbol turn alike.
                    const uint8_t fill = bpp == 1 ? 0xFF : 0x66;
                    Picture straight(info.extentWidth, info.extentHeight, bpp, fill);
                    Picture turned(info.extentWidth, info.extentHeight, bpp, fill);
                    ImageDesc d = straight.Desc(1000);
                    ASSERT_EQ(api.WriteEx(&d, &p, &o, straight.bytes.size()), RC_SUCCESS);
                    o.rotation = 180;
                    d = turned.Desc(1000);
                    ASSERT_EQ(api.WriteEx(&d, &p, &o, turned.bytes.size()), RC_SUCCESS);
                    for (int y = 0; y < straight.height; ++y)
                        for (int x = 0; x < straight.width; ++x)
                            ASSERT_EQ(PixelValue(straight, x, y),
                                      PixelValue(turned, straight.width - 1 - x, straight.height - 1 - y))
                                << "pixel " << x << "," << y;
                }
            }
        }
    }
}

TEST(ExtendedApi, MatrixInfoAloneAndTooSmallABuffer) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);  // width 0: a virtual image
    image.xResolution = 300;
    WriteParams p = Params("ABCDEF", 10);
    SymbolInfo info = Info();
    ASSERT_EQ(api.WriteMatrix(&image, &p, nullptr, nullptr, 0, &info), RC_SUCCESS);
    EXPECT_EQ(info.rows, 14);
    EXPECT_EQ(info.dataCodewords, 8);
    EXPECT_EQ(info.usedCodewords, 6);
    EXPECT_EQ(info.eccCodewords, 10);
    EXPECT_EQ(info.moduleWidth, 3);
    EXPECT_EQ(info.extentWidth, 54);
    EXPECT_EQ(info.widthMicrometres, 4572);  // 54 px at 300 dpi
    std::vector<uint8_t> modules(195, 9);
    EXPECT_EQ(api.WriteMatrix(&image, &p, nullptr, modules.data(), modules.size(), &info),
              RC_OUTPUT_TOO_SMALL);
    EXPECT_EQ(Detail(api), "module buffer of 195 bytes; 14x14 needs 196");
    EXPECT_EQ(modules, std::vector<uint8_t>(195, 9));
}

TEST(ExtendedApi, SizeListAndMeasureAgree) {
    for (const Api* api : kBothNames) {
        SizeInfo sizes[50];
        std::memset(sizes, 0xEE, sizeof sizes);
        ASSERT_EQ(api->GetSizes(nullptr, 0), 48);
        ASSERT_EQ(api->GetSizes(sizes, 50), 48);
        EXPECT_EQ(sizes[48].rows, static_cast<int32_t>(0xEEEEEEEE)) << "only the sizes are written";
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        for (int i = 0; i < 30; ++i) {
            WriteParams p = Params("1");
            p.symbolNumber = static_cast<int16_t>(i + 1);
            SymbolInfo info = Info();
            ASSERT_EQ(api->GetSizeEx(&image, &p, nullptr, &info), RC_SUCCESS);
            EXPECT_EQ(sizes[i].rows, info.symbolRows);
            EXPECT_EQ(sizes[i].columns, info.symbolColumns);
            EXPECT_EQ(sizes[i].dataCodewords, info.dataCodewords);
            EXPECT_EQ(sizes[i].family, i < 24 ? QX7_FAMILY_SQUARE : QX7_FAMILY_RECTANGULAR);
        }
        EXPECT_EQ(sizes[0].rows, 10);
        EXPECT_EQ(sizes[23].dataCodewords, 1558);
        EXPECT_EQ(sizes[24].rows * 100 + sizes[24].columns, 818);
        // The DMRE sizes, reached by their dimensions, measure as listed.
        for (int i = 30; i < 48; ++i) {
            WriteParams p = Params("1");
            WriteOptions o = Options();
            o.symbolRows = static_cast<int16_t>(sizes[i].rows);
            o.symbolColumns = static_cast<int16_t>(sizes[i].columns);
            SymbolInfo info = Info();
            ASSERT_EQ(api->GetSizeEx(&image, &p, &o, &info), RC_SUCCESS);
            EXPECT_EQ(sizes[i].family, QX7_FAMILY_DMRE);
            EXPECT_EQ(sizes[i].rows, info.symbolRows);
            EXPECT_EQ(sizes[i].columns, info.symbolColumns);
            EXPECT_EQ(sizes[i].dataCodewords, info.dataCodewords);
            EXPECT_EQ(info.symbolNumber, 0) << "a DMRE size has no number";
        }
        EXPECT_EQ(sizes[30].rows * 100 + sizes[30].columns, 848);
        EXPECT_EQ(sizes[47].dataCodewords, 118);
    }
}

struct Refusal {
    const char* name;
    void (*change)(ImageDesc&, WriteParams&, WriteOptions&, size_t& bytes);
    int32_t rc;
    const char* detail;
};

const Refusal kRefusals[] = {
    {"unknown record size", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.cbSize = 12; },
     RC_BAD_OPTIONS, "options: cbSize 12, this library knows 60"},
    {"quiet zone 17", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_QUIET_ZONE; o.quietZone = 17; },
     RC_BAD_OPTIONS, "options: quietZone 17 is outside 0..16"},
    {"quiet zone -1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_QUIET_ZONE; o.quietZone = -1; },
     RC_BAD_OPTIONS, "options: quietZone -1 is outside 0..16"},
    {"rotation 45", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.rotation = 45; },
     RC_BAD_OPTIONS, "options: rotation 45 is not 0, 90, 180 or 270"},
    {"sizing 2", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.sizing = 2; },
     RC_BAD_OPTIONS, "options: sizing 2 is neither 0 nor 1"},
    {"pixel format 4", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.pixelFormat = 4; },
     RC_BAD_OPTIONS, "options: pixelFormat 4 is not 0..3"},
    {"RGBA at 8 bits", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.pixelFormat = QX7_PIXELS_RGBA; },
     RC_BAD_OPTIONS, "options: pixelFormat RGBA cannot be drawn at 8 bits per pixel"},
    {"alpha without RGBA", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.flags = QX7_OPT_ALPHA; },
     RC_BAD_OPTIONS, "options: QX7_OPT_ALPHA needs pixelFormat RGBA or BGRA"},
    {"reserved word", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.reserved[2] = 1; },
     RC_BAD_OPTIONS, "options: reserved[2] is not 0"},
    {"unknown flag", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.flags = 0x1000; },
     RC_BAD_OPTIONS, "options: unknown flags 0x1000"},
    {"GS separator without GS1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.flags = QX7_OPT_GS1_GS_SEPARATOR; },
     RC_BAD_OPTIONS, "options: the GS1 flags need content GS1 or GS1_RAW"},
    {"encodation 2", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.encodation = 2; },
     RC_BAD_OPTIONS, "options: encodation 2 is neither 0 nor 1"},
    {"size set 5", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.sizeSet = 5; },
     RC_BAD_OPTIONS, "options: sizeSet 5 is not 0..4"},
    {"size set -1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.sizeSet = -1; },
     RC_BAD_OPTIONS, "options: sizeSet -1 is not 0..4"},
    {"rows without columns", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.symbolRows = 8; },
     RC_BAD_OPTIONS, "options: 8x0 is no symbol size"},
    {"rows x columns no size", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.symbolRows = 8; o.symbolColumns = 40; },
     RC_BAD_OPTIONS, "options: 8x40 is no symbol size"},
    {"columns x rows turned", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.symbolRows = 48; o.symbolColumns = 8; },
     RC_BAD_OPTIONS, "options: 48x8 is no symbol size"},
    {"content", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.content = 3; },
     RC_BAD_OPTIONS, "options: content 3 is not 0..2"},
    {"GS1 flag without GS1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.flags = QX7_OPT_GS1_NO_CHECK; },
     RC_BAD_OPTIONS, "options: the GS1 flags need content GS1 or GS1_RAW"},
    {"GS1 content, not an element string", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) { o.content = 1; },
     RC_BAD_GS1, "character 1: an element string starts with '(' or '['"},
    {"reader programming with GS1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_READER_INIT; o.content = 1; },
     RC_CONFLICTING_OPTIONS, "reader programming cannot be combined with GS1 data"},
    {"ECI with GS1", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_ECI; o.eci = 3; o.content = 1; },
     RC_CONFLICTING_OPTIONS, "an ECI designator cannot be combined with GS1 data"},
    {"eci above the range", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_ECI; o.eci = 1000000; },
     RC_BAD_OPTIONS, "options: eci 1,000,000 is outside 0..999,999"},
    {"eci below the range", [](ImageDesc&, WriteParams&, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_ECI; o.eci = -1; },
     RC_BAD_OPTIONS, "options: eci -1 is outside 0..999,999"},
    {"reader programming with structured append", [](ImageDesc&, WriteParams& p, WriteOptions& o, size_t&) {
         o.flags = QX7_OPT_READER_INIT; p.flags |= WF_STRUCTURED_APPEND; p.appendCount = 2;
         p.appendPosition = 1; p.appendFileId1 = 1; p.appendFileId2 = 1; },
     RC_CONFLICTING_OPTIONS, "reader programming cannot be combined with structured append"},
    {"DMRE size too small", [](ImageDesc&, WriteParams& p, WriteOptions& o, size_t&) {
         o.symbolRows = 8; o.symbolColumns = 48; p.data = "12345678901234567890123456789012345678";
         p.dataLength = 38; },
     RC_DATA_TOO_LONG, "needs 19 data codewords; 8x48 holds 18"},
    {"negative width", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) { p.rectWidth = -5; },
     RC_BAD_VALUE, "rectWidth -5 is negative"},
    {"negative left", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) { p.rectLeft = -1; },
     RC_BAD_VALUE, "rectLeft -1 is negative"},
    {"negative module", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) { p.moduleSize = -20; },
     RC_BAD_VALUE, "moduleSize -20 is negative"},
    {"negative resolution", [](ImageDesc& d, WriteParams&, WriteOptions&, size_t&) { d.xResolution = -300; },
     RC_BAD_VALUE, "xResolution -300 is negative"},
    {"negative y resolution", [](ImageDesc& d, WriteParams&, WriteOptions&, size_t&) { d.yResolution = -1; },
     RC_BAD_VALUE, "yResolution -1 is negative"},
    {"stride shorter than a row", [](ImageDesc& d, WriteParams&, WriteOptions&, size_t&) { d.stride = 40; },
     RC_BUFFER_TOO_SMALL, "stride 40 bytes is shorter than a row of 64 pixels at 8 bits (64 bytes)"},
    {"buffer short by a byte", [](ImageDesc&, WriteParams&, WriteOptions&, size_t& n) { n -= 1; },
     RC_BUFFER_TOO_SMALL, "pixel buffer of 4,095 bytes; the image needs 4,096"},
    {"no buffer", [](ImageDesc&, WriteParams&, WriteOptions&, size_t& n) { n = 0; },
     RC_BUFFER_TOO_SMALL, "pixel buffer of 0 bytes; the image needs 4,096"},
    {"too long for the fixed size", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) {
         p.symbolNumber = 2; p.data = "ABCDEFGHIJKLMNOP"; p.dataLength = 16; },
     RC_DATA_TOO_LONG, "needs 13 data codewords; 12x12 holds 5"},
    {"module too large", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) { p.moduleSize = 200; },
     RC_TOO_WIDE, "module 60 px: the 10x10 symbol would be 840 px wide, the rectangle 64"},
    {"rectangle beyond the edge", [](ImageDesc&, WriteParams& p, WriteOptions&, size_t&) { p.rectLeft = 64; },
     RC_TOO_WIDE, "rectangle left 64 px is at or beyond the image width, 64 px"},
};

TEST(ExtendedApi, RefusalsGiveTheirCodeAndDetailAndDrawNothing) {
    for (const Api* api : kBothNames) {
        for (const Refusal& r : kRefusals) {
            SCOPED_TRACE(r.name);
            Picture pic(64, 64, 8);
            ImageDesc d = pic.Desc(300);
            WriteParams p = Params("Q");
            WriteOptions o = Options();
            size_t bytes = pic.bytes.size();
            r.change(d, p, o, bytes);
            EXPECT_EQ(api->WriteEx(&d, &p, &o, bytes), r.rc) << QX7ResultName(r.rc);
            EXPECT_EQ(Detail(*api), r.detail);
            EXPECT_EQ(pic.bytes, std::vector<uint8_t>(pic.bytes.size(), 0xAB));
            // An original call leaves the text alone; the next extended success clears it.
            WriteParams none = Params("Q");
            EXPECT_EQ(api->Write(nullptr, &none), RC_NO_IMAGE);
            EXPECT_EQ(Detail(*api), r.detail);
            ImageDesc good = pic.Desc(300);
            EXPECT_EQ(api->WriteEx(&good, &none, nullptr, pic.bytes.size()), RC_SUCCESS);
            EXPECT_EQ(Detail(*api), "");
        }
    }
}

TEST(ExtendedApi, DetailTextsWithTheNumbersUsersNeed) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 1000;
    // 1,612 codewords' worth of digits pairs: 3,224 digits.
    std::string digits(3224, '7');
    WriteParams p = Params("");
    p.data = digits.data();
    p.dataLength = static_cast<int32_t>(digits.size());
    EXPECT_EQ(api.GetSizeEx(&image, &p, nullptr, nullptr), RC_DATA_TOO_LONG);
    EXPECT_EQ(Detail(api), "needs 1,612 data codewords; 144x144 holds 1,558");
    p.flags = WF_RECTANGULAR;
    EXPECT_EQ(api.GetSizeEx(&image, &p, nullptr, nullptr), RC_DATA_TOO_LONG);
    EXPECT_EQ(Detail(api), "needs 1,612 data codewords; 16x48 holds 49");
    // The shortest encodation counts its own stream: 1,559 digit pairs,
    // and beyond what any symbol could hold, what the digits need at least.
    WriteOptions minimal = Options();
    minimal.encodation = QX7_ENCODATION_MINIMAL;
    p.flags = 0;
    p.dataLength = 3117;
    EXPECT_EQ(api.GetSizeEx(&image, &p, &minimal, nullptr), RC_DATA_TOO_LONG);
    EXPECT_EQ(Detail(api), "needs at least 1,559 data codewords; 144x144 holds 1,558");
    p.dataLength = 3115;
    p.symbolNumber = 23;
    EXPECT_EQ(api.GetSizeEx(&image, &p, &minimal, nullptr), RC_DATA_TOO_LONG);
    EXPECT_EQ(Detail(api), "needs 1,558 data codewords; 132x132 holds 1,304");
    p.symbolNumber = 0;

    WriteParams big = Params("ABCDEF", 5000);
    EXPECT_EQ(api.GetSizeEx(&image, &big, nullptr, nullptr), RC_TOO_WIDE);
    EXPECT_EQ(Detail(api), "module 5,000 px: the 14x14 symbol would be 90,000 px wide, the rectangle 65,535");

    // Cut to fit, its whole length returned.
    char small[6];
    EXPECT_EQ(api.GetDetail(small, sizeof small), 79);
    EXPECT_STREQ(small, "modul");
    EXPECT_EQ(api.GetDetail(nullptr, 0), 79);
}

TEST(ExtendedApi, EachThreadKeepsItsOwnDetailText) {
    const Api& api = qxapi::Primary();
    std::string seen[2];
    auto fail = [&api, &seen](int which) {
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        WriteParams p = Params("Q");
        WriteOptions o = Options();
        o.rotation = which == 0 ? 45 : 0;
        o.quietZone = 99;
        o.flags = which == 1 ? QX7_OPT_QUIET_ZONE : 0;
        for (int i = 0; i < 200; ++i) {
            EXPECT_EQ(api.GetSizeEx(&image, &p, &o, nullptr), RC_BAD_OPTIONS);
            std::this_thread::yield();
        }
        seen[which] = Detail(api);
    };
    std::thread a(fail, 0), b(fail, 1);
    a.join();
    b.join();
    EXPECT_EQ(seen[0], "options: rotation 45 is not 0, 90, 180 or 270");
    EXPECT_EQ(seen[1], "options: quietZone 99 is outside 0..16");
}

TEST(ExtendedApi, PixelFormatsGiveOpaqueColoursAndLuminance) {
    struct Case {
        int bpp;
        int32_t format;
        uint32_t flags;
        uint32_t fore, back;
        std::vector<uint8_t> dark, light;
    };
    const Case cases[] = {
        {32, QX7_PIXELS_RGBA, 0, 0x0000FF, 0xFFFFFF, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {32, QX7_PIXELS_BGRA, 0, 0x0000FF, 0xFFFFFF, {0, 0, 255, 255}, {255, 255, 255, 255}},
        {32, QX7_PIXELS_RGBA, QX7_OPT_ALPHA, 0x800000FFu, 0x40FFFFFFu, {255, 0, 0, 128}, {255, 255, 255, 64}},
        {32, QX7_PIXELS_BGRA, 0, 0x00336699, 0x00FFFFFF, {0x33, 0x66, 0x99, 255}, {255, 255, 255, 255}},
        {8, QX7_PIXELS_GREY, 0, 0x0000FF, 0xFFFFFF, {76}, {255}},
        {8, QX7_PIXELS_GREY, 0, 0x00FF0000, 0x0000FF00, {29}, {150}},
        {4, QX7_PIXELS_GREY, 0, 0x0000FF, 0xFFFFFF, {0x4}, {0xF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bpp << " bits, format " << c.format << ", fore " << std::hex << c.fore);
        Picture pic(40, 40, c.bpp);
        ImageDesc d = pic.Desc();
        WriteParams p = Params("Q");
        p.flags = WF_COLORS;
        p.foreColor = c.fore;
        p.backColor = c.back;
        WriteOptions o = Options();
        o.pixelFormat = c.format;
        o.flags = c.flags;
        ASSERT_EQ(qxapi::Primary().WriteEx(&d, &p, &o, pic.bytes.size()), RC_SUCCESS);
        // Pixel (4, 4) is the first module of the finder (dark); (0, 0) quiet zone.
        auto at = [&](int x, int y) {
            const uint8_t* b = pic.Pixel(x, y);
            if (c.bpp == 4) return std::vector<uint8_t>{static_cast<uint8_t>(x % 2 ? b[0] & 0xF : b[0] >> 4)};
            return std::vector<uint8_t>(b, b + c.bpp / 8);
        };
        EXPECT_EQ(at(4, 4), c.dark);
        EXPECT_EQ(at(0, 0), c.light);
    }
}

TEST(ExtendedApi, SvgStatesThePhysicalSizeOfTheRasterModule) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 300;
    WriteParams p = Params("ABCDEF", 10);  // 3 px at 300 dpi: 0.254 mm
    WriteOptions o = Options();
    o.sizing = QX7_SIZING_SMALLEST;
    size_t length = 0;
    EXPECT_EQ(api.WriteSvg(&image, &p, &o, nullptr, 0, &length), RC_OUTPUT_TOO_SMALL);
    std::vector<char> svg(length + 1, 'x');
    EXPECT_EQ(api.WriteSvg(&image, &p, &o, svg.data(), length, &length), RC_OUTPUT_TOO_SMALL);
    EXPECT_EQ(svg, std::vector<char>(length + 1, 'x')) << "nothing is written when it does not fit";
    ASSERT_EQ(api.WriteSvg(&image, &p, &o, svg.data(), svg.size(), &length), RC_SUCCESS);
    const std::string text(svg.data());
    EXPECT_EQ(text.size(), length);
    const std::string head =
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"4.064mm\" "
              "height=\"4.064mm\" viewBox=\"0 0 16 16\" shape-rendering=\"crispEdges\">\n"
              "<rect width=\"16\" height=\"16\" fill=\"#FFFFFF\"/>\n<path fill=\"#000000\" d=\"M2 2h1v1h-1z";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_EQ(text.substr(text.size() - 18), "v1h-12z\"/>\n</svg>\n");
    SymbolInfo info = Info();
    ASSERT_EQ(api.GetSizeEx(&image, &p, &o, &info), RC_SUCCESS);
    EXPECT_EQ(info.widthMicrometres, 4064);
    EXPECT_EQ(info.heightMicrometres, 4064);

    // Transparent: no background; without a resolution, pixels.
    image.xResolution = 0;
    p.flags = WF_TRANSPARENT | WF_COLORS;
    p.foreColor = 0x0000FF;
    ASSERT_EQ(api.WriteSvg(&image, &p, &o, svg.data(), svg.size(), &length), RC_SUCCESS);
    const std::string bare(svg.data());
    EXPECT_NE(bare.find("width=\"32\" height=\"32\""), std::string::npos) << bare;
    EXPECT_EQ(bare.find("<rect"), std::string::npos);
    EXPECT_NE(bare.find("<path fill=\"#FF0000\" d=\"M2 2h1v1h-1z"), std::string::npos) << bare;
}

// With QX7_OPT_ALPHA the colours' high byte is alpha, as RGBA pixels take
// it: below 255 it is the fill's opacity. Without the flag, or with opaque
// colours, the document is byte for byte the opaque one.
TEST(ExtendedApi, SvgTakesAlphaAsRgbaPixelsDo) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 300;
    auto svg = [&](uint32_t flags, uint32_t fore, uint32_t back, bool alpha, int32_t format) {
        WriteParams p = Params("ABCDEF", 10);
        p.flags = flags;
        p.foreColor = fore;
        p.backColor = back;
        WriteOptions o = Options();
        o.flags = alpha ? QX7_OPT_ALPHA : 0;
        o.pixelFormat = format;
        std::vector<char> text(4096);
        size_t length = 0;
        EXPECT_EQ(api.WriteSvg(&image, &p, &o, text.data(), text.size(), &length), RC_SUCCESS) << Detail(api);
        return std::string(text.data(), length);
    };
    const std::string opaque = svg(WF_COLORS, 0x0D47A1, 0xE1F8FF, false, 0);
    ASSERT_NE(opaque.find("<rect width=\"18\" height=\"18\" fill=\"#FFF8E1\"/>\n<path fill=\"#A1470D\" d=\"M"),
              std::string::npos) << opaque;
    EXPECT_EQ(svg(WF_COLORS, 0x800D47A1, 0x00E1F8FF, false, 0), opaque) << "no flag: the high byte is not read";
    EXPECT_EQ(svg(WF_COLORS, 0xFF0D47A1, 0xFFE1F8FF, true, QX7_PIXELS_RGBA), opaque);
    EXPECT_EQ(svg(WF_COLORS, 0xFF0D47A1, 0xFFE1F8FF, true, QX7_PIXELS_BGRA), opaque);
    struct Case {
        uint32_t flags, fore, back;
        const char* rect;  // nullptr: no rectangle
        const char* path;
    } const cases[] = {
        {WF_COLORS, 0x800D47A1, 0xFFE1F8FF, "fill=\"#FFF8E1\"/>", "fill=\"#A1470D\" fill-opacity=\"0.502\" d=\"M"},
        {WF_COLORS, 0xFE0D47A1, 0x00E1F8FF, "fill=\"#FFF8E1\" fill-opacity=\"0\"/>",
         "fill=\"#A1470D\" fill-opacity=\"0.9961\" d=\"M"},
        {WF_COLORS, 0x01000000, 0x40FFFFFF, "fill=\"#FFFFFF\" fill-opacity=\"0.251\"/>",
         "fill=\"#000000\" fill-opacity=\"0.0039\" d=\"M"},
        {WF_COLORS | WF_TRANSPARENT, 0x33000000, 0x00FFFFFF, nullptr, "fill=\"#000000\" fill-opacity=\"0.2\" d=\"M"},
        // The default colours: black's high byte is 0, as in RGBA pixels.
        {0, 0, 0, "fill=\"#FFFFFF\"/>", "fill=\"#000000\" fill-opacity=\"0\" d=\"M"},
    };
    for (const Case& c : cases) {
        const std::string text = svg(c.flags, c.fore, c.back, true, QX7_PIXELS_RGBA);
        SCOPED_TRACE(text.substr(0, 260));
        const std::string rectHead = "<rect width=\"18\" height=\"18\" ";
        const size_t rect = text.find(rectHead);
        if (c.rect == nullptr) {
            EXPECT_EQ(rect, std::string::npos);
        } else {
            ASSERT_NE(rect, std::string::npos);
            EXPECT_EQ(text.compare(rect + rectHead.size(), std::strlen(c.rect), c.rect), 0);
        }
        const size_t path = text.find("<path ");
        ASSERT_NE(path, std::string::npos);
        EXPECT_EQ(text.compare(path + 6, std::strlen(c.path), c.path), 0);
        // Only the fills differ from the opaque document.
        std::string bare = text;
        for (size_t at; (at = bare.find(" fill-opacity=\"")) != std::string::npos;)
            bare.erase(at, bare.find('"', at + 15) + 1 - at);
        EXPECT_EQ(bare, svg(c.flags, c.fore, c.back, false, 0));
    }
}

}  // namespace

// QX7_OPT_UTF8_ECI marks a message as UTF-8 when any byte is above 127,
// wherever it lies (the test reads whole words): the same codewords as
// asking for ECI 26, and none of its own when every byte is below 128.
TEST(ExtendedApi, Utf8EciFindsAHighByteAnywhere) {
    const Api& api = qxapi::Primary();
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    WriteOptions utf8 = Options();
    utf8.flags = QX7_OPT_UTF8_ECI;
    WriteOptions eci26 = Options();
    eci26.flags = QX7_OPT_ECI;
    eci26.eci = 26;
    auto used = [&](const std::string& m, const WriteOptions* o) {
        WriteParams p = Params("");
        p.data = m.data();
        p.dataLength = static_cast<int32_t>(m.size());
        SymbolInfo info = Info();
        EXPECT_EQ(api.GetSizeEx(&image, &p, o, &info), RC_SUCCESS) << Detail(api);
        return info.usedCodewords;
    };
    for (int length : {1, 7, 8, 31, 32, 33, 64, 70}) {
        const std::string plain(static_cast<size_t>(length), 'k');
        EXPECT_EQ(used(plain, &utf8), used(plain, nullptr)) << length;
        for (int at = 0; at < length; ++at) {
            std::string m = plain;
            m[static_cast<size_t>(at)] = '\xE9';
            EXPECT_EQ(used(m, &utf8), used(m, &eci26)) << length << " at " << at;
        }
    }
}
