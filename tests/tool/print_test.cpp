// SPDX-License-Identifier: MIT
// qxbarw's vector files, rendered to pixels by standard programs
// (rsvg-convert, Ghostscript, pdftoppm) as a print shop would: the picture
// has the stated size, every module where the text matrix says, the
// colours asked for, and both readers read the message back, with every
// quiet zone and rotation.
#define ZX_USE_UTF8 1
#include <gtest/gtest.h>
#include <unistd.h>
#include <ZXing/ReadBarcode.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/decode.h"
#include "tool/tool_support.h"

using qxtool::Picture;
using qxtool::RunProgram;
using qxtool::RunResult;
using qxtool::TempDir;

namespace {

const std::string kTool = QXBARW_PATH;
const char* const kMessage = "Qxbar7wu 1.15 for print";

std::string Program(const char* name) {
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/", "/bin/"}) {
        std::string path = std::string(dir) + name;
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return std::string();
}

enum class Renderer { Rsvg, Ghostscript, Pdftoppm };

struct Style {
    const char* name;
    std::vector<std::string> args;
    uint32_t dark, light;  // 0xRRGGBB
    bool transparent;
};
const Style kStyles[] = {
    {"plain", {}, 0x000000, 0xFFFFFF, false},
    {"colours", {"--fg", "#0D47A1", "--bg", "#FFF176"}, 0x0D47A1, 0xFFF176, false},
    {"transparent", {"--transparent", "--fg", "#4A148C"}, 0x4A148C, 0, true},
};

struct Module {
    const char* size;
    int dpi;  // where a module is a whole number of pixels
    int pixels;
};
const Module kModules[] = {{"20mil", 300, 6}, {"0.5mm", 254, 5}};

// The quiet zone and the turn, given to the vector file and the text
// matrix alike.
struct Layout {
    const char* name;
    std::vector<std::string> args;
    int quiet;  // modules
};
const Layout kPlain = {"quiet zone 2", {}, 2};
const Layout kLayouts[] = {
    {"no quiet zone, turned 90", {"--quiet-zone", "0", "--rotate", "90"}, 0},
    {"quiet zone 5, turned 180", {"--quiet-zone", "5", "--rotate", "180"}, 5},
    {"turned 270", {"--rotate", "270"}, 2},
    {"quiet zone 16", {"--quiet-zone", "16", "-r"}, 16},
};

// What the symbol holds: the message with the options that say what it is,
// and what each reader must read (zxing-cpp also its symbology identifier).
struct Content {
    std::vector<std::string> args;
    std::string message;
    std::string zxing, dmtx;
    const char* identifier;
};
const Content kText = {{}, kMessage, kMessage, kMessage, "]d1"};
// GS1: zxing-cpp gives the element string with GS after the variable-length
// batch; libdmtx drops the FNC1 separator.
const Content kGs1 = {{"--gs1"}, "(01)09506000134352(17)261231(10)ABC123(21)XYZ987",
                      "0109506000134352" "17261231" "10ABC123\x1D" "21XYZ987",
                      "0109506000134352" "17261231" "10ABC123" "21XYZ987", "]d2"};

// A light frame around a picture, so that readers find a symbol drawn
// without its own quiet zone.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& grey, int width, int height, int margin, int& w, int& h) {
    w = width + 2 * margin;
    h = height + 2 * margin;
    std::vector<uint8_t> framed(static_cast<size_t>(w) * h, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            framed[static_cast<size_t>(y + margin) * w + x + margin] = grey[static_cast<size_t>(y) * width + x];
        }
    }
    return framed;
}

bool Near(uint32_t rgba, uint32_t rgb) {
    for (int shift : {8, 16, 24}) {
        int a = (rgba >> shift) & 0xFF, b = (rgb >> (shift - 8)) & 0xFF;
        if (std::abs(a - b) > 3) return false;
    }
    return true;
}

