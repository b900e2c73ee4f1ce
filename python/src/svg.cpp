// SPDX-License-Identifier: MIT
// to_svg: the module matrix as one path of horizontal runs, in modules,
// quiet zone included; the same text as the tool's and the web package's.
#include <cstdio>
#include <cstring>

#include "binding.h"

namespace qxpy {
namespace {

// Millimetres with at most four decimals, trailing zeros dropped.
std::string Millimetres(double mm) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", mm);
    std::string s = text;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// The fill of a colour: its hex value, and its opacity when not opaque.
bool Hex(const char* name, const Color& c, const char* fallback, std::string& out) {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    switch (c.kind) {
        case Color::None: out = std::string("\"") + fallback + "\""; return true;
        case Color::Number:
            if (c.number > 255) {
                PyErr_Format(PyExc_ValueError, "to_svg(): %s is a grey level 0 to 255 or a colour", name);
                return false;
            }
            r = g = b = static_cast<uint8_t>(c.number);
            break;
        case Color::Rgb:
            a = c.a;
            r = c.r;
            g = c.g;
            b = c.b;
            break;
    }
    char text[48];
    std::snprintf(text, sizeof text, "\"#%02X%02X%02X\"", r, g, b);
    out = text;
    if (a != 255) {
        out += " fill-opacity=\"" + Millimetres(a / 255.0) + "\"";
    }
    return true;
}

}  // namespace

PyObject* ToSvg(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Request r;
    PyObject* positional[1];
    if (!ParseArguments(state, "to_svg", args, nargs, kwnames, 1, positional,
                        kSymbolKeywords | kColorKeywords | Bit(kwVector), r)) {
        ReleaseRequest(r);
        return nullptr;
    }
    std::string fg, bg;
    if (!Hex("fg", r.fg, "#000000", fg) || !Hex("bg", r.bg, "#FFFFFF", bg)) {
        ReleaseRequest(r);
        return nullptr;
    }
    if (fg == bg && !r.transparent) {
        ReleaseRequest(r);
        PyErr_SetString(PyExc_ValueError, "to_svg(): fg and bg are the same colour, so the symbol "
                                          "would not show: give colours that differ");
        return nullptr;
    }
    int columns = 0, rows = 0;
    std::vector<uint8_t> dark;
    int32_t rc = ModuleMatrix(r, columns, rows, dark);
    const double moduleMm = r.moduleMillimetres;
    const bool transparent = r.transparent;
    ReleaseRequest(r);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }

    std::string c = std::to_string(columns), h = std::to_string(rows);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                      Millimetres(columns * moduleMm) + "mm\" height=\"" +
                      Millimetres(rows * moduleMm) + "mm\" viewBox=\"0 0 " + c + " " + h +
                      "\" shape-rendering=\"crispEdges\">\n";
    if (!transparent) svg += "<rect width=\"" + c + "\" height=\"" + h + "\" fill=" + bg + "/>\n";
    svg += "<path fill=" + fg + " d=\"";
    char run[64];
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &dark[static_cast<size_t>(y) * columns];
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            int n = 1;
            while (x + n < columns && row[x + n]) ++n;
            std::snprintf(run, sizeof run, "M%d %dh%dv1h-%dz", x, y, n, n);
            svg += run;
            x += n;
        }
    }
    svg += "\"/>\n</svg>\n";
    return PyUnicode_FromStringAndSize(svg.data(), static_cast<Py_ssize_t>(svg.size()));
}

}  // namespace qxpy
