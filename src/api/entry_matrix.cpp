// SPDX-License-Identifier: MIT
// QX7WriteMatrix and QX7WriteSVG: the symbol as modules, for callers who
// draw it themselves, and as a vector document.
#include <cstddef>

#include "platform/export_alias.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_info.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/validate_request.h"
#include "platform/platform.h"
#include "qxbar7wu.h"
#include "raster/svg_writer.h"

using namespace qx;

namespace {

// The image as the matrix call reads it: its size and resolutions only (a
// virtual image when width is 0), never its pixels.
ImageDesc MatrixImage(const ImageDesc& image) {
    if (image.width == 0) return VirtualImage(image);
    static const uint8_t kNothing = 0;
    ImageDesc d = image;
    d.stride = 1;
    d.planes = 1;
    d.bitsPerPixel = 1;
    d.bits = const_cast<uint8_t*>(&kNothing);
    d.bitsHandle = nullptr;
    return d;
}

// Validates, sizes and fits, then builds the matrix into working memory
// handed to the caller's use(modules, rows, columns); frees it after.
template <typename Use>
int WithMatrix(ThreadContext& c, const ImageDesc& image, const WriteParams* params, Use&& use) {
    int rc = ValidateRequest(c, params, &image, RequestKind::Extended);
    if (rc == RC_SUCCESS) rc = RunSymbolPass(c, SymbolPass::Measure);
    ReleaseLockedHandles(c);
    if (rc != RC_SUCCESS) return rc;
    const int rows = ModulesDown(c) - 2 * c.options.quietZone;
    const int columns = ModulesAcross(c) - 2 * c.options.quietZone;
    auto* modules = static_cast<uint8_t*>(
        platform::WorkMemAlloc(static_cast<size_t>(rows) * static_cast<size_t>(columns)));
    if (modules == nullptr) return RC_NO_MEMORY;
    rc = BuildMatrix(c, modules);
    if (rc == RC_SUCCESS) rc = use(modules, rows, columns);
    platform::WorkMemFree(modules);
    return rc;
}

}  // namespace

extern "C" QX7_API int32_t QX7_CALL QX7WriteMatrix(const ImageDesc* image,
                                                  const WriteParams* params,
                                                  const WriteOptions* options, uint8_t* modules,
                                                  size_t modulesBytes, SymbolInfo* info) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS) rc = CheckSymbolInfo(c, info, false);
    if (rc == RC_SUCCESS) {
        const ImageDesc d = MatrixImage(*image);
        rc = WithMatrix(c, d, params, [&](const uint8_t* built, int rows, int columns) {
            FillSymbolInfo(c, *info);
            const size_t need = static_cast<size_t>(rows) * static_cast<size_t>(columns);
            if (modules == nullptr && modulesBytes == 0) return static_cast<int>(RC_SUCCESS);
            if (modules == nullptr || modulesBytes < need)
                return Fail(c, RC_OUTPUT_TOO_SMALL, "module buffer of %s bytes; %dx%d needs %s",
                            Grouped(static_cast<int64_t>(modulesBytes)).text, rows, columns,
                            Grouped(static_cast<int64_t>(need)).text);
            for (size_t i = 0; i < need; ++i) modules[i] = built[i];
            return static_cast<int>(RC_SUCCESS);
        });
    }
    EnsureDetail(c, rc);
    return rc;
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteSVG(const ImageDesc* image, const WriteParams* params,
                                               const WriteOptions* options, char* buffer,
                                               size_t bufferBytes, size_t* length) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS && length == nullptr)
        rc = Fail(c, RC_BAD_OPTIONS, "no length was given for the SVG document");
    if (rc == RC_SUCCESS) {
        const ImageDesc d = VirtualImage(*image);
        rc = WithMatrix(c, d, params, [&](const uint8_t* built, int rows, int columns) {
            // A vector module is the raster module at the image's resolution.
            SvgStyle style{};
            if (c.xResolution > 0) {
                style.moduleWidthMm = c.moduleWidth * 25.4 / c.xResolution;
                style.moduleHeightMm =
                    c.moduleHeight * 25.4 / (c.yResolution > 0 ? c.yResolution : c.xResolution);
            }
            style.moduleWidthPx = c.moduleWidth;
            style.moduleHeightPx = c.moduleHeight;
            style.foreColor = c.foreColor;
            style.backColor = c.backColor;
            style.transparent = (c.flags & WF_TRANSPARENT) != 0;
            // With QX7_OPT_ALPHA the colours' high byte is alpha, as RGBA pixels take it.
            if (c.options.alpha) {
                style.foreAlpha = static_cast<uint8_t>(c.foreColor >> 24);
                style.backAlpha = static_cast<uint8_t>(c.backColor >> 24);
            }
            // Written only when it fits, so one call both measures and writes.
            const size_t need = WriteSvg(built, rows, columns, c.options.quietZone, style, buffer,
                                         buffer == nullptr ? 0 : bufferBytes);
            *length = need;
            if (buffer == nullptr || bufferBytes <= need)
                return Fail(c, RC_OUTPUT_TOO_SMALL, "SVG buffer of %s bytes; the document needs %s and a NUL",
                            Grouped(static_cast<int64_t>(bufferBytes)).text,
                            Grouped(static_cast<int64_t>(need)).text);
            return static_cast<int>(RC_SUCCESS);
        });
    }
    EnsureDetail(c, rc);
    return rc;
}

QX_EXPORT_ALIAS(int32_t, qxbarw_WriteMatrix, QX7WriteMatrix,
                (const ImageDesc*, const WriteParams*, const WriteOptions*, uint8_t*, size_t,
                 SymbolInfo*))
QX_EXPORT_ALIAS(int32_t, qxbarw_WriteSvg, QX7WriteSVG,
                (const ImageDesc*, const WriteParams*, const WriteOptions*, char*, size_t, size_t*))
