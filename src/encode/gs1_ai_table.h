// SPDX-License-Identifier: MIT
// The GS1 Application Identifiers as data: one row per AI or run of AIs
// with the same rules, ordered by the AI's number of digits, then its value
// (a table test keeps the order and the runs apart).
//
// A row's format lists its components, separated by spaces, in the notation
// of GS1's standard: a character set (N digits, X the
// 82-character set, Y the 39-character set, Z the 64-character set), then
// either a fixed length ("N14") or ".." and a maximum ("X..20"), then
// comma-separated content checks ("N14,csum"). A component in square
// brackets is optional; only the last component may be of variable length.
//
// requires: groups separated by spaces, each of which must be met; a group
// is a comma-separated list of alternatives, an alternative one AI or
// several joined by '+', all of which must be present. excludes: a
// comma-separated list. In both an 'n' stands for any digit ("310n").
#pragma once

#include <cstdint>

namespace qx {

enum Gs1AiFlags : uint8_t {
    kAiPredefinedLength = 1,  // never followed by a separator
    kAiDigitalLinkKey = 2,    // may stand as the primary key of a Digital Link URI
    kAiNotAttribute = 4,      // may not stand in a Digital Link URI's query
};

struct Gs1AiRow {
    uint16_t first;  // the AI's value, and the last of its run
    uint16_t last;
    uint8_t digits;  // 2, 3 or 4: "01" is 1 with 2 digits
    uint8_t flags;
    const char* format;
    const char* requires;
    const char* excludes;
};

// The edition the table follows.
constexpr const char* kGs1TableEdition =
    "GS1 Barcode Syntax Dictionary 2025 (GS1 general standard, Release 25)";

// No AI takes more data than this (a table test holds every row to it).
constexpr int kGs1LongestData = 90;

// Rows of the table and their number.
const Gs1AiRow* Gs1AiRows();
int Gs1AiRowCount();

// The row of the AI given by its digits, or null when it is not allocated.
const Gs1AiRow* FindGs1Ai(const char* digits, int count);

// The same for the AI's value and number of digits (2 to 4).
const Gs1AiRow* FindGs1AiValue(int value, int count);

// A row's format and pair lists compiled at build time (gs1_format_code.h),
// and the pool of patterns those lists index.
const struct Gs1RowCode& Gs1CodeOf(const Gs1AiRow& row);
const struct Gs1AiPattern* Gs1AiPatterns();

// Every AI's row number by its number of digits and value, for a look-up in
// one load, with each row as the quick parser reads it (gs1_quick_row.h).
constexpr uint8_t kGs1NoRow = 255;
struct Gs1AiLookup {
    const uint8_t* byDigits[5];  // [2], [3] and [4]: kGs1NoRow where unallocated
    const struct Gs1QuickRow* quick;
    const Gs1AiRow* rows;
};
const Gs1AiLookup& Gs1Lookup();

// The total length (AI and data) of an element whose AI starts with the two
// given digits when that is one of the predefined lengths, else 0.
int Gs1PredefinedLength(char first, char second);

}  // namespace qx
