// SPDX-License-Identifier: MIT
#include "api/working_header.h"

#include <cstring>

#include "raster/color_select.h"

namespace qx {

// The palette is not cleared: no entry is read (the default palettes are
// read where they are defined), and clearing 1 KB per call is a measurable
// part of drawing a small symbol.
void BuildWorkingHeader(ThreadContext& c, uint32_t width, uint32_t heightField) {
    std::memset(&c.dibHeader, 0, sizeof c.dibHeader);
    c.dibHeader.biSize = 40;
    c.dibHeader.biWidth = static_cast<int32_t>(width);
    c.dibHeader.biHeight = static_cast<int32_t>(0u - heightField);
    c.dibHeader.biPlanes = c.planes;
    c.dibHeader.biBitCount = c.bitsPerPixel;
}

// The default palettes are constant, so their pixel values are found from
// the constant tables; the working palette is neither filled nor read.
void SelectDefaultPixelValues(ThreadContext& c) {
    SelectDefaultPalettePixels(c.bitsPerPixel, c.foreColor, c.backColor, c.colorCache,
                               &c.forePixel, &c.backPixel);
}

}  // namespace qx
