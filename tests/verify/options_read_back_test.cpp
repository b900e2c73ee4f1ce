// SPDX-License-Identifier: MIT
// What the options add beyond the original symbol, drawn through QX7WriteEx
// and read back by the independent readers: the DMRE sizes fixed and
// chosen automatically, ECI designators, reader programming and macros.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

WriteOptions Options(uint32_t flags = 0) {
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    o.flags = flags;
    o.pixelFormat = QX7_PIXELS_GREY;
    return o;
}

WriteOptions Fixed(int rows, int columns) {
    WriteOptions o = Options();
    o.symbolRows = static_cast<int16_t>(rows);
    o.symbolColumns = static_cast<int16_t>(columns);
    return o;
}

struct Drawn {
    int rc = -1;
    std::vector<uint8_t> grey;  // 8-bit luminance, dark 0
    int width = 0, height = 0;
    SymbolInfo info{};
};

// Measures, then draws into a white 8-bit picture with a margin; modules of
// 4 pixels (at 1000 dpi).
Drawn Draw(const std::string& message, const WriteOptions& o, uint32_t flags = 0,
           const WriteParams* base = nullptr) {
    Drawn d;
    WriteParams p;
    if (base != nullptr) {
        p = *base;
    } else {
        QX7WriteInit(&p, sizeof p);
    }
    p.data = message.data();
    p.dataLength = static_cast<int32_t>(message.size());
    p.flags |= flags | WF_ALIGN_HCENTER | WF_ALIGN_VCENTER;
    p.moduleSize = 4;
    ImageDesc probe;
    std::memset(&probe, 0, sizeof probe);
    probe.xResolution = 1000;
    d.info.cbSize = sizeof d.info;
    WriteParams m = p;
    d.rc = QX7WriteGetSizeEx(&probe, &m, &o, &d.info);
    if (d.rc != RC_SUCCESS) return d;
    d.width = d.info.extentWidth + 40;
    d.height = d.info.extentHeight + 40;
    const int stride = (d.width + 3) / 4 * 4;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * d.height, 0xFF);
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.width = static_cast<uint32_t>(d.width);
    image.height = static_cast<uint32_t>(d.height);
    image.stride = stride;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = pixels.data();
    image.xResolution = 1000;
    d.rc = QX7WriteEx(&image, &p, &o, pixels.size());
    d.grey.resize(static_cast<size_t>(d.width) * d.height);
    for (int y = 0; y < d.height; ++y)
        std::memcpy(&d.grey[static_cast<size_t>(y) * d.width], &pixels[static_cast<size_t>(y) * stride],
                    static_cast<size_t>(d.width));
    return d;
}

ZXing::Result ReadZxing(const Drawn& d) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    return ZXing::ReadBarcode(ZXing::ImageView(d.grey.data(), d.width, d.height, ZXing::ImageFormat::Lum),
                              hints);
}

std::string Bytes(const ZXing::Result& r) { return std::string(r.bytes().begin(), r.bytes().end()); }

std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

struct Size {
    int rows, columns;
};

const Size kDmre[] = {{8, 48},  {8, 64},  {8, 80},  {8, 96},  {8, 120}, {8, 144},
                      {12, 64}, {12, 88}, {16, 64}, {20, 36}, {20, 44}, {20, 64},
                      {22, 48}, {24, 48}, {24, 64}, {26, 40}, {26, 48}, {26, 64}};

bool IsDmre(const Size& s) {
    for (const Size& d : kDmre)
        if (d.rows == s.rows && d.columns == s.columns) return true;
    return false;
}

