// SPDX-License-Identifier: MIT
// GS1 element strings drawn through QX7WriteEx and read back by both
// independent readers: zxing-cpp reports the symbology identifier ]d2 and
// the element string with GS separators; libdmtx reports the data, and the
// FNC1s only when told which byte to give for them.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

const std::string GS = "\x1D";

struct Picture {
    int rc = -1;
    std::string detail;
    std::vector<uint8_t> grey;
    int width = 0, height = 0;
    SymbolInfo info{};
};

WriteOptions Gs1Options(int32_t content, uint32_t flags = 0) {
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    o.content = content;
    o.flags = flags;
    return o;
}

std::string Detail() {
    char text[256];
    QX7WriteGetDetail(text, sizeof text);
    return text;
}

// At 8 bits, modules of 4 pixels, in a picture of a fixed 200 x 200
// (filled with 0x5A first, so that what is not drawn shows).
Picture Draw(const std::string& input, const WriteOptions& o, uint32_t flags = 0,
             int appendCount = 0) {
    Picture d;
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = input.data();
    p.dataLength = static_cast<int32_t>(input.size());
    p.flags = flags | WF_ALIGN_HCENTER | WF_ALIGN_VCENTER | WF_COLORS;
    p.foreColor = 0x000000;
    p.backColor = 0xFFFFFF;
    p.moduleSize = 4;
    if (appendCount > 0) {
        p.flags |= WF_STRUCTURED_APPEND;
        p.appendPosition = 2;
        p.appendCount = appendCount;
        p.appendFileId1 = 17;
        p.appendFileId2 = 42;
    }
    d.width = d.height = 200;
    d.grey.assign(static_cast<size_t>(d.width) * d.height, 0x5A);
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.width = static_cast<uint32_t>(d.width);
    image.height = static_cast<uint32_t>(d.height);
    image.stride = d.width;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = d.grey.data();
    image.xResolution = 1000;
    // 8 bits: grey levels, 0 dark.
    WriteOptions drawn = o;
    drawn.pixelFormat = QX7_PIXELS_GREY;
    d.rc = QX7WriteEx(&image, &p, &drawn, d.grey.size());
    d.detail = Detail();
    d.info.cbSize = sizeof d.info;
    WriteParams m = p;
    QX7WriteGetSizeEx(&image, &m, &drawn, &d.info);
    return d;
}

ZXing::Result ReadZxing(const Picture& p) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    return ZXing::ReadBarcode(
        ZXing::ImageView(p.grey.data(), p.width, p.height, ZXing::ImageFormat::Lum), hints);
}

std::string Bytes(const ZXing::Result& r) { return std::string(r.bytes().begin(), r.bytes().end()); }

struct ValidCase {
    const char* what;
    std::string input;   // bracketed
    std::string raw;     // the element string as read: GS after variable-length elements
    std::string dmtxDefault = "";  // libdmtx without an FNC1 byte, when not raw without GS
};

