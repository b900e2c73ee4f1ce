// SPDX-License-Identifier: MIT
// qxbarw from the outside: the files it writes decode back to the message,
// its options reach the picture, and every refusal is clear, non-zero and
// leaves no file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "qxbarw.h"
#include "support/decode.h"
#include "tool/tool_support.h"

using qxtool::Picture;
using qxtool::RunProgram;
using qxtool::RunResult;
using qxtool::TempDir;

namespace {

const std::string kTool = QXBARW_PATH;
const std::string kExample = QX_EXAMPLE_PATH;
const std::string kDocs = QX_DOCS_DIR;

enum class Reader { Png, Bmp, BmpLsb, Pnm };

bool ReadPicture(Reader reader, const std::string& bytes, Picture& picture, std::string& error) {
    switch (reader) {
        case Reader::Png: return qxtool::ReadPng(bytes, picture, error);
        case Reader::Bmp: return qxtool::ReadBmp(bytes, false, picture, error);
        case Reader::BmpLsb: return qxtool::ReadBmp(bytes, true, picture, error);
        case Reader::Pnm: return qxtool::ReadPnm(bytes, picture, error);
    }
    return false;
}

// Light modules on a dark ground read as a normal symbol once inverted.
std::string Decode(const Picture& picture, bool inverted = false) {
    std::vector<uint8_t> grey = qxtool::Grey(picture);
    if (inverted) {
        for (uint8_t& v : grey) v = static_cast<uint8_t>(255 - v);
    }
    qxtest::Decoded d = qxtest::DecodeWithZxing(grey, picture.width, picture.height);
    return d.ok ? d.bytes : std::string("<no symbol read>");
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

bool Has(const std::vector<std::string>& args, const char* option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

constexpr uint32_t kBlack = 0x000000FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kClearWhite = 0xFFFFFF00;  // the background colour, fully transparent

struct DrawCase {
    const char* name;
    std::vector<std::string> args;
    const char* file;
    Reader reader;
    uint32_t dark;  // expected colours, 0xRRGGBBAA; both 0: not checked
    uint32_t light;
    int width = 0;  // expected picture size; 0: not checked
    int height = 0;
    const char* message = "Qxbar7wu 1.15";
    bool inverted = false;
};

const DrawCase kDrawCases[] = {
    {"png_default", {}, "s.png", Reader::Png, kBlack, kWhite},
    {"png_fixed_size", {"--size", "16x16", "--module", "3px"}, "s.png", Reader::Png, kBlack, kWhite, 60, 60, "ABC"},
    {"png_rectangular", {"-r", "--module", "2px"}, "s.png", Reader::Png, kBlack, kWhite, 44, 24, "ABCDEF"},
    {"png_symbol_number", {"--size", "27", "-m", "2px"}, "s.png", Reader::Png, kBlack, kWhite, 60, 32, "ABC"},
    {"png_colours", {"--fg", "#B00020", "--bg", "#FFF8E1"}, "s.png", Reader::Png, 0xB00020FF, 0xFFF8E1FF},
    {"png_transparent", {"--transparent", "--fg", "#003366"}, "s.png", Reader::Png, 0x003366FF, kClearWhite},
    {"png_transparent_background_colour", {"--transparent", "--bg", "#FFF8E1"}, "s.png", Reader::Png, kBlack, 0xFFF8E100},
    {"png_mils_at_600dpi", {"--dpi", "600", "--module", "10"}, "s.png", Reader::Png, kBlack, kWhite, 96, 96, "ABCDEF"},
    {"bmp1", {}, "s.bmp", Reader::Bmp, kBlack, kWhite},
    {"bmp1_colours", {"--depth", "1", "--fg", "#1B5E20", "--bg", "#FFEB3B"}, "s.bmp", Reader::Bmp, 0x1B5E20FF, 0xFFEB3BFF},
    {"bmp1_light_on_dark", {"--depth", "1", "--fg", "#FFFFFF", "--bg", "#000080"}, "s.bmp", Reader::Bmp, kWhite, 0x000080FF, 0, 0, "Qxbar7wu 1.15", true},
    {"bmp1_lsb_first", {"--bit-order", "lsb"}, "s.bmp", Reader::BmpLsb, kBlack, kWhite},
    {"bmp4", {"--depth", "4"}, "s.bmp", Reader::Bmp, kBlack, kWhite},
    {"bmp4_lsb_first_colours", {"--depth", "4", "--bit-order", "lsb", "--fg", "#4A148C", "--bg", "#E1F5FE"}, "s.bmp", Reader::BmpLsb, 0x4A148CFF, 0xE1F5FEFF},
    {"bmp8_colours", {"--depth", "8", "--fg", "#0D47A1", "--bg", "#FFFDE7"}, "s.bmp", Reader::Bmp, 0x0D47A1FF, 0xFFFDE7FF},
    {"bmp24_colours", {"--fg", "#B71C1C", "--bg", "#E8F5E9"}, "s.bmp", Reader::Bmp, 0xB71C1CFF, 0xE8F5E9FF},
    {"bmp24_top_down", {"--depth", "24", "--top-down"}, "s.bmp", Reader::Bmp, kBlack, kWhite},
    {"bmp32_colours", {"--depth", "32", "--fg", "#1A237E", "--bg", "#FFCCBC"}, "s.bmp", Reader::Bmp, 0x1A237EFF, 0xFFCCBCFF},
    {"pbm", {"--module", "3px"}, "s.pbm", Reader::Pnm, kBlack, kWhite, 48, 48, "ABCDEF"},
    {"pgm", {}, "s.pgm", Reader::Pnm, kBlack, kWhite},
    {"pgm_colours", {"--fg", "#0D47A1", "--bg", "#FFF176"}, "s.pgm", Reader::Pnm, 0, 0},
    {"format_option_over_name", {"--format", "pbm"}, "symbol.out", Reader::Pnm, kBlack, kWhite},
};

void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }

class ToolDraws : public ::testing::TestWithParam<DrawCase> {};

TEST_P(ToolDraws, FileDecodesToTheMessageInTheRequestedColoursAndSize) {
    const DrawCase& c = GetParam();
    TempDir dir;
    std::string path = dir.File(c.file);
    RunResult r = RunProgram(kTool, With(c.args, {"-o", path, c.message}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.file});  // no temporary left beside it

    std::string bytes, error;
    ASSERT_TRUE(qxtool::ReadFile(path, bytes));
    Picture picture;
    ASSERT_TRUE(ReadPicture(c.reader, bytes, picture, error)) << error;
    if (c.reader == Reader::Bmp || c.reader == Reader::BmpLsb) {
        // The depth and row order asked for, or the defaults: 1 bit, or 24
        // with colours; bottom-up.
        int depth = Has(c.args, "--fg") ? 24 : 1;
        for (size_t i = 0; i + 1 < c.args.size(); ++i) {
            if (c.args[i] == "--depth") depth = std::stoi(c.args[i + 1]);
        }
        EXPECT_EQ(static_cast<uint8_t>(bytes[28]), depth);
        bool topDown = static_cast<uint8_t>(bytes[25]) & 0x80;  // sign of biHeight
        EXPECT_EQ(topDown, Has(c.args, "--top-down"));
    }
    if (c.width != 0) {
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
    }
    if (c.dark != 0 || c.light != 0) {
        std::vector<uint32_t> expected{c.dark, c.light};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(qxtool::Colours(picture), expected);
        EXPECT_EQ(picture.At(0, 0), c.light);  // quiet zone
    }
    EXPECT_EQ(Decode(picture, c.inverted), c.message);
}

INSTANTIATE_TEST_SUITE_P(Formats, ToolDraws, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) { return std::string(info.param.name); });

TEST(Tool, StandardOutputCarriesTheWholeFile) {
    RunResult png = RunProgram(kTool, {"-o", "-", "to stdout"});
    ASSERT_EQ(png.status, 0) << png.err;
    Picture picture;
    std::string error;
    ASSERT_TRUE(qxtool::ReadPng(png.out, picture, error)) << error;
    EXPECT_EQ(Decode(picture), "to stdout");

    RunResult bmp = RunProgram(kTool, {"-o", "-", "--format", "bmp", "--depth", "8", "to stdout"});
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    ASSERT_TRUE(qxtool::ReadBmp(bmp.out, false, picture, error)) << error;
    EXPECT_EQ(Decode(picture), "to stdout");
}

// Every byte value, zero bytes among them, read from a file or from
// standard input, comes back exactly.
TEST(Tool, MessageFromFileOrStandardInputIsBinarySafe) {
    std::string message;
    for (int i = 0; i < 256; ++i) message.push_back(static_cast<char>(i));
    message += std::string("\0\0tail", 6);
    TempDir dir;
    ASSERT_TRUE(qxtool::WriteFile(dir.File("message.bin"), message));

    struct Way {
        std::vector<std::string> args;
        std::string input;
    };
    const Way ways[] = {
        {{"-i", dir.File("message.bin"), "-o", dir.File("file.png")}, ""},
        {{"-i", dir.File("message.bin"), "--base256", "-o", dir.File("base256.png")}, ""},
        {{"-i", "-", "-o", dir.File("stdin.png")}, message},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.args[way.args.size() - 1]);
        RunResult r = RunProgram(kTool, way.args, way.input);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(way.args.back(), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(Decode(picture), message);
    }
}

TEST(Tool, StructuredAppendReachesTheSymbol) {
    TempDir dir;
    RunResult r = RunProgram(kTool, {"--append", "2/3", "--file-id", "17,42", "-o", dir.File("s.png"), "second"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes, error;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("s.png"), bytes));
    Picture picture;
    ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
    qxtest::Decoded d = qxtest::DecodeWithZxing(qxtool::Grey(picture), picture.width, picture.height);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bytes, "second");
    EXPECT_EQ(d.appendIndex, 1);  // counted from 0
    EXPECT_EQ(d.appendCount, 3);
}

