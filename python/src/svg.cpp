// SPDX-License-Identifier: MIT
// to_svg: the library's SVG text (QX7WriteSVG), sized at the module that
// draw() draws, so that measure() and to_svg() state one physical size.
#include "binding.h"

namespace qxpy {
namespace {

// A colour as a COLORREF word and its alpha; false with ValueError set.
bool Fill(const char* name, const Color& c, uint32_t fallback, uint32_t& word, uint8_t& alpha) {
    alpha = 255;
    switch (c.kind) {
        case Color::None: word = fallback; return true;
        case Color::Number:
            if (c.number > 255) {
                PyErr_Format(PyExc_ValueError, "to_svg(): %s is a grey level 0 to 255 or a colour", name);
                return false;
            }
            word = static_cast<uint32_t>(c.number) * 0x010101u;
            return true;
        case Color::Rgb:
            word = uint32_t{c.r} | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16);
            alpha = c.a;
            return true;
    }
    return false;
}

}  // namespace

PyObject* ToSvg(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Request r;
    PyObject* positional[1];
    if (!ParseArguments(state, "to_svg", args, nargs, kwnames, 1, positional,
                        kSymbolKeywords | kColorKeywords, r)) {
        ReleaseRequest(r);
        return nullptr;
    }
    uint32_t fore = 0, back = 0;
    uint8_t foreAlpha = 255, backAlpha = 255;
    if (!Fill("fg", r.fg, 0x000000u, fore, foreAlpha) || !Fill("bg", r.bg, 0xFFFFFFu, back, backAlpha)) {
        ReleaseRequest(r);
        return nullptr;
    }
    if (fore == back && foreAlpha == backAlpha && !r.transparent) {
        ReleaseRequest(r);
        PyErr_SetString(PyExc_ValueError, "to_svg(): fg and bg are the same colour, so the symbol "
                                          "would not show: give colours that differ");
        return nullptr;
    }
    if (r.pixelDevice) {
        ReleaseRequest(r);
        PyErr_Format(PyExc_ValueError,
                     "to_svg(): a module of %d pixels is no whole number of mils at %d dpi, so its "
                     "physical size cannot be written: give module in mils or mm, or another dpi",
                     r.params.moduleSize, r.dpi);
        return nullptr;
    }
    WriteParams p = r.params;
    p.flags |= WF_COLORS;
    p.foreColor = fore | uint32_t{foreAlpha} << 24;
    p.backColor = back | uint32_t{backAlpha} << 24;
    // A colour's alpha becomes its fill-opacity, as the library reads it
    // for RGBA pixels; opaque colours give the document without it.
    if (foreAlpha != 255 || backAlpha != 255) {
        r.options.flags |= QX7_OPT_ALPHA;
        r.options.pixelFormat = QX7_PIXELS_RGBA;
    }
    ImageDesc image{};
    image.xResolution = r.resolution;
    image.yResolution = r.resolution;
    size_t length = 0;
    int32_t rc = QX7WriteSVG(&image, &p, &r.options, nullptr, 0, &length);
    std::string svg;
    if (rc == RC_OUTPUT_TOO_SMALL) {
        svg.assign(length + 1, '\0');
        rc = QX7WriteSVG(&image, &p, &r.options, &svg[0], svg.size(), &length);
        svg.resize(length);
    }
    ReleaseRequest(r);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    return PyUnicode_FromStringAndSize(svg.data(), static_cast<Py_ssize_t>(svg.size()));
}

}  // namespace qxpy
