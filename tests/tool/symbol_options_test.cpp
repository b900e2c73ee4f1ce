// SPDX-License-Identifier: MIT
// The tool's symbol options (DMRE sizes, ECI, reader programming, macros,
// the encodation), each drawn by qxbarw and read back by zxing-cpp, which
// reports what they add (the symbology identifier, the designated text,
// reader programming), and by libdmtx where it reads the symbol.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <ZXing/ReadBarcode.h>

#include <string>
#include <vector>

#include "support/decode.h"
#include "tool/tool_support.h"

namespace {

using qxtool::RunProgram;
using qxtool::RunResult;

const std::string kTool = QXBARW_PATH;

struct Read {
    bool drawn = false;
    std::vector<uint8_t> grey;
    int width = 0, height = 0;
    int rows = 0, columns = 0;  // of the symbol, from the tool's text output
    ZXing::Result zxing;
};

// The tool's PGM (4-pixel modules) and its text matrix for the same options.
Read Draw(std::vector<std::string> args, const std::string& message) {
    Read r;
    std::vector<std::string> pgm = {"-o", "-", "-f", "pgm", "--module", "4px", "--quiet-zone", "4"};
    pgm.insert(pgm.end(), args.begin(), args.end());
    pgm.insert(pgm.end(), {"--", message});
    const RunResult p = RunProgram(kTool, pgm);
    EXPECT_EQ(p.status, 0) << p.err;
    qxtool::Picture picture;
    std::string error;
    if (p.status != 0 || !qxtool::ReadPnm(p.out, picture, error)) return r;
    std::vector<std::string> txt = {"-o", "-", "-f", "txt"};
    txt.insert(txt.end(), args.begin(), args.end());
    txt.insert(txt.end(), {"--", message});
    const RunResult t = RunProgram(kTool, txt);
    EXPECT_EQ(t.status, 0) << t.err;
    const std::vector<std::string> lines = qxtool::Lines(t.out);
    r.rows = static_cast<int>(lines.size());
    r.columns = lines.empty() ? 0 : static_cast<int>(lines[0].size());
    r.grey = qxtool::Grey(picture);
    r.width = picture.width;
    r.height = picture.height;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    r.zxing = ZXing::ReadBarcode(ZXing::ImageView(r.grey.data(), r.width, r.height, ZXing::ImageFormat::Lum), hints);
    r.drawn = true;
    return r;
}

std::string Digits(int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + (i * 7 + 3) % 10);
    return s;
}

const std::string kUtf8 = "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln";  // "Grüße aus Köln"
const std::string kLatin1 = "Gr\xFC\xDF" "e aus K\xF6ln";
const std::string kMacro05 = "[)>\x1E" "05\x1D" "ABCDEFGH\x1E\x04";
const std::string kMacro06 = "[)>\x1E" "06\x1D" "1JUN123456789\x1E\x04";