// Every DMRE size given by its rows and columns, filled to its last
// codeword with digit pairs, read back exactly by zxing-cpp, which reports
// the symbology identifier "]d7" for these sizes (and "]d1" for the
// original ones).
TEST(OptionsReadBack, EveryDmreSizeFixedReadsBackExactly) {
    SizeInfo sizes[48];
    ASSERT_EQ(QX7WriteGetSizes(sizes, 48), 48);
    for (const Size& s : kDmre) {
        const std::string name = std::to_string(s.rows) + "x" + std::to_string(s.columns);
        SCOPED_TRACE(name);
        int capacity = 0;
        for (const SizeInfo& i : sizes)
            if (i.rows == s.rows && i.columns == s.columns) capacity = i.dataCodewords;
        ASSERT_GT(capacity, 0);
        const std::string message = Digits(2 * capacity);
        for (const int sizing : {QX7_SIZING_ORIGINAL, QX7_SIZING_SMALLEST}) {
            WriteOptions o = Fixed(s.rows, s.columns);
            o.sizing = sizing;
            const Drawn d = Draw(message, o);
            ASSERT_EQ(d.rc, RC_SUCCESS) << QX7ResultName(d.rc);
            EXPECT_EQ(d.info.symbolRows, s.rows);
            EXPECT_EQ(d.info.symbolColumns, s.columns);
            EXPECT_EQ(d.info.usedCodewords, capacity);
            EXPECT_EQ(d.info.symbolNumber, 0);
            const ZXing::Result r = ReadZxing(d);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(Bytes(r), message);
            EXPECT_EQ(r.symbologyIdentifier(), "]d7");
        }
        // One digit pair more does not fit, and the detail says so.
        const std::string longer = message + "12";
        EXPECT_EQ(Draw(longer, Fixed(s.rows, s.columns)).rc, RC_DATA_TOO_LONG);
    }
}

// A size given by dimensions wins over the symbol number and the size set.
TEST(OptionsReadBack, DimensionsOverrideSymbolNumberAndSet) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.symbolNumber = 5;  // 18x18
    WriteOptions o = Fixed(12, 88);
    o.sizeSet = QX7_SIZES_SQUARE;
    const Drawn d = Draw("OVERRIDE", o, 0, &p);
    ASSERT_EQ(d.rc, RC_SUCCESS);
    EXPECT_EQ(d.info.symbolRows * 1000 + d.info.symbolColumns, 12088);
    const ZXing::Result r = ReadZxing(d);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(Bytes(r), "OVERRIDE");
    // A fixed symbol number stays fixed whatever set is named.
    WriteOptions set = Options();
    set.sizeSet = QX7_SIZES_ALL;
    const Drawn n = Draw("OVERRIDE", set, 0, &p);
    ASSERT_EQ(n.rc, RC_SUCCESS);
    EXPECT_EQ(n.info.symbolRows * 1000 + n.info.symbolColumns, 18018);
}

// Automatic choice in a set: the smallest symbol area that holds the
// codewords, an original size before a DMRE one of the same area. Digit
// pairs make the count exact (k pairs, k codewords) under both sizings.
TEST(OptionsReadBack, AutomaticChoiceTakesTheSmallestArea) {
    const struct {
        int set;
        int codewords;
        Size want;
    } cases[] = {
        {QX7_SIZES_RECTANGULAR_DMRE, 5, {8, 18}},    {QX7_SIZES_RECTANGULAR_DMRE, 17, {8, 48}},
        {QX7_SIZES_RECTANGULAR_DMRE, 23, {8, 64}},   {QX7_SIZES_RECTANGULAR_DMRE, 33, {20, 36}},
        {QX7_SIZES_RECTANGULAR_DMRE, 45, {16, 48}},  {QX7_SIZES_RECTANGULAR_DMRE, 50, {20, 44}},
        {QX7_SIZES_RECTANGULAR_DMRE, 57, {16, 64}},  {QX7_SIZES_RECTANGULAR_DMRE, 63, {26, 40}},
        {QX7_SIZES_RECTANGULAR_DMRE, 71, {22, 48}},  {QX7_SIZES_RECTANGULAR_DMRE, 73, {24, 48}},
        {QX7_SIZES_RECTANGULAR_DMRE, 81, {26, 48}},  {QX7_SIZES_RECTANGULAR_DMRE, 91, {24, 64}},
        {QX7_SIZES_RECTANGULAR_DMRE, 118, {26, 64}}, {QX7_SIZES_ALL, 5, {12, 12}},
        {QX7_SIZES_ALL, 13, {12, 26}},               {QX7_SIZES_ALL, 31, {24, 24}},
        {QX7_SIZES_ALL, 45, {16, 48}},               {QX7_SIZES_ALL, 57, {32, 32}},
        {QX7_SIZES_ALL, 63, {26, 40}},               {QX7_SIZES_ALL, 119, {44, 44}},
        {QX7_SIZES_SQUARE, 13, {18, 18}},            {QX7_SIZES_RECTANGULAR, 45, {16, 48}},
    };
    for (const auto& c : cases) {
        for (const int sizing : {QX7_SIZING_ORIGINAL, QX7_SIZING_SMALLEST}) {
            SCOPED_TRACE(std::to_string(c.set) + ": " + std::to_string(c.codewords) + " codewords, sizing " +
                         std::to_string(sizing));
            WriteOptions o = Options();
            o.sizeSet = c.set;
            o.sizing = sizing;
            const std::string message = Digits(2 * c.codewords);
            const Drawn d = Draw(message, o);
            ASSERT_EQ(d.rc, RC_SUCCESS) << QX7ResultName(d.rc);
            EXPECT_EQ(d.info.symbolRows, c.want.rows);
            EXPECT_EQ(d.info.symbolColumns, c.want.columns);
            const ZXing::Result r = ReadZxing(d);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(Bytes(r), message);
            EXPECT_EQ(r.symbologyIdentifier(), IsDmre(c.want) ? "]d7" : "]d1");
        }
    }
    // Beyond the set's largest size: the message is refused with the numbers.
    WriteOptions o = Options();
    o.sizeSet = QX7_SIZES_RECTANGULAR_DMRE;
    EXPECT_EQ(Draw(Digits(2 * 119), o).rc, RC_DATA_TOO_LONG);
    char detail[128];
    QX7WriteGetDetail(detail, sizeof detail);
    EXPECT_STREQ(detail, "needs 119 data codewords; 26x64 holds 118");
}