// Draws, renders and checks one file.
void RenderAndRead(const char* format, Renderer renderer, const Module& module, const Style& style,
                   const Layout& layout = kPlain, const Content& content = kText) {
    TempDir dir;
    std::string file = dir.File(std::string("s.") + format);
    std::string dpi = std::to_string(module.dpi), png = dir.File("render.png");
    std::vector<std::string> args = style.args;
    args.insert(args.end(), layout.args.begin(), layout.args.end());
    args.insert(args.end(), content.args.begin(), content.args.end());
    for (const char* a : {"-m", module.size, "-d", dpi.c_str(), "-o"}) args.push_back(a);
    args.push_back(file);
    args.push_back(content.message);
    RunResult made = RunProgram(kTool, args);
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<std::string> txtArgs = layout.args;
    txtArgs.insert(txtArgs.end(), content.args.begin(), content.args.end());
    for (const char* a : {"-f", "txt", "-o", "-"}) txtArgs.push_back(a);
    txtArgs.push_back(content.message);
    RunResult txt = RunProgram(kTool, txtArgs);
    std::vector<std::string> rows = qxtool::Lines(txt.out);
    ASSERT_FALSE(rows.empty());

    RunResult r;
    switch (renderer) {
        case Renderer::Rsvg:
            r = RunProgram(Program("rsvg-convert"), {"--dpi-x", dpi, "--dpi-y", dpi, "-o", png, file});
            break;
        case Renderer::Ghostscript:
            r = RunProgram(Program("gs"), {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop",
                                           style.transparent ? "-sDEVICE=pngalpha" : "-sDEVICE=png16m",
                                           "-r" + dpi, "-sOutputFile=" + png, file});
            break;
        case Renderer::Pdftoppm:
            r = RunProgram(Program("pdftoppm"), {"-r", dpi, "-png", "-singlefile", file, dir.File("render")});
            EXPECT_EQ(r.err, "");  // no complaint about the file's structure
            break;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    std::string bytes, error;
    ASSERT_TRUE(qxtool::ReadFile(png, bytes));
    Picture picture;
    ASSERT_TRUE(qxtool::ReadPng(bytes, picture, error)) << error;

    // The stated size, rounded to whole pixels by the renderer.
    int columns = static_cast<int>(rows[0].size()) + 2 * layout.quiet;
    int height = static_cast<int>(rows.size()) + 2 * layout.quiet;
    EXPECT_LE(std::abs(picture.width - columns * module.pixels), 1);
    EXPECT_LE(std::abs(picture.height - height * module.pixels), 1);

    // Where the symbol starts: every edge of it, however turned, has dark
    // modules, so the dark pixels' box is the symbol.
    std::vector<uint8_t> grey = qxtool::Grey(picture);
    auto darkAt = [&](int x, int y) { return grey[static_cast<size_t>(y) * picture.width + x] < 128; };
    int top = picture.height, left = picture.width;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (!darkAt(x, y)) continue;
            top = std::min(top, y);
            left = std::min(left, x);
        }
    }
    EXPECT_LE(std::abs(top - layout.quiet * module.pixels), 1);
    EXPECT_LE(std::abs(left - layout.quiet * module.pixels), 1);

    for (size_t y = 0; y < rows.size(); ++y) {
        for (size_t x = 0; x < rows[y].size(); ++x) {
            int px = left + static_cast<int>(x) * module.pixels + module.pixels / 2;
            int py = top + static_cast<int>(y) * module.pixels + module.pixels / 2;
            uint32_t seen = picture.At(px, py);
            bool dark = rows[y][x] == '1';
            ASSERT_EQ(darkAt(px, py), dark) << "module " << x << "," << y;
            ASSERT_TRUE(Near(seen, dark ? style.dark : style.light) || (!dark && style.transparent))
                << "module " << x << "," << y << " is " << std::hex << seen;
            if (dark) {
                ASSERT_EQ(seen & 0xFF, 0xFFu);
            }
        }
    }
    if (layout.quiet > 0) {
        if (style.transparent) EXPECT_EQ(picture.At(1, 1) & 0xFF, 0u) << "the quiet zone is painted";
        else EXPECT_TRUE(Near(picture.At(1, 1), style.light));
    }

    int w = 0, h = 0;
    std::vector<uint8_t> framed = Framed(grey, picture.width, picture.height, 4 * module.pixels, w, h);
    qxtest::ReadBack read = qxtest::DecodeWithBoth(framed, w, h);
    EXPECT_EQ(read.zxing.bytes, content.zxing);
    EXPECT_EQ(read.dmtx.bytes, content.dmtx);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    const ZXing::Result z = ZXing::ReadBarcode(ZXing::ImageView(framed.data(), w, h, ZXing::ImageFormat::Lum), hints);
    ASSERT_TRUE(z.isValid());
    EXPECT_EQ(z.symbologyIdentifier(), content.identifier);
}

TEST(Print, RenderersAreInstalled) {
    for (const char* name : {"rsvg-convert", "gs", "pdftoppm"}) {
        EXPECT_NE(Program(name), "") << name << " is missing: tools/test-steps/40-tool-print installs it";
    }
}