TEST(ToolSymbolOptions, EachOptionReadsBack) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        int rows, columns;
        const char* identifier;
        std::string text;  // what zxing-cpp gives as text
        bool eci;
        bool readerInit;
        const char* dmtx;  // what libdmtx reads, nullptr: finds no symbol
    };
    const std::string digits66 = Digits(66), digits126 = Digits(126);
    const Case cases[] = {
        {"DMRE size by name", {"--size", "8x48"}, "DMRE 8x48", 8, 48, "]d7", "DMRE 8x48", false, false, nullptr},
        {"largest DMRE size", {"-s", "26x64"}, "26x64", 26, 64, "]d7", "26x64", false, false, nullptr},
        {"numbered rectangular size", {"--size", "30"}, "LOT 1", 16, 48, "]d1", "LOT 1", false, false, "LOT 1"},
        // 33 digit pairs: 20x36 (720 modules) before 8x96 and 16x48.
        {"rectangular with DMRE chosen", {"-r", "--dmre"}, digits66, 20, 36, "]d7", digits66, false, false, nullptr},
        {"rectangular without DMRE", {"-r"}, digits66, 16, 48, "]d1", digits66, false, false, digits66.c_str()},
        // 63 pairs: 26x40 (1,040 modules) before 32x32 (1,024 holds 62).
        {"all sizes", {"--dmre"}, digits126, 26, 40, "]d7", digits126, false, false, nullptr},
        {"ECI 3 with Latin-1", {"--eci", "3"}, kLatin1, 0, 0, "]d1", kUtf8, true, false,
         nullptr},
        {"ECI 26 given", {"--eci", "26"}, kUtf8, 0, 0, "]d1", kUtf8, true, false, nullptr},
        {"UTF-8 marked", {"--utf8"}, kUtf8, 0, 0, "]d1", kUtf8, true, false, nullptr},
        {"UTF-8 in a DMRE size", {"--utf8", "--size", "16x64"}, kUtf8, 16, 64, "]d7", kUtf8, true, false, nullptr},
        {"ASCII under --utf8: no designator", {"--utf8"}, "plain", 0, 0, "]d1", "plain", false, false, "plain"},
        {"reader programming", {"--reader-init"}, "PROGRAM 42", 0, 0, "]d1", "PROGRAM 42", false, true, nullptr},
        {"macro 05", {}, kMacro05, 0, 0, "]d1", kMacro05, false, false, kMacro05.c_str()},
        {"macro 06", {}, kMacro06, 0, 0, "]d1", kMacro06, false, false, kMacro06.c_str()},
        {"macro written byte for byte", {"--no-macro"}, kMacro05, 0, 0, "]d1", kMacro05, false, false,
         kMacro05.c_str()},
        // The shortest stream fits 16x16; the look-ahead of the original
        // functions needs 18x18, even with the smallest sizing.
        {"minimal encodation", {}, "A##gCE8  ##Eg", 16, 16, "]d1", "A##gCE8  ##Eg",
         false, false, "A##gCE8  ##Eg"},
        {"original encodation", {"--encodation", "original"}, "A##gCE8  ##Eg", 18, 18, "]d1",
         "A##gCE8  ##Eg", false, false, "A##gCE8  ##Eg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = Draw(c.args, c.message);
        ASSERT_TRUE(r.drawn);
        if (c.rows != 0) {
            EXPECT_EQ(r.rows, c.rows);
            EXPECT_EQ(r.columns, c.columns);
        }
        ASSERT_TRUE(r.zxing.isValid());
        EXPECT_EQ(r.zxing.text(), c.text);
        EXPECT_EQ(r.zxing.symbologyIdentifier(), c.identifier);
        EXPECT_EQ(r.zxing.hasECI(), c.eci);
        EXPECT_EQ(r.zxing.readerInit(), c.readerInit);
        if (c.dmtx != nullptr) {
            const qxtest::Decoded d = qxtest::DecodeWithDmtx(r.grey, r.width, r.height);
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.bytes, c.dmtx);
        }
    }
}

// What the options change is there, not only readable: the macro saves its
// header and trailer, the designator is a byte libdmtx hands back, and
// --no-macro and --encodation original give other symbols.
TEST(ToolSymbolOptions, OptionsChangeTheSymbol) {
    const Read macro = Draw({}, kMacro05), plain = Draw({"--no-macro"}, kMacro05);
    ASSERT_TRUE(macro.drawn && plain.drawn);
    EXPECT_LT(macro.rows, plain.rows);  // 14x14 against 18x18
    const Read eci = Draw({"--eci", "3"}, kLatin1);
    ASSERT_TRUE(eci.drawn);
    const qxtest::Decoded d = qxtest::DecodeWithDmtx(eci.grey, eci.width, eci.height);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, "\x03" + kLatin1);
    // --utf8 writes nothing for a message without high bytes.
    EXPECT_EQ(Draw({"--utf8"}, "plain").grey, Draw({}, "plain").grey);
    // The tool's default encodation is the minimal one.
    EXPECT_EQ(Draw({"--encodation", "minimal"}, "A##gCE8  ##Eg").grey,
              Draw({}, "A##gCE8  ##Eg").grey);
}

// GS1 element strings: zxing-cpp reports ]d2 and the element string with
// GS after each variable-length element; libdmtx reads the data and drops
// the FNC1 separators, but keeps GS bytes written as separators.
const std::string kPharma = "(01)09506000134352(17)261231(10)ABC123(21)XYZ987";
const std::string kElements = "0109506000134352" "17261231" "10ABC123\x1D" "21XYZ987";

