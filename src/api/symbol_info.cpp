// SPDX-License-Identifier: MIT
#include "api/symbol_info.h"

#include "api/detail_text.h"
#include "api/units.h"
#include "encode/symbol_size_table.h"
#include "raster/module_matrix.h"

namespace qx {

ImageDesc VirtualImage(const ImageDesc& image) {
    static const uint8_t kNothing = 0;
    ImageDesc placeholder{};
    placeholder.width = kVirtualImageSide;
    placeholder.height = kVirtualImageSide;
    placeholder.stride = kVirtualImageStride;
    placeholder.planes = 1;
    placeholder.bitsPerPixel = 1;
    placeholder.bits = const_cast<uint8_t*>(&kNothing);
    placeholder.defaultHeight = kVirtualImageSide;
    placeholder.xResolution = image.xResolution;
    placeholder.yResolution = EffectiveYResolution(image.yResolution, image.xResolution);
    placeholder.size = 46;
    return placeholder;
}

int CheckSymbolInfo(ThreadContext& c, const SymbolInfo* info, bool mayBeNull) {
    if (info == nullptr) {
        if (mayBeNull) return RC_SUCCESS;
        return Fail(c, RC_BAD_OPTIONS, "no SymbolInfo was given");
    }
    if (info->cbSize != sizeof(SymbolInfo))
        return Fail(c, RC_BAD_OPTIONS, "SymbolInfo cbSize %u, this library knows %u",
                    static_cast<unsigned>(info->cbSize), static_cast<unsigned>(sizeof(SymbolInfo)));
    return RC_SUCCESS;
}

namespace {

int32_t Micrometres(uint32_t pixels, int32_t resolution) {
    if (resolution <= 0) return 0;
    return ScaleRounded(pixels, 25400, resolution);
}

}  // namespace

void FillSymbolInfo(const ThreadContext& c, SymbolInfo& info) {
    const SymbolSize& size = SymbolSizeTable[c.symbolIndex];
    info.rows = TurnedRows(c.symbolIndex, c.options.rotation);
    info.columns = TurnedColumns(c.symbolIndex, c.options.rotation);
    info.symbolRows = size.symbolRows;
    info.symbolColumns = size.symbolColumns;
    info.symbolNumber = c.symbolIndex < kOriginalSymbolCount ? c.symbolIndex + 1 : 0;
    info.dataCodewords = size.dataCodewords;
    info.usedCodewords = c.usedCodewords;
    info.eccCodewords = size.eccCodewords;
    info.moduleWidth = c.moduleWidth;
    info.moduleHeight = c.moduleHeight;
    info.quietZone = c.options.quietZone;
    info.extentLeft = static_cast<int32_t>(c.rectLeft);
    info.extentTop = static_cast<int32_t>(c.rectTop);
    info.extentWidth = static_cast<int32_t>(c.rectWidth);
    info.extentHeight = static_cast<int32_t>(c.rectHeight);
    info.widthMicrometres = Micrometres(c.rectWidth, c.xResolution);
    info.heightMicrometres = Micrometres(c.rectHeight, c.yResolution);
}

}  // namespace qx
