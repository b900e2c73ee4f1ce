// SPDX-License-Identifier: MIT
// The library's grey pixel format is the luminance that qxbarw -f pgm
// writes: the same request drawn by both gives the same grey levels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "tool/tool_support.h"

namespace {

TEST(GreyPixels, AreTheLuminanceOfTheToolsPgm) {
    const struct {
        const char* fg;
        const char* bg;
        uint32_t fore, back;  // the same colours as COLORREFs
    } cases[] = {
        {"#FF0000", "#FFFFFF", 0x0000FF, 0xFFFFFF},
        {"#0D47A1", "#FFF176", 0xA1470D, 0x76F1FF},
        {"#123456", "#C0FFEE", 0x563412, 0xEEFFC0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fg);
        qxtool::TempDir dir;
        const qxtool::RunResult r = qxtool::RunProgram(
            QXBARW_PATH, {"-f", "pgm", "-m", "2px", "--fg", c.fg, "--bg", c.bg, "-o", dir.File("s.pgm"), "ABCDEF"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string bytes, error;
        ASSERT_TRUE(qxtool::ReadFile(dir.File("s.pgm"), bytes));
        qxtool::Picture tool;
        ASSERT_TRUE(qxtool::ReadPnm(bytes, tool, error)) << error;
        const std::vector<uint8_t> toolGrey = qxtool::Grey(tool);

        WriteParams p;
        QX7WriteInit(&p, sizeof p);
        p.data = "ABCDEF";
        p.flags = WF_COLORS;
        p.foreColor = c.fore;
        p.backColor = c.back;
        WriteOptions o;
        std::memset(&o, 0, sizeof o);
        o.cbSize = sizeof o;
        o.pixelFormat = QX7_PIXELS_GREY;
        o.sizing = QX7_SIZING_SMALLEST;  // as the tool sizes and encodes
        o.encodation = QX7_ENCODATION_MINIMAL;
        o.flags = QX7_OPT_MACRO;
        std::vector<uint8_t> pixels(static_cast<size_t>(tool.width) * tool.height, 0);
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        image.width = static_cast<uint32_t>(tool.width);
        image.height = static_cast<uint32_t>(tool.height);
        image.stride = tool.width;
        image.planes = 1;
        image.bitsPerPixel = 8;
        image.bits = pixels.data();
        ASSERT_EQ(QX7WriteEx(&image, &p, &o, pixels.size()), RC_SUCCESS);
        EXPECT_EQ(pixels, toolGrey);
    }
}

}  // namespace