TEST(ToolGs1, ElementStringsReadBack) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
        const char* identifier;
        std::string zxing;  // bytes
        std::string dmtx;   // bytes; empty: not asked (a DMRE size)
    };
    const std::string noSeparators = "0109506000134352" "17261231" "10ABC123" "21XYZ987";
    const Case cases[] = {
        {"bracketed", {"--gs1"}, kPharma, "]d2", kElements, noSeparators},
        {"square brackets", {"--gs1"}, "[01]09506000134352[17]261231[10]ABC123[21]XYZ987", "]d2", kElements,
         noSeparators},
        {"raw", {"--gs1", "--raw"}, kElements, "]d2", kElements, noSeparators},
        {"GS separators", {"--gs1", "--gssep"}, kPharma, "]d2", kElements, kElements},
        {"GS separators, long name", {"--gs1", "--gs1-gs-separator", "--raw"}, kElements, "]d2", kElements,
         kElements},
        {"escaped bracket", {"--gs1"}, "(01)09506000134352(10)A\\(B", "]d2", "0109506000134352" "10A(B",
         "0109506000134352" "10A(B"},
        {"check digit not checked", {"--gs1", "--gs1-no-check"}, "(01)09506000134353(17)261332", "]d2",
         "0109506000134353" "17261332", "0109506000134353" "17261332"},
        {"rectangular", {"--gs1", "-r"}, "(01)09506000134352(10)LOT7", "]d2", "0109506000134352" "10LOT7",
         "0109506000134352" "10LOT7"},
        // zxing-cpp names GS1 in a DMRE size ]d8 (DMRE ]d7, GS1 ]d2).
        {"DMRE", {"--gs1", "--size", "8x64"}, "(01)09506000134352(10)LOT7", "]d8", "0109506000134352" "10LOT7", ""},
        {"original encodation", {"--gs1", "--encodation", "original"}, kPharma, "]d2", kElements, noSeparators},
        {"in a sequence", {"--gs1", "--append", "1/2"}, "(01)09506000134352", "]d2", "0109506000134352", ""},
        // A Digital Link is a URI: plain text, no FNC1.
        {"Digital Link", {"--gs1"}, "https://id.gs1.org/01/09506000134352/10/ABC123", "]d1",
         "https://id.gs1.org/01/09506000134352/10/ABC123", "https://id.gs1.org/01/09506000134352/10/ABC123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = Draw(c.args, c.message);
        ASSERT_TRUE(r.drawn);
        ASSERT_TRUE(r.zxing.isValid());
        EXPECT_EQ(r.zxing.symbologyIdentifier(), c.identifier);
        EXPECT_EQ(std::string(r.zxing.bytes().begin(), r.zxing.bytes().end()), c.zxing);
        if (!c.dmtx.empty()) {
            const qxtest::Decoded d = qxtest::DecodeWithDmtx(r.grey, r.width, r.height);
            ASSERT_TRUE(d.ok);
            EXPECT_EQ(d.bytes, c.dmtx);
        }
    }
}

// Refusals with the library's code and words, and no file.
TEST(ToolGs1, BadElementStringsAndCombinationsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {{"--gs1", "(01)09506000134353"}, 1, {"RC_BAD_GS1 (70)", "AI (01): check digit is 3, should be 2", "--gs1-no-check"}},
        {{"--gs1", "(17)261331"}, 1, {"RC_BAD_GS1 (70)", "AI (17)"}},
        {{"--gs1", "(10)ABCDEFGHIJKLMNOPQRSTU"}, 1, {"RC_BAD_GS1 (70)", "AI (10)"}},
        {{"--gs1", "(99X)1"}, 1, {"RC_BAD_GS1 (70)"}},
        {{"--gs1", "--gs1-no-check", "01095060001343"}, 1, {"RC_BAD_GS1 (70)"}},  // the syntax still counts
        {{"--gs1", "--reader-init", kPharma}, 1, {"RC_CONFLICTING_OPTIONS (71)"}},
        {{"--gs1", "--eci", "3", kPharma}, 1, {"RC_CONFLICTING_OPTIONS (71)"}},
        {{"--gs1", "--base256", kPharma}, 1, {"RC_BAD_OPTIONS (60)"}},
        {{"--raw", kElements}, 2, {"--raw", "give --gs1 too"}},
        {{"--gssep", kPharma}, 2, {"--gs1-gs-separator", "give --gs1 too"}},
        {{"--gs1-no-check", kPharma}, 2, {"--gs1-no-check", "give --gs1 too"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        qxtool::TempDir dir;
        std::vector<std::string> args = {"-o", dir.File("s.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunProgram(kTool, args);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& words : c.said) EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
        EXPECT_TRUE(dir.Entries().empty());
    }
}

// A batch of element strings: each line its own symbol, a bad line named,
// the others written and read back as GS1.
TEST(ToolGs1, BatchOfElementStrings) {
    qxtool::TempDir dir;
    const std::string lines = kPharma + "\n(01)09506000134353\n(01)09506000134352(10)LOT7\n";
    const RunResult r = RunProgram(kTool, {"--gs1", "--batch", "-", "-o", dir.File("l-%n.png")}, lines);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("check digit is 3, should be 2"), std::string::npos) << r.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"l-1.png", "l-3.png"}));
    const std::pair<const char*, std::string> want[] = {{"l-1.png", kElements},
                                                        {"l-3.png", "0109506000134352" "10LOT7"}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.first);
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File(w.first), bytes));
        qxtool::Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        const std::vector<uint8_t> grey = qxtool::Grey(picture);
        ZXing::DecodeHints hints;
        hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
        const ZXing::Result z = ZXing::ReadBarcode(
            ZXing::ImageView(grey.data(), picture.width, picture.height, ZXing::ImageFormat::Lum), hints);
        ASSERT_TRUE(z.isValid());
        EXPECT_EQ(z.symbologyIdentifier(), "]d2");
        EXPECT_EQ(std::string(z.bytes().begin(), z.bytes().end()), w.second);
    }
}

}  // namespace
