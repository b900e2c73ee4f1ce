// SPDX-License-Identifier: MIT
// The encoder and the size selection through QX7WriteGetSize: arbitrary
// message bytes and length, flags, symbol number, structured-append fields,
// units, rectangle, module size and resolutions.
#include "fuzz/fuzz_support.h"

using namespace qxfuzz;

namespace {

// Whole-message Base 256 sizes follow from the length alone.
void CheckBase256Size(const WriteParams& p, const Message& m, const Probe& probe) {
    const int64_t header = (p.flags & WF_STRUCTURED_APPEND) ? 4 : 0;
    const int64_t length = m.effective();
    const int64_t required = length == 0 ? header : length + 2 + header;
    int index = -1;
    const int fixed = p.symbolNumber - 1;
    if (fixed >= 0 && fixed < qx::kSymbolCount) {
        // An empty field in a fixed size carries nothing at all: refused.
        const bool fits = qx::SymbolSizeTable[fixed].dataCodewords >= required && required > 0;
        if (fits) index = fixed;
    } else {
        const bool rectangular = (p.flags & WF_RECTANGULAR) != 0;
        const int first = rectangular ? qx::kSquareCount : 0;
        const int end = rectangular ? qx::kSymbolCount : qx::kSquareCount;
        for (int i = first; i < end && index < 0; ++i)
            if (qx::SymbolSizeTable[i].dataCodewords >= required) index = i;
    }
    if (index < 0) {
        QXFUZZ_CHECK(probe.rc == RC_DATA_TOO_LONG, "Base 256 message should not fit",
                     static_cast<long>(length), probe.rc);
        return;
    }
    QXFUZZ_CHECK(probe.rc == RC_SUCCESS, "Base 256 message should fit", static_cast<long>(length),
                 probe.rc);
    QXFUZZ_CHECK(IsTableSize(probe.columns, probe.rows, index, index + 1),
                 "Base 256 message in the wrong size", index, probe.columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    RequestFields r;
    Visit(in, r);
    WriteParams params = ParamsOf(r);
    Message message(r, in.Rest(), in.RestSize(), params);

    ImageDesc image{};
    image.xResolution = r.xResolution;
    image.yResolution = r.yResolution;
    SealedRecord<ImageDesc> sealedImage(image);

    // GetSize writes the record, so it stays writable; it still sits
    // against an inaccessible page.
    Fenced record(sizeof(WriteParams));
    std::memcpy(record.data(), &params, sizeof params);
    auto* target = reinterpret_cast<WriteParams*>(record.data());
    const bool noParams = r.noParams == 0xA5;

    int expected = RC_NO_PARAMS;
    Placement place;
    if (!noParams) {
        const Probe probe = ProbeSymbol(params, r.xResolution, r.yResolution);
        expected = MessageCheck(params, message, false);
        if (expected == RC_SUCCESS && (params.flags & WF_BASE256))
            CheckBase256Size(params, message, probe);
        if (expected == RC_SUCCESS) {
            place = PlaceSymbol(params, probe, 65535, 65535, r.xResolution, r.yResolution);
            expected = place.rc;
        }
    }

    const int rc = QX7WriteGetSize(sealedImage.get(), noParams ? nullptr : target);
    CheckCode(rc, expected,
              OneOf(rc, {RC_SUCCESS, RC_NO_PARAMS, RC_NO_DATA, RC_NO_RESOLUTION, RC_TOO_WIDE,
                         RC_TOO_HIGH, RC_DATA_TOO_LONG, RC_BAD_STRUCTURED_APPEND}),
              "QX7WriteGetSize");

    // Only the two size fields may change, and only on success.
    WriteParams want = params;
    if (rc == RC_SUCCESS) {
        const int32_t xr =
            static_cast<int32_t>(static_cast<uint32_t>(r.xResolution) & 0x9FFFFFFFu);
        const int32_t yr = r.yResolution != 0 ? r.yResolution : xr;
        want.rectWidth = static_cast<int32_t>(place.width);
        want.rectHeight = static_cast<int32_t>(place.height);
        if (params.units == UNITS_HUNDREDTHS_OF_INCH) {
            want.rectWidth = ScaleRoundedRef(place.width, 100, xr);
            want.rectHeight = ScaleRoundedRef(place.height, 100, yr);
        } else if (params.units == UNITS_MILLIMETRES) {
            want.rectWidth = ScaleRoundedRef(place.width, 254, int64_t{xr} * 10);
            want.rectHeight = ScaleRoundedRef(place.height, 254, int64_t{yr} * 10);
        }
    }
    QXFUZZ_CHECK(std::memcmp(target, &want, sizeof want) == 0, "WriteParams written wrongly",
                 target->rectWidth, want.rectWidth);
    return 0;
}
