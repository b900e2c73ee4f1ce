// SPDX-License-Identifier: MIT
// qxbarw on the library's extended interface: the smallest size, quiet
// zones and rotations in every pixel format read back by both readers,
// the library's SVG and matrix byte for byte, and its detail texts in the
// tool's refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"
#include "tool/tool_support.h"

namespace {

using qxtool::Picture;
using qxtool::RunProgram;
using qxtool::RunResult;
using qxtool::TempDir;

const std::string kTool = QXBARW_PATH;
const char* const kMessage = "Qxbar7wu 1.15";

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The request the tool makes for its defaults and these options.
struct Request {
    WriteParams params;
    WriteOptions options;
    ImageDesc image;
    explicit Request(const char* message, int quiet = -1, int rotation = 0, int dpi = 300, int mils = 20) {
        QX7WriteInit(&params, sizeof params);
        params.data = message;
        params.moduleSize = static_cast<int16_t>(mils);
        std::memset(&options, 0, sizeof options);
        options.cbSize = sizeof options;
        options.sizing = QX7_SIZING_SMALLEST;
        options.encodation = QX7_ENCODATION_MINIMAL;
        options.flags = QX7_OPT_MACRO;
        if (quiet >= 0) {
            options.flags |= QX7_OPT_QUIET_ZONE;
            options.quietZone = quiet;
        }
        options.rotation = rotation;
        std::memset(&image, 0, sizeof image);
        image.xResolution = image.yResolution = dpi;
    }
    std::string Matrix(SymbolInfo& info) const {
        std::memset(&info, 0, sizeof info);
        info.cbSize = sizeof info;
        std::vector<uint8_t> modules(144 * 144);
        EXPECT_EQ(QX7WriteMatrix(&image, &params, &options, modules.data(), modules.size(), &info), RC_SUCCESS);
        std::string text;
        for (int y = 0; y < info.rows; ++y) {
            for (int x = 0; x < info.columns; ++x) text += modules[static_cast<size_t>(y) * info.columns + x] ? '1' : '0';
            text += '\n';
        }
        return text;
    }
    std::string Svg() const {
        size_t length = 0;
        EXPECT_EQ(QX7WriteSVG(&image, &params, &options, nullptr, 0, &length), RC_OUTPUT_TOO_SMALL);
        std::vector<char> text(length + 1);
        EXPECT_EQ(QX7WriteSVG(&image, &params, &options, text.data(), text.size(), &length), RC_SUCCESS);
        return std::string(text.data(), length);
    }
};

// What the smallest sizing is for: the original functions choose 14x14.
TEST(ToolExtended, AbcdefIsTheSmallestSymbol) {
    RunResult txt = RunProgram(kTool, {"-f", "txt", "-o", "-", "ABCDEF"});
    ASSERT_EQ(txt.status, 0) << txt.err;
    std::vector<std::string> rows = qxtool::Lines(txt.out);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].size(), 12u);
    RunResult png = RunProgram(kTool, {"-o", "-", "-m", "3px", "ABCDEF"});
    ASSERT_EQ(png.status, 0) << png.err;
    Picture picture;
    std::string error;
    ASSERT_TRUE(qxtool::ReadPng(png.out, picture, error)) << error;
    EXPECT_EQ(picture.width, 3 * 16);
    qxtest::ReadBack read = qxtest::DecodeWithBoth(qxtool::Grey(picture), picture.width, picture.height);
    EXPECT_EQ(read.zxing.bytes, "ABCDEF");
    EXPECT_EQ(read.dmtx.bytes, "ABCDEF");
}

struct Layout {
    int quiet;  // -1: default
    int rotation;
};
const Layout kLayouts[] = {{-1, 0}, {0, 90}, {1, 180}, {5, 270}, {16, 0}};

