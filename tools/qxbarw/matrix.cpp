// SPDX-License-Identifier: MIT
// The module matrix, read back from a drawing made through the public API:
// at a resolution of 0 every module is 2 x 2 pixels, so one pixel in the
// middle of each block tells its colour.
#include "qxbarw.h"

namespace qx::tool {

int32_t ReadModuleMatrix(const WriteParams& request, ModuleMatrix& matrix) {
    constexpr int kModulePixels = 2;  // what the library draws without a resolution
    WriteParams params = request;
    params.units = UNITS_PIXELS;
    params.rectLeft = params.rectTop = params.rectWidth = params.rectHeight = 0;
    params.flags &= ~(WF_COLORS | WF_TRANSPARENT | WF_ALIGN_RIGHT | WF_ALIGN_HCENTER |
                      WF_ALIGN_BOTTOM | WF_ALIGN_VCENTER);
    ImageDesc image = {};
    int32_t rc = QX7WriteGetSize(&image, &params);
    if (rc != RC_SUCCESS) return rc;
    int width = params.rectWidth, height = params.rectHeight;
    params.rectWidth = params.rectHeight = 0;

    uint32_t rowBytes = (static_cast<uint32_t>(width) + 7) / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * static_cast<uint32_t>(height), 0);
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.stride = static_cast<int32_t>(rowBytes);
    image.planes = 1;
    image.bitsPerPixel = 1;
    image.bits = pixels.data();
    image.oneIsLight = 0;  // pixel value 1: dark
    rc = QX7Write(&image, &params);
    if (rc != RC_SUCCESS) return rc;

    matrix.columns = width / kModulePixels - 2 * kQuietModules;
    matrix.rows = height / kModulePixels - 2 * kQuietModules;
    matrix.dark.assign(static_cast<size_t>(matrix.rows) * matrix.columns, 0);
    for (int y = 0; y < matrix.rows; ++y) {
        const uint8_t* row = &pixels[static_cast<size_t>((y + kQuietModules) * kModulePixels) * rowBytes];
        for (int x = 0; x < matrix.columns; ++x) {
            int px = (x + kQuietModules) * kModulePixels;
            matrix.dark[static_cast<size_t>(y) * matrix.columns + x] = (row[px / 8] >> (7 - px % 8)) & 1;
        }
    }
    return RC_SUCCESS;
}

}  // namespace qx::tool
