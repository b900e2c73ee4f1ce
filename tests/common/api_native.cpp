// SPDX-License-Identifier: MIT
// The native build reaches the entry points directly.
#include "qx_api.h"

namespace qxapi {

const Api& Primary() {
    static const Api api{&QX7WriteInit, &QX7Write, &QX7WriteBitmap,
                         &QX7WriteDIB, &QX7WriteGetSize, &QX7WriteGetVersion,
                         &QX7WriteEx, &QX7WriteDIBEx, &QX7WriteBitmapEx, &QX7WriteGetSizeEx,
                         &QX7WriteMatrix, &QX7WriteSVG, &QX7WriteGetDetail, &QX7WriteGetSizes};
    return api;
}

const Api& Second() {
    static const Api api{&qxbarw_Init, &qxbarw_Write, &qxbarw_WriteBitmap,
                         &qxbarw_WriteDib, &qxbarw_GetSize, &qxbarw_GetVersion,
                         &qxbarw_WriteEx, &qxbarw_WriteDibEx, &qxbarw_WriteBitmapEx,
                         &qxbarw_GetSizeEx, &qxbarw_WriteMatrix, &qxbarw_WriteSvg,
                         &qxbarw_GetDetail, &qxbarw_GetSizes};
    return api;
}

}  // namespace qxapi
