// SPDX-License-Identifier: MIT
// QX7WriteDIB: pixel memory laid out as a packed DIB, described by its
// 40- or 12-byte header and colour table.
#include <cstring>

#include "platform/export_alias.h"
#include "raster/pixel_depths.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/validate_request.h"
#include "qxbar7wu.h"
#include "raster/color_select.h"

using namespace qx;

namespace {

// The header may sit at any address: read it byte-wise.
uint32_t ReadU32(const uint8_t* p) { uint32_t v; std::memcpy(&v, p, 4); return v; }
int32_t ReadI32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
uint16_t ReadU16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }

// Fills the working header from the caller's header and points *table at
// its colour table. Only the entries of the depth are read later, and of
// them never the reserved byte. A 40-byte header's table is read where it
// lies: the colour search's cache compares it there and copies it only when
// it searches, so a repeated call copies none of its 1,024 bytes.
int CopyDibHeader(ThreadContext& c, const uint8_t* h, const RgbQuad** table) {
    static_assert(sizeof(RgbQuad) == 4, "a 40-byte header's table is copied as it lies");
    std::memset(&c.dibHeader, 0, sizeof c.dibHeader);
    uint32_t headerSize = ReadU32(h);
    BitmapInfoHeader& w = c.dibHeader;
    if (headerSize == 40) {
        w.biSize = 40;
        w.biWidth = ReadI32(h + 4);
        w.biHeight = ReadI32(h + 8);
        w.biPlanes = ReadU16(h + 12);
        w.biBitCount = ReadU16(h + 14);
        w.biCompression = ReadU32(h + 16);
        w.biSizeImage = ReadU32(h + 20);
        w.biXPelsPerMeter = ReadI32(h + 24);
        w.biYPelsPerMeter = ReadI32(h + 28);
        w.biClrUsed = ReadU32(h + 32);
        w.biClrImportant = ReadU32(h + 36);
        if (!IsSupportedDepth(w.biBitCount)) return RC_BAD_BITS_PER_PIXEL;
        if (w.biBitCount == 1) {
            std::memcpy(c.palette, h + 40, sizeof(RgbQuad) * 2);
            *table = c.palette;
        } else {
            // Read only by memcmp and memcpy, as bytes.
            *table = reinterpret_cast<const RgbQuad*>(h + 40);
        }
        return RC_SUCCESS;
    }
    if (headerSize == 12) {
        w.biSize = 12;
        w.biWidth = ReadU16(h + 4);
        w.biHeight = ReadU16(h + 6);  // unsigned: always stored bottom-up
        w.biPlanes = ReadU16(h + 8);
        w.biBitCount = ReadU16(h + 10);
        if (!IsSupportedCoreDepth(w.biBitCount)) return RC_BAD_BITS_PER_PIXEL;
        const uint8_t* core = h + 12;
        for (int i = 0, n = PaletteEntries(w.biBitCount); i < n; ++i) {
            c.palette[i].blue = core[3 * i];
            c.palette[i].green = core[3 * i + 1];
            c.palette[i].red = core[3 * i + 2];
        }
        *table = c.palette;
        return RC_SUCCESS;
    }
    return RC_BAD_BITMAP;
}

bool IsWhite(const RgbQuad& e) { return e.blue == 255 && e.green == 255 && e.red == 255; }
bool IsBlack(const RgbQuad& e) { return e.blue == 0 && e.green == 0 && e.red == 0; }

uint32_t Magnitude(int32_t v) {
    return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
}

int DrawDib(ThreadContext& c, const ImageDesc* image, const WriteParams* params,
            const void* dibHeader, RequestKind kind, size_t bitsBytes) {
    const RgbQuad* table = c.palette;
    int rc = CopyDibHeader(c, static_cast<const uint8_t*>(dibHeader), &table);
    if (rc != RC_SUCCESS) return rc;

    ImageDesc desc;
    std::memset(&desc, 0, sizeof desc);
    desc.width = Magnitude(c.dibHeader.biWidth);
    desc.height = Magnitude(c.dibHeader.biHeight);
    // Rows padded to 32-bit words. A row length beyond 31 bits describes no
    // memory that could exist: it goes to validation as a stride of 0, so
    // that it is refused rather than wrapped, in the place of the stride
    // check among the others.
    const uint64_t rowBytes = (uint64_t{c.dibHeader.biBitCount} * desc.width + 31) / 32 * 4;
    desc.stride = rowBytes > INT32_MAX ? 0 : static_cast<int32_t>(rowBytes);
    desc.planes = c.dibHeader.biPlanes;
    desc.bitsPerPixel = c.dibHeader.biBitCount;
    desc.bits = image->bits;
    desc.bitsHandle = image->bitsHandle;
    desc.defaultHeight = desc.height;
    desc.xResolution = image->xResolution;
    desc.yResolution = image->yResolution;
    desc.size = 46;
    desc.lsbFirst = image->lsbFirst;

    if (c.dibHeader.biBitCount == 1) {
        bool darkIsOne = IsWhite(c.palette[0]) || IsBlack(c.palette[1]);
        c.forePixel = darkIsOne ? 1 : 0;
        c.backPixel = darkIsOne ? 0 : 1;
    }

    rc = ValidateRequest(c, params, &desc, kind);
    if (rc == RC_SUCCESS && kind == RequestKind::Extended) {
        rc = CheckPixelFormat(c);
        if (rc == RC_SUCCESS)
            rc = CheckPixelBuffer(c, c.imageWidth, c.imageHeight, c.stride, c.bitsPerPixel,
                                  bitsBytes);
    }
    if (rc == RC_SUCCESS) {
        if (c.dibHeader.biHeight >= 0) {
            // Bottom-up rows: address the picture's top row and step upwards in memory.
            c.bits += static_cast<ptrdiff_t>(c.stride) * (static_cast<ptrdiff_t>(c.imageHeight) - 1);
            c.stride = -c.stride;
        }
        if (c.bitsPerPixel != 1) {
            SelectPixelValuesCached(c.dibHeader, table, c.foreColor, c.backColor,
                                    c.colorCache, &c.forePixel, &c.backPixel);
            ApplyPixelFormat(c);
        }
        rc = RunSymbolPass(c, SymbolPass::Draw);
    }
    ReleaseLockedHandles(c);
    return rc;
}

}  // namespace

extern "C" QX7_API int32_t QX7_CALL QX7WriteDIB(const ImageDesc* image, const WriteParams* params,
                                               const void* dibHeader) {
    if (image == nullptr) return RC_NO_IMAGE;
    if (dibHeader == nullptr) return RC_BAD_BITMAP;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    return DrawDib(*context, image, params, dibHeader, RequestKind::Original, 0);
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteDIBEx(const ImageDesc* image, const WriteParams* params,
                                                 const WriteOptions* options,
                                                 const void* dibHeader, size_t bitsBytes) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS && dibHeader == nullptr)
        rc = Fail(c, RC_BAD_BITMAP, "no DIB header was given");
    if (rc == RC_SUCCESS) rc = DrawDib(c, image, params, dibHeader, RequestKind::Extended, bitsBytes);
    EnsureDetail(c, rc);
    return rc;
}

QX_EXPORT_ALIAS(int32_t, qxbarw_WriteDib, QX7WriteDIB,
                (const ImageDesc*, const WriteParams*, const void*))
QX_EXPORT_ALIAS(int32_t, qxbarw_WriteDibEx, QX7WriteDIBEx,
                (const ImageDesc*, const WriteParams*, const WriteOptions*, const void*, size_t))