// Every format class of the AI table: fixed numeric with check digit,
// variable numeric, alphanumeric of the 82-, 39- and 64-character sets,
// dates and times, decimal-point AIs, check-character pairs, predefined
// length and not, escapes and both bracket styles.
const ValidCase kValid[] = {
    {"EU FMD pack", "(01)09506000134352(17)261231(10)ABC123(21)XYZ987",
     "01095060001343521726123110ABC123" + GS + "21XYZ987"},
    {"GTIN alone", "(01)09506000134352", "0109506000134352"},
    {"SSCC and count", "(00)106141411234567897(403)ROUTE-1", "00106141411234567897403ROUTE-1"},
    {"decimal point AIs", "(01)09506000134352(3103)001250(3922)1299",
     "010950600013435231030012503922" "1299"},
    {"content, count and SSCC", "(00)106141411234567897(02)09506000134352(37)12",
     "0010614141123456789702095060001343523712"},
    {"day 00 where allowed", "(01)09506000134352(11)250100(15)260200",
     "01095060001343521125010015260200"},
    {"date and time", "(01)09506000134352(7003)2612312359",
     "01095060001343527003" "2612312359"},
    {"check character pair", "(8013)1987654Ad4X4bL5ttr2310c2K", "80131987654Ad4X4bL5ttr2310c2K"},
    {"GRAI with serial", "(8003)095200123456740123", "8003095200123456740123"},
    {"number then 82 set", "(421)7561234-AB", "4217561234-AB"},
    {"39-character set and serial", "(8010)12345#-/AB(8011)120",
     "801012345#-/AB" + GS + "8011120"},
    {"64-character set", "(00)106141411234567897(8030)Ab-_==", "001061414112345678978030Ab-_=="},
    {"82 set punctuation", "(01)09506000134352(10)a%&'*+,-./:;<=>?_\"!(21)z",
     "0109506000134352" "10a%&'*+,-./:;<=>?_\"!" + GS + "21z"},
    {"escaped brackets", "(01)09506000134352(10)A\\(B)C", "010950600013435210A(B)C"},
    {"square brackets", "[01]09506000134352[10]AB(1)", "010950600013435210AB(1)"},
    {"capitals for C40", "(01)09506000134352(10)ABCDEFGHIJKLMNOPQRST(21)ABCDEFGHIJ",
     "010950600013435210ABCDEFGHIJKLMNOPQRST" + GS + "21ABCDEFGHIJ",
     "010950600013435210ABCDEFGHIJKLMNOPQRST'1ABCDEFGHIJ"},
    {"small letters for Text", "(01)09506000134352(10)abcdefghijklmnopqrst(21)abcdefghij",
     "010950600013435210abcdefghijklmnopqrst" + GS + "21abcdefghij",
     "010950600013435210abcdefghijklmnopqrst'1abcdefghij"},
    {"long numeric serials", "(01)09506000134352(21)12345678901234567890(10)1234567890",
     "010950600013435221" "12345678901234567890" + GS + "10" "1234567890"},
    {"coupon with expiry and miscellaneous fields", "(8110)106141416543213500110000310123196000",
     "8110106141416543213500110000310123196000"},
    {"positive offer coupon, then a GTIN", "(8112)0112345679999990666666(01)09506000134352",
     "81120112345679999990666666" + GS + "0109506000134352"},
    {"package type code", "(00)106141411234567897(7041)BX", "001061414112345678977041BX"},
};

TEST(Gs1ReadBack, ZxingReportsGs1AndTheElementString) {
    for (const ValidCase& c : kValid) {
        SCOPED_TRACE(c.what);
        const Picture p = Draw(c.input, Gs1Options(QX7_CONTENT_GS1));
        ASSERT_EQ(p.rc, RC_SUCCESS) << p.detail;
        const ZXing::Result r = ReadZxing(p);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.symbologyIdentifier(), "]d2");
        EXPECT_EQ(Escaped(Bytes(r)), Escaped(c.raw));
        // The same element string given raw draws the same picture.
        const Picture raw = Draw(c.raw, Gs1Options(QX7_CONTENT_GS1_RAW));
        ASSERT_EQ(raw.rc, RC_SUCCESS) << raw.detail;
        EXPECT_TRUE(raw.grey == p.grey);
    }
}

// The shortest encodation keeps FNC1 in first position and reads the
// separators as FNC1 values: the same element string, from no more codewords.
TEST(Gs1ReadBack, MinimalEncodationGivesTheSameElementString) {
    for (const ValidCase& c : kValid) {
        SCOPED_TRACE(c.what);
        WriteOptions o = Gs1Options(QX7_CONTENT_GS1);
        o.encodation = QX7_ENCODATION_MINIMAL;
        const Picture shortest = Draw(c.input, o);
        const Picture look = Draw(c.input, Gs1Options(QX7_CONTENT_GS1));
        ASSERT_EQ(shortest.rc, RC_SUCCESS) << shortest.detail;
        EXPECT_LE(shortest.info.usedCodewords, look.info.usedCodewords);
        const ZXing::Result r = ReadZxing(shortest);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.symbologyIdentifier(), "]d2");
        EXPECT_EQ(Escaped(Bytes(r)), Escaped(c.raw));
    }
}

