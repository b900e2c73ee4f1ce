// SPDX-License-Identifier: MIT
// QX7Write: raw pixel memory described by the caller's ImageDesc.
#include "platform/export_alias.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/validate_request.h"
#include "api/working_header.h"
#include "qxbar7wu.h"

using namespace qx;

extern "C" QX7_API int32_t QX7_CALL QX7Write(const ImageDesc* image, const WriteParams* params) {
    if (image == nullptr) return RC_NO_IMAGE;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;

    int rc = ValidateRequest(c, params, image);
    if (rc == RC_SUCCESS) {
        BuildWorkingHeader(c, image->width, image->height);
        if (c.bitsPerPixel == 1) {
            bool oneIsLight = image->oneIsLight != 0;
            c.forePixel = oneIsLight ? 0 : 1;
            c.backPixel = oneIsLight ? 1 : 0;
        } else {
            SelectDefaultPixelValues(c);
        }
        rc = RunSymbolPass(c, SymbolPass::Draw);
    }
    ReleaseLockedHandles(c);
    return rc;
}

QX_EXPORT_ALIAS(int32_t, qxbarw_Write, QX7Write, (const ImageDesc*, const WriteParams*))