// libdmtx 0.7 finds no DMRE symbol, even one that zxing-cpp reads.
TEST(ReaderFacts, LibdmtxReadsNoDmreSizeDrawnThroughTheOptions) {
    for (const Size s : {Size{8, 48}, Size{20, 36}}) {
        const Drawn d = Draw("DMRE", Fixed(s.rows, s.columns));
        ASSERT_EQ(d.rc, RC_SUCCESS);
        ASSERT_TRUE(ReadZxing(d).isValid());
        EXPECT_FALSE(qxtest::DecodeWithDmtx(d.grey, d.width, d.height, 1500).ok);
    }
}

const std::string kUtf8 = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";  // "Grüße aus Köln"
const std::string kLatin1 = "Gr\xFC\xDF" "e aus K\xF6ln";

// zxing-cpp gives back the text the designator says: UTF-8 marked as ECI 26
// and Latin-1 marked as ECI 3 read as the same string, at an original and a
// DMRE size, alone and behind a structured-append header (where Base 256
// positions count the header too).
TEST(OptionsReadBack, ZxingGivesTheTextTheEciDesignates) {
    // Long enough in high bytes that the encoder takes Base 256 for them.
    const std::string longUtf8 = kUtf8 + " \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4";
    for (const int set : {QX7_SIZES_SQUARE, QX7_SIZES_RECTANGULAR_DMRE}) {
        for (const bool append : {false, true}) {
            SCOPED_TRACE(std::to_string(set) + (append ? " with structured append" : ""));
            WriteParams p;
            QX7WriteInit(&p, sizeof p);
            if (append) {
                p.appendCount = 3;
                p.appendPosition = 2;
                p.appendFileId1 = 17;
                p.appendFileId2 = 42;
            }
            const uint32_t flags = append ? WF_STRUCTURED_APPEND : 0;
            WriteOptions utf8 = Options(QX7_OPT_UTF8_ECI);
            utf8.sizeSet = set;
            for (const std::string& text : {kUtf8, longUtf8}) {
                const Drawn d = Draw(text, utf8, flags, &p);
                ASSERT_EQ(d.rc, RC_SUCCESS);
                const ZXing::Result r = ReadZxing(d);
                ASSERT_TRUE(r.isValid());
                EXPECT_TRUE(r.hasECI());
                EXPECT_EQ(r.text(), text);
            }
            WriteOptions latin1 = Options(QX7_OPT_ECI);
            latin1.eci = 3;
            latin1.sizeSet = set;
            const Drawn l = Draw(kLatin1, latin1, flags, &p);
            ASSERT_EQ(l.rc, RC_SUCCESS);
            const ZXing::Result r = ReadZxing(l);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(r.text(), kUtf8);
        }
    }
    // Plain ASCII under QX7_OPT_UTF8_ECI carries no designator.
    const Drawn plain = Draw("PLAIN", Options(QX7_OPT_UTF8_ECI));
    ASSERT_EQ(plain.rc, RC_SUCCESS);
    const ZXing::Result r = ReadZxing(plain);
    ASSERT_TRUE(r.isValid());
    EXPECT_FALSE(r.hasECI());
    EXPECT_EQ(plain.info.usedCodewords, 5);
    // The designator's three lengths: 2, 3 and 4 codewords in front of "AB".
    for (const auto& c : {std::pair<int32_t, int>{126, 2}, {127, 3}, {16382, 3}, {16383, 4}, {999999, 4}}) {
        WriteOptions o = Options(QX7_OPT_ECI);
        o.eci = c.first;
        const Drawn d = Draw("AB", o);
        ASSERT_EQ(d.rc, RC_SUCCESS);
        EXPECT_EQ(d.info.usedCodewords, c.second + 2) << c.first;
        const ZXing::Result z = ReadZxing(d);
        ASSERT_TRUE(z.isValid()) << c.first;
        EXPECT_TRUE(z.hasECI()) << c.first;
    }
}

