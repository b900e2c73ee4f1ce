// SPDX-License-Identifier: MIT
// Which encodation mode the next bytes of a message should use.
#pragma once

#include <cstdint>

namespace qx {

enum : int {
    MODE_ASCII = 0,
    MODE_C40 = 1,
    MODE_TEXT = 2,
    MODE_X12 = 3,
    MODE_EDIFACT = 4,
    MODE_BASE256 = 5,
};

// count >= 1 bytes from the encoder's position to the end of the message.
int LookAheadMode(int currentMode, const uint8_t* bytes, int count);
bool X12TerminatorAhead(const uint8_t* bytes, int count);

}  // namespace qx
