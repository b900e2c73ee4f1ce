// SPDX-License-Identifier: MIT
// Vector and text files from the module matrix. Every format draws the
// dark modules as horizontal runs merged into one path, in modules, with
// the two-module quiet zone on every side; the file states the printed
// size that the module edge gives.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "qxbarw.h"

namespace qx::tool {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

struct Run {
    int x;  // in modules, quiet zone included
    int y;  // from the top
    int length;
};

std::vector<Run> DarkRuns(const ModuleMatrix& m) {
    std::vector<Run> runs;
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.columns;) {
            if (!m.At(y, x)) {
                ++x;
                continue;
            }
            int start = x;
            while (x < m.columns && m.At(y, x)) ++x;
            runs.push_back({start + kQuietModules, y + kQuietModules, x - start});
        }
    }
    return runs;
}

int TotalColumns(const ModuleMatrix& m) { return m.columns + 2 * kQuietModules; }
int TotalRows(const ModuleMatrix& m) { return m.rows + 2 * kQuietModules; }

std::string Hex(uint32_t colorRef) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colorRef & 0xFF, (colorRef >> 8) & 0xFF,
                  (colorRef >> 16) & 0xFF);
    return text;
}

// "r g b" from 0 to 1, as PostScript and PDF take colours.
std::string Components(uint32_t colorRef) {
    return Decimal((colorRef & 0xFF) / 255.0, 4) + " " + Decimal(((colorRef >> 8) & 0xFF) / 255.0, 4) +
           " " + Decimal(((colorRef >> 16) & 0xFF) / 255.0, 4);
}

void Append(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::string Decimal(double value, int places) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

std::vector<uint8_t> WriteSvg(const ModuleMatrix& m, const VectorStyle& style) {
    int c = TotalColumns(m), r = TotalRows(m);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Decimal(c * style.moduleMm, 4) + "mm\" height=\"" +
                      Decimal(r * style.moduleMm, 4) + "mm\" viewBox=\"0 0 " + std::to_string(c) +
                      " " + std::to_string(r) + "\" shape-rendering=\"crispEdges\">\n";
    if (!style.transparent) {
        svg += "<rect width=\"" + std::to_string(c) + "\" height=\"" + std::to_string(r) +
               "\" fill=\"" + Hex(style.backColor) + "\"/>\n";
    }
    svg += "<path fill=\"" + Hex(style.foreColor) + "\" d=\"";
    for (const Run& run : DarkRuns(m)) {
        std::string n = std::to_string(run.length);
        svg += "M" + std::to_string(run.x) + " " + std::to_string(run.y) + "h" + n + "v1h-" + n + "z";
    }
    svg += "\"/>\n</svg>\n";
    return std::vector<uint8_t>(svg.begin(), svg.end());
}

std::vector<uint8_t> WriteEps(const ModuleMatrix& m, const VectorStyle& style) {
    int c = TotalColumns(m), r = TotalRows(m);
    double module = style.moduleMm * kPointsPerMm;
    double w = c * module, h = r * module;
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: qxbarw\n%%BoundingBox: 0 0 " +
                      std::to_string(static_cast<long>(std::ceil(w - 1e-6))) + " " +
                      std::to_string(static_cast<long>(std::ceil(h - 1e-6))) +
                      "\n%%HiResBoundingBox: 0 0 " + Decimal(w, 4) + " " + Decimal(h, 4) +
                      "\n%%LanguageLevel: 1\n%%Pages: 1\n%%EndComments\n"
                      "%%Page: 1 1\n"
                      "gsave\n" +
                      Decimal(module, 6) + " dup scale\n";
    // PostScript counts rows from the bottom.
    if (!style.transparent) {
        eps += Components(style.backColor) + " setrgbcolor\nnewpath 0 0 moveto " + std::to_string(c) +
               " 0 lineto " + std::to_string(c) + " " + std::to_string(r) + " lineto 0 " +
               std::to_string(r) + " lineto closepath fill\n";
    }
    eps += Components(style.foreColor) + " setrgbcolor\n"
           "/r { 3 1 roll moveto dup 0 rlineto 0 1 rlineto neg 0 rlineto closepath } bind def\n"
           "newpath\n";
    for (const Run& run : DarkRuns(m)) {
        eps += std::to_string(run.x) + " " + std::to_string(r - 1 - run.y) + " " +
               std::to_string(run.length) + " r\n";
    }
    eps += "fill\ngrestore\nshowpage\n%%Trailer\n%%EOF\n";
    return std::vector<uint8_t>(eps.begin(), eps.end());
}

std::vector<uint8_t> WritePdf(const ModuleMatrix& m, const VectorStyle& style) {
    int c = TotalColumns(m), r = TotalRows(m);
    double module = style.moduleMm * kPointsPerMm;
    std::string content = "q\n" + Decimal(module, 6) + " 0 0 " + Decimal(module, 6) + " 0 0 cm\n";
    if (!style.transparent) {
        content += Components(style.backColor) + " rg\n0 0 " + std::to_string(c) + " " +
                   std::to_string(r) + " re f\n";
    }
    content += Components(style.foreColor) + " rg\n";
    for (const Run& run : DarkRuns(m)) {
        content += std::to_string(run.x) + " " + std::to_string(r - 1 - run.y) + " " +
                   std::to_string(run.length) + " 1 re\n";
    }
    content += "f\nQ\n";

    std::vector<uint8_t> pdf;
    std::vector<size_t> offsets;
    Append(pdf, "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    auto object = [&](const std::string& body) {
        offsets.push_back(pdf.size());
        Append(pdf, std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n");
    };
    object("<< /Type /Catalog /Pages 2 0 R >>");
    object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Decimal(c * module, 4) + " " +
           Decimal(r * module, 4) + "] /Resources << >> /Contents 4 0 R >>");
    object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    object("<< /Producer (qxbarw) >>");
    size_t xref = pdf.size();
    Append(pdf, "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n");
    for (size_t at : offsets) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at);
        Append(pdf, entry);
    }
    Append(pdf, "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
                    " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
    return pdf;
}

std::vector<uint8_t> WriteText(const ModuleMatrix& m) {
    std::vector<uint8_t> text;
    text.reserve(static_cast<size_t>(m.rows) * (m.columns + 1));
    for (int y = 0; y < m.rows; ++y) {
        for (int x = 0; x < m.columns; ++x) text.push_back(m.At(y, x) ? '1' : '0');
        text.push_back('\n');
    }
    return text;
}

}  // namespace qx::tool