// libdmtx hands the designator back as data: the codeword behind 241 less
// one, in front of the message: the codewords as written, seen from outside.
TEST(ReaderFacts, LibdmtxShowsTheEciDesignatorDrawnThroughTheOptionsAsData) {
    for (const auto& c : {std::pair<int32_t, std::string>{3, std::string("\x03", 1) + "AB"},
                          {127, std::string("\x7F\x00", 2) + "AB"}}) {
        WriteOptions o = Options(QX7_OPT_ECI);
        o.eci = c.first;
        const Drawn d = Draw("AB", o);
        ASSERT_EQ(d.rc, RC_SUCCESS);
        const qxtest::Decoded dmtx = qxtest::DecodeWithDmtx(d.grey, d.width, d.height);
        ASSERT_TRUE(dmtx.ok);
        EXPECT_EQ(Escaped(dmtx.bytes), Escaped(c.second));
    }
}

TEST(OptionsReadBack, ZxingReportsReaderProgramming) {
    for (const int set : {QX7_SIZES_SQUARE, QX7_SIZES_RECTANGULAR_DMRE}) {
        WriteOptions o = Options(QX7_OPT_READER_INIT);
        o.sizeSet = set;
        const Drawn d = Draw("PROGRAM 42", o);
        ASSERT_EQ(d.rc, RC_SUCCESS);
        const ZXing::Result r = ReadZxing(d);
        ASSERT_TRUE(r.isValid());
        EXPECT_TRUE(r.readerInit());
        EXPECT_EQ(Bytes(r), "PROGRAM 42");
        WriteOptions plain = Options();
        plain.sizeSet = set;
        const ZXing::Result q = ReadZxing(Draw("PROGRAM 42", plain));
        ASSERT_TRUE(q.isValid());
        EXPECT_FALSE(q.readerInit());
    }
}