// ABCDEF is a 12x12 symbol: with 2-pixel modules 32 pixels with its quiet
// zone, whose dark modules span 24 pixels 4 pixels inside it.
TEST(Tool, AlignmentPlacesTheSymbolInTheCanvas) {
    struct Case {
        std::vector<std::string> align;
        int left, top;  // of the quiet zone
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{"--align", "center"}, 34, 34},
        {{"--align", "bottom-right"}, 69, 68},
        {{"--align", "top-right"}, 69, 0},
        {{"--align", "bottom"}, 34, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align.empty() ? "default" : c.align[1]);
        TempDir dir;
        std::vector<std::string> args = With(c.align, {"--canvas", "101x100", "--module", "2px", "-o", dir.File("s.png"), "ABCDEF"});
        RunResult r = RunProgram(kTool, args);
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File("s.png"), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(picture.width, 101);
        EXPECT_EQ(picture.height, 100);
        int x0, y0, x1, y1;
        ASSERT_TRUE(qxtool::BoxOf(picture, kBlack, x0, y0, x1, y1));
        EXPECT_EQ(x0, c.left + 4);
        EXPECT_EQ(y0, c.top + 4);
        EXPECT_EQ(x1, c.left + 27);
        EXPECT_EQ(y1, c.top + 27);
        EXPECT_EQ(Decode(picture), "ABCDEF");
    }
}

