// SPDX-License-Identifier: MIT
// The rules between the elements of one string: AIs that need others, AIs
// that exclude each other, and an AI given twice with different data.
#pragma once

#include <cstdint>

#include "encode/gs1_detail.h"
#include "encode/gs1_element_string.h"

namespace qx {

bool CheckGs1Pairs(const Gs1Element* elements, int count, const uint16_t* values,
                   Gs1Detail& detail);

// True when the AI text (digits only) matches a pattern of the table
// ("01", "31nn"; 'n' stands for any digit).
bool Gs1AiMatches(const char* pattern, int patternLength, const char* ai);

}  // namespace qx