struct FormatCase {
    const char* format;
    Renderer renderer;
};
const FormatCase kFormatCases[] = {
    {"svg", Renderer::Rsvg},
    {"eps", Renderer::Ghostscript},
    {"pdf", Renderer::Pdftoppm},
    {"pdf", Renderer::Ghostscript},
};

TEST(Print, VectorFilesRenderToTheSymbol) {
    for (const FormatCase& f : kFormatCases) {
        for (const Module& module : kModules) {
            for (const Style& style : kStyles) {
                // pdftoppm paints the page white: transparency shows only in Ghostscript's alpha.
                if (style.transparent && f.renderer == Renderer::Pdftoppm) continue;
                SCOPED_TRACE(std::string(f.format) + (f.renderer == Renderer::Ghostscript ? " (gs) " : " ") +
                             module.size + " " + style.name);
                RenderAndRead(f.format, f.renderer, module, style);
            }
        }
    }
}

TEST(Print, QuietZonesAndRotationsRenderAndReadBack) {
    for (const FormatCase& f : kFormatCases) {
        for (const Layout& layout : kLayouts) {
            SCOPED_TRACE(std::string(f.format) + (f.renderer == Renderer::Ghostscript ? " (gs) " : " ") + layout.name);
            RenderAndRead(f.format, f.renderer, kModules[0], kStyles[0], layout);
        }
    }
}

// GS1 element strings in every vector format, plain, coloured and turned.
TEST(Print, Gs1InEveryVectorFormatReadsBack) {
    for (const FormatCase& f : kFormatCases) {
        SCOPED_TRACE(std::string(f.format) + (f.renderer == Renderer::Ghostscript ? " (gs)" : ""));
        RenderAndRead(f.format, f.renderer, kModules[0], kStyles[0], kPlain, kGs1);
        RenderAndRead(f.format, f.renderer, kModules[1], kStyles[1], kLayouts[0], kGs1);
    }
}

// The size an SVG states is the size --measure reports, for the vector
// format and for pixel formats, and the size of the EPS and PDF files.
TEST(Print, SvgStatesTheMeasuredSize) {
    for (const Module& module : kModules) {
        SCOPED_TRACE(module.size);
        RunResult svg = RunProgram(kTool, {"-f", "svg", "-o", "-", "-d", std::to_string(module.dpi), "-m", module.size, kMessage});
        ASSERT_EQ(svg.status, 0) << svg.err;
        double width = 0, height = 0;
        size_t at = svg.out.find(" width=\"");
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(std::sscanf(svg.out.c_str() + at, " width=\"%lfmm\" height=\"%lfmm\"", &width, &height), 2);
        const std::vector<std::vector<std::string>> measures = {
            {"--measure", "-f", "svg", "--units", "mm", "--dpi", std::to_string(module.dpi), "-m", module.size, kMessage},
            {"--measure", "--units", "mm", "--dpi", std::to_string(module.dpi), "-m", module.size, kMessage},
        };
        // EPS and PDF state it in points.
        for (const char* format : {"eps", "pdf"}) {
            RunResult file = RunProgram(kTool, {"-f", format, "-o", "-", "-d", std::to_string(module.dpi), "-m", module.size, kMessage});
            ASSERT_EQ(file.status, 0) << file.err;
            const char* key = std::string(format) == "eps" ? "%%HiResBoundingBox: 0 0 " : "/MediaBox [0 0 ";
            size_t box = file.out.find(key);
            ASSERT_NE(box, std::string::npos) << format;
            double pw = 0, ph = 0;
            ASSERT_EQ(std::sscanf(file.out.c_str() + box + std::strlen(key), "%lf %lf", &pw, &ph), 2) << format;
            EXPECT_NEAR(pw * 25.4 / 72, width, 0.005) << format;
            EXPECT_NEAR(ph * 25.4 / 72, height, 0.005) << format;
        }
        for (const std::vector<std::string>& m : measures) {
            RunResult measured = RunProgram(kTool, m);
            ASSERT_EQ(measured.status, 0) << measured.err;
            double mw = 0, mh = 0;
            ASSERT_EQ(std::sscanf(measured.out.c_str(), "width=%lf height=%lf", &mw, &mh), 2) << measured.out;
            EXPECT_NEAR(mw, width, 0.005) << measured.out;
            EXPECT_NEAR(mh, height, 0.005) << measured.out;
        }
    }
}

}  // namespace