// Outside the symbol the canvas shows the background: the colour asked
// for, or nothing at all.
TEST(Tool, CanvasAroundTheSymbolIsBackground) {
    struct Case {
        std::vector<std::string> args;
        const char* file;
        Reader reader;
        uint32_t dark, light;
    };
    const Case cases[] = {
        {{"--fg", "#263238", "--bg", "#FFE0B2"}, "s.bmp", Reader::Bmp, 0x263238FF, 0xFFE0B2FF},
        {{"--fg", "#263238", "--bg", "#FFE0B2", "--depth", "32"}, "s.bmp", Reader::Bmp, 0x263238FF, 0xFFE0B2FF},
        {{"--fg", "#263238", "--bg", "#FFE0B2", "--depth", "4"}, "s.bmp", Reader::Bmp, 0x263238FF, 0xFFE0B2FF},
        {{"--transparent"}, "s.png", Reader::Png, kBlack, kClearWhite},
        {{"--bg", "#E0F7FA"}, "s.pgm", Reader::Pnm, 0, 0},
        {{}, "s.pbm", Reader::Pnm, kBlack, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + (c.args.empty() ? "" : c.args.back()));
        TempDir dir;
        RunResult r = RunProgram(kTool, With(c.args, {"--canvas", "90x70", "--align", "center", "-m", "2px", "-o", dir.File(c.file), "ABCDEF"}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File(c.file), bytes));
        Picture picture;
        ASSERT_TRUE(ReadPicture(c.reader, bytes, picture, error)) << error;
        EXPECT_EQ(picture.width, 90);
        EXPECT_EQ(picture.height, 70);
        if (c.dark != 0) {
            std::vector<uint32_t> expected{c.dark, c.light};
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(qxtool::Colours(picture), expected);
        } else {
            EXPECT_EQ(qxtool::Colours(picture).size(), 2u);
        }
        EXPECT_EQ(picture.At(0, 0), picture.At(89, 69));
        EXPECT_EQ(Decode(picture), "ABCDEF");
    }
}

TEST(Tool, CanvasInMillimetresBecomesPixelsAtTheResolution) {
    TempDir dir;
    RunResult r = RunProgram(kTool, {"--canvas", "10x8", "--units", "mm", "--dpi", "300", "-o", dir.File("s.pbm"), "AB"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes, error;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("s.pbm"), bytes));
    Picture picture;
    ASSERT_TRUE(qxtool::ReadPnm(bytes, picture, error)) << error;
    EXPECT_EQ(picture.width, 118);  // 10 mm at 300 dpi, rounded
    EXPECT_EQ(picture.height, 94);
}

TEST(Tool, MeasurePrintsTheSizeInTheChosenUnits) {
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--module", "2px"}, "width=32 height=32 units=px\n"},
        {{"--module", "7", "--units", "hin"}, "width=10.67 height=10.67 units=hin pixels=32x32\n"},
        {{"--module", "7", "--units", "mm"}, "width=2.71 height=2.71 units=mm pixels=32x32\n"},
        {{"--module", "15", "--units", "hin"}, "width=26.67 height=26.67 units=hin pixels=80x80\n"},
        // Vector files: the drawn module (0.5 mm is 6 pixels at 300 dpi, 0.508 mm).
        {{"--module", "0.5mm", "--units", "mm", "--format", "svg"}, "width=8.13 height=8.13 units=mm modules=16x16\n"},
        {{"--module", "0.5mm", "--units", "mm", "--format", "svg", "-r"}, "width=11.18 height=6.10 units=mm modules=22x12\n"},
        {{"--module", "2px", "-r"}, "width=44 height=24 units=px\n"},
        {{"--module", "2px", "--size", "10"}, "width=72 height=72 units=px\n"},
        {{"--dpi", "0"}, "width=32 height=32 units=px\n"},
        {{"--module", "2px", "--quiet-zone", "0"}, "width=24 height=24 units=px\n"},
        {{"--module", "2px", "--quiet-zone", "16", "-r", "--rotate", "90"}, "width=80 height=100 units=px\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RunResult r = RunProgram(kTool, With(c.args, {"--measure", "ABCDEF"}));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.expected);
    }
}

