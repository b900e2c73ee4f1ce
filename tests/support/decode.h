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

}  // namespace qxtest
