// SPDX-License-Identifier: MIT
// QX7Write and QX7WriteEx: raw pixel memory described by the caller's ImageDesc.
#include "platform/export_alias.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/validate_request.h"
#include "api/working_header.h"
#include "qxbar7wu.h"

using namespace qx;

namespace {

// bitsBytes is read only for an extended request.
int DrawRaw(ThreadContext& c, const ImageDesc* image, const WriteParams* params, RequestKind kind,
            size_t bitsBytes) {
    int rc = ValidateRequest(c, params, image, kind);
    if (rc == RC_SUCCESS && kind == RequestKind::Extended) {
        rc = CheckPixelFormat(c);
        if (rc == RC_SUCCESS)
            rc = CheckPixelBuffer(c, c.imageWidth, c.imageHeight, c.stride, c.bitsPerPixel,
                                  bitsBytes);
    }
    if (rc == RC_SUCCESS) {
        if (c.bitsPerPixel == 1) {
            bool oneIsLight = image->oneIsLight != 0;
            c.forePixel = oneIsLight ? 0 : 1;
            c.backPixel = oneIsLight ? 1 : 0;
        } else {
            SelectDefaultPixelValues(c);
            ApplyPixelFormat(c);
        }
        rc = RunSymbolPass(c, SymbolPass::Draw);
    }
    ReleaseLockedHandles(c);
    return rc;
}

}  // namespace

extern "C" QX7_API int32_t QX7_CALL QX7Write(const ImageDesc* image, const WriteParams* params) {
    if (image == nullptr) return RC_NO_IMAGE;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    return DrawRaw(*context, image, params, RequestKind::Original, 0);
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteEx(const ImageDesc* image, const WriteParams* params,
                                              const WriteOptions* options, size_t bitsBytes) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS) rc = DrawRaw(c, image, params, RequestKind::Extended, bitsBytes);
    EnsureDetail(c, rc);
    return rc;
}

QX_EXPORT_ALIAS(int32_t, qxbarw_Write, QX7Write, (const ImageDesc*, const WriteParams*))
QX_EXPORT_ALIAS(int32_t, qxbarw_WriteEx, QX7WriteEx,
                (const ImageDesc*, const WriteParams*, const WriteOptions*, size_t))