// libdmtx 0.7 gives the data without any FNC1 by default; told a byte for
// FNC1 (dmtxread -G 29) it gives that byte for every FNC1, the one in first
// position included. By default it also keeps Shift 2 after an FNC1 written
// in C40 or Text (Shift 2, 27), so that the value after it reads as a
// Shift 2 character: "21" after the FNC1 comes back as "'1" (the digit 2
// is value 6, and Shift 2 value 6 is the apostrophe).
TEST(ReaderFacts, LibdmtxDropsFnc1UnlessToldItsByte) {
    for (const ValidCase& c : kValid) {
        SCOPED_TRACE(c.what);
        const Picture p = Draw(c.input, Gs1Options(QX7_CONTENT_GS1));
        ASSERT_EQ(p.rc, RC_SUCCESS);
        std::string plain = c.raw;
        plain.erase(std::remove(plain.begin(), plain.end(), '\x1D'), plain.end());
        if (!c.dmtxDefault.empty()) plain = c.dmtxDefault;
        const qxtest::Decoded d = qxtest::DecodeWithDmtx(p.grey, p.width, p.height);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(Escaped(d.bytes), Escaped(plain));
        const qxtest::Decoded g = qxtest::DecodeWithDmtxFnc1(p.grey, p.width, p.height, 29);
        ASSERT_TRUE(g.ok);
        EXPECT_EQ(Escaped(g.bytes), Escaped(GS + c.raw));
    }
}

// With the GS separator the symbol still starts with FNC1 and reads the
// same through zxing-cpp; libdmtx keeps the GS bytes as data.
TEST(Gs1ReadBack, GsSeparatorReadsAsTheSameElementString) {
    for (const ValidCase& c : kValid) {
        if (c.raw.find('\x1D') == std::string::npos) continue;
        SCOPED_TRACE(c.what);
        const Picture p = Draw(c.input, Gs1Options(QX7_CONTENT_GS1, QX7_OPT_GS1_GS_SEPARATOR));
        ASSERT_EQ(p.rc, RC_SUCCESS) << p.detail;
        const ZXing::Result r = ReadZxing(p);
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(r.symbologyIdentifier(), "]d2");
        EXPECT_EQ(Escaped(Bytes(r)), Escaped(c.raw));
        const qxtest::Decoded d = qxtest::DecodeWithDmtx(p.grey, p.width, p.height);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(Escaped(d.bytes), Escaped(c.raw));
        const Picture fnc1 = Draw(c.input, Gs1Options(QX7_CONTENT_GS1));
        EXPECT_FALSE(fnc1.grey == p.grey);
    }
}

// Structured append: the header first, then FNC1; zxing-cpp reports both.
TEST(Gs1ReadBack, StructuredAppendComesBeforeFnc1) {
    const ValidCase& c = kValid[0];
    const Picture p = Draw(c.input, Gs1Options(QX7_CONTENT_GS1), 0, 3);
    ASSERT_EQ(p.rc, RC_SUCCESS) << p.detail;
    const ZXing::Result r = ReadZxing(p);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.symbologyIdentifier(), "]d2");
    EXPECT_EQ(Escaped(Bytes(r)), Escaped(c.raw));
    EXPECT_EQ(r.sequenceIndex(), 1);
    EXPECT_EQ(r.sequenceSize(), 3);
}

