// SPDX-License-Identifier: MIT
#include "encode/gs1_content_checks.h"

#include "encode/gs1_code_lists.h"
#include "encode/gs1_coupon.h"

#include <cstring>

namespace qx {
namespace {

constexpr char kCset82[] =
    "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
constexpr char kCset32[] = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
static_assert(sizeof kCset82 == 83 && sizeof kCset32 == 33, "the 82- and 32-character sets");

constexpr bool AllIn82(const char* set) {
    int n = 0;
    for (const char* p = set; *p; ++p, ++n)
        if (!IsGs1Cset82(static_cast<unsigned char>(*p))) return false;
    int members = 0;
    for (int c = 0; c < 256; ++c) members += IsGs1Cset82(static_cast<unsigned char>(c));
    return n == members;
}
static_assert(AllIn82(kCset82), "the 82-character set, as listed and as tested");

// The shortest GS1 Company Prefix.
constexpr int kCompanyPrefixDigits = 4;

int Cset82Index(char c) {
    const char* p = std::strchr(kCset82, c);
    return c && p ? int(p - kCset82) : -1;
}

int Number(const char* digits, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) value = value * 10 + (digits[i] - '0');
    return value;
}

bool AllDigits(const char* data, int length) {
    for (int i = 0; i < length; ++i)
        if (!IsGs1Digit(static_cast<unsigned char>(data[i]))) return false;
    return true;
}

struct Check {
    const char* ai;
    const char* data;
    int length;
    int offset;
    Gs1Detail& detail;
};

bool CheckDigit(const Check& c) {
    if (c.length < 2) return c.detail.Fail("AI (%s): too short for a check digit", c.ai);
    const int should = Gs1CheckDigit(c.data, c.length - 1);
    const int is = c.data[c.length - 1] - '0';
    if (is != should)
        return c.detail.Fail("AI (%s): check digit is %d, should be %d", c.ai, is, should);
    return true;
}

// Two characters of the 32-character set from the weighted sum of the
// others' places in the 82-character set, the rightmost weighted by 2 and
// the ones before by the following primes.
bool CheckCharacterPair(const Check& c) {
    static constexpr int kPrimes[] = {2,  3,  5,  7,  11, 13, 17, 19, 23, 29, 31, 37,
                                      41, 43, 47, 53, 59, 61, 67, 71, 73, 79, 83};
    const int n = c.length - 2;
    if (n < 1) return c.detail.Fail("AI (%s): too short for its check characters", c.ai);
    if (n > int(sizeof kPrimes / sizeof kPrimes[0]))
        return c.detail.Fail("AI (%s): too long for its check characters", c.ai);
    int sum = 0;
    for (int i = 0; i < n; ++i) sum += Cset82Index(c.data[i]) * kPrimes[n - 1 - i];
    sum %= 1021;
    const char first = kCset32[sum / 32], second = kCset32[sum % 32];
    if (c.data[n] != first || c.data[n + 1] != second)
        return c.detail.Fail("AI (%s): check characters are %c%c, should be %c%c", c.ai, c.data[n],
                             c.data[n + 1], first, second);
    return true;
}

bool CompanyPrefix(const Check& c, int skip) {
    if (c.length < skip + kCompanyPrefixDigits || !AllDigits(c.data + skip, kCompanyPrefixDigits))
        return c.detail.Fail("AI (%s): does not start with a GS1 Company Prefix of %d digits",
                             c.ai, kCompanyPrefixDigits);
    return true;
}

int DaysInMonth(int month, bool leap) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// yearDigits 2 or 4. Two-digit years lie within 50 years of today, and
// every multiple of 4 among them is a leap year.
bool Date(const Check& c, int yearDigits, bool dayZeroAllowed) {
    const int year = Number(c.data, yearDigits);
    const int month = Number(c.data + yearDigits, 2);
    const int day = Number(c.data + yearDigits + 2, 2);
    if (month < 1 || month > 12) return c.detail.Fail("AI (%s): month %02d", c.ai, month);
    if (day == 0) {
        if (dayZeroAllowed) return true;
        return c.detail.Fail("AI (%s): day 00", c.ai);
    }
    const bool leap = yearDigits == 2 ? year % 4 == 0
                                      : (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int days = DaysInMonth(month, leap);
    if (day > days)
        return c.detail.Fail("AI (%s): day %02d, month %02d has %d days", c.ai, day, month, days);
    return true;
}

bool Range(const Check& c, const char* what, int first, int last) {
    const int value = Number(c.data, c.length);
    if (value < first || value > last)
        return c.detail.Fail("AI (%s): %s %0*d", c.ai, what, c.length, value);
    return true;
}

// Latitude and longitude: ten digits, offset so that none is negative.
bool Bounded(const Check& c, const char* what, long long last) {
    long long value = 0;
    for (int i = 0; i < c.length; ++i) value = value * 10 + (c.data[i] - '0');
    if (value > last) return c.detail.Fail("AI (%s): %s %lld, at most %lld", c.ai, what, value, last);
    return true;
}

bool OneOf(const Check& c, const char* what, const char* allowed) {
    if (c.length != 1 || !c.data[0] || !std::strchr(allowed, c.data[0]))
        return c.detail.Fail("AI (%s): %s '%s'", c.ai, what, Gs1ShownChar(c.data[0]).text);
    return true;
}

bool PercentEncoding(const Check& c) {
    auto hex = [](char h) {
        return (h >= '0' && h <= '9') || (h >= 'A' && h <= 'F') || (h >= 'a' && h <= 'f');
    };
    for (int i = 0; i < c.length; ++i)
        if (c.data[i] == '%' && (i + 2 >= c.length || !hex(c.data[i + 1]) || !hex(c.data[i + 2])))
            return c.detail.Fail("AI (%s): character %d: '%%' not followed by two hex digits",
                                 c.ai, c.offset + i + 1);
    return true;
}

bool Iban(const Check& c) {
    if (c.length < 5) return c.detail.Fail("AI (%s): IBAN too short", c.ai);
    for (int i = 0; i < c.length; ++i) {
        const char ch = c.data[i];
        const bool letter = ch >= 'A' && ch <= 'Z', digit = ch >= '0' && ch <= '9';
        if (i < 2 ? !letter : i < 4 ? !digit : !(letter || digit))
            return c.detail.Fail("AI (%s): character %d '%s' does not belong in an IBAN", c.ai,
                                 c.offset + i + 1, Gs1ShownChar(static_cast<unsigned char>(ch)).text);
    }
    int remainder = 0;
    for (int k = 0; k < c.length; ++k) {
        const char ch = c.data[(k + 4) % c.length];
        const int v = ch <= '9' ? ch - '0' : ch - 'A' + 10;
        remainder = (v >= 10 ? remainder * 100 : remainder * 10) + v;
        remainder %= 97;
    }
    if (remainder != 1) return c.detail.Fail("AI (%s): IBAN check digits do not match", c.ai);
    return true;
}

bool PieceOfTotal(const Check& c) {
    const int piece = Number(c.data, 2), total = Number(c.data + 2, 2);
    if (piece == 0 || total == 0 || piece > total)
        return c.detail.Fail("AI (%s): piece %02d of %02d", c.ai, piece, total);
    return true;
}

bool PositionInSequence(const Check& c) {
    const char* d = c.data;
    if (c.length != 3 || d[1] != '/' || d[0] < '1' || d[0] > '9' || d[2] < '1' || d[2] > '9' ||
        d[0] > d[2])
        return c.detail.Fail("AI (%s): '%.3s' is not a position n/m", c.ai, d);
    return true;
}

bool Dispatch(Gs1Check check, const Check& c) {
    switch (check) {
    case Gs1Check::kNone: return true;
    case Gs1Check::kCsum: return CheckDigit(c);
    case Gs1Check::kCsumAlpha: return CheckCharacterPair(c);
    case Gs1Check::kKey: return CompanyPrefix(c, 0);
    case Gs1Check::kKeyOff1: return CompanyPrefix(c, 1);
    case Gs1Check::kYymmd0: return Date(c, 2, true);
    case Gs1Check::kYymmdd: return Date(c, 2, false);
    case Gs1Check::kYyyymmd0: return Date(c, 4, true);
    case Gs1Check::kYyyymmdd: return Date(c, 4, false);
    case Gs1Check::kHhmi:
        return Range({c.ai, c.data, 2, c.offset, c.detail}, "hour", 0, 23) &&
               Range({c.ai, c.data + 2, 2, c.offset + 2, c.detail}, "minute", 0, 59);
    case Gs1Check::kHh: return Range(c, "hour", 0, 23);
    case Gs1Check::kMi: return Range(c, "minute", 0, 59);
    case Gs1Check::kSs: return Range(c, "second", 0, 59);
    case Gs1Check::kLatitude: return Bounded(c, "latitude", 1800000000);
    case Gs1Check::kLongitude: return Bounded(c, "longitude", 3600000000);
    case Gs1Check::kYesNo: return OneOf(c, "not 0 or 1:", "01");
    case Gs1Check::kWinding: return OneOf(c, "winding direction not 0, 1 or 9:", "019");
    case Gs1Check::kZero: return OneOf(c, "should be 0, not", "0");
    case Gs1Check::kHyphen: return OneOf(c, "should be '-', not", "-");
    case Gs1Check::kIso5218: return OneOf(c, "sex not 0, 1, 2 or 9:", "0129");
    case Gs1Check::kImporterIdx:
        return OneOf(c, "importer index not a letter, digit, '-' or '_':",
                     "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz");
    case Gs1Check::kNonZero:
        return Number(c.data, c.length) != 0 ? true : c.detail.Fail("AI (%s): zero", c.ai);
    case Gs1Check::kNoZeroPrefix:
        return c.length < 2 || c.data[0] != '0' ? true
                                                : c.detail.Fail("AI (%s): leading zero", c.ai);
    case Gs1Check::kHasNonDigit:
        return !AllDigits(c.data, c.length) ? true
                                            : c.detail.Fail("AI (%s): only digits", c.ai);
    case Gs1Check::kPcEnc: return PercentEncoding(c);
    case Gs1Check::kIban: return Iban(c);
    case Gs1Check::kPieceOfTotal: return PieceOfTotal(c);
    case Gs1Check::kPosInSeqSlash: return PositionInSequence(c);
    case Gs1Check::kIso3166:
    case Gs1Check::kIso3166999: {
        const int code = Number(c.data, c.length);
        if (IsIsoCountryNumeric(code) || (code == 999 && check == Gs1Check::kIso3166999))
            return true;
        return c.detail.Fail("AI (%s): unknown country code %03d", c.ai, code);
    }
    case Gs1Check::kIso3166Alpha2:
        if (IsIsoCountryAlpha2(c.data)) return true;
        return c.detail.Fail("AI (%s): unknown country code %.2s", c.ai, c.data);
    case Gs1Check::kIso4217: {
        const int code = Number(c.data, c.length);
        if (IsIsoCurrencyNumeric(code)) return true;
        return c.detail.Fail("AI (%s): unknown currency code %03d", c.ai, code);
    }
    case Gs1Check::kMediaType: {
        // 01..10 assigned, 80..99 for a company's own use.
        const int type = Number(c.data, c.length);
        if ((type >= 1 && type <= 10) || (type >= 80 && type <= 99)) return true;
        return c.detail.Fail("AI (%s): unknown AIDC media type %02d", c.ai, type);
    }
    case Gs1Check::kPackageType:
        if (IsGs1PackageType(c.data, c.length)) return true;
        return c.detail.Fail("AI (%s): unknown package type code %.*s", c.ai, c.length, c.data);
    case Gs1Check::kCouponCode:
        return CheckGs1Coupon(kGs1CouponCode, c.ai, c.data, c.length, c.detail);
    case Gs1Check::kCouponPosOffer:
        return CheckGs1Coupon(kGs1CouponPositiveOffer, c.ai, c.data, c.length, c.detail);
    case Gs1Check::kUnknown: break;
    }
    return c.detail.Fail("AI (%s): unknown check in the table", c.ai);
}

}  // namespace

int Gs1CheckDigit(const char* digits, int count) {
    // Weights 3, 1, 3, ... from the digit next to the check.
    int three = 0, one = 0;
    int i = count - 1;
    for (; i > 0; i -= 2) {
        three += digits[i] - '0';
        one += digits[i - 1] - '0';
    }
    if (i == 0) three += digits[0] - '0';
    return (10 - (3 * three + one) % 10) % 10;
}

bool RunGs1Check(Gs1Check check, const char* ai, const char* data, int length, int offset,
                 Gs1Detail& detail) {
    return Dispatch(check, {ai, data, length, offset, detail});
}

bool RunGs1ContentCheck(const char* name, int nameLength, const char* ai, const char* data,
                        int length, int offset, Gs1Detail& detail) {
    const Gs1Check check = Gs1CheckNamed(name, nameLength);
    if (check == Gs1Check::kUnknown || check == Gs1Check::kNone)
        return detail.Fail("AI (%s): unknown check '%.*s' in the table", ai,
                           nameLength > 0 ? nameLength : 0, name);
    return Dispatch(check, {ai, data, length, offset, detail});
}

}  // namespace qx
