// SPDX-License-Identifier: MIT
// The checks of a GS1 Digital Link URI's primary key and path AIs.
#pragma once

#include <cstdint>

#include "encode/gs1_detail.h"

namespace qx {

bool CheckGs1DigitalLink(const uint8_t* input, int length, Gs1Detail& detail);

}  // namespace qx