// Each refusal: its status, the words that tell what is wrong and what to
// change, and no output file, not even a temporary one.
TEST(Tool, BadInputIsRefusedClearlyAndLeavesNoFile) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // -o and the output file follow
        const char* file;
        int status;
        std::vector<std::string> said;
        std::string input = "";  // standard input
    };
    const std::string hundred(100, 'x');
    std::string random1557;
    std::mt19937 generator(1557);
    for (int i = 0; i < 1557; ++i) random1557.push_back(static_cast<char>(generator() & 0xFF));
    const Case cases[] = {
        {"unknown option", {"--frobnicate", "ABC"}, "s.png", 2, {"unknown option '--frobnicate'", "--help"}},
        {"bad size name", {"--size", "11x11", "ABC"}, "s.png", 2, {"unknown symbol size '11x11'", "16x48", "auto"}},
        {"size number out of range", {"--size", "31", "ABC"}, "s.png", 2, {"unknown symbol size '31'"}},
        {"colour that does not parse", {"--fg", "red", "ABC"}, "s.png", 2, {"colour 'red'", "#RRGGBB"}},
        {"short colour", {"--bg", "#FFF", "ABC"}, "s.bmp", 2, {"colour '#FFF'", "#RRGGBB"}},
        {"too long for the fixed size", {"--size", "10x10", "ABCDEFGHIJ"}, "s.png", 1,
         {"RC_DATA_TOO_LONG (47)", "10 bytes", "needs 9 data codewords; 10x10 holds 3", "the requested size 10x10",
          "smallest size that holds it is 14x14", "--size 14x14"}},
        {"too long for any rectangle", {"-r", hundred}, "s.pbm", 1,
         {"RC_DATA_TOO_LONG", "100 bytes", "needs 69 data codewords; 16x48 holds 49", "--rectangular"}},
        {"1557 random bytes, too long for any size", {"-i", "-"}, "s.png", 1,
         {"RC_DATA_TOO_LONG", "1557 bytes", "needs 1,560 data codewords; 144x144 holds 1,558", "only its first"}, random1557},
        {"3000 bytes, too long for any size", {"-i", "-"}, "s.png", 1,
         {"RC_DATA_TOO_LONG (47): the message (3000 bytes) needs 2,002 data codewords; 144x144 holds 1,558"}, std::string(3000, 'x')},
        {"beyond 1 MiB: refused the same way", {"-i", "-"}, "s.png", 1,
         {"RC_DATA_TOO_LONG (47): the message (more than 1048576 bytes) needs more than the 1558 data codewords"},
         std::string((1 << 20) + 1, 'x')},
        {"a batch line beyond 1 MiB", {"--batch", "-"}, "s-%n.png", 4,
         {"line 2: RC_DATA_TOO_LONG (47): the message (more than 1048576 bytes)", "1 of 2 lines failed"},
         "A\n" + std::string((1 << 20) + 5, 'x') + "\n"},
        {"empty message argument", {""}, "s.png", 2, {"message is empty", "--allow-empty"}},
        {"empty standard input", {"-i", "-"}, "s.png", 2, {"message is empty", "--allow-empty"}},
        {"empty line in a batch", {"--batch", "-"}, "s-%n.png", 4, {"line 2: the message is empty", "1 of 2 lines failed"}, "A\n\n"},
        {"rectangular with a fixed size", {"-s", "10x10", "-r", "ABC"}, "s.png", 2, {"-r", "--size 10x10", "drop one"}},
        {"module beyond 65535 pixels", {"-m", "32767", "A"}, "s.png", 1,
         {"RC_TOO_WIDE (44): module 9,830 px: the 10x10 symbol would be 137,620 px wide", "--module smaller"}},
        {"picture beyond 1 GiB", {"--canvas", "30000x30000", "--fg", "#000000", "A"}, "s.png", 2, {"3433 MiB", "1 GiB"}},
        {"canvas beyond 65535 pixels", {"--canvas", "70000x100", "A"}, "s.png", 2, {"70000 x 100 pixels", "at most 65535"}},
        {"canvas beyond 65535 pixels high", {"--canvas", "100x65536", "A"}, "s.bmp", 2, {"100 x 65536 pixels", "at most 65535"}},
        {"canvas beyond 65535 pixels in mm", {"--canvas", "6000x10", "--units", "mm", "A"}, "s.pgm", 2, {"at most 65535"}},
        {"canvas for a vector file", {"--canvas", "100x100", "A"}, "s.svg", 2, {"--canvas", "SVG"}},
        {"colours in a text matrix", {"--fg", "#102030", "A"}, "s.txt", 2, {"TXT holds no colours"}},
        {"pixel module in print without resolution", {"--dpi", "0", "-m", "4px", "A"}, "s.pdf", 2, {"--dpi"}},
        {"module of no size", {"-m", "0mm", "A"}, "s.png", 2, {"bad module size '0mm'"}},
        {"batch template without a number", {"--batch", "-"}, "s.png", 2, {"every line of the batch", "%n"}, "A\nB\n"},
        {"batch and a message", {"--batch", "-", "ABC"}, "s-%n.png", 2, {"--batch reads every message"}, "A\n"},
        {"canvas smaller than the symbol", {"--canvas", "30x30", "-m", "2px", "ABCDEF"}, "s.png", 1,
         {"RC_TOO_WIDE (44)", "32 x 32 pixels", "30 x 30", "--canvas"}},
        {"canvas too low", {"--canvas", "40x30", "-m", "2px", "ABCDEF"}, "s.bmp", 1, {"RC_TOO_HIGH (45)", "higher"}},
        {"append position past the count", {"--append", "3/2", "ABC"}, "s.png", 1, {"RC_BAD_STRUCTURED_APPEND (53)", "POS 1 to COUNT"}},
        {"file id 255", {"--append", "1/2", "--file-id", "1,255", "ABC"}, "s.png", 1, {"RC_BAD_STRUCTURED_APPEND", "1 to 254"}},
        {"millimetres without resolution", {"--dpi", "0", "--units", "mm", "--canvas", "20x20", "ABC"}, "s.pgm", 1,
         {"RC_NO_RESOLUTION (27)", "--dpi"}},
        {"transparency in a BMP", {"--transparent", "ABC"}, "s.bmp", 2, {"only PNG, SVG, EPS, PDF store transparency", "BMP"}},
        {"depth 16", {"--depth", "16", "ABC"}, "s.bmp", 2, {"1, 4, 8, 24 or 32"}},
        {"no message", {}, "s.png", 2, {"no message"}},
        {"two messages", {"ABC", "DEF"}, "s.png", 2, {"more than one message", "quotes"}},
        {"module below 2 pixels", {"--module", "1px", "ABC"}, "s.png", 2, {"at least 2 pixels"}},
        {"message given twice", {"-i", "/nonexistent/qxbarw-message", "ABC"}, "s.png", 2, {"both a message argument and -i"}},
        // The symbol options: the library's code and its own words.
        {"ECI above the range", {"--eci", "1000000", "ABC"}, "s.png", 1,
         {"RC_BAD_OPTIONS (60)", "eci 1,000,000 is outside 0..999,999", "Change the value"}},
        {"negative ECI", {"--eci", "-1", "ABC"}, "s.svg", 1, {"RC_BAD_OPTIONS (60)", "eci -1 is outside"}},
        {"ECI that is no number", {"--eci", "utf8", "ABC"}, "s.png", 2, {"bad ECI 'utf8'", "26"}},
        {"reader programming in a sequence", {"--reader-init", "--append", "1/2", "ABC"}, "s.pdf", 1,
         {"RC_CONFLICTING_OPTIONS (71)", "reader programming cannot be combined with structured append",
          "Drop one"}},
        {"DMRE size that is none", {"--size", "8x40", "ABC"}, "s.png", 2, {"unknown symbol size '8x40'", "DMRE 8x48", "26x64"}},
        {"DMRE size by number", {"--size", "48", "ABC"}, "s.png", 2, {"unknown symbol size '48'", "number 1 to 30"}},
        {"--dmre with a fixed size", {"--dmre", "--size", "8x48", "ABC"}, "s.png", 2, {"--dmre", "--size 8x48", "drop one"}},
        {"too long for the fixed DMRE size", {"--size", "8x48", hundred}, "s.png", 1,
         {"RC_DATA_TOO_LONG (47)", "8x48 holds 18", "the requested size 8x48", "smallest size that holds it is 26x40", "--dmre -r instead"}},
        {"too long for any rectangular or DMRE size", {"-r", "--dmre", hundred + hundred}, "s.png", 1,
         {"RC_DATA_TOO_LONG (47)", "even the largest rectangular size, 26x64"}},
        {"unknown encodation", {"--encodation", "fast", "ABC"}, "s.png", 2, {"unknown encodation 'fast'", "minimal", "original"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir.File(c.file);
        RunResult r = RunProgram(kTool, With(c.args, {"-o", path}), c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("qxbarw: ", 0), 0u) << r.err;
        for (const std::string& words : c.said) EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
        std::vector<std::string> left = dir.Entries();
        if (c.status == 4) {
            // A batch writes its good lines; only those.
            EXPECT_EQ(left, std::vector<std::string>{"s-1.png"});
        } else {
            EXPECT_TRUE(left.empty());
        }
    }
}

TEST(Tool, UnwritableOutputPathIsRefusedAndLeavesNoFile) {
    TempDir dir;
    ASSERT_TRUE(qxtool::WriteFile(dir.File("plain-file"), "not a directory"));
    const std::string paths[] = {
        dir.File("no-such-directory/s.png"),
        dir.File("plain-file/s.png"),
        dir.path(),  // a directory where the picture should go
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        RunResult r = RunProgram(kTool, {"-f", "png", "-o", path, "ABC"});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("cannot write '" + path + "'"), std::string::npos) << r.err;
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain-file"});
    }
    RunResult r = RunProgram(kTool, {"-i", dir.File("missing.bin"), "-o", dir.File("s.png")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("cannot open the message file"), std::string::npos) << r.err;
    EXPECT_FALSE(qxtool::Exists(dir.File("s.png")));
}

TEST(Tool, FailedRunLeavesAnExistingFileAsItWas) {
    TempDir dir;
    ASSERT_TRUE(qxtool::WriteFile(dir.File("s.png"), "the old picture"));
    RunResult r = RunProgram(kTool, {"--size", "10x10", "-o", dir.File("s.png"), "much too long for ten by ten"});
    EXPECT_EQ(r.status, 1);
    std::string bytes;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("s.png"), bytes));
    EXPECT_EQ(bytes, "the old picture");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"s.png"});
}

