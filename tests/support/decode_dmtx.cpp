// SPDX-License-Identifier: MIT
#include <dmtx.h>

#include "support/decode.h"
#include "support/framing.h"

namespace qxtest {
namespace {

// One picture through the reader: every candidate region it finds before
// the deadline, until one decodes.
bool TryRead(std::vector<uint8_t>& pixels, int width, int height, DmtxTime& deadline,
             Decoded& out, int fnc1) {
    DmtxImage* image = dmtxImageCreate(pixels.data(), width, height, DmtxPack8bppK);
    if (!image) return false;
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    if (decode && fnc1 >= 0) dmtxDecodeSetProp(decode, DmtxPropFnc1, fnc1);
    bool found = false;
    while (decode && !found) {
        DmtxRegion* region = dmtxRegionFindNext(decode, &deadline);
        if (!region) break;  // nothing more, or out of time
        DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined);
        if (message) {
            found = true;
            out.ok = true;
            out.bytes.assign(reinterpret_cast<const char*>(message->output),
                             static_cast<size_t>(message->outputIdx));
            out.rows = region->symbolRows;
            out.columns = region->symbolCols;
            dmtxMessageDestroy(&message);
        }
        dmtxRegionDestroy(&region);
    }
    if (decode) dmtxDecodeDestroy(&decode);
    dmtxImageDestroy(&image);
    return found;
}

}  // namespace

Decoded DecodeWithDmtx(const std::vector<uint8_t>& grey, int width, int height, int timeoutMs,
                       int minModulePixels) {
    return DecodeWithDmtxFnc1(grey, width, height, -1, timeoutMs, minModulePixels);
}

Decoded DecodeWithDmtxFnc1(const std::vector<uint8_t>& grey, int width, int height, int fnc1,
                           int timeoutMs, int minModulePixels) {
    Decoded out;
    DmtxTime deadline = dmtxTimeAdd(dmtxTimeNow(), timeoutMs);
    // The reader's search is cheaper on the symbol alone. With modules of
    // two pixels it now and then reads a wrong message, so small modules are
    // scaled up first; whether it finds some rectangular sizes at all
    // depends on the scale, so larger ones are tried before giving up.
    int cw = 0, ch = 0;
    const std::vector<uint8_t> cropped = detail::CropToDark(grey, width, height, cw, ch);
    const int module = detail::DarkRunRight(cropped, cw, ch, 0, 0);  // the upper-left module
    int first = 1;
    while (module > 0 && module * first < minModulePixels) ++first;
    for (int scale = first; scale < first + 3; ++scale) {
        int w = 0, h = 0;
        std::vector<uint8_t> framed = detail::Framed(cropped, cw, ch, scale, 8 * scale, w, h);
        if (TryRead(framed, w, h, deadline, out, fnc1)) return out;
        if (dmtxTimeExceeded(deadline)) break;
    }
    return out;
}

}  // namespace qxtest
