// SPDX-License-Identifier: MIT
// EPS, PDF and text files from the library's module matrix (its SVG is the
// library's own). Both vector formats draw the dark modules as horizontal
// runs merged into one path, in modules, with the quiet zone the library
// settled on every side; the file states the printed size that the module
// edge gives.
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
    for (int y = 0; y < m.Rows(); ++y) {
        for (int x = 0; x < m.Columns();) {
            if (!m.At(y, x)) {
                ++x;
                continue;
            }
            int start = x;
            while (x < m.Columns() && m.At(y, x)) ++x;
            runs.push_back({start + m.info.quietZone, y + m.info.quietZone, x - start});
        }
    }
    return runs;
}

int TotalColumns(const ModuleMatrix& m) { return m.Columns() + 2 * m.info.quietZone; }
int TotalRows(const ModuleMatrix& m) { return m.Rows() + 2 * m.info.quietZone; }

// "r g b" from 0 to 1, as PostScript and PDF take colours.
std::string Components(uint32_t colorRef) {
    return Decimal((colorRef & 0xFF) / 255.0, 4) + " " + Decimal(((colorRef >> 8) & 0xFF) / 255.0, 4) +
           " " + Decimal(((colorRef >> 16) & 0xFF) / 255.0, 4);
}

void Append(std::vector<uint8_t>& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// The library's SVG document: the same bytes any caller gets.
int32_t DrawSvg(const Options& o, const WriteParams& base, const ImageDesc& resolution, const Canvas&,
                std::vector<uint8_t>& file) {
    WriteParams p = base;
    if (o.haveColors) {
        p.flags |= WF_COLORS;
        p.foreColor = o.foreColor;
        p.backColor = o.backColor;
    }
    if (o.transparent) p.flags |= WF_TRANSPARENT;
    WriteOptions options = BaseOptions(o);
    size_t length = 0;
    int32_t rc = QX7WriteSVG(&resolution, &p, &options, nullptr, 0, &length);
    if (rc != RC_OUTPUT_TOO_SMALL) return rc == RC_SUCCESS ? RC_NO_MEMORY : rc;
    std::vector<char> text(length + 1);
    rc = QX7WriteSVG(&resolution, &p, &options, text.data(), text.size(), &length);
    if (rc != RC_SUCCESS) return rc;
    file.assign(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
    return RC_SUCCESS;
}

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
    text.reserve(static_cast<size_t>(m.Rows()) * (m.Columns() + 1));
    for (int y = 0; y < m.Rows(); ++y) {
        for (int x = 0; x < m.Columns(); ++x) text.push_back(m.At(y, x) ? '1' : '0');
        text.push_back('\n');
    }
    return text;
}

}  // namespace qx::tool