std::vector<std::string> LayoutArgs(const Layout& l) {
    std::vector<std::string> args;
    if (l.quiet >= 0) args = {"--quiet-zone", std::to_string(l.quiet)};
    if (l.rotation != 0) args.insert(args.end(), {"--rotate", std::to_string(l.rotation)});
    return args;
}

// The text matrix and the SVG are the library's, byte for byte, however
// laid out.
TEST(ToolExtended, TextAndSvgAreTheLibrarysMatrixAndDocument) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE("quiet " + std::to_string(l.quiet) + " rotation " + std::to_string(l.rotation));
        Request request(kMessage, l.quiet, l.rotation);
        SymbolInfo info;
        RunResult txt = RunProgram(kTool, With(LayoutArgs(l), {"-f", "txt", "-o", "-", kMessage}));
        ASSERT_EQ(txt.status, 0) << txt.err;
        EXPECT_EQ(txt.out, request.Matrix(info));
        RunResult svg = RunProgram(kTool, With(LayoutArgs(l), {"-f", "svg", "-o", "-", kMessage}));
        ASSERT_EQ(svg.status, 0) << svg.err;
        EXPECT_EQ(svg.out, request.Svg());
    }
    // Colours, transparency, another module and resolution.
    Request coloured(kMessage, 3, 90, 600, 13);
    coloured.params.flags |= WF_COLORS | WF_TRANSPARENT;
    coloured.params.foreColor = 0x563412;  // #123456
    coloured.params.backColor = 0xEEFFC0;
    RunResult svg = RunProgram(kTool, {"-f", "svg", "-o", "-", "--quiet-zone", "3", "--rotate", "90", "-d", "600", "-m", "13",
                                       "--fg", "#123456", "--bg", "#C0FFEE", "--transparent", kMessage});
    ASSERT_EQ(svg.status, 0) << svg.err;
    EXPECT_EQ(svg.out, coloured.Svg());
}

enum class Reader { Png, Bmp, Pnm };
struct PixelFormat {
    const char* file;
    std::vector<std::string> args;
    Reader reader;
};
const PixelFormat kPixelFormats[] = {
    {"s.png", {}, Reader::Png},
    {"s.png", {"--fg", "#0D47A1", "--bg", "#FFF176"}, Reader::Png},
    {"s.bmp", {}, Reader::Bmp},
    {"s.bmp", {"--depth", "8", "--fg", "#1B5E20"}, Reader::Bmp},
    {"s.bmp", {"--depth", "32", "--fg", "#B71C1C"}, Reader::Bmp},
    {"s.pbm", {}, Reader::Pnm},
    {"s.pgm", {"--fg", "#4A148C"}, Reader::Pnm},
};

