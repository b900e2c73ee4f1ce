// SPDX-License-Identifier: MIT
#include "api/symbol_pass.h"

#include <cstdio>
#include <cstring>

#include "api/detail_text.h"
#include "api/gs1_request.h"

#include "ecc/reed_solomon.h"
#include "encode/codewords.h"
#include "encode/message_encoder.h"
#include "encode/minimal_message.h"
#include "encode/prefix_codewords.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "platform/platform.h"
#include "raster/fill_rect.h"
#include "raster/module_matrix.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"

namespace qx {

namespace {

// The size as "RxC" for detail texts.
struct SizeName {
    char text[16];
    explicit SizeName(int index) {
        std::snprintf(text, sizeof text, "%dx%d", SymbolSizeTable[index].symbolRows,
                      SymbolSizeTable[index].symbolColumns);
    }
};

// The request's lead codewords and the part of the message that is data.
struct LeadAndData {
    uint8_t codewords[kMostLeadCodewords];
    Lead lead;
    const uint8_t* data;
    int length;
};

// A described message may be gigabytes long: 32 bytes a step.
bool HasHighByte(const uint8_t* bytes, int length) {
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    constexpr int kStep = 32;
    int i = 0;
    for (; i + kStep <= length; i += kStep) {
        uint64_t words[kStep / 8];
        std::memcpy(words, bytes + i, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) & kHighBits) return true;
    }
    for (; i < length; ++i)
        if (bytes[i] > 127) return true;
    return false;
}

void PlanLead(const ThreadContext& c, LeadAndData& out) {
    int n = WriteAppendHeader(out.codewords, c.structuredAppend ? c.appendHeader : nullptr);
    out.data = c.data;
    out.length = c.dataLength;
    const RequestOptions& o = c.options;
    if (o.readerInit || o.macro || o.eci || o.utf8Eci) {
        PrefixRequest request;
        request.structuredAppend = c.structuredAppend != 0;
        request.readerProgramming = o.readerInit;
        request.macroRecognition = o.macro;
        request.eci = o.eci || (o.utf8Eci && HasHighByte(c.data, c.dataLength));
        request.eciValue = o.eci ? o.eciValue : kEciUtf8;
        const PrefixPlan plan = PlanPrefixes(request, c.data, c.dataLength);
        for (int i = 0; i < plan.count; ++i) out.codewords[n++] = plan.codewords[i];
        out.data = c.data + plan.dataStart;
        out.length = plan.dataLength;
    }
    out.lead.codewords = out.codewords;
    out.lead.count = n;
}

// The whole-message Base 256 field is asked for as such: the shortest
// encodation has nothing to choose there.
bool UsesMinimal(const ThreadContext& c) { return c.options.minimal && c.base256Only == 0; }

int EncodeMinimalMessage(ThreadContext& c, const LeadAndData& d, int* used) {
    if (!BytesToValues(c.minimal, d.data, d.length)) return -1;
    return ChooseMinimalAndEncode(c.minimal, c.symbolIndex, d.length, d.lead, c.codewords, used);
}

int DescribeTooLong(ThreadContext& c, const LeadAndData& d, int requested) {
    const int needed =
        UsesMinimal(c) ? MinimalCodewordsNeeded(c.minimal, d.length, d.lead)
                       : CodewordsNeeded(c.base256Only != 0, d.length, c.codewords, d.data, d.lead);
    int index = requested;
    if (index < 0) {
        const CandidateList list = SizeCandidates(requested);
        index = list.index[list.count - 1];
    }
    const char* what = needed < 0 ? "more than " : "";
    int shown = needed < 0 ? kCodewordBufferSize - 8 : needed;
    if (UsesMinimal(c) && d.length > kMinimalMaxValues) {
        // Not planned at all: a codeword holds at most two digits.
        what = "at least ";
        shown = d.length / 2 + d.length % 2 + d.lead.count;
    }
    return Fail(c, RC_DATA_TOO_LONG, "needs %s%s data codewords; %s holds %s", what,
                Grouped(shown).text, SizeName(index).text,
                Grouped(SymbolSizeTable[index].dataCodewords).text);
}

// Everything but the plain request, out of its way: its frame is larger.
__attribute__((noinline)) int EncodeMessageInFull(ThreadContext& c) {
    if (c.options.content != QX7_CONTENT_BYTES) return EncodeGs1Message(c);
    int used = 0;
    LeadAndData d;
    PlanLead(c, d);
    const int index =
        UsesMinimal(c) ? EncodeMinimalMessage(c, d, &used)
        : c.options.smallest
            ? ChooseSmallestAndEncode(c.symbolIndex, c.base256Only != 0, d.length, c.codewords,
                                      d.data, d.lead, &used)
            : ChooseSymbolAndEncode(c.symbolIndex, c.base256Only != 0, d.length, c.codewords,
                                    d.data, d.lead, &used);
    if (index < 0)
        return c.options.extended ? DescribeTooLong(c, d, c.symbolIndex) : RC_DATA_TOO_LONG;
    c.symbolIndex = index;
    c.usedCodewords = used;
    return RC_SUCCESS;
}

}  // namespace

