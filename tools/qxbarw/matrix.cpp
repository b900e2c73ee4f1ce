// SPDX-License-Identifier: MIT
// The module matrix, as the library gives it: asked once for its size,
// then filled.
#include "qxbarw.h"

namespace qx::tool {

int32_t ReadModuleMatrix(const WriteParams& params, const WriteOptions& options,
                         const ImageDesc& resolution, ModuleMatrix& matrix) {
    ImageDesc image = resolution;  // width 0: a virtual image, placement left to the library
    image.width = image.height = 0;
    matrix.info = {};
    matrix.info.cbSize = sizeof matrix.info;
    int32_t rc = QX7WriteMatrix(&image, &params, &options, nullptr, 0, &matrix.info);
    if (rc != RC_SUCCESS) return rc;
    matrix.dark.assign(static_cast<size_t>(matrix.info.rows) * static_cast<size_t>(matrix.info.columns), 0);
    return QX7WriteMatrix(&image, &params, &options, matrix.dark.data(), matrix.dark.size(), &matrix.info);
}

}  // namespace qx::tool
