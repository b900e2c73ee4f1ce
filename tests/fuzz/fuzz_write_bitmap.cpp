// SPDX-License-Identifier: MIT
// QX7WriteBitmap on the platform layer's in-memory device-dependent
// bitmaps of any shape, and on handles that are not bitmaps at all.
#include "fuzz/fuzz_support.h"

using namespace qxfuzz;

namespace {

// Device-dependent rows are padded to 16-bit words.
uint64_t RowBytes(const BitmapFields& f) {
    const uint64_t bits = uint64_t{f.width} * f.bitsPerPixel * (f.planes ? f.planes : 1);
    return (bits + 15) / 16 * 2;
}

void FoldToMemoryCap(BitmapFields& f) {
    if (RowBytes(f) > kMaxImageBytes) f.width = 1 + f.width % 64;
    if (RowBytes(f) > kMaxImageBytes) f.planes = 1;
    const uint64_t rowBytes = RowBytes(f);
    if (rowBytes != 0 && rowBytes * f.height > kMaxImageBytes)
        f.height = static_cast<uint32_t>(kMaxImageBytes / rowBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    RequestFields r;
    CallFields call;
    BitmapFields f;
    Visit(in, r);
    Visit(in, call);
    Visit(in, f);
    FoldToMemoryCap(f);

    WriteParams params = ParamsOf(r);
    Message message(r, in.Rest(), in.RestSize(), params);
    const bool noParams = r.noParams == 0xA5;
    const Fault fault = ChosenFault(call);
    const int kind = f.handleKind % 4;

    qx::platform::Handle bitmap = nullptr;
    qx::platform::Handle notABitmap = nullptr;
    if (kind <= 1) {
        bitmap = pt::CreateBitmap(f.width, f.height, f.planes, f.bitsPerPixel,
                                  kind == 0 ? pt::BitmapStore::Memory : pt::BitmapStore::Device);
        if (bitmap == nullptr) Fail("bitmap could not be created", f.width, f.height);
    } else if (kind == 3) {
        notABitmap = qx::platform::GlobalMemAlloc(qx::platform::kGmemMoveable, 64);
        bitmap = notABitmap;
    }
    const uint64_t rowBytes = RowBytes(f);
    const size_t total = static_cast<size_t>(rowBytes * f.height);
    std::vector<uint8_t> before;
    if (kind <= 1) {
        QXFUZZ_CHECK(static_cast<uint64_t>(pt::BitmapStride(bitmap)) == rowBytes,
                     "bitmap rows are not what the harness assumes");
        FillPattern(pt::BitmapBytes(bitmap), total, call.fill);
        before.assign(pt::BitmapBytes(bitmap), pt::BitmapBytes(bitmap) + total);
    }

    ImageDesc image{};
    image.xResolution = r.xResolution;
    image.yResolution = r.yResolution;
    // Fields that QX7WriteBitmap must not use: the bitmap describes itself.
    image.width = 1;
    image.height = 1;
    image.stride = 1;
    image.planes = 1;
    image.bitsPerPixel = 8;
    SealedRecord<ImageDesc> sealedImage(image);
    SealedRecord<WriteParams> sealedParams(params);

    // The bitmap's copy: rows rounded up to 32-bit words; pixels painted in
    // place are checked alike, but take no memory and are not read first.
    const int64_t copyBytes = static_cast<int64_t>((rowBytes + 3) / 4 * 4) * f.height;
    const bool copied = kind == 1;
    int expected;
    Placement place;
    if (kind >= 2) expected = RC_BAD_BITMAP;
    else if (FiresAt(fault, pt::Fault::BitmapGetObject, 0)) expected = RC_BAD_BITMAP;
    else if (copyBytes <= 0) expected = RC_NO_MEMORY;
    else if (copied && FiresAt(fault, pt::Fault::GlobalAlloc, 0)) expected = RC_NO_MEMORY;
    else if (copied && FiresAt(fault, pt::Fault::GlobalLock, 0)) expected = RC_NO_MEMORY;
    else if (copied && FiresAt(fault, pt::Fault::BitmapGetBits, 0)) expected = RC_BAD_BITMAP;
    else if (noParams) expected = RC_NO_PARAMS;
    else if (!ValidDepth(f.bitsPerPixel)) expected = RC_BAD_BITS_PER_PIXEL;
    else if (f.planes != 1) expected = RC_BAD_PLANES;
    else {
        expected = MessageCheck(params, message,
                                FiresAt(fault, pt::Fault::GlobalLock, copied ? 1 : 0));
        if (expected == RC_SUCCESS) {
            const Probe probe = ProbeSymbol(params, r.xResolution, r.yResolution);
            place = PlaceSymbol(params, probe, f.width, f.height, r.xResolution, r.yResolution);
            expected = place.rc;
        }
        if (expected == RC_SUCCESS && FiresAt(fault, pt::Fault::WorkAlloc, 0))
            expected = RC_NO_MEMORY;
    }

    HandleBalance balance;
    if (fault.armed) pt::InjectFault(fault.kind, fault.skip);
    const int rc = QX7WriteBitmap(sealedImage.get(), noParams ? nullptr : sealedParams.get(),
                                  bitmap);
    pt::ClearFaults();
    const qx::ThreadContext drawn = ContextAfterCall();
    CheckCode(rc, expected, DrawingCode(rc) || rc == RC_BAD_BITMAP, "QX7WriteBitmap");
    balance.Check();
    if (rc == RC_SUCCESS) CheckMeasuredSize(params, r.xResolution, r.yResolution, place);

    if (kind <= 1) {
        if (total > 0) {
            const PixelMemory m{before.data(), pt::BitmapBytes(bitmap),
                                static_cast<size_t>(rowBytes), f.height,
                                static_cast<int>(f.bitsPerPixel), false, false};
            CheckChangesInside(m, rc == RC_SUCCESS ? &place.extent : nullptr,
                               rc == RC_SUCCESS ? "pixel changed outside the symbol's extent"
                                                : "failed call changed the bitmap");
            // The pixels drawn, copied or not, had the bitmap's own rows.
            if (rc == RC_SUCCESS)
                CheckAgainstRectangleFills(drawn, 0, before, pt::BitmapBytes(bitmap));
        }
        pt::DeleteBitmap(bitmap);
    }
    if (notABitmap != nullptr) qx::platform::GlobalMemFree(notABitmap);
    return 0;
}