int EncodeMessage(ThreadContext& c) {
    const RequestOptions& o = c.options;
    if (o.content == QX7_CONTENT_BYTES && !c.structuredAppend &&
        !(o.readerInit || o.macro || o.eci || o.utf8Eci) && !o.minimal && !o.smallest) {
        // Most requests: nothing in front of the data, sized as the
        // original records size it. A refusal is described in full.
        int used = 0;
        const int index = ChooseSymbolAndEncode(c.symbolIndex, c.base256Only != 0, c.dataLength,
                                                c.codewords, c.data, Lead{}, &used);
        if (index >= 0) {
            c.symbolIndex = index;
            c.usedCodewords = used;
            return RC_SUCCESS;
        }
        if (!o.extended) return RC_DATA_TOO_LONG;
    }
    return EncodeMessageInFull(c);
}

int FitSymbol(int32_t moduleWidth, int32_t moduleHeight, int symbolIndex, uint32_t flags,
              uint32_t& rectLeft, uint32_t& rectTop, uint32_t& rectWidth, uint32_t& rectHeight) {
    const SymbolSize& size = SymbolSizeTable[symbolIndex];
    return FitExtent(moduleWidth, moduleHeight, WithQuietZone(size.symbolColumns),
                     WithQuietZone(size.symbolRows), flags, rectLeft, rectTop, rectWidth,
                     rectHeight);
}

