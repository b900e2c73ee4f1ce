// SPDX-License-Identifier: MIT
// QX7WriteGetSize, QX7WriteInit and QX7WriteGetVersion.
#include <cstring>

#include "platform/export_alias.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/units.h"
#include "api/validate_request.h"
#include "qxbar7wu.h"
#include "qxbar7wu_version.h"

using namespace qx;

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetSize(const ImageDesc* image, WriteParams* params) {
    if (image == nullptr) return RC_NO_IMAGE;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;

    // A large 1-bit image that only the resolutions tie to the caller's;
    // nothing is ever written through its bits.
    static const uint8_t kNothing = 0;
    ImageDesc placeholder{};
    placeholder.width = 65535;
    placeholder.height = 65535;
    placeholder.stride = 8192;
    placeholder.planes = 1;
    placeholder.bitsPerPixel = 1;
    placeholder.bits = const_cast<uint8_t*>(&kNothing);
    placeholder.defaultHeight = 65535;
    placeholder.xResolution = image->xResolution;
    placeholder.yResolution = EffectiveYResolution(image->yResolution, image->xResolution);
    placeholder.size = 46;

    int rc = ValidateRequest(c, params, &placeholder);
    if (rc == RC_SUCCESS) rc = RunSymbolPass(c, SymbolPass::Measure);
    if (rc == RC_SUCCESS) {
        params->rectWidth = FromPixels(c.rectWidth, params->units, c.xResolution);
        params->rectHeight = FromPixels(c.rectHeight, params->units, c.yResolution);
    }
    ReleaseLockedHandles(c);
    return rc;
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteInit(WriteParams* params, uint32_t size) {
    // Below 4 bytes even the size word would not fit: write nothing.
    if (params == nullptr || size < 4) return RC_NO_PARAMS;
    WriteParams defaults;
    std::memset(&defaults, 0, sizeof defaults);
    defaults.size = sizeof(WriteParams);
    defaults.symbolNumber = QX7_DEFAULT_SYMBOL_NUMBER;
    defaults.foreColor = QX7_DEFAULT_FORE_COLOR;
    defaults.backColor = QX7_DEFAULT_BACK_COLOR;
    uint32_t n = size < sizeof(WriteParams) ? size : static_cast<uint32_t>(sizeof(WriteParams));
    std::memcpy(params, &defaults, n);
    std::memcpy(params, &n, sizeof n);
    return RC_SUCCESS;
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetVersion(void) { return QX7_VERSION; }

QX_EXPORT_ALIAS(int32_t, qxbarw_GetSize, QX7WriteGetSize, (const ImageDesc*, WriteParams*))
QX_EXPORT_ALIAS(int32_t, qxbarw_Init, QX7WriteInit, (WriteParams*, uint32_t))
QX_EXPORT_ALIAS(int32_t, qxbarw_GetVersion, QX7WriteGetVersion, (void))
