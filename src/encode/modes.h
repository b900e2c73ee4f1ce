// SPDX-License-Identifier: MIT
// The six encodation modes, numbered as everywhere in encode/, and the
// codewords that enter them from ASCII.
#pragma once

#include <cstdint>

#include "encode/codewords.h"

namespace qx {

enum : int {
    MODE_ASCII = 0,
    MODE_C40 = 1,
    MODE_TEXT = 2,
    MODE_X12 = 3,
    MODE_EDIFACT = 4,
    MODE_BASE256 = 5,
};

constexpr int kModeCount = 6;

// The modes that pack three values into a codeword pair and leave with 254.
constexpr bool IsSetMode(int mode) {
    return mode == MODE_C40 || mode == MODE_TEXT || mode == MODE_X12;
}

// The latch written in ASCII to enter mode; 0 for ASCII itself.
constexpr uint8_t LatchCodeword(int mode) {
    return mode == MODE_C40       ? kLatchC40
           : mode == MODE_TEXT    ? kLatchText
           : mode == MODE_X12     ? kLatchX12
           : mode == MODE_EDIFACT ? kLatchEdifact
           : mode == MODE_BASE256 ? kLatchBase256
                                  : 0;
}

}  // namespace qx