int FitExtent(int32_t moduleWidth, int32_t moduleHeight, int modulesAcross, int modulesDown,
              uint32_t flags, uint32_t& rectLeft, uint32_t& rectTop, uint32_t& rectWidth,
              uint32_t& rectHeight) {
    // 64-bit so that a huge module size cannot wrap into a symbol that "fits".
    uint64_t w = static_cast<uint64_t>(modulesAcross) * static_cast<uint32_t>(moduleWidth);
    uint64_t h = static_cast<uint64_t>(modulesDown) * static_cast<uint32_t>(moduleHeight);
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

int ModulesAcross(const ThreadContext& c) {
    return TurnedColumns(c.symbolIndex, c.options.rotation) + 2 * c.options.quietZone;
}

int ModulesDown(const ThreadContext& c) {
    return TurnedRows(c.symbolIndex, c.options.rotation) + 2 * c.options.quietZone;
}

namespace {

int FitTurned(ThreadContext& c) {
    const uint32_t width = c.rectWidth, height = c.rectHeight;
    const int across = ModulesAcross(c), down = ModulesDown(c);
    const int rc = FitExtent(c.moduleWidth, c.moduleHeight, across, down, c.flags, c.rectLeft,
                             c.rectTop, c.rectWidth, c.rectHeight);
    if (rc == RC_TOO_WIDE)
        return Fail(c, rc, "module %s px: the %s symbol would be %s px wide, the rectangle %s",
                    Grouped(c.moduleWidth).text, SizeName(c.symbolIndex).text,
                    Grouped(int64_t{across} * c.moduleWidth).text, Grouped(width).text);
    if (rc == RC_TOO_HIGH)
        return Fail(c, rc, "module %s px: the %s symbol would be %s px high, the rectangle %s",
                    Grouped(c.moduleHeight).text, SizeName(c.symbolIndex).text,
                    Grouped(int64_t{down} * c.moduleHeight).text, Grouped(height).text);
    return rc;
}

}  // namespace

int BuildMatrix(ThreadContext& c, uint8_t* modules) {
    AppendErrorCorrection(c.symbolIndex, c.codewords);
    return BuildModuleMatrix(c.codewords, c.symbolIndex, c.options.rotation, modules);
}

namespace {

// The drawing half, apart, so that measuring does not set up its frame.
__attribute__((noinline)) int DrawSymbol(ThreadContext& c) {
    int rc = RC_SUCCESS;
    if (c.symbolIndex < 0 || c.symbolIndex >= kAllSymbolCount) return RC_DATA_TOO_LONG;
    RasterTarget target{c.bits, c.stride, c.imageHeight, c.bitsPerPixel, c.lsbFirst};
    SymbolInk ink{c.forePixel, c.backPixel, c.noBackground != 0};
    if (c.options.rotation == 0 && c.options.quietZone >= kQuietModules) {
        // The whole-row painters draw their own two modules of quiet zone:
        // a wider one is theirs inset in a frame of the rest. The frame
        // does not overlap the symbol and is painted after it, so that a
        // symbol refused for want of memory leaves the image untouched.
        const int64_t inset = c.options.quietZone - kQuietModules;
        const int64_t mw = c.moduleWidth, mh = c.moduleHeight;
        const int64_t left = c.rectLeft, top = c.rectTop;
        const int64_t right = left + c.rectWidth, bottom = top + c.rectHeight;
        AppendErrorCorrection(c.symbolIndex, c.codewords);
        rc = RenderSymbol(target, ink, left + inset * mw, top + inset * mh, c.codewords,
                          c.symbolIndex, c.moduleWidth, c.moduleHeight);
        if (rc == RC_SUCCESS && inset > 0 && !ink.noBackground) {
            auto band = [&](int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
                FillRect(x1, y1, x2, y2, ink.backPixel, target.bits, target.stride,
                         target.imageHeight, target.bitsPerPixel, target.lsbFirst);
            };
            band(left, top, right, top + inset * mh);
            band(left, bottom - inset * mh, right, bottom);
            band(left, top + inset * mh, left + inset * mw, bottom - inset * mh);
            band(right - inset * mw, top + inset * mh, right, bottom - inset * mh);
        }
        return rc;
    }
    // A turn, or less quiet zone than the whole-row painters draw: the
    // module matrix, turned, painted by runs.
    const int rows = TurnedRows(c.symbolIndex, c.options.rotation);
    const int columns = TurnedColumns(c.symbolIndex, c.options.rotation);
    auto* modules = static_cast<uint8_t*>(
        platform::WorkMemAlloc(static_cast<size_t>(rows) * static_cast<size_t>(columns)));
    if (modules == nullptr) return RC_NO_MEMORY;
    rc = BuildMatrix(c, modules);
    if (rc == RC_SUCCESS)
        PaintModuleMatrix(target, ink, c.rectLeft, c.rectTop, modules, rows, columns,
                          c.options.quietZone, c.moduleWidth, c.moduleHeight);
    platform::WorkMemFree(modules);
    return rc;
}

}  // namespace

int RunSymbolPass(ThreadContext& c, SymbolPass pass) {
    int rc = EncodeMessage(c);
    if (rc != RC_SUCCESS) return rc;
    rc = c.options.extended ? FitTurned(c)
                            : FitSymbol(c.moduleWidth, c.moduleHeight, c.symbolIndex, c.flags,
                                        c.rectLeft, c.rectTop, c.rectWidth, c.rectHeight);
    if (rc != RC_SUCCESS || pass == SymbolPass::Measure) return rc;
    return DrawSymbol(c);
}

}  // namespace qx