// Every way of choosing the size: rectangular, a fixed size, the smallest,
// and a fixed size too small (RC_DATA_TOO_LONG, with the numbers).
TEST(Gs1ReadBack, EveryWayOfSizing) {
    const ValidCase& c = kValid[0];
    WriteOptions smallest = Gs1Options(QX7_CONTENT_GS1);
    smallest.sizing = QX7_SIZING_SMALLEST;
    WriteOptions dmre = Gs1Options(QX7_CONTENT_GS1);
    dmre.symbolRows = 16;
    dmre.symbolColumns = 64;
    const struct {
        const char* what;
        WriteOptions options;
        uint32_t flags;
        int symbolNumber;
        int rows, columns;
    } cases[] = {
        {"rectangular", Gs1Options(QX7_CONTENT_GS1), WF_RECTANGULAR, 0, 16, 36},
        {"fixed 26x26", Gs1Options(QX7_CONTENT_GS1), 0, 9, 26, 26},
        {"smallest square", smallest, 0, 0, 22, 22},
        {"DMRE 16x64 by its dimensions", dmre, 0, 0, 16, 64},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        WriteParams p;
        QX7WriteInit(&p, sizeof p);
        p.data = c.input.data();
        p.dataLength = int32_t(c.input.size());
        p.flags = k.flags | WF_ALIGN_HCENTER | WF_ALIGN_VCENTER;
        p.moduleSize = 4;
        if (k.symbolNumber) p.symbolNumber = k.symbolNumber;
        std::vector<uint8_t> grey(300 * 200, 0xFF);
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        image.width = 300;
        image.height = 200;
        image.stride = 300;
        image.planes = 1;
        image.bitsPerPixel = 8;
        image.bits = grey.data();
        image.xResolution = 1000;
        WriteOptions o = k.options;
        o.pixelFormat = QX7_PIXELS_GREY;
        SymbolInfo info;
        std::memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        WriteParams m = p;
        ASSERT_EQ(QX7WriteGetSizeEx(&image, &m, &o, &info), RC_SUCCESS) << Detail();
        EXPECT_EQ(info.symbolRows, k.rows);
        EXPECT_EQ(info.symbolColumns, k.columns);
        ASSERT_EQ(QX7WriteEx(&image, &p, &o, grey.size()), RC_SUCCESS) << Detail();
        Picture pic;
        pic.grey = grey;
        pic.width = 300;
        pic.height = 200;
        const ZXing::Result r = ReadZxing(pic);
        ASSERT_TRUE(r.isValid());
        // A reader fact: zxing-cpp reports a DMRE symbol with FNC1 first
        // as ]d8, not ]d2.
        EXPECT_EQ(r.symbologyIdentifier(), k.columns == 64 ? "]d8" : "]d2");
        EXPECT_EQ(Escaped(Bytes(r)), Escaped(c.raw));
        if (k.columns == 64) continue;  // libdmtx reads no DMRE size
        const qxtest::Decoded d = qxtest::DecodeWithDmtxFnc1(pic.grey, pic.width, pic.height, 29);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(Escaped(d.bytes), Escaped(GS + c.raw));
    }
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = c.input.data();
    p.dataLength = int32_t(c.input.size());
    // FNC1, 13 digit pairs, A B C 12 3, FNC1, 21, X Y Z 98 7: 26 codewords.
    p.symbolNumber = 3;  // 14x14 holds 8
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 300;
    const WriteOptions o = Gs1Options(QX7_CONTENT_GS1);
    EXPECT_EQ(QX7WriteGetSizeEx(&image, &p, &o, nullptr), RC_DATA_TOO_LONG);
    EXPECT_EQ(Detail(), "needs 26 data codewords; 14x14 holds 8");
}

// A Digital Link URI is plain text: no FNC1, read as ]d1.
TEST(Gs1ReadBack, DigitalLinkIsPlainText) {
    const std::string uri = "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231";
    const Picture p = Draw(uri, Gs1Options(QX7_CONTENT_GS1));
    ASSERT_EQ(p.rc, RC_SUCCESS) << p.detail;
    const ZXing::Result r = ReadZxing(p);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.symbologyIdentifier(), "]d1");
    EXPECT_EQ(Bytes(r), uri);
    // The same picture as the bytes drawn without GS1.
    EXPECT_TRUE(Draw(uri, Gs1Options(QX7_CONTENT_BYTES)).grey == p.grey);
}

