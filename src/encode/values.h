// SPDX-License-Identifier: MIT
// Message values as the shortest encoder reads them: 0..255 are bytes, and
// values above name the function characters that no byte stands for.
#pragma once

#include <cstdint>

namespace qx {

constexpr uint16_t kValueFnc1 = 256;  // GS1's FNC1: 232 in ASCII, Shift 2 value 27 in C40 and Text

}  // namespace qx
