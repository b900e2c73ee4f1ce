// SPDX-License-Identifier: MIT
// QX7WriteBitmap: a device-dependent bitmap, painted in place when its
// pixels are within reach, else copied out, drawn and copied back; either
// way changed only when the drawing succeeded.
#include <climits>
#include <cstddef>
#include <cstring>

#include "platform/export_alias.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/validate_request.h"
#include "api/working_header.h"
#include "platform/platform.h"
#include "qxbar7wu.h"

using namespace qx;

namespace {

// The system fills the BITMAP-shaped head of the descriptor, up to `bits`.
constexpr int kBitmapDescriptionBytes =
    static_cast<int>(offsetof(ImageDesc, bits) + sizeof(void*));

// Every check comes before the first pixel is painted, so that a failed
// call leaves the pixels as they were, also when they are the bitmap's own.
int Draw(ThreadContext& c, const WriteParams* params, ImageDesc& desc, RequestKind kind) {
    int rc = ValidateRequest(c, params, &desc, kind);
    if (rc == RC_SUCCESS && kind == RequestKind::Extended) rc = CheckPixelFormat(c);
    if (rc == RC_SUCCESS) {
        if (c.bitsPerPixel == 1) {
            c.forePixel = 0;  // pixel value 1 is light in a monochrome bitmap
            c.backPixel = 1;
        } else {
            SelectDefaultPixelValues(c);
            ApplyPixelFormat(c);
        }
        rc = RunSymbolPass(c, SymbolPass::Draw);
    }
    ReleaseLockedHandles(c);
    return rc;
}

int DrawIntoCopy(ThreadContext& c, const WriteParams* params, ImageDesc& desc,
                 platform::Handle bitmap, long bufferSize, void* buffer, RequestKind kind) {
    desc.bits = buffer;
    const long read = platform::BitmapGetBits(bitmap, bufferSize, buffer);
    if (read == 0) return RC_BAD_BITMAP;
    // The copy leaves the rounding of the rows to words unwritten: cleared
    // there alone, not before the copy.
    if (read > 0 && read < bufferSize)
        std::memset(static_cast<uint8_t*>(buffer) + read, 0, static_cast<size_t>(bufferSize - read));
    const int rc = Draw(c, params, desc, kind);
    if (rc == RC_SUCCESS) {
        // The rows below the symbol's extent are still the bitmap's own:
        // only those down to its last are written back.
        const int64_t rows = int64_t{c.rectTop} + c.rectHeight;
        const int64_t drawn = rows * desc.stride;
        platform::BitmapSetBits(bitmap, drawn > 0 && drawn < bufferSize ? static_cast<long>(drawn)
                                                                        : bufferSize,
                                buffer);
    }
    return rc;
}

int DrawBitmap(ThreadContext* context, const ImageDesc* image, const WriteParams* params,
               QX7_HANDLE bitmap, RequestKind kind) {
    ImageDesc desc;
    std::memset(&desc, 0, sizeof desc);
    platform::BitmapRows inPlace{nullptr, 0};
    if (platform::BitmapGetObject(bitmap, kBitmapDescriptionBytes, &desc, &inPlace) == 0)
        return RC_BAD_BITMAP;
    desc.bits = nullptr;
    desc.defaultHeight = desc.height;
    desc.xResolution = image->xResolution;
    desc.yResolution = image->yResolution;
    desc.size = 46;
    desc.bitsHandle = nullptr;
    desc.lsbFirst = 0;
    desc.oneIsLight = 1;

    // Rows rounded up to whole 32-bit words, in 64 bits so that no
    // description can wrap the size into a buffer that is too small.
    // Pixels painted in place are checked alike, so that a bitmap gets the
    // same answer wherever its pixels live.
    int64_t rowBytes = (static_cast<int64_t>(desc.stride) + 3) & ~int64_t{3};
    int64_t bufferSize = rowBytes * static_cast<int64_t>(desc.height);
    if (rowBytes <= 0 || bufferSize <= 0 || bufferSize > LONG_MAX ||
        static_cast<uint64_t>(bufferSize) > SIZE_MAX) {
        return RC_NO_MEMORY;
    }
    if (inPlace.top != nullptr) {
        desc.bits = inPlace.top;
        desc.stride = inPlace.stride;
        return Draw(*context, params, desc, kind);
    }
    // GetBits fills the copy: it need not be cleared first.
    platform::Handle buffer =
        platform::GlobalMemAlloc(platform::kGmemMoveable, static_cast<size_t>(bufferSize));
    if (buffer == nullptr) return RC_NO_MEMORY;
    int rc = RC_NO_MEMORY;
    if (void* locked = platform::GlobalMemLock(buffer)) {
        rc = DrawIntoCopy(*context, params, desc, bitmap, static_cast<long>(bufferSize), locked,
                          kind);
        platform::GlobalMemUnlock(buffer);
    }
    platform::GlobalMemFree(buffer);
    return rc;
}

}  // namespace

extern "C" QX7_API int32_t QX7_CALL QX7WriteBitmap(const ImageDesc* image,
                                                  const WriteParams* params, QX7_HANDLE bitmap) {
    if (image == nullptr) return RC_NO_IMAGE;
    if (bitmap == nullptr) return RC_BAD_BITMAP;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    return DrawBitmap(context, image, params, bitmap, RequestKind::Original);
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteBitmapEx(const ImageDesc* image,
                                                    const WriteParams* params,
                                                    const WriteOptions* options,
                                                    QX7_HANDLE bitmap) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS && bitmap == nullptr) rc = Fail(c, RC_BAD_BITMAP, "no bitmap was given");
    if (rc == RC_SUCCESS) rc = DrawBitmap(context, image, params, bitmap, RequestKind::Extended);
    EnsureDetail(c, rc);
    return rc;
}

QX_EXPORT_ALIAS(int32_t, qxbarw_WriteBitmap, QX7WriteBitmap,
                (const ImageDesc*, const WriteParams*, QX7_HANDLE))
QX_EXPORT_ALIAS(int32_t, qxbarw_WriteBitmapEx, QX7WriteBitmapEx,
                (const ImageDesc*, const WriteParams*, const WriteOptions*, QX7_HANDLE))
