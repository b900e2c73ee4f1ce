// SPDX-License-Identifier: MIT
#include "api/symbol_pass.h"

#include "ecc/reed_solomon.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"

namespace qx {

int EncodeMessage(ThreadContext& c) {
    int index = ChooseSymbolAndEncode(c.symbolIndex, c.base256Only != 0, c.dataLength,
                                      c.codewords, c.data,
                                      c.structuredAppend ? c.appendHeader : nullptr);
    if (index < 0) return RC_DATA_TOO_LONG;
    c.symbolIndex = index;
    return RC_SUCCESS;
}

int FitSymbol(int32_t moduleWidth, int32_t moduleHeight, int symbolIndex, uint32_t flags,
              uint32_t& rectLeft, uint32_t& rectTop, uint32_t& rectWidth, uint32_t& rectHeight) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    // 64-bit so that a huge module size cannot wrap into a symbol that "fits".
    uint64_t w = static_cast<uint64_t>(WithQuietZone(size.symbolColumns)) *
                 static_cast<uint32_t>(moduleWidth);
    uint64_t h = static_cast<uint64_t>(WithQuietZone(size.symbolRows)) *
                 static_cast<uint32_t>(moduleHeight);
    if (w > rectWidth) return RC_TOO_WIDE;
    if (h > rectHeight) return RC_TOO_HIGH;
    uint32_t w32 = static_cast<uint32_t>(w);
    uint32_t h32 = static_cast<uint32_t>(h);

    if (flags & WF_ALIGN_BOTTOM) {
        rectTop += rectHeight - h32;
    } else if (flags & WF_ALIGN_VCENTER) {
        rectTop += (rectHeight - h32) / 2;
    }
    rectHeight = h32;
    if (flags & WF_ALIGN_RIGHT) {
        rectLeft += rectWidth - w32;
    } else if (flags & WF_ALIGN_HCENTER) {
        rectLeft += (rectWidth - w32) / 2;
    }
    rectWidth = w32;
    return RC_SUCCESS;
}

int RunSymbolPass(ThreadContext& c, SymbolPass pass) {
    int rc = EncodeMessage(c);
    if (rc != RC_SUCCESS) return rc;
    rc = FitSymbol(c.moduleWidth, c.moduleHeight, c.symbolIndex, c.flags, c.rectLeft, c.rectTop,
                   c.rectWidth, c.rectHeight);
    if (rc != RC_SUCCESS || pass == SymbolPass::Measure) return rc;

    if (c.symbolIndex < 0 || c.symbolIndex >= kSymbolCount) return RC_DATA_TOO_LONG;
    AppendErrorCorrection(c.symbolIndex, c.codewords);
    RasterTarget target{c.bits, c.stride, c.imageHeight, c.bitsPerPixel, c.lsbFirst};
    SymbolInk ink{c.forePixel, c.backPixel, c.noBackground != 0};
    return RenderSymbol(target, ink, c.rectLeft, c.rectTop, c.codewords, c.symbolIndex,
                        c.moduleWidth, c.moduleHeight);
}

}  // namespace qx
