// SPDX-License-Identifier: MIT
#include "support/decode.h"
#include "support/pixels.h"

namespace qxtest {

ReadBack DecodeWithBoth(const std::vector<uint8_t>& grey, int width, int height) {
    ReadBack r;
    r.zxing = DecodeWithZxing(grey, width, height);
    r.dmtx = DecodeWithDmtx(grey, width, height);
    return r;
}

ReadBack DecodeWithBoth(const uint8_t* top, int32_t stride, int width, int height,
                        int bitsPerPixel, bool lsbFirst, uint32_t darkValue) {
    // Dark on light whatever the image's colours: one of the readers reads
    // no light-on-dark symbols.
    const std::vector<uint8_t> grey =
        DarkMask(top, stride, width, height, bitsPerPixel, lsbFirst, darkValue);
    return DecodeWithBoth(grey, width, height);
}

}  // namespace qxtest
