// SPDX-License-Identifier: MIT
// Independent readers, used as black boxes: what they read back from a
// drawn picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

struct Decoded {
    bool ok = false;
    std::string bytes;  // exactly the decoded bytes, 128..255 included
    int rows = 0;       // symbol size the reader saw, 0 if it does not say
    int columns = 0;
    int appendIndex = -1;  // structured append, when the reader reports it
    int appendCount = -1;
    std::string appendId;
};

// grey: 8-bit luminance, dark modules 0. Symbol may be surrounded by anything.
Decoded DecodeWithZxing(const std::vector<uint8_t>& grey, int width, int height);

// The same picture through libdmtx. timeoutMs bounds the reader's whole
// search for this picture, retries included: a symbol it cannot find would
// otherwise cost it seconds. Pictures whose modules are narrower than
// minModulePixels are scaled up before the reader sees them.
constexpr int kDefaultDmtxTimeoutMs = 4000;
Decoded DecodeWithDmtx(const std::vector<uint8_t>& grey, int width, int height,
                       int timeoutMs = kDefaultDmtxTimeoutMs, int minModulePixels = 3);

// The same with libdmtx told to hand back every FNC1 as the byte fnc1 (as
// `dmtxread -G fnc1`); fnc1 -1 leaves the reader's default.
Decoded DecodeWithDmtxFnc1(const std::vector<uint8_t>& grey, int width, int height, int fnc1,
                           int timeoutMs = kDefaultDmtxTimeoutMs, int minModulePixels = 3);

struct ReadBack {
    Decoded zxing;
    Decoded dmtx;
};

// Both readers on one picture.
ReadBack DecodeWithBoth(const std::vector<uint8_t>& grey, int width, int height);

// Both readers on a drawn image at any depth and bit order, stored either
// way round: top is the first byte of the picture's top row and stride the
// step to the row below (negative for bottom-up storage). darkValue is the
// pixel value of the dark modules; everything else reads as light.
ReadBack DecodeWithBoth(const uint8_t* top, int32_t stride, int width, int height,
                        int bitsPerPixel, bool lsbFirst, uint32_t darkValue);

}  // namespace qxtest
