// SPDX-License-Identifier: MIT
// QX7WriteDIB with arbitrary header bytes. The header ends exactly where
// its colour table ends, against an inaccessible page, so that reading one
// byte too many is caught; the pixel memory is fenced the same way.
#include "fuzz/fuzz_support.h"

using namespace qxfuzz;

namespace {

uint16_t U16(const uint8_t* p) { uint16_t v; std::memcpy(&v, p, 2); return v; }
int32_t I32(const uint8_t* p) { int32_t v; std::memcpy(&v, p, 4); return v; }
void PutU16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void PutI32(uint8_t* p, int32_t v) { std::memcpy(p, &v, 4); }

int TableEntries(uint32_t bitCount) {
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

// The header as the packed DIB layout reads it.
struct Header {
    bool known = false;      // size word 40 or 12
    bool depthOk = false;
    uint32_t bitCount = 0;
    uint16_t planes = 0;
    uint64_t width = 0, height = 0;
    bool bottomUp = true;
    size_t bytes = 4;        // header and colour table
};

Header Parse(const std::vector<uint8_t>& h) {
    Header out;
    const uint32_t sizeWord = static_cast<uint32_t>(I32(h.data()));
    if (sizeWord == 40) {
        out.known = true;
        out.bitCount = U16(&h[14]);
        out.planes = U16(&h[12]);
        const int64_t w = I32(&h[4]), ht = I32(&h[8]);
        out.width = static_cast<uint64_t>(w < 0 ? -w : w);
        out.height = static_cast<uint64_t>(ht < 0 ? -ht : ht);
        out.bottomUp = ht >= 0;
        out.depthOk = ValidDepth(out.bitCount);
        out.bytes = 40 + (out.depthOk ? 4 * TableEntries(out.bitCount) : 0);
    } else if (sizeWord == 12) {
        out.known = true;
        out.bitCount = U16(&h[10]);
        out.planes = U16(&h[8]);
        out.width = U16(&h[4]);
        out.height = U16(&h[6]);
        out.depthOk = out.bitCount == 1 || out.bitCount == 4 || out.bitCount == 8 ||
                      out.bitCount == 24;
        out.bytes = 12 + (out.depthOk ? 3 * TableEntries(out.bitCount) : 0);
    }
    return out;
}

uint64_t RowBytes(const Header& h) { return (h.bitCount * h.width + 31) / 32 * 4; }

// Rewrites the header's width and height so that the pixels fit the cap.
void Fold(std::vector<uint8_t>& h) {
    Header d = Parse(h);
    if (!d.known || !d.depthOk) return;
    const bool wide = h[0] == 40;
    uint64_t width = d.width % 4096;
    d.width = width;
    const uint64_t rowBytes = RowBytes(d) ? RowBytes(d) : 1;
    uint64_t height = d.height;
    if (height * rowBytes > kMaxImageBytes) height = kMaxImageBytes / rowBytes;
    if (wide) {
        const int32_t w = I32(&h[4]), ht = I32(&h[8]);
        PutI32(&h[4], w < 0 ? -static_cast<int32_t>(width) : static_cast<int32_t>(width));
        PutI32(&h[8], ht < 0 ? -static_cast<int32_t>(height) : static_cast<int32_t>(height));
    } else {
        PutU16(&h[4], static_cast<uint16_t>(width));
        PutU16(&h[6], static_cast<uint16_t>(height));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    RequestFields r;
    CallFields call;
    DibFields f;
    Visit(in, r);
    Visit(in, call);
    Visit(in, f);

    // The header: its size word, then as many bytes as its layout needs.
    std::vector<uint8_t> headerBytes(40 + 1024, 0);
    std::memcpy(headerBytes.data(), &f.headerSize, 4);
    const size_t fixedPart = f.headerSize == 40 ? 40 : f.headerSize == 12 ? 12 : 4;
    for (size_t i = 4; i < fixedPart; ++i) in.Read(headerBytes[i]);
    Header dib = Parse(headerBytes);
    for (size_t i = fixedPart; i < dib.bytes; ++i) in.Read(headerBytes[i]);
    const bool oversize = (f.oversize & 1) != 0;
    if (dib.known && dib.depthOk && !oversize) {
        Fold(headerBytes);
        dib = Parse(headerBytes);
    }
    Fenced header(dib.bytes);
    std::memcpy(header.data(), headerBytes.data(), dib.bytes);
    header.Seal();

    WriteParams params = ParamsOf(r);
    Message message(r, in.Rest(), in.RestSize(), params);
    const bool noParams = r.noParams == 0xA5;
    const bool noHeader = f.noHeader == 0xA5;
    const Fault fault = ChosenFault(call);

    const uint64_t rowBytes = RowBytes(dib);
    const uint64_t span = rowBytes * dib.height;
    int memory = f.memory % 3;
    if (!dib.known || !dib.depthOk || span > kMaxImageBytes) memory = 2;
    const size_t total = span > 0 ? static_cast<size_t>(span) : 1;

    ImageDesc image{};
    image.xResolution = r.xResolution;
    image.yResolution = r.yResolution;
    image.lsbFirst = f.lsbFirst;
    // Fields that QX7WriteDIB must not use: the header describes the pixels.
    image.width = 1;
    image.height = 1;
    image.stride = 1;
    image.planes = 1;
    image.bitsPerPixel = 8;

    CallerPixels pixels(memory, total, call.fill);
    uint8_t* lowest = pixels.lowest();
    if (memory == 0) {
        image.bits = lowest;
    } else if (memory == 1) {
        image.bitsHandle = pixels.handle();
    }
    SealedRecord<ImageDesc> sealedImage(image);
    SealedRecord<WriteParams> sealedParams(params);

    int expected;
    Placement place;
    if (noHeader || !dib.known) expected = RC_BAD_BITMAP;
    else if (!dib.depthOk) expected = RC_BAD_BITS_PER_PIXEL;
    else if (noParams) expected = RC_NO_PARAMS;
    else if (memory == 2) expected = RC_NO_MEMORY;
    else if (memory == 1 && FiresAt(fault, pt::Fault::GlobalLock, 0)) expected = RC_NO_MEMORY;
    else if (dib.width == 0) expected = RC_BAD_WIDTH;
    else if (dib.height == 0) expected = RC_BAD_HEIGHT;
    else if (rowBytes > INT32_MAX) expected = RC_BAD_STRIDE;  // no row that long can be addressed
    else if (dib.planes != 1) expected = RC_BAD_PLANES;
    else {
        const bool dataLockFails = FiresAt(fault, pt::Fault::GlobalLock, memory == 1 ? 1 : 0);
        expected = MessageCheck(params, message, dataLockFails);
        if (expected == RC_SUCCESS) {
            const Probe probe = ProbeSymbol(params, r.xResolution, r.yResolution);
            place = PlaceSymbol(params, probe, static_cast<uint32_t>(dib.width),
                                static_cast<uint32_t>(dib.height), r.xResolution, r.yResolution);
            expected = place.rc;
        }
        if (expected == RC_SUCCESS && FiresAt(fault, pt::Fault::WorkAlloc, 0))
            expected = RC_NO_MEMORY;
    }

    HandleBalance balance;
    if (fault.armed) pt::InjectFault(fault.kind, fault.skip);
    const int rc = QX7WriteDIB(sealedImage.get(), noParams ? nullptr : sealedParams.get(),
                               noHeader ? nullptr : header.data());
    pt::ClearFaults();
    const qx::ThreadContext drawn = ContextAfterCall();
    CheckCode(rc, expected, DrawingCode(rc) || rc == RC_BAD_BITMAP, "QX7WriteDIB");
    balance.Check();
    if (rc == RC_SUCCESS) CheckMeasuredSize(params, r.xResolution, r.yResolution, place);

    lowest = pixels.AfterCall();
    if (lowest != nullptr && span > 0) {
        const PixelMemory m{pixels.before().data(), lowest, static_cast<size_t>(rowBytes),
                            static_cast<size_t>(dib.height), static_cast<int>(dib.bitCount),
                            f.lsbFirst == 1, dib.bottomUp};
        CheckChangesInside(m, rc == RC_SUCCESS ? &place.extent : nullptr,
                           rc == RC_SUCCESS ? "pixel changed outside the symbol's extent"
                                            : "failed call changed the image");
        if (rc == RC_SUCCESS)
            CheckAgainstRectangleFills(drawn, drawn.bits - lowest, pixels.before(), lowest);
    }
    return 0;
}