// Every pixel format with every quiet zone and turn: the picture's size,
// the modules where the library's matrix has them, both readers.
TEST(ToolExtended, QuietZonesAndRotationsInEveryPixelFormatReadBack) {
    constexpr int kPixels = 3;
    for (const PixelFormat& f : kPixelFormats) {
        for (const Layout& l : kLayouts) {
            SCOPED_TRACE(std::string(f.file) + (f.args.empty() ? "" : " " + f.args.back()) + " quiet " +
                         std::to_string(l.quiet) + " rotation " + std::to_string(l.rotation));
            TempDir dir;
            RunResult r = RunProgram(kTool, With(With(f.args, LayoutArgs(l)), {"-m", "3px", "-o", dir.File(f.file), kMessage}));
            ASSERT_EQ(r.status, 0) << r.err;
            std::string bytes, error;
            ASSERT_TRUE(qxtool::ReadFile(dir.File(f.file), bytes));
            Picture picture;
            bool read = f.reader == Reader::Png   ? qxtool::ReadPng(bytes, picture, error)
                        : f.reader == Reader::Bmp ? qxtool::ReadBmp(bytes, false, picture, error)
                                                  : qxtool::ReadPnm(bytes, picture, error);
            ASSERT_TRUE(read) << error;
            SymbolInfo info;
            std::vector<std::string> rows = qxtool::Lines(Request(kMessage, l.quiet, l.rotation).Matrix(info));
            int quiet = l.quiet < 0 ? 2 : l.quiet;
            ASSERT_EQ(picture.width, kPixels * (info.columns + 2 * quiet));
            ASSERT_EQ(picture.height, kPixels * (info.rows + 2 * quiet));
            std::vector<uint8_t> grey = qxtool::Grey(picture);
            for (int y = 0; y < info.rows; ++y) {
                for (int x = 0; x < info.columns; ++x) {
                    int px = kPixels * (x + quiet) + 1, py = kPixels * (y + quiet) + 1;
                    bool dark = grey[static_cast<size_t>(py) * picture.width + px] < 128;
                    ASSERT_EQ(dark, rows[y][x] == '1') << "module " << x << "," << y;
                }
            }
            // Readers need a margin; a symbol drawn without one gets it here.
            int margin = 4 * kPixels, w = picture.width + 2 * margin, h = picture.height + 2 * margin;
            std::vector<uint8_t> framed(static_cast<size_t>(w) * h, 255);
            for (int y = 0; y < picture.height; ++y) {
                std::memcpy(&framed[static_cast<size_t>(y + margin) * w + margin], &grey[static_cast<size_t>(y) * picture.width],
                            static_cast<size_t>(picture.width));
            }
            qxtest::ReadBack back = qxtest::DecodeWithBoth(framed, w, h);
            EXPECT_EQ(back.zxing.bytes, kMessage);
            EXPECT_EQ(back.dmtx.bytes, kMessage);
        }
    }
}

// A refusal says what the library says: its detail text, word for word.
TEST(ToolExtended, RefusalsCarryTheLibrarysDetailText) {
    const std::string tooLong(3000, 'x');
    struct Case {
        std::vector<std::string> args;
        const char* message;
        int symbolNumber;
        int mils;
        int quiet;
        uint32_t flags;
    };
    const Case cases[] = {
        {{"--size", "10x10"}, "ABCDEFGHIJ", 1, 20, -1, 0},
        {{"-r"}, "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
                 "0123456789012345678901234567890123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz",
         0, 20, -1, WF_RECTANGULAR},
        {{}, tooLong.c_str(), 0, 20, -1, 0},
        {{"-m", "32767"}, "A", 0, 32767, -1, 0},
        {{"-m", "6000", "--quiet-zone", "16"}, "A", 0, 6000, 16, 0},  // fits with the default quiet zone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("defaults") : c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        Request request(c.message, c.quiet);
        request.params.symbolNumber = static_cast<int16_t>(c.symbolNumber);
        request.params.moduleSize = static_cast<int16_t>(c.mils);
        request.params.flags |= c.flags;
        int32_t rc = QX7WriteGetSizeEx(&request.image, &request.params, &request.options, nullptr);
        ASSERT_NE(rc, RC_SUCCESS);
        char detail[512];
        ASSERT_GT(QX7WriteGetDetail(detail, sizeof detail), 0);
        for (const char* format : {"png", "svg", "txt"}) {
            SCOPED_TRACE(format);
            RunResult r = RunProgram(kTool, With(c.args, {"-f", format, "-o", "-", c.message}));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(std::string(QX7ResultName(rc)) + " (" + std::to_string(rc) + "): "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(detail), std::string::npos) << r.err << "\nlibrary: " << detail;
        }
    }
}

TEST(ToolExtended, BadQuietZonesAndRotationsAreRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"--quiet-zone", "17"}, "0 to 16"},
        {{"--quiet-zone", "-1"}, "0 to 16"},
        {{"--quiet-zone", "two"}, "0 to 16"},
        {{"--rotate", "45"}, "90, 180 or 270"},
        {{"--rotate", "360"}, "90, 180 or 270"},
        {{"--rotate", "-90"}, "90, 180 or 270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        RunResult r = RunProgram(kTool, With(c.args, {"-o", "-", "A"}));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
}

}  // namespace
