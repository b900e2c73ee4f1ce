// SPDX-License-Identifier: MIT
#include "api/validate_request.h"

#include <cstring>

#include "raster/pixel_depths.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_info.h"
#include "api/units.h"
#include "encode/symbol_size_table.h"

namespace qx {

namespace {

// Copied whole, which takes fewer stores than setting each member.
const RequestOptions kOriginalOptions{};

void BeginRequest(ThreadContext& c, RequestKind kind) {
    if (kind == RequestKind::Original) c.options = kOriginalOptions;
    c.bitsHandle = nullptr;
    c.dataHandle = nullptr;
}

int TakeImage(ThreadContext& c, const ImageDesc* image) {
    c.imageWidth = image->width;
    c.imageHeight = image->height != 0 ? image->height : image->defaultHeight;
    c.stride = image->stride;
    c.bits = static_cast<uint8_t*>(image->bits);
    if (c.bits == nullptr) {
        if (image->bitsHandle == nullptr) return RC_NO_MEMORY;
        void* locked = platform::GlobalMemLock(image->bitsHandle);
        if (locked == nullptr) return RC_NO_MEMORY;
        c.bits = static_cast<uint8_t*>(locked);
        c.bitsHandle = image->bitsHandle;
    }

    c.xResolution = EffectiveXResolution(image->xResolution);
    c.yResolution = EffectiveYResolution(image->yResolution, image->xResolution);
    c.bitsPerPixel = image->bitsPerPixel;
    c.planes = image->planes;
    c.lsbFirst = image->lsbFirst;

    if (c.imageWidth == 0) return RC_BAD_WIDTH;
    if (c.imageHeight == 0) return RC_BAD_HEIGHT;
    if (c.stride == 0) return RC_BAD_STRIDE;
    if (!IsSupportedDepth(c.bitsPerPixel)) return RC_BAD_BITS_PER_PIXEL;
    if (c.planes != 1) return RC_BAD_PLANES;
    if (c.lsbFirst > 1) c.lsbFirst = 0;
    return RC_SUCCESS;
}

int TakeParams(ThreadContext& c, const WriteParams* params) {
    int32_t left = params->rectLeft;
    int32_t top = params->rectTop;
    int32_t width = params->rectWidth;
    int32_t height = params->rectHeight;
    c.dataLength = params->dataLength;
    c.flags = params->flags;
    c.noBackground = 0;
    c.structuredAppend = 0;
    c.base256Only = 0;
    std::memset(c.appendHeader, 0, sizeof c.appendHeader);
    c.foreColor = QX7_DEFAULT_FORE_COLOR;
    c.backColor = QX7_DEFAULT_BACK_COLOR;
    if (c.flags & WF_COLORS) {
        c.foreColor = params->foreColor;
        c.backColor = params->backColor;
    }
    if ((c.flags & WF_TRANSPARENT) && c.bitsPerPixel > 1) c.noBackground = 1;

    if (c.flags & WF_STRUCTURED_APPEND) {
        int count = params->appendCount;
        int position = params->appendPosition;
        if (count < 2 || count > 16 || position < 1 || position > count ||
            params->appendFileId1 < 1 || params->appendFileId1 > 254 ||
            params->appendFileId2 < 1 || params->appendFileId2 > 254) {
            return RC_BAD_STRUCTURED_APPEND;
        }
        c.structuredAppend = 1;
        c.appendHeader[0] = static_cast<uint8_t>((position - 1) * 16 + (17 - count));
        c.appendHeader[1] = params->appendFileId1;
        c.appendHeader[2] = params->appendFileId2;
    }
    if (c.flags & WF_BASE256) c.base256Only = 1;

    c.data = static_cast<const uint8_t*>(params->data);
    if (c.data == nullptr) {
        if (params->dataHandle == nullptr) return RC_NO_DATA;
        void* locked = platform::GlobalMemLock(params->dataHandle);
        if (locked == nullptr) return RC_NO_DATA;
        c.data = static_cast<const uint8_t*>(locked);
        c.dataHandle = params->dataHandle;
    }
    // A negative length describes no message at all.
    if (c.dataLength < 0) return RC_NO_DATA;
    if (c.dataLength == 0) {
        size_t n = std::strlen(reinterpret_cast<const char*>(c.data));
        c.dataLength = n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n);
    }

    c.moduleWidth = ModulePixels(params->moduleSize, c.xResolution);
    c.moduleHeight = c.moduleWidth;

    if (UnitsNeedResolution(params->units)) {
        if (c.xResolution == 0) return RC_NO_RESOLUTION;
        left = ToPixels(left, params->units, c.xResolution);
        width = ToPixels(width, params->units, c.xResolution);
        top = ToPixels(top, params->units, c.yResolution);
        height = ToPixels(height, params->units, c.yResolution);
    }

    // Unsigned from here: a negative value counts as larger than any image.
    c.rectLeft = static_cast<uint32_t>(left);
    c.rectTop = static_cast<uint32_t>(top);
    c.rectWidth = static_cast<uint32_t>(width);
    c.rectHeight = static_cast<uint32_t>(height);
    if (c.rectLeft >= c.imageWidth)
        return Fail(c, RC_TOO_WIDE, "rectangle left %s px is at or beyond the image width, %s px",
                    Grouped(left).text, Grouped(c.imageWidth).text);
    if (c.rectTop >= c.imageHeight)
        return Fail(c, RC_TOO_HIGH, "rectangle top %s px is at or below the image height, %s px",
                    Grouped(top).text, Grouped(c.imageHeight).text);
    if (c.rectWidth == 0 || c.rectWidth > c.imageWidth - c.rectLeft)
        c.rectWidth = c.imageWidth - c.rectLeft;
    if (c.rectHeight == 0 || c.rectHeight > c.imageHeight - c.rectTop)
        c.rectHeight = c.imageHeight - c.rectTop;

    int index = static_cast<int>(params->symbolNumber) - 1;
    if (index >= 0 && index < kSymbolCount) {
        c.symbolIndex = index;
    } else {
        c.symbolIndex = (c.flags & WF_RECTANGULAR) ? kAutoRectangular : kAutoSquare;
    }
    return c.options.extended ? SettleOptions(c) : RC_SUCCESS;
}

}  // namespace

int ValidateRequest(ThreadContext& c, const WriteParams* params, const ImageDesc* image,
                    RequestKind kind) {
    BeginRequest(c, kind);
    if (image == nullptr) return RC_NO_IMAGE;
    if (params == nullptr) return RC_NO_PARAMS;
    const int rc = TakeImage(c, image);
    return rc != RC_SUCCESS ? rc : TakeParams(c, params);
}

int ValidateMeasureRequest(ThreadContext& c, const WriteParams* params, const ImageDesc& image,
                           RequestKind kind) {
    BeginRequest(c, kind);
    if (params == nullptr) return RC_NO_PARAMS;
    // VirtualImage's fields, which pass every image check, set directly.
    static const uint8_t kNothing = 0;
    c.imageWidth = kVirtualImageSide;
    c.imageHeight = kVirtualImageSide;
    c.stride = kVirtualImageStride;
    c.bits = const_cast<uint8_t*>(&kNothing);
    c.xResolution = EffectiveXResolution(image.xResolution);
    c.yResolution = EffectiveYResolution(image.yResolution, image.xResolution);
    c.bitsPerPixel = 1;
    c.planes = 1;
    c.lsbFirst = 0;
    return TakeParams(c, params);
}

}  // namespace qx
