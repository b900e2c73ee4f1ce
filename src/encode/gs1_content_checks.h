// SPDX-License-Identifier: MIT
// The content checks that a component of an AI's format may name
// ("N14,csum", "N6,yymmd0"): check digits, dates, times, codes and the
// small rules of single AIs. Each one reports the AI and the rule.
#pragma once

#include "encode/gs1_detail.h"

namespace qx {

// The character sets of the components.
bool IsGs1Digit(unsigned char c);
bool IsGs1Cset82(unsigned char c);
bool IsGs1Cset39(unsigned char c);
bool IsGs1Cset64(unsigned char c);

// Runs the check called name (name points into the format, nameLength
// characters) on the component data[0..length). offset is the component's
// place in the element's data, for the position in the detail text. An
// unknown name is a fault of the table and refuses everything.
bool RunGs1ContentCheck(const char* name, int nameLength, const char* ai, const char* data,
                        int length, int offset, Gs1Detail& detail);

// The GS1 mod-10 check digit of digits[0..count) (the check digit itself not
// included).
int Gs1CheckDigit(const char* digits, int count);

}  // namespace qx