// A macro message is written as one codeword and its inner part; both
// readers expand it back. Without the flag, or behind structured append
// (where the macro codeword cannot be first), the message is plain data.
TEST(OptionsReadBack, BothReadersExpandTheMacros) {
    const std::string m05 = std::string("[)>\x1E") + "05\x1D" "1JUN123456789\x1D" "25SABC" + "\x1E\x04";
    const std::string m06 = std::string("[)>\x1E") + "06\x1D" "17V12345\x1D" "1PQX7" + "\x1E\x04";
    for (const std::string& message : {m05, m06}) {
        SCOPED_TRACE(Escaped(message));
        const Drawn plain = Draw(message, Options());
        const Drawn macro = Draw(message, Options(QX7_OPT_MACRO));
        ASSERT_EQ(plain.rc, RC_SUCCESS);
        ASSERT_EQ(macro.rc, RC_SUCCESS);
        // Header and trailer are at least seven codewords; the macro is one.
        EXPECT_LE(macro.info.usedCodewords, plain.info.usedCodewords - 6);
        for (const Drawn* d : {&plain, &macro}) {
            const ZXing::Result r = ReadZxing(*d);
            ASSERT_TRUE(r.isValid());
            EXPECT_EQ(Escaped(Bytes(r)), Escaped(message));
            const qxtest::Decoded dmtx = qxtest::DecodeWithDmtx(d->grey, d->width, d->height);
            ASSERT_TRUE(dmtx.ok);
            EXPECT_EQ(Escaped(dmtx.bytes), Escaped(message));
        }
        // With ECI 3 behind the macro, and at a DMRE size (zxing-cpp only).
        WriteOptions both = Fixed(16, 64);
        both.flags = QX7_OPT_MACRO | QX7_OPT_ECI;
        both.eci = 3;
        const Drawn d = Draw(message, both);
        ASSERT_EQ(d.rc, RC_SUCCESS);
        const ZXing::Result r = ReadZxing(d);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(Escaped(r.text()), Escaped(message));
    }
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.appendCount = 2;
    p.appendPosition = 1;
    p.appendFileId1 = 5;
    p.appendFileId2 = 6;
    const Drawn appended = Draw(m05, Options(QX7_OPT_MACRO), WF_STRUCTURED_APPEND, &p);
    const Drawn unflagged = Draw(m05, Options(), WF_STRUCTURED_APPEND, &p);
    ASSERT_EQ(appended.rc, RC_SUCCESS);
    EXPECT_EQ(appended.info.usedCodewords, unflagged.info.usedCodewords);
    const ZXing::Result r = ReadZxing(appended);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(Escaped(Bytes(r)), Escaped(m05));
}

// The shortest encodation writes the same lead codewords as the look-ahead
// (ECI, reader programming, a macro, behind structured append too): the
// readers give the same content back, from no more codewords.
TEST(OptionsReadBack, MinimalEncodationKeepsEveryLead) {
    const std::string m05 = std::string("[)>\x1E") + "05\x1D" "1JUN123456789\x1D" "25SABC" + "\x1E\x04";
    const std::string longUtf8 = kUtf8 + " \xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4\xC3\xB6\xC3\xBC\xC3\xA4 lot 4711";
    WriteParams appended;
    QX7WriteInit(&appended, sizeof appended);
    appended.appendCount = 2;
    appended.appendPosition = 2;
    appended.appendFileId1 = 9;
    appended.appendFileId2 = 200;
    const struct {
        const char* name;
        std::string message;
        uint32_t optionFlags;
        uint32_t paramFlags;
    } cases[] = {
        {"UTF-8 under ECI 26", longUtf8, QX7_OPT_UTF8_ECI, 0},
        {"UTF-8 under ECI 26 behind structured append", longUtf8, QX7_OPT_UTF8_ECI, WF_STRUCTURED_APPEND},
        {"reader programming", "PROGRAM 0042 abc", QX7_OPT_READER_INIT, 0},
        {"macro 05", m05, QX7_OPT_MACRO, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteOptions look = Options(c.optionFlags);
        WriteOptions shortest = look;
        shortest.encodation = QX7_ENCODATION_MINIMAL;
        const WriteParams* base = c.paramFlags ? &appended : nullptr;
        const Drawn a = Draw(c.message, look, c.paramFlags, base);
        const Drawn b = Draw(c.message, shortest, c.paramFlags, base);
        ASSERT_EQ(a.rc, RC_SUCCESS);
        ASSERT_EQ(b.rc, RC_SUCCESS);
        EXPECT_LE(b.info.usedCodewords, a.info.usedCodewords);
        const ZXing::Result ra = ReadZxing(a);
        const ZXing::Result rb = ReadZxing(b);
        ASSERT_TRUE(ra.isValid());
        ASSERT_TRUE(rb.isValid());
        EXPECT_EQ(Escaped(rb.text()), Escaped(ra.text()));
        EXPECT_EQ(rb.hasECI(), ra.hasECI());
        EXPECT_EQ(rb.readerInit(), ra.readerInit());
        if (c.optionFlags != QX7_OPT_UTF8_ECI) {
            const qxtest::Decoded dmtx = qxtest::DecodeWithDmtx(b.grey, b.width, b.height);
            ASSERT_TRUE(dmtx.ok);
            EXPECT_EQ(Escaped(dmtx.bytes), Escaped(c.message));
        }
    }
}

}  // namespace
}  // namespace qxverify
