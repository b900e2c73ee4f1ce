// SPDX-License-Identifier: MIT
// The library's own SVG document (QX7WriteSVG), rendered by rsvg-convert
// as a print shop would: the picture has the size of the raster module at
// the resolution, every module where QX7WriteMatrix says, both readers
// read it, and it is the document qxbarw writes for the same request.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"
#include "tool/tool_support.h"

namespace {

const char* const kMessage = "Qxbar7wu 21 vector";

std::string Rsvg() {
    for (const char* path : {"/usr/bin/rsvg-convert", "/usr/local/bin/rsvg-convert"})
        if (access(path, X_OK) == 0) return path;
    return std::string();
}

struct Vector {
    std::string svg;
    std::vector<uint8_t> modules;
    SymbolInfo info{};
};

Vector Make(const WriteOptions* options, int16_t mils, int32_t dpi) {
    Vector v;
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = kMessage;
    p.moduleSize = mils;
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = dpi;
    size_t length = 0;
    EXPECT_EQ(QX7WriteSVG(&image, &p, options, nullptr, 0, &length), RC_OUTPUT_TOO_SMALL);
    std::vector<char> text(length + 1);
    EXPECT_EQ(QX7WriteSVG(&image, &p, options, text.data(), text.size(), &length), RC_SUCCESS);
    v.svg.assign(text.data(), length);
    v.info.cbSize = sizeof v.info;
    EXPECT_EQ(QX7WriteMatrix(&image, &p, options, nullptr, 0, &v.info), RC_SUCCESS);
    v.modules.resize(static_cast<size_t>(v.info.rows) * v.info.columns);
    EXPECT_EQ(QX7WriteMatrix(&image, &p, options, v.modules.data(), v.modules.size(), &v.info), RC_SUCCESS);
    return v;
}

TEST(LibrarySvg, RendersToTheMatrixAndReadsBack) {
    const std::string rsvg = Rsvg();
    ASSERT_FALSE(rsvg.empty()) << "rsvg-convert is missing (Debian librsvg2-bin)";
    for (int quiet : {0, 2, 7}) {
        for (int rotation : {0, 90, 270}) {
            SCOPED_TRACE(testing::Message() << "quiet zone " << quiet << " rotation " << rotation);
            WriteOptions o;
            std::memset(&o, 0, sizeof o);
            o.cbSize = sizeof o;
            o.flags = QX7_OPT_QUIET_ZONE;
            o.quietZone = quiet;
            o.rotation = rotation;
            o.sizing = QX7_SIZING_SMALLEST;
            const Vector v = Make(&o, 20, 300);  // 6 px at 300 dpi
            ASSERT_EQ(v.info.moduleWidth, 6);
            qxtool::TempDir dir;
            const std::string file = dir.File("s.svg"), png = dir.File("s.png");
            ASSERT_TRUE(qxtool::WriteFile(file, v.svg));
            const qxtool::RunResult r =
                qxtool::RunProgram(rsvg, {"--dpi-x", "300", "--dpi-y", "300", "-o", png, file});
            ASSERT_EQ(r.status, 0) << r.err;
            std::string bytes, error;
            ASSERT_TRUE(qxtool::ReadFile(png, bytes));
            qxtool::Picture picture;
            ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
            // The stated size, rounded to whole pixels by the renderer.
            EXPECT_LE(std::abs(picture.width - v.info.extentWidth), 1);
            EXPECT_LE(std::abs(picture.height - v.info.extentHeight), 1);
            const std::vector<uint8_t> grey = qxtool::Grey(picture);
            for (int row = 0; row < v.info.rows; ++row) {
                for (int column = 0; column < v.info.columns; ++column) {
                    const int x = (quiet + column) * 6 + 3, y = (quiet + row) * 6 + 3;
                    const bool dark = grey[static_cast<size_t>(y) * picture.width + x] < 128;
                    ASSERT_EQ(dark, v.modules[static_cast<size_t>(row) * v.info.columns + column] == 1)
                        << "module " << row << "," << column;
                }
            }
            // A reader needs light around the symbol: give it some.
            const int margin = 12, w = picture.width + 2 * margin, h = picture.height + 2 * margin;
            std::vector<uint8_t> framed(static_cast<size_t>(w) * h, 255);
            for (int y = 0; y < picture.height; ++y)
                std::memcpy(&framed[static_cast<size_t>(y + margin) * w + margin],
                            &grey[static_cast<size_t>(y) * picture.width], picture.width);
            const qxtest::ReadBack read = qxtest::DecodeWithBoth(framed, w, h);
            EXPECT_EQ(read.zxing.bytes, kMessage);
            EXPECT_EQ(read.dmtx.bytes, kMessage);
        }
    }
}

// With QX7_OPT_ALPHA a colour's alpha is its fill's opacity: rendered, the
// dark and light modules have the alpha of their colours (a background at
// alpha 0 paints nothing, whatever its colour), and over white the
// symbol reads back.
TEST(LibrarySvg, AlphaRendersAsTheColoursOpacity) {
    const std::string rsvg = Rsvg();
    ASSERT_FALSE(rsvg.empty()) << "rsvg-convert is missing (Debian librsvg2-bin)";
    struct Case {
        uint32_t fore, back;
        bool transparent;
    } const cases[] = {
        {0xC0000000u, 0x000000FFu, false},  // black at 192 on red at 0
        {0xFF7F0000u, 0x80FFFFFFu, false},  // opaque dark blue on white at 128
        {0xA0000000u, 0xFFFFFFFFu, true},   // black at 160, no background
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.fore << " on " << k.back);
        WriteOptions o;
        std::memset(&o, 0, sizeof o);
        o.cbSize = sizeof o;
        o.flags = QX7_OPT_ALPHA;
        o.pixelFormat = QX7_PIXELS_RGBA;
        o.sizing = QX7_SIZING_SMALLEST;
        WriteParams p;
        QX7WriteInit(&p, sizeof p);
        p.data = kMessage;
        p.moduleSize = 20;  // 6 px at 300 dpi
        p.flags = WF_COLORS | (k.transparent ? WF_TRANSPARENT : 0u);
        p.foreColor = k.fore;
        p.backColor = k.back;
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        image.xResolution = 300;
        std::vector<char> text(64 * 1024);
        size_t length = 0;
        ASSERT_EQ(QX7WriteSVG(&image, &p, &o, text.data(), text.size(), &length), RC_SUCCESS);
        SymbolInfo info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(QX7WriteMatrix(&image, &p, &o, nullptr, 0, &info), RC_SUCCESS);
        std::vector<uint8_t> modules(static_cast<size_t>(info.rows) * info.columns);
        ASSERT_EQ(QX7WriteMatrix(&image, &p, &o, modules.data(), modules.size(), &info), RC_SUCCESS);

        qxtool::TempDir dir;
        const std::string file = dir.File("a.svg"), png = dir.File("a.png");
        ASSERT_TRUE(qxtool::WriteFile(file, std::string(text.data(), length)));
        const qxtool::RunResult r =
            qxtool::RunProgram(rsvg, {"--dpi-x", "300", "--dpi-y", "300", "-o", png, file});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(png, bytes));
        qxtool::Picture picture;
        ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;
        const int quiet = 2;
        const unsigned lightAlpha = k.transparent ? 0 : k.back >> 24;
        // The quiet zone's corner, then every module's centre.
        EXPECT_NEAR(static_cast<int>(picture.At(3, 3) & 0xFF), static_cast<int>(lightAlpha), 1);
        for (int row = 0; row < info.rows; ++row) {
            for (int column = 0; column < info.columns; ++column) {
                const uint32_t px = picture.At((quiet + column) * 6 + 3, (quiet + row) * 6 + 3);
                const bool dark = modules[static_cast<size_t>(row) * info.columns + column] == 1;
                const unsigned alpha = dark ? k.fore >> 24 : lightAlpha;
                ASSERT_NEAR(static_cast<int>(px & 0xFF), static_cast<int>(alpha), 1)
                    << "module " << row << "," << column;
                // Premultiplied renderers round the colour of thin alpha: a
                // visible pixel keeps its colour's red within a step or two.
                const unsigned red = (dark ? k.fore : k.back) & 0xFF;
                if (alpha >= 0x60) {
                    EXPECT_NEAR(static_cast<int>(px >> 24), static_cast<int>(red), 3);
                }
            }
        }
        // Over white, with light around it, both readers read it.
        const std::vector<uint8_t> grey = qxtool::Grey(picture);
        const int margin = 12, w = picture.width + 2 * margin, h = picture.height + 2 * margin;
        std::vector<uint8_t> framed(static_cast<size_t>(w) * h, 255);
        for (int y = 0; y < picture.height; ++y)
            std::memcpy(&framed[static_cast<size_t>(y + margin) * w + margin],
                        &grey[static_cast<size_t>(y) * picture.width], picture.width);
        const qxtest::ReadBack read = qxtest::DecodeWithBoth(framed, w, h);
        EXPECT_EQ(read.zxing.bytes, kMessage);
        EXPECT_EQ(read.dmtx.bytes, kMessage);
    }
}

