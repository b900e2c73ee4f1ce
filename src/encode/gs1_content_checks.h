// SPDX-License-Identifier: MIT
// The content checks that a component of an AI's format may name
// ("N14,csum", "N6,yymmd0"): check digits, dates, times, codes and the
// small rules of single AIs. Each one reports the AI and the rule.
#pragma once

#include <cstdint>

#include "encode/gs1_detail.h"

namespace qx {

// The checks by number, so that a format compiled once names them without
// text. kGs1CheckNames lists them in this order.
enum class Gs1Check : uint8_t {
    kNone,
    kCsum, kCsumAlpha, kKey, kKeyOff1,
    kYymmd0, kYymmdd, kYyyymmd0, kYyyymmdd, kHhmi, kHh, kMi, kSs,
    kLatitude, kLongitude, kYesNo, kWinding, kZero, kHyphen, kIso5218, kImporterIdx,
    kNonZero, kNoZeroPrefix, kHasNonDigit, kPcEnc, kIban, kPieceOfTotal, kPosInSeqSlash,
    kIso3166, kIso3166999, kIso3166Alpha2, kIso4217, kMediaType,
    kPackageType, kCouponCode, kCouponPosOffer,
    kUnknown,  // a name the list lacks: a fault of the table
};

constexpr const char* kGs1CheckNames[] = {
    "",
    "csum", "csumalpha", "key", "keyoff1",
    "yymmd0", "yymmdd", "yyyymmd0", "yyyymmdd", "hhmi", "hh", "mi", "ss",
    "latitude", "longitude", "yesno", "winding", "zero", "hyphen", "iso5218", "importeridx",
    "nonzero", "nozeroprefix", "hasnondigit", "pcenc", "iban", "pieceoftotal", "posinseqslash",
    "iso3166", "iso3166999", "iso3166alpha2", "iso4217", "mediatype",
    "packagetype", "couponcode", "couponposoffer",
};
static_assert(sizeof kGs1CheckNames / sizeof kGs1CheckNames[0] == size_t(Gs1Check::kUnknown),
              "one name per check");

// The check called name[0..length), kUnknown when there is none.
constexpr Gs1Check Gs1CheckNamed(const char* name, int length) {
    for (int k = 1; k < int(Gs1Check::kUnknown); ++k) {
        const char* n = kGs1CheckNames[k];
        int i = 0;
        while (i < length && n[i] && n[i] == name[i]) ++i;
        if (i == length && !n[i]) return Gs1Check(k);
    }
    return Gs1Check::kUnknown;
}

// The character sets of the components.
constexpr bool IsGs1Digit(unsigned char c) { return c >= '0' && c <= '9'; }

// ! " % & ' ( ) * + , - . / 0-9 : ; < = > ? A-Z _ a-z
constexpr bool IsGs1Cset82(unsigned char c) {
    return c == '!' || c == '"' || (c >= '%' && c <= '?') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (c >= 'a' && c <= 'z');
}

constexpr bool IsGs1Cset39(unsigned char c) {
    return c == '#' || c == '-' || c == '/' || IsGs1Digit(c) || (c >= 'A' && c <= 'Z');
}

constexpr bool IsGs1Cset64(unsigned char c) {
    return c == '-' || c == '_' || IsGs1Digit(c) || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

// Runs check on the component data[0..length). offset is the component's
// place in the element's data, for the position in the detail text. ai is
// the AI's digits as text.
bool RunGs1Check(Gs1Check check, const char* ai, const char* data, int length, int offset,
                 Gs1Detail& detail);

// As RunGs1Check for the check called name (name points into the format,
// nameLength characters). An unknown name is a fault of the table and
// refuses everything.
bool RunGs1ContentCheck(const char* name, int nameLength, const char* ai, const char* data,
                        int length, int offset, Gs1Detail& detail);

// The GS1 mod-10 check digit of digits[0..count) (the check digit itself not
// included).
int Gs1CheckDigit(const char* digits, int count);

}  // namespace qx
