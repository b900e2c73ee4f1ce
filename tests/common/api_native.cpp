// SPDX-License-Identifier: MIT
// The native build reaches the entry points directly.
#include "qx_api.h"

namespace qxapi {

const Api& Primary() {
    static const Api api{&QX7WriteInit, &QX7Write, &QX7WriteBitmap,
                         &QX7WriteDIB, &QX7WriteGetSize, &QX7WriteGetVersion};
    return api;
}

const Api& Second() {
    static const Api api{&qxbarw_Init, &qxbarw_Write, &qxbarw_WriteBitmap,
                         &qxbarw_WriteDib, &qxbarw_GetSize, &qxbarw_GetVersion};
    return api;
}

}  // namespace qxapi
