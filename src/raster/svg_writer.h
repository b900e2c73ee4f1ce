// SPDX-License-Identifier: MIT
// The symbol as an SVG document: a background rectangle and one path of
// the dark modules' horizontal runs, drawn in modules with the quiet zone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx {

struct SvgStyle {
    double moduleWidthMm;   // 0: sizes in pixels (moduleWidthPx) instead
    double moduleHeightMm;
    int32_t moduleWidthPx;
    int32_t moduleHeightPx;
    uint32_t foreColor;     // COLORREF; its high byte is not read
    uint32_t backColor;
    bool transparent;       // no background rectangle
    uint8_t foreAlpha = 255;  // below 255: written as the fill's fill-opacity
    uint8_t backAlpha = 255;
};

// Writes the document into out when it fits in capacity bytes with a NUL
// behind it, and returns its length without the NUL either way; out may be
// null with capacity 0.
size_t WriteSvg(const uint8_t* modules, int rows, int columns, int quietZone,
                const SvgStyle& style, char* out, size_t capacity);

}  // namespace qx
