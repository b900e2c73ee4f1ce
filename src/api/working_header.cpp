#include "api/working_header.h"

#include <cstring>

#include "raster/color_select.h"

namespace qx {

// The palette is not cleared: no entry is read before it is written (the
// default palettes at 4 and 8 bits, none above), and clearing 1 KB per call
// is a measurable part of drawing a small symbol.
void BuildWorkingHeader(ThreadContext& c, uint32_t width, uint32_t heightField) {
    std::memset(&c.dibHeader, 0, sizeof c.dibHeader);
    c.dibHeader.biSize = 40;
    c.dibHeader.biWidth = static_cast<int32_t>(width);
    c.dibHeader.biHeight = static_cast<int32_t>(0u - heightField);
    c.dibHeader.biPlanes = c.planes;
    c.dibHeader.biBitCount = c.bitsPerPixel;
}

void SelectDefaultPixelValues(ThreadContext& c) {
    if (c.bitsPerPixel == 4) {
        std::memcpy(c.palette, DefaultPalette16, sizeof DefaultPalette16);
    } else if (c.bitsPerPixel == 8) {
        std::memcpy(c.palette, DefaultPalette256, sizeof DefaultPalette256);
    }
    SelectPixelValues(c.dibHeader, c.palette, c.foreColor, c.backColor, &c.forePixel,
                      &c.backPixel);
}

}  // namespace qx
