// SPDX-License-Identifier: MIT
// The whole drawing path through QX7Write: arbitrary WriteParams and
// ImageDesc (depth, size, stride of either sign, memory by pointer or by
// handle, bit order) drawing into fenced pixel memory.
#include "fuzz/fuzz_support.h"

using namespace qxfuzz;

namespace {

// Keeps the memory that the description spans within kMaxImageBytes; the
// edge values of every field stay reachable through the failing checks.
void FoldToMemoryCap(ImageFields& f) {
    uint64_t rowBytes = f.stride < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(f.stride))
                                     : static_cast<uint64_t>(f.stride);
    if (rowBytes > 65536) {
        rowBytes = 1 + (rowBytes - 1) % 65536;
        f.stride = f.stride < 0 ? -static_cast<int32_t>(rowBytes) : static_cast<int32_t>(rowBytes);
    }
    uint32_t& rows = f.height != 0 ? f.height : f.defaultHeight;
    if (rowBytes != 0 && rows * rowBytes > kMaxImageBytes)
        rows = static_cast<uint32_t>(kMaxImageBytes / rowBytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    RequestFields r;
    CallFields call;
    ImageFields f;
    Visit(in, r);
    Visit(in, call);
    Visit(in, f);
    FoldToMemoryCap(f);

    WriteParams params = ParamsOf(r);
    Message message(r, in.Rest(), in.RestSize(), params);
    const bool noParams = r.noParams == 0xA5;
    const Fault fault = ChosenFault(call);

    const uint32_t rows = f.height != 0 ? f.height : f.defaultHeight;
    const size_t rowBytes = f.stride < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(f.stride))
                                         : static_cast<uint64_t>(f.stride);
    const size_t total = rows * rowBytes > 0 ? rows * rowBytes : 1;
    // By handle the memory is heap memory starting at the top row, so only
    // a top-down image can be handed over that way.
    const int memory = (f.memory % 3 == 1 && f.stride < 0) ? 0 : f.memory % 3;

    ImageDesc image{};
    image.width = f.width;
    image.height = f.height;
    image.stride = f.stride;
    image.planes = f.planes;
    image.bitsPerPixel = f.bitsPerPixel;
    image.defaultHeight = f.defaultHeight;
    image.xResolution = r.xResolution;
    image.yResolution = r.yResolution;
    image.size = 46;
    image.lsbFirst = f.lsbFirst;
    image.oneIsLight = f.oneIsLight;

    CallerPixels pixels(memory, total, call.fill);
    uint8_t* lowest = pixels.lowest();
    if (memory == 0) {
        image.bits = f.stride < 0 && rows > 0 ? lowest + (rows - 1) * rowBytes : lowest;
    } else if (memory == 1) {
        image.bitsHandle = pixels.handle();
    }
    SealedRecord<ImageDesc> sealedImage(image);
    SealedRecord<WriteParams> sealedParams(params);

    // The order of the checks, with the fault in its place.
    int expected;
    Placement place;
    const uint32_t bpp = f.bitsPerPixel;
    if (noParams) expected = RC_NO_PARAMS;
    else if (memory == 2) expected = RC_NO_MEMORY;
    else if (memory == 1 && FiresAt(fault, pt::Fault::GlobalLock, 0)) expected = RC_NO_MEMORY;
    else if (f.width == 0) expected = RC_BAD_WIDTH;
    else if (rows == 0) expected = RC_BAD_HEIGHT;
    else if (f.stride == 0) expected = RC_BAD_STRIDE;
    else if (!ValidDepth(bpp)) expected = RC_BAD_BITS_PER_PIXEL;
    else if (f.planes != 1) expected = RC_BAD_PLANES;
    else {
        const bool dataLockFails = FiresAt(fault, pt::Fault::GlobalLock, memory == 1 ? 1 : 0);
        expected = MessageCheck(params, message, dataLockFails);
        if (expected == RC_SUCCESS) {
            const Probe probe = ProbeSymbol(params, r.xResolution, r.yResolution);
            place = PlaceSymbol(params, probe, f.width, rows, r.xResolution, r.yResolution);
            expected = place.rc;
        }
        if (expected == RC_SUCCESS && FiresAt(fault, pt::Fault::WorkAlloc, 0))
            expected = RC_NO_MEMORY;
    }

    HandleBalance balance;
    if (fault.armed) pt::InjectFault(fault.kind, fault.skip);
    const int rc = QX7Write(sealedImage.get(), noParams ? nullptr : sealedParams.get());
    pt::ClearFaults();
    const qx::ThreadContext drawn = ContextAfterCall();
    CheckCode(rc, expected, DrawingCode(rc), "QX7Write");
    balance.Check();
    if (rc == RC_SUCCESS) CheckMeasuredSize(params, r.xResolution, r.yResolution, place);

    lowest = pixels.AfterCall();
    if (lowest != nullptr && rows > 0 && rowBytes > 0) {
        const PixelMemory m{pixels.before().data(), lowest, rowBytes, rows, static_cast<int>(bpp),
                            f.lsbFirst == 1, f.stride < 0};
        CheckChangesInside(m, rc == RC_SUCCESS ? &place.extent : nullptr,
                           rc == RC_SUCCESS ? "pixel changed outside the symbol's extent"
                                            : "failed call changed the image");
        if (rc == RC_SUCCESS)
            CheckAgainstRectangleFills(drawn, drawn.bits - lowest, pixels.before(), lowest);
    }
    return 0;
}
