// SPDX-License-Identifier: MIT
// The output formats, one row each: what the names, the checks, the
// dispatch and the help know about a format comes from here.
#include <cctype>

#include "qxbarw.h"

namespace qx::tool {

const FormatRow kFormats[8] = {
    {Format::Png, "png", "png", Drawing::Pixels,
     "QX7WriteEx: 1-bit grey, or 8-bit RGB (RGBA) with colours", true, true, false},
    {Format::Bmp, "bmp", "bmp dib", Drawing::Dib,
     "QX7WriteDIBEx: a packed DIB at --depth bits", true, false, true},
    {Format::Pbm, "pbm", "pbm", Drawing::Pixels, "QX7WriteEx: 1 bit, black and white", false, false,
     false},
    {Format::Pgm, "pgm", "pgm", Drawing::Pixels, "QX7WriteEx: 8-bit grey, colours as luminance",
     true, false, false},
    {Format::Svg, "svg", "svg", Drawing::Vector,
     "QX7WriteSVG: size in mm, one path of dark modules", true, true, false},
    {Format::Eps, "eps", "eps", Drawing::Vector,
     "QX7WriteMatrix: bounding box in points, one filled path", true, true, false},
    {Format::Pdf, "pdf", "pdf", Drawing::Vector,
     "QX7WriteMatrix: one page, media box in points, one filled path", true, true, false},
    {Format::Txt, "txt", "txt", Drawing::Matrix,
     "QX7WriteMatrix: a row of 0 and 1 per row of modules, quiet zone left out", false, false,
     false},
};

namespace {

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool HasExtension(const FormatRow& row, const std::string& ext) {
    std::string list = row.extensions;
    size_t at = 0;
    while (at <= list.size()) {
        size_t space = list.find(' ', at);
        if (space == std::string::npos) space = list.size();
        if (list.compare(at, space - at, ext) == 0) return true;
        at = space + 1;
    }
    return false;
}

}  // namespace

const FormatRow* FindFormat(Format id) {
    for (const FormatRow& row : kFormats) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

const FormatRow* FormatByName(const std::string& name) {
    std::string v = Lower(name);
    for (const FormatRow& row : kFormats) {
        if (v == row.name) return &row;
    }
    return nullptr;
}

Format FormatFromPath(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::None;
    std::string ext = Lower(path.substr(dot + 1));
    if (ext.empty()) return Format::None;
    for (const FormatRow& row : kFormats) {
        if (HasExtension(row, ext)) return row.id;
    }
    return Format::None;
}

std::string FormatNames(const char* separator) {
    std::string s;
    for (const FormatRow& row : kFormats) {
        if (!s.empty()) s += separator;
        s += row.name;
    }
    return s;
}

bool IsPixelFormat(Format id) {
    const FormatRow* row = FindFormat(id);
    return row != nullptr && (row->drawing == Drawing::Pixels || row->drawing == Drawing::Dib);
}

}  // namespace qx::tool