TEST(LibrarySvg, IsTheDocumentTheToolWrites) {
    // 20 mils at 300 dpi is a whole 6 pixels: the raster module and the
    // tool's stated module agree, and so do the documents.
    // The tool's request: the smallest size, the minimal encodation, macros.
    WriteOptions o;
    std::memset(&o, 0, sizeof o);
    o.cbSize = sizeof o;
    o.sizing = QX7_SIZING_SMALLEST;
    o.encodation = QX7_ENCODATION_MINIMAL;
    o.flags = QX7_OPT_MACRO;
    const Vector v = Make(&o, 20, 300);
    const qxtool::RunResult tool =
        qxtool::RunProgram(QXBARW_PATH, {"-f", "svg", "-m", "20mil", "-d", "300", "-o", "-", kMessage});
    ASSERT_EQ(tool.status, 0) << tool.err;
    EXPECT_EQ(v.svg, tool.out);
    // With the original look-ahead, the original functions' document (the
    // same size for this message).
    const Vector original = Make(nullptr, 20, 300);
    const qxtool::RunResult looked = qxtool::RunProgram(
        QXBARW_PATH, {"-f", "svg", "--encodation", "original", "-m", "20mil", "-d", "300", "-o", "-", kMessage});
    ASSERT_EQ(looked.status, 0) << looked.err;
    EXPECT_EQ(original.svg, looked.out);
}

}  // namespace