TEST(Tool, VersionAndHelp) {
    RunResult v = RunProgram(kTool, {"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "qxbarw 1.15\n");
    RunResult h = RunProgram(kTool, {"--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("Examples"), std::string::npos);
    EXPECT_NE(h.out.find("qxbarw -o hello.png"), std::string::npos);
}

TEST(Example, WritesAPgmThatDecodes) {
    TempDir dir;
    RunResult r = RunProgram(kExample, {"Example 42", dir.File("e.pgm")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes, error;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("e.pgm"), bytes));
    Picture picture;
    ASSERT_TRUE(qxtool::ReadPnm(bytes, picture, error)) << error;
    EXPECT_EQ(qxtool::Colours(picture), (std::vector<uint32_t>{kBlack, kWhite}));
    EXPECT_EQ(Decode(picture), "Example 42");
}

// The pictures that the README shows, made by qxbarw, say what it says.
TEST(ReadmePictures, DecodeToTheirCaptions) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"symbol.png", "Qxbar7wu 1.15: Data Matrix ECC 200"},
        {"square.png", "Square: the smallest size that fits"},
        {"rectangular.png", "LOT 4711-0815"},
        {"coloured.png", "Blue on cream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(kDocs + "/" + c.file, bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(Decode(picture), c.message);
    }
}

// A reader that ignores alpha sees the background colour in the
// transparent pixels, so both readers find the symbol.
TEST(Tool, TransparentPngReadsWithoutItsAlpha) {
    const std::vector<std::string> backgrounds[] = {{}, {"--bg", "#FFFFFF"}, {"--bg", "#FFF8E1"}};
    for (const std::vector<std::string>& bg : backgrounds) {
        SCOPED_TRACE(bg.empty() ? "default" : bg[1]);
        TempDir dir;
        RunResult r = RunProgram(kTool, With(bg, {"--transparent", "-o", dir.File("t.png"), "Format test 123"}));
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File("t.png"), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(picture.At(0, 0) & 0xFF, 0u);  // the quiet zone stays transparent
        qxtest::ReadBack read = qxtest::DecodeWithBoth(qxtool::GreyIgnoringAlpha(picture), picture.width, picture.height);
        EXPECT_EQ(read.zxing.bytes, "Format test 123");
        EXPECT_EQ(read.dmtx.bytes, "Format test 123");
    }
}

// What qxbarw prints must arrive: a full disk fails the run.
TEST(Tool, WriteErrorsOnStandardOutputFail) {
    const std::vector<std::string> runs[] = {
        {"--measure", "A"}, {"--help"}, {"-V"}, {"-o", "-", "A"}, {"-o", "-", "--format", "svg", "A"},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args[0]);
        RunResult r = RunProgram(kTool, args, "", "/dev/full");
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    }
}

// -o through a symbolic link replaces the file it points to, keeps that
// file's permissions, and leaves the link a link.
TEST(Tool, OutputThroughASymbolicLinkKeepsTheLinkAndTheMode) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    ASSERT_TRUE(qxtool::WriteFile(dir.File("sub/real.png"), "the old picture"));
    ASSERT_EQ(chmod(dir.File("sub/real.png").c_str(), 0640), 0);
    ASSERT_EQ(symlink("sub/real.png", dir.File("link.png").c_str()), 0);
    ASSERT_EQ(symlink("link.png", dir.File("chain.png").c_str()), 0);
    ASSERT_EQ(symlink("sub/new.png", dir.File("dangling.png").c_str()), 0);
    ASSERT_TRUE(qxtool::WriteFile(dir.File("plain.png"), "old"));
    ASSERT_EQ(chmod(dir.File("plain.png").c_str(), 0604), 0);

    struct Case {
        const char* name;  // given to -o
        const char* file;  // what is written
        mode_t mode;
    };
    mode_t mask = umask(0);
    umask(mask);
    const Case cases[] = {
        {"link.png", "sub/real.png", 0640},
        {"chain.png", "sub/real.png", 0640},
        {"dangling.png", "sub/new.png", 0666 & ~mask},
        {"plain.png", "plain.png", 0604},
        {"fresh.png", "fresh.png", 0666 & ~mask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = RunProgram(kTool, {"-o", dir.File(c.name), c.name});
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat st;
        ASSERT_EQ(lstat(dir.File(c.file).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File(c.file), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(Decode(picture), c.name);
    }
    for (const char* link : {"link.png", "chain.png", "dangling.png"}) {
        struct stat st;
        ASSERT_EQ(lstat(dir.File(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"chain.png", "dangling.png", "fresh.png", "link.png", "plain.png", "sub"}));
}

// "width=W height=H units=U pixels=PxQ": the physical size, fed back into
// --canvas in the same units, is the symbol's size in pixels again.
TEST(Tool, MeasuredSizeFeedsBackIntoTheCanvas) {
    struct Case {
        const char* units;
        const char* module;
        const char* dpi;
    };
    const Case cases[] = {
        {"hin", "15", "300"}, {"mm", "15", "300"}, {"hin", "7", "96"}, {"mm", "0.3mm", "600"},
        {"mm", "0.33mm", "203"}, {"mm", "5", "4000"}, {"hin", "1", "9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " " + c.module + " " + c.dpi);
        std::vector<std::string> common = {"--units", c.units, "-m", c.module, "--dpi", c.dpi};
        RunResult m = RunProgram(kTool, With(common, {"--measure", "ABC"}));
        ASSERT_EQ(m.status, 0) << m.err;
        char width[32] = {0}, height[32] = {0}, units[8] = {0};
        int pw = 0, ph = 0;
        ASSERT_EQ(std::sscanf(m.out.c_str(), "width=%31s height=%31s units=%7s pixels=%dx%d", width, height, units, &pw, &ph), 5) << m.out;
        EXPECT_EQ(std::string(units), c.units);
        std::string w = width, h = height;
        EXPECT_GE(w.size() - w.find('.'), 3u) << "two decimals at least: " << w;

        TempDir dir;
        RunResult d = RunProgram(kTool, With(common, {"--canvas", w + "x" + h, "-o", dir.File("s.pbm"), "ABC"}));
        ASSERT_EQ(d.status, 0) << d.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File("s.pbm"), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPnm(bytes, picture, error)) << error;
        EXPECT_EQ(picture.width, pw);
        EXPECT_EQ(picture.height, ph);
    }
}

// ABCDEF is 12x12, 16 modules with the quiet zone: the picture's width
// tells the module in pixels. Rounding that changes it by more than 10 %
// is said on standard error, with the size used.
TEST(Tool, ModuleSizesInPhysicalUnits) {
    struct Case {
        std::vector<std::string> args;
        int pixels;
        const char* warning;  // nullptr: none
    };
    const Case cases[] = {
        {{"-m", "0.5mm"}, 6, nullptr},  // 5.9 pixels
        {{"-m", "0.02in"}, 6, nullptr},
        {{"-m", "20mil"}, 6, nullptr},
        {{"-m", "20"}, 6, nullptr},
        {{"-m", "4px"}, 4, nullptr},
        {{"-m", "0.5MM", "--dpi", "600"}, 12, nullptr},
        {{"-m", "12.5mil", "--dpi", "400"}, 5, nullptr},
        {{"-m", "0.1mm"}, 2, "2 whole pixels at 300 dpi"},  // 1.2 pixels, raised to 2
        {{"-m", "15"}, 5, "11 % larger"},                    // 4.5 pixels
        {{"-m", "0.45mm", "--dpi", "100"}, 2, "13 % larger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + (c.args.size() > 2 ? " at " + c.args[3] : std::string()));
        TempDir dir;
        RunResult r = RunProgram(kTool, With(c.args, {"-o", dir.File("s.png"), "ABCDEF"}));
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.warning == nullptr) {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.err.rfind("qxbarw: warning: ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("drawing with " + std::to_string(c.pixels) + "-pixel modules"), std::string::npos) << r.err;
        }
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File("s.png"), bytes));
        Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        EXPECT_EQ(picture.width, 16 * c.pixels);
        EXPECT_EQ(Decode(picture), "ABCDEF");
    }
}

struct MatrixCase {
    std::vector<std::string> args;
    const char* message;
};
const MatrixCase kMatrixCases[] = {
    {{}, "A"},
    {{}, "Qxbar7wu 1.15"},
    {{"-r"}, "LOT 4711-0815"},
    {{"--size", "144x144"}, "the largest size"},
};

// The text matrix is the symbol the library draws, module for module.
TEST(Tool, TextMatrixIsTheDrawnSymbol) {
    for (const MatrixCase& c : kMatrixCases) {
        SCOPED_TRACE(c.message);
        RunResult txt = RunProgram(kTool, With(c.args, {"-o", "-", "--format", "txt", c.message}));
        ASSERT_EQ(txt.status, 0) << txt.err;
        RunResult png = RunProgram(kTool, With(c.args, {"-o", "-", "-m", "3px", c.message}));
        ASSERT_EQ(png.status, 0) << png.err;
        Picture picture;
        std::string error;
        ASSERT_TRUE(qxtool::ReadPng(png.out, picture, error)) << error;
        std::vector<std::string> rows = qxtool::Lines(txt.out);
        ASSERT_EQ(static_cast<int>(rows.size()) + 4, picture.height / 3);
        for (size_t y = 0; y < rows.size(); ++y) {
            ASSERT_EQ(static_cast<int>(rows[y].size()) + 4, picture.width / 3);
            for (size_t x = 0; x < rows[y].size(); ++x) {
                bool dark = picture.At(3 * (static_cast<int>(x) + 2) + 1, 3 * (static_cast<int>(y) + 2) + 1) == kBlack;
                ASSERT_EQ(rows[y][x], dark ? '1' : '0') << "row " << y << " column " << x;
            }
        }
    }
}

// The SVG is the library's: size in mm (the drawn module: 0.5 mm is 6
// pixels at 300 dpi, 13 mil 4 pixels),
// viewBox in modules with the quiet zone, background, then one path of
// maximal horizontal runs in row and column order.
TEST(Tool, SvgFollowsTheSharedConvention) {
    const std::string head10 =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"7.112mm\" height=\"7.112mm\" "
        "viewBox=\"0 0 14 14\" shape-rendering=\"crispEdges\">\n<rect width=\"14\" height=\"14\" fill=\"#FFF8E1\"/>\n"
        "<path fill=\"#0D47A1\" d=\"M2 2h1v1h-1zM4 2h1v1h-1z";
    RunResult a = RunProgram(kTool, {"-o", "-", "-f", "svg", "-m", "0.5mm", "--fg", "#0D47A1", "--bg", "#FFF8E1", "A"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out.substr(0, head10.size()), head10);
    RunResult mils = RunProgram(kTool, {"-o", "-", "-f", "svg", "--transparent", "-m", "13mil", "A"});
    EXPECT_NE(mils.out.find("width=\"4.7413mm\" height=\"4.7413mm\" viewBox=\"0 0 14 14\""), std::string::npos) << mils.out;
    EXPECT_EQ(mils.out.find("<rect"), std::string::npos);  // transparent: no background

    for (const MatrixCase& c : kMatrixCases) {
        SCOPED_TRACE(c.message);
        RunResult svg = RunProgram(kTool, With(c.args, {"-o", "-", "-f", "svg", c.message}));
        RunResult txt = RunProgram(kTool, With(c.args, {"-o", "-", "-f", "txt", c.message}));
        ASSERT_EQ(svg.status, 0) << svg.err;
        std::vector<std::string> rows = qxtool::Lines(txt.out);
        size_t d = svg.out.find(" d=\"");
        ASSERT_NE(d, std::string::npos);
        ASSERT_EQ(svg.out.find("<path", d + 1), std::string::npos);  // one path
        std::string path = svg.out.substr(d + 4, svg.out.find('"', d + 4) - d - 4);
        std::vector<std::string> drawn(rows.size(), std::string(rows[0].size(), '0'));
        int lastX = -1, lastY = -1, x = 0, y = 0, n = 0, back = 0;
        const char* p = path.c_str();
        int used = 0;
        while (std::sscanf(p, "M%d %dh%dv1h-%dz%n", &x, &y, &n, &back, &used) == 4) {
            ASSERT_EQ(back, n);
            ASSERT_TRUE(y > lastY || (y == lastY && x > lastX + 1)) << "runs out of order or touching at " << x << "," << y;
            for (int k = 0; k < n; ++k) drawn.at(y - 2).at(x - 2 + k) = '1';
            lastX = x + n - 1;
            lastY = y;
            p += used;
        }
        EXPECT_EQ(*p, '\0') << "unparsed path: " << p;
        EXPECT_EQ(drawn, rows);
    }
}

// The sizes that --size names and the help lists are the library's list,
// and each name draws that size.
TEST(ToolSizes, NamesAreTheLibrarysSizes) {
    std::vector<SizeInfo> sizes(static_cast<size_t>(QX7WriteGetSizes(nullptr, 0)));
    ASSERT_EQ(QX7WriteGetSizes(sizes.data(), static_cast<int32_t>(sizes.size())), static_cast<int32_t>(sizes.size()));
    std::vector<std::string> table;
    for (const SizeInfo& size : sizes) table.push_back(std::to_string(size.rows) + "x" + std::to_string(size.columns));
    for (size_t n : {size_t{0}, size_t{1}, sizes.size() - 1}) {
        SCOPED_TRACE(table[n]);
        RunResult txt = RunProgram(kTool, {"-o", "-", "-f", "txt", "--size", table[n], "1"});
        ASSERT_EQ(txt.status, 0) << txt.err;
        std::vector<std::string> rows = qxtool::Lines(txt.out);
        EXPECT_EQ(static_cast<int>(rows.size()), sizes[n].rows);
        EXPECT_EQ(static_cast<int>(rows[0].size()), sizes[n].columns);
    }
    // The help lists them all, in symbol-number order.
    RunResult h = RunProgram(kTool, {"--help"});
    size_t from = h.out.find("--size SIZE"), to = h.out.find("--rectangular", from);
    ASSERT_NE(to, std::string::npos);
    std::vector<std::string> listed;
    std::string word;
    for (char ch : h.out.substr(from, to - from) + " ") {
        if (ch != ' ' && ch != '\n' && ch != ',' && ch != ';') {
            word += ch;
            continue;
        }
        if (word.find('x') != std::string::npos && std::isdigit(static_cast<unsigned char>(word[0]))) listed.push_back(word);
        word.clear();
    }
    EXPECT_EQ(listed, table);
}

TEST(Tool, DemoScriptHelpDrawsNothing) {
    TempDir dir;
    RunResult r = RunProgram(QX_SOURCE_DIR "/tools/run-demo", {"--help"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Usage: tools/run-demo"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("qxbarw wrote"), std::string::npos);
}

// `word` in `text`, not as a part of a longer word.
bool HasWord(const std::string& text, const std::string& word) {
    auto part = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '\\'; };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        bool before = at == 0 || !part(text[at - 1]) || text.compare(at - 1, 1, "B") == 0;
        bool after = at + word.size() == text.size() || !part(text[at + word.size()]);
        if (before && after) return true;
    }
    return false;
}

// The man page and the bash completion know every option the help
// lists, and the completion every format.
TEST(Tool, ManPageAndCompletionKnowEveryOption) {
    std::string man, completion;
    ASSERT_TRUE(qxtool::ReadFile(QX_SOURCE_DIR "/tools/qxbarw/qxbarw.1", man));
    ASSERT_TRUE(qxtool::ReadFile(QX_SOURCE_DIR "/tools/qxbarw/qxbarw.bash-completion", completion));
    RunResult h = RunProgram(kTool, {"--help"});
    ASSERT_EQ(h.status, 0);
    std::vector<std::string> options;
    for (size_t at = h.out.find("  -"); at != std::string::npos; at = h.out.find("\n  ", at + 1)) {
        size_t dash = h.out.find("--", at);
        if (dash == std::string::npos || h.out.compare(dash - 1, 1, " ") != 0) continue;
        size_t end = h.out.find_first_of(" \n", dash);
        std::string option = h.out.substr(dash, end - dash);
        if (option.size() > 2 && h.out.find('\n', at + 1) > dash) options.push_back(option);
    }
    ASSERT_GE(options.size(), 25u);
    for (const std::string& option : options) {
        std::string roff;  // the man page writes each - as \-
        for (char ch : option) roff += ch == '-' ? std::string("\\-") : std::string(1, ch);
        EXPECT_TRUE(HasWord(man, roff)) << option << " missing from the man page";
        EXPECT_TRUE(HasWord(completion, option)) << option << " missing from the completion";
    }
    for (const qx::tool::FormatRow& row : qx::tool::kFormats) {
        EXPECT_TRUE(HasWord(completion, row.name)) << row.name;
        EXPECT_NE(man.find(std::string("\\fB") + row.name + "\\fR"), std::string::npos) << row.name;
    }
}

}  // namespace

// The completion offers the files qxbarw writes and the values of options,
// without extglob, and in --opt=value form as bash splits it and as one word.
TEST(Tool, CompletionOffersFilesAndValuesInEveryForm) {
    TempDir dir;
    for (const char* name : {"a.png", "b.txt", "notes.doc"}) ASSERT_TRUE(qxtool::WriteFile(dir.File(name), ""));
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0755), 0);
    struct Case {
        std::string words;  // after "qxbarw", the last one being completed
        std::string offered;
    };
    const Case cases[] = {
        {"-o ''", "a.png b.txt sub"},
        {"--output = ''", "a.png b.txt sub"},
        {"--output=a", "--output=a.png"},
        {"--format = p", "png pbm pgm pdf"},
        {"--format=s", "--format=svg"},
        {"--units=m", "--units=mm"},
        {"--align = bottom-", "bottom-left bottom-right"},
        {"-f t", "txt"},
        {"--bat", "--batch --batch-nul --batch-names"},
        {"-i n", "notes.doc"},
    };
    std::string script = "shopt -u extglob; source '" QX_SOURCE_DIR "/tools/qxbarw/qxbarw.bash-completion'; cd '" +
                         dir.path() + "'\n"
                         "t() { COMP_WORDS=(qxbarw \"$@\"); COMP_CWORD=$#; _qxbarw; echo \"${COMPREPLY[*]}\"; }\n";
    for (const Case& c : cases) script += "t " + c.words + "\n";
    RunResult r = RunProgram("/bin/bash", {"-c", script});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = qxtool::Lines(r.out);
    ASSERT_EQ(lines.size(), std::size(cases)) << r.out;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].offered) << cases[i].words;
}

// Memory that runs out is the tool's own failure, with a sentence and
// status 3 (a line of a batch: that line), never an abort. Address space
// is limited with ulimit -v, which the sanitizers' shadow memory rules out.
TEST(Tool, MemoryThatRunsOutIsReportedNotAborted) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ulimit -v and a sanitizer's shadow memory do not mix";
#else
    TempDir dir;
    struct Case {
        const char* name;
        std::string command;
        int status;
        const char* said;
    };
    const std::string big = " --canvas 16000x16000 --fg '#000000' -m 2px ";  // a 1000 MB picture
    const Case cases[] = {
        {"one picture", "'" + kTool + "'" + big + "-o '" + dir.File("s.png") + "' A", 3,
         "qxbarw: there is not enough memory to go on."},
        {"a batch line", "printf 'A\\nB\\n' | '" + kTool + "'" + big + "--batch - -j 1 -o '" + dir.File("l-%n.png") + "'",
         4, "line 1: there was not enough memory to draw it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r = RunProgram("/bin/bash", {"-c", "ulimit -v 400000 && " + c.command});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_TRUE(dir.Entries().empty());
    }
#endif
}
