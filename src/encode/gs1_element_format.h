// SPDX-License-Identifier: MIT
// One element's data against its AI's format: length, the character set
// of each component, then the component's content checks.
#pragma once

#include "encode/gs1_ai_table.h"
#include "encode/gs1_detail.h"

namespace qx {

// One component of a format as the table writes it ("[N3,iso3166]").
struct Gs1Component {
    char set;          // 'N', 'X', 'Y' or 'Z'
    bool optional;
    bool variable;     // up to length characters, else exactly length
    int length;
    const char* checks;  // ",csum,key" (may be empty), checksLength characters
    int checksLength;
};

// Reads the component at *format and moves *format past it and its space.
// Returns false at the end of the format or on a malformed one.
bool NextGs1Component(const char** format, Gs1Component* component);

// ai is the AI's digits as text; data[0..length) its data.
bool CheckGs1Format(const char* ai, const Gs1AiRow& row, const char* data, int length,
                    Gs1Detail& detail);

}  // namespace qx
