// SPDX-License-Identifier: MIT
#include "api/working_header.h"

#include "raster/color_select.h"

namespace qx {

// The default palettes are constant, so their pixel values are found from
// the constant tables; the working palette is neither filled nor read.
void SelectDefaultPixelValues(ThreadContext& c) {
    SelectDefaultPalettePixels(c.bitsPerPixel, c.foreColor, c.backColor, c.colorCache,
                               &c.forePixel, &c.backPixel);
}

}  // namespace qx
