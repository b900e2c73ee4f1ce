// SPDX-License-Identifier: MIT
// Membership in the code lists that GS1 data refers to.
#pragma once

namespace qx {

bool IsIsoCountryNumeric(int code);       // ISO 3166-1 numeric
bool IsIsoCountryAlpha2(const char* code);  // ISO 3166-1 alpha-2, two characters
bool IsIsoCurrencyNumeric(int code);      // ISO 4217 numeric

// A package type code as AI (7041) takes it (length characters).
bool IsGs1PackageType(const char* code, int length);

}  // namespace qx