// One string per rule: RC_BAD_GS1, the validator's sentence, nothing drawn.
TEST(Gs1ReadBack, RefusedStringsDrawNothing) {
    const std::string gtin = "(01)09506000134352";
    const struct {
        std::string input;
        int32_t content;
        uint32_t flags;
        const char* detail;
    } cases[] = {
        {"(01)09506000134353", QX7_CONTENT_GS1, 0, "AI (01): check digit is 3, should be 2"},
        {gtin + "(17)261331", QX7_CONTENT_GS1, 0, "AI (17): month 13"},
        {gtin + "(10)ABCDEFGHIJKLMNOPQRSTU", QX7_CONTENT_GS1, 0, "AI (10): 21 characters, at most 20"},
        {"(99X)1", QX7_CONTENT_GS1, 0, "unknown AI (99X)"},
        {gtin + "(10)A#B", QX7_CONTENT_GS1, 0, "AI (10): character 2 '#' is not in the 82-character set"},
        {"(02)09506000134352", QX7_CONTENT_GS1, 0, "AI (02) needs AI (37)"},
        {"(02)09506000134352(37)1(01)09506000134352", QX7_CONTENT_GS1, 0,
         "AI (02) and AI (01) exclude each other"},
        {"(8013)1987654Ad4X4bL5ttr2310c2L", QX7_CONTENT_GS1, 0,
         "AI (8013): check characters are 2L, should be 2K"},
        {"(8110)1061414165432135001100004250101" "3261231", QX7_CONTENT_GS1, 0,
         "AI (8110): character 32: optional field 3 is not 1, 2, 3, 4, 5, 6 or 9 after field 4"},
        {"(00)106141411234567897(7041)ZZZ", QX7_CONTENT_GS1, 0,
         "AI (7041): unknown package type code ZZZ"},
        {gtin + "(10", QX7_CONTENT_GS1, 0, "character 19: '(' without its ')'"},
        {"", QX7_CONTENT_GS1, 0, "no element string"},
        {"10ABC" + GS, QX7_CONTENT_GS1_RAW, 0, "the string ends with GS"},
        {"(01)123", QX7_CONTENT_GS1, QX7_OPT_GS1_NO_CHECK, "AI (01): 3 characters, should be 14"},
        {"https://id.gs1.org/01/09506000134353", QX7_CONTENT_GS1, 0,
         "AI (01): check digit is 3, should be 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Picture p = Draw(c.input, Gs1Options(c.content, c.flags));
        EXPECT_EQ(p.rc, RC_BAD_GS1);
        EXPECT_EQ(p.detail, c.detail);
        EXPECT_EQ(std::count(p.grey.begin(), p.grey.end(), 0x5A), static_cast<long>(p.grey.size()));
    }
    // The switch keeps the syntax but drops the content checks.
    const Picture unchecked = Draw("(01)09506000134353(99)any", Gs1Options(QX7_CONTENT_GS1, QX7_OPT_GS1_NO_CHECK));
    ASSERT_EQ(unchecked.rc, RC_SUCCESS) << unchecked.detail;
    const ZXing::Result r = ReadZxing(unchecked);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(Escaped(Bytes(r)), Escaped("0109506000134353" "99any"));
}

// Options that GS1 cannot go with.
TEST(Gs1ReadBack, OptionsThatDoNotGoWithGs1) {
    const std::string fmd = kValid[0].input;
    const struct {
        WriteOptions options;
        uint32_t flags;
        int rc;
        const char* detail;
    } cases[] = {
        {Gs1Options(QX7_CONTENT_BYTES, QX7_OPT_GS1_GS_SEPARATOR), 0, RC_BAD_OPTIONS,
         "options: the GS1 flags need content GS1 or GS1_RAW"},
        {Gs1Options(QX7_CONTENT_BYTES, QX7_OPT_GS1_NO_CHECK), 0, RC_BAD_OPTIONS,
         "options: the GS1 flags need content GS1 or GS1_RAW"},
        {Gs1Options(3), 0, RC_BAD_OPTIONS, "options: content 3 is not 0..2"},
        {Gs1Options(-1), 0, RC_BAD_OPTIONS, "options: content -1 is not 0..2"},
        {Gs1Options(QX7_CONTENT_GS1), WF_BASE256, RC_BAD_OPTIONS,
         "options: GS1 data cannot be written as Base 256 (WF_BASE256)"},
    };
    for (const auto& c : cases) {
        const Picture p = Draw(fmd, c.options, c.flags);
        EXPECT_EQ(p.rc, c.rc);
        EXPECT_EQ(p.detail, c.detail);
    }
    // Too long for any symbol, with the numbers.
    std::string many = "(01)09506000134352";
    for (int i = 0; i < 60; ++i) many += "(91)" + std::string(90, 'A');
    const Picture p = Draw(many, Gs1Options(QX7_CONTENT_GS1));
    EXPECT_EQ(p.rc, RC_DATA_TOO_LONG);
    EXPECT_EQ(p.detail.rfind("needs ", 0), 0u) << p.detail;
}

}  // namespace
}  // namespace qxverify
