// SPDX-License-Identifier: MIT
#include "api/request_options.h"

#include <cstring>

#include "api/detail_text.h"
#include "api/units.h"
#include "encode/prefix_codewords.h"
#include "encode/size_sets.h"
#include "raster/pixel_formats.h"

namespace qx {
namespace {

constexpr uint32_t kGs1Flags = QX7_OPT_GS1_GS_SEPARATOR | QX7_OPT_GS1_NO_CHECK;
constexpr uint32_t kKnownFlags = QX7_OPT_QUIET_ZONE | QX7_OPT_ALPHA | QX7_OPT_ECI |
                                 QX7_OPT_UTF8_ECI | QX7_OPT_READER_INIT | QX7_OPT_MACRO | kGs1Flags;
constexpr int32_t kMostQuietModules = 16;

const char* FormatName(int32_t format) {
    switch (format) {
    case QX7_PIXELS_RGBA: return "RGBA";
    case QX7_PIXELS_BGRA: return "BGRA";
    case QX7_PIXELS_GREY: return "GREY";
    default: return "NATIVE";
    }
}

// Every field zero but cbSize, read as whole words.
bool IsEmptyRecord(const WriteOptions& o) {
    static_assert(sizeof(WriteOptions) % sizeof(uint32_t) == 0, "a record of whole words");
    uint32_t words[sizeof(WriteOptions) / sizeof(uint32_t)];
    std::memcpy(words, &o, sizeof words);
    if (words[0] != sizeof(WriteOptions)) return false;
    uint32_t any = 0;
    for (size_t i = 1; i < sizeof words / sizeof words[0]; ++i) any |= words[i];
    return any == 0;
}

}  // namespace

int ReadWriteOptions(ThreadContext& c, const WriteOptions* o) {
    RequestOptions r;
    r.extended = true;
    c.options = r;
    if (o == nullptr) return RC_SUCCESS;
    // The usual record asks for nothing: its defaults are those set above.
    if (IsEmptyRecord(*o)) return RC_SUCCESS;
    if (o->cbSize != sizeof(WriteOptions))
        return Fail(c, RC_BAD_OPTIONS, "options: cbSize %u, this library knows %u",
                    static_cast<unsigned>(o->cbSize), static_cast<unsigned>(sizeof(WriteOptions)));
    if (o->flags & ~kKnownFlags)
        return Fail(c, RC_BAD_OPTIONS, "options: unknown flags 0x%X",
                    static_cast<unsigned>(o->flags & ~kKnownFlags));
    if (o->sizing != QX7_SIZING_ORIGINAL && o->sizing != QX7_SIZING_SMALLEST)
        return Fail(c, RC_BAD_OPTIONS, "options: sizing %d is neither 0 nor 1",
                    static_cast<int>(o->sizing));
    if (o->encodation != QX7_ENCODATION_ORIGINAL && o->encodation != QX7_ENCODATION_MINIMAL)
        return Fail(c, RC_BAD_OPTIONS, "options: encodation %d is neither 0 nor 1",
                    static_cast<int>(o->encodation));
    if (o->sizeSet < QX7_SIZES_AS_PARAMS || o->sizeSet > QX7_SIZES_ALL)
        return Fail(c, RC_BAD_OPTIONS, "options: sizeSet %d is not 0..4",
                    static_cast<int>(o->sizeSet));
    r.sizeSet = o->sizeSet;
    if (o->symbolRows != 0 || o->symbolColumns != 0) {
        r.fixedIndex = SizeByDimensions(o->symbolRows, o->symbolColumns);
        if (r.fixedIndex < 0)
            return Fail(c, RC_BAD_OPTIONS, "options: %dx%d is no symbol size",
                        static_cast<int>(o->symbolRows), static_cast<int>(o->symbolColumns));
    }
    if (o->content < QX7_CONTENT_BYTES || o->content > QX7_CONTENT_GS1_RAW)
        return Fail(c, RC_BAD_OPTIONS, "options: content %d is not 0..2",
                    static_cast<int>(o->content));
    if ((o->flags & kGs1Flags) && o->content == QX7_CONTENT_BYTES)
        return Fail(c, RC_BAD_OPTIONS, "options: the GS1 flags need content GS1 or GS1_RAW");
    r.content = o->content;
    r.gs1GsSeparator = (o->flags & QX7_OPT_GS1_GS_SEPARATOR) != 0;
    r.gs1NoCheck = (o->flags & QX7_OPT_GS1_NO_CHECK) != 0;
    r.eci = (o->flags & QX7_OPT_ECI) != 0;
    if (r.eci) {
        if (EciDesignatorLength(o->eci) < 0)
            return Fail(c, RC_BAD_OPTIONS, "options: eci %s is outside 0..%s",
                        Grouped(o->eci).text, Grouped(kMaxEci).text);
        r.eciValue = o->eci;
    }
    r.utf8Eci = (o->flags & QX7_OPT_UTF8_ECI) != 0;
    r.readerInit = (o->flags & QX7_OPT_READER_INIT) != 0;
    r.macro = (o->flags & QX7_OPT_MACRO) != 0;
    for (int i = 0; i < 4; ++i)
        if (o->reserved[i] != 0) return Fail(c, RC_BAD_OPTIONS, "options: reserved[%d] is not 0", i);
    if (o->flags & QX7_OPT_QUIET_ZONE) {
        if (o->quietZone < 0 || o->quietZone > kMostQuietModules)
            return Fail(c, RC_BAD_OPTIONS, "options: quietZone %d is outside 0..%d",
                        static_cast<int>(o->quietZone), kMostQuietModules);
        r.quietZone = o->quietZone;
    }
    if (o->rotation != 0 && o->rotation != 90 && o->rotation != 180 && o->rotation != 270)
        return Fail(c, RC_BAD_OPTIONS, "options: rotation %d is not 0, 90, 180 or 270",
                    static_cast<int>(o->rotation));
    r.rotation = o->rotation;
    if (o->pixelFormat < QX7_PIXELS_NATIVE || o->pixelFormat > QX7_PIXELS_GREY)
        return Fail(c, RC_BAD_OPTIONS, "options: pixelFormat %d is not 0..3",
                    static_cast<int>(o->pixelFormat));
    r.pixelFormat = o->pixelFormat;
    r.alpha = (o->flags & QX7_OPT_ALPHA) != 0;
    if (r.alpha && r.pixelFormat != QX7_PIXELS_RGBA && r.pixelFormat != QX7_PIXELS_BGRA)
        return Fail(c, RC_BAD_OPTIONS, "options: QX7_OPT_ALPHA needs pixelFormat RGBA or BGRA");
    r.smallest = o->sizing == QX7_SIZING_SMALLEST;
    r.minimal = o->encodation == QX7_ENCODATION_MINIMAL;
    c.options = r;
    return RC_SUCCESS;
}

int SettleOptions(ThreadContext& c) {
    const RequestOptions& o = c.options;
    if (o.fixedIndex >= 0) {
        c.symbolIndex = o.fixedIndex;
    } else if (c.symbolIndex < 0 && o.sizeSet != QX7_SIZES_AS_PARAMS) {
        c.symbolIndex = AutoSelector(o.sizeSet);
    }
    PrefixRequest request;
    request.structuredAppend = c.structuredAppend != 0;
    request.readerProgramming = o.readerInit;
    // GS1 data carries FNC1 first: no reader programming, no ECI designator.
    request.gs1 = o.content != QX7_CONTENT_BYTES;
    request.eci = o.eci && request.gs1;
    request.eciValue = o.eciValue;
    const PrefixError error = CheckPrefixes(request);
    if (error != kPrefixOk) return Fail(c, RC_CONFLICTING_OPTIONS, "%s", PrefixErrorText(error));
    return RC_SUCCESS;
}

int CheckValues(ThreadContext& c, const WriteParams& p, const ImageDesc& image) {
    struct Named {
        const char* name;
        int32_t value;  // as the library takes it
        int32_t given;  // as the caller wrote it
    };
    const int32_t xResolution = EffectiveXResolution(image.xResolution);
    // Most requests: nothing negative, nothing to name.
    if ((p.rectLeft | p.rectTop | p.rectWidth | p.rectHeight | int32_t{p.moduleSize} | xResolution |
         image.yResolution) >= 0)
        return RC_SUCCESS;
    const Named values[] = {
        {"rectLeft", p.rectLeft, p.rectLeft},
        {"rectTop", p.rectTop, p.rectTop},
        {"rectWidth", p.rectWidth, p.rectWidth},
        {"rectHeight", p.rectHeight, p.rectHeight},
        {"moduleSize", p.moduleSize, p.moduleSize},
        {"xResolution", xResolution, image.xResolution},
        {"yResolution", image.yResolution, image.yResolution},
    };
    for (const Named& v : values)
        if (v.value < 0)
            return Fail(c, RC_BAD_VALUE, "%s %s is negative", v.name, Grouped(v.given).text);
    return RC_SUCCESS;
}

int BeginExtended(ThreadContext& c, const ImageDesc* image, const WriteParams* params,
                  const WriteOptions* options) {
    ClearDetail(c);
    int rc = ReadWriteOptions(c, nullptr);  // marks the request extended for the texts below
    if (image == nullptr) return Fail(c, RC_NO_IMAGE, "no ImageDesc was given");
    rc = ReadWriteOptions(c, options);
    // A missing WriteParams is reported where the original reports it.
    if (rc == RC_SUCCESS && params != nullptr) rc = CheckValues(c, *params, *image);
    return rc;
}

int CheckPixelFormat(ThreadContext& c) {
    if (FormatFitsDepth(c.options.pixelFormat, c.bitsPerPixel)) return RC_SUCCESS;
    return Fail(c, RC_BAD_OPTIONS, "options: pixelFormat %s cannot be drawn at %u bits per pixel",
                FormatName(c.options.pixelFormat), static_cast<unsigned>(c.bitsPerPixel));
}

int CheckPixelBuffer(ThreadContext& c, uint32_t width, uint32_t height, int32_t stride,
                     uint16_t bitsPerPixel, size_t bufferBytes) {
    const uint64_t rowBytes = (uint64_t{width} * bitsPerPixel + 7) / 8;
    const uint64_t step = stride < 0 ? 0u - static_cast<uint64_t>(static_cast<int64_t>(stride))
                                     : static_cast<uint64_t>(stride);
    if (step < rowBytes)
        return Fail(c, RC_BUFFER_TOO_SMALL,
                    "stride %s bytes is shorter than a row of %s pixels at %u bits (%s bytes)",
                    Grouped(stride).text, Grouped(width).text, static_cast<unsigned>(bitsPerPixel),
                    Grouped(static_cast<int64_t>(rowBytes)).text);
    const uint64_t need = step * (uint64_t{height} - 1) + rowBytes;
    if (need > bufferBytes)
        return Fail(c, RC_BUFFER_TOO_SMALL, "pixel buffer of %s bytes; the image needs %s",
                    Grouped(static_cast<int64_t>(bufferBytes)).text,
                    Grouped(static_cast<int64_t>(need)).text);
    return RC_SUCCESS;
}

void ApplyPixelFormat(ThreadContext& c) {
    const int32_t f = c.options.pixelFormat;
    if (f == QX7_PIXELS_NATIVE) return;
    c.forePixel = FormatPixel(f, c.foreColor, c.options.alpha, c.bitsPerPixel);
    c.backPixel = FormatPixel(f, c.backColor, c.options.alpha, c.bitsPerPixel);
}

}  // namespace qx
