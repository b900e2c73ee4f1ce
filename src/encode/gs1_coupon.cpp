// SPDX-License-Identifier: MIT
// The coupon fields as data, from the North American Coupon Application
// Guideline (GS1 US / Joint Industry Coupon Committee).
#include "encode/gs1_coupon.h"

#include "encode/gs1_detail.h"

namespace qx {
namespace {

enum FieldKind : char {
    kDigits,     // length digits
    kCode,       // one digit of allowed
    kIndicator,  // one digit of allowed: the next field has base + digit digits
                 // (none when the digit is noneDigit)
    kSized,      // as many digits as the indicator before it says
    kDate,       // YYMMDD
};

struct Field {
    char group;  // 0 for a required field, else the number that opens its optional field
    FieldKind kind;
    int length;            // kDigits: its length; kIndicator: the base
    const char* allowed;   // kCode, kIndicator: the digits allowed
    const char* shown;     // those digits as the detail text says them
    char noneDigit;        // kIndicator: the digit that means "no field follows", or 0
    const char* name;
};

constexpr const char* kRequirementCodes = "012349";
constexpr const char* kRequirementCodesShown = "0 to 4 or 9";

// AI (8110).
constexpr Field kCouponCode[] = {
    {0, kIndicator, 6, "0123456", "0 to 6", 0, "company prefix length indicator"},
    {0, kSized, 0, nullptr, nullptr, 0, "company prefix"},
    {0, kDigits, 6, nullptr, nullptr, 0, "offer code"},
    {0, kIndicator, 0, "12345", "1 to 5", 0, "save value length indicator"},
    {0, kSized, 0, nullptr, nullptr, 0, "save value"},
    {0, kIndicator, 0, "12345", "1 to 5", 0, "primary purchase requirement length indicator"},
    {0, kSized, 0, nullptr, nullptr, 0, "primary purchase requirement"},
    {0, kCode, 1, kRequirementCodes, kRequirementCodesShown, 0, "primary purchase requirement code"},
    {0, kDigits, 3, nullptr, nullptr, 0, "primary purchase family code"},
    // 1: a second qualifying purchase.
    {'1', kCode, 1, "0123", "0 to 3", 0, "additional purchase rules code"},
    {'1', kIndicator, 0, "12345", "1 to 5", 0, "second purchase requirement length indicator"},
    {'1', kSized, 0, nullptr, nullptr, 0, "second purchase requirement"},
    {'1', kCode, 1, kRequirementCodes, kRequirementCodesShown, 0, "second purchase requirement code"},
    {'1', kDigits, 3, nullptr, nullptr, 0, "second purchase family code"},
    {'1', kIndicator, 6, "01234569", "0 to 6 or 9", '9', "second purchase company prefix length indicator"},
    {'1', kSized, 0, nullptr, nullptr, 0, "second purchase company prefix"},
    // 2: a third qualifying purchase.
    {'2', kIndicator, 0, "12345", "1 to 5", 0, "third purchase requirement length indicator"},
    {'2', kSized, 0, nullptr, nullptr, 0, "third purchase requirement"},
    {'2', kCode, 1, kRequirementCodes, kRequirementCodesShown, 0, "third purchase requirement code"},
    {'2', kDigits, 3, nullptr, nullptr, 0, "third purchase family code"},
    {'2', kIndicator, 6, "01234569", "0 to 6 or 9", '9', "third purchase company prefix length indicator"},
    {'2', kSized, 0, nullptr, nullptr, 0, "third purchase company prefix"},
    {'3', kDate, 6, nullptr, nullptr, 0, "expiration date"},
    {'4', kDate, 6, nullptr, nullptr, 0, "start date"},
    {'5', kIndicator, 6, "0123456789", "0 to 9", 0, "serial number length indicator"},
    {'5', kSized, 0, nullptr, nullptr, 0, "serial number"},
    {'6', kIndicator, 6, "1234567", "1 to 7", 0, "retailer identification length indicator"},
    {'6', kSized, 0, nullptr, nullptr, 0, "retailer identification"},
    // 9: the miscellaneous elements.
    {'9', kCode, 1, "01256", "0, 1, 2, 5 or 6", 0, "save value code"},
    {'9', kCode, 1, "012", "0 to 2", 0, "save value applies to item"},
    {'9', kDigits, 1, nullptr, nullptr, 0, "store coupon flag"},
    {'9', kCode, 1, "01", "0 or 1", 0, "don't multiply flag"},
};

// AI (8112): no optional fields.
constexpr Field kPositiveOffer[] = {
    {0, kCode, 1, "01", "0 or 1", 0, "coupon format identifier"},
    {0, kIndicator, 6, "0123456", "0 to 6", 0, "coupon funder length indicator"},
    {0, kSized, 0, nullptr, nullptr, 0, "coupon funder"},
    {0, kDigits, 6, nullptr, nullptr, 0, "offer code"},
    {0, kIndicator, 6, "0123456789", "0 to 9", 0, "serial number length indicator"},
    {0, kSized, 0, nullptr, nullptr, 0, "serial number"},
};

constexpr bool Sized(const Field* fields, int n) {
    for (int i = 0; i < n; ++i) {
        if (fields[i].kind == kIndicator && (i + 1 == n || fields[i + 1].kind != kSized)) return false;
        if (fields[i].kind == kSized && (i == 0 || fields[i - 1].kind != kIndicator)) return false;
    }
    return true;
}
static_assert(Sized(kCouponCode, sizeof kCouponCode / sizeof kCouponCode[0]) &&
                  Sized(kPositiveOffer, sizeof kPositiveOffer / sizeof kPositiveOffer[0]),
              "a length indicator before each sized field");

bool Contains(const char* set, char c) {
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

int Two(const char* d) { return (d[0] - '0') * 10 + (d[1] - '0'); }

struct Reader {
    const char* ai;
    const char* data;
    int length;
    int at;
    int sized;  // the length the last indicator gave
    Gs1Detail& detail;

    bool Need(const Field& f, int digits) {
        if (length - at >= digits) return true;
        return detail.Fail("AI (%s): character %d: the %s needs %d digit%s, %d left", ai, at + 1,
                           f.name, digits, digits == 1 ? "" : "s", length - at);
    }

    bool Read(const Field& f) {
        switch (f.kind) {
        case kDigits:
            if (!Need(f, f.length)) return false;
            at += f.length;
            return true;
        case kCode:
        case kIndicator: {
            if (!Need(f, 1)) return false;
            const char c = data[at];
            if (!Contains(f.allowed, c))
                return detail.Fail("AI (%s): character %d: the %s is %c, should be %s", ai, at + 1,
                                   f.name, c, f.shown);
            sized = c == f.noneDigit ? 0 : f.length + (c - '0');
            ++at;
            return true;
        }
        case kSized:
            if (!Need(f, sized)) return false;
            at += sized;
            return true;
        case kDate: {
            if (!Need(f, 6)) return false;
            const char* d = data + at;
            const int year = Two(d), month = Two(d + 2), day = Two(d + 4);
            static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            if (month < 1 || month > 12)
                return detail.Fail("AI (%s): character %d: the %s has month %02d", ai, at + 3,
                                   f.name, month);
            const int days = month == 2 && year % 4 == 0 ? 29 : kDays[month - 1];
            if (day < 1 || day > days)
                return detail.Fail("AI (%s): character %d: the %s has day %02d, month %02d has %d days",
                                   ai, at + 5, f.name, day, month, days);
            at += 6;
            return true;
        }
        }
        return false;
    }
};

}  // namespace

bool CheckGs1Coupon(Gs1CouponKind kind, const char* ai, const char* data, int length,
                    Gs1Detail& detail) {
    for (int i = 0; i < length; ++i)
        if (data[i] < '0' || data[i] > '9')
            return detail.Fail("AI (%s): character %d '%s' is not a digit: a coupon is all digits",
                               ai, i + 1, Gs1ShownChar(static_cast<unsigned char>(data[i])).text);
    const Field* fields = kind == kGs1CouponCode ? kCouponCode : kPositiveOffer;
    const int n = kind == kGs1CouponCode ? int(sizeof kCouponCode / sizeof kCouponCode[0])
                                         : int(sizeof kPositiveOffer / sizeof kPositiveOffer[0]);
    Reader r{ai, data, length, 0, 0, detail};
    int i = 0;
    for (; i < n && fields[i].group == 0; ++i)
        if (!r.Read(fields[i])) return false;
    // Optional fields, each opened by its number, in increasing order.
    char last = 0;
    while (r.at < length) {
        const char number = data[r.at];
        int first = i;
        while (first < n && fields[first].group != number) ++first;
        if (first == n || number <= last) {
            if (i == n)
                return detail.Fail("AI (%s): character %d: data after the last field", ai, r.at + 1);
            return detail.Fail(
                "AI (%s): character %d: optional field %c is not 1, 2, 3, 4, 5, 6 or 9 after field %c",
                ai, r.at + 1, number, last ? last : '0');
        }
        ++r.at;
        for (i = first; i < n && fields[i].group == number; ++i)
            if (!r.Read(fields[i])) return false;
        last = number;
    }
    return true;
}

}  // namespace qx
