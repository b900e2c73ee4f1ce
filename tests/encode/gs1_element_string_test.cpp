// SPDX-License-Identifier: MIT
// GS1 element strings: the value streams of valid strings of every format
// class in each input form, the refusal of each rule with its detail text,
// and the AI table's own consistency.
#include "encode/gs1_element_string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "encode/gs1_ai_table.h"
#include "encode/gs1_content_checks.h"
#include "encode/gs1_element_format.h"

namespace qx {
namespace {

constexpr uint32_t kGs = kGs1GsSeparator, kNoCheck = kGs1NoCheck;

struct Outcome {
    int rc;
    std::string stream;  // FNC1 as {F}, GS as {GS}
    std::string detail;
};

Outcome Build(const std::string& input, Gs1Form form, uint32_t options) {
    std::vector<uint16_t> values(size_t(Gs1StreamCapacity(int(input.size()))));
    char detail[160];
    std::memset(detail, 'x', sizeof detail);
    int count = -1;
    const int rc = BuildGs1Stream(reinterpret_cast<const uint8_t*>(input.data()),
                                  int(input.size()), form, options, values.data(),
                                  int(values.size()), &count, detail, sizeof detail);
    Outcome o{rc, "", detail};
    for (int i = 0; i < count; ++i) {
        if (values[size_t(i)] == kValueFnc1) o.stream += "{F}";
        else if (values[size_t(i)] == 29) o.stream += "{GS}";
        else o.stream += char(values[size_t(i)]);
    }
    return o;
}

std::string Raw(std::string s) {  // "|" stands for GS in the raw inputs below
    for (char& c : s)
        if (c == '|') c = 29;
    return s;
}

struct ValidCase {
    const char* label;
    std::string input;
    Gs1Form form;
    uint32_t options;
    std::string stream;
};

TEST(Gs1ElementString, ValidStringsGiveTheirStreams) {
    const Gs1Form B = kGs1Bracketed, R = kGs1Raw;
    const ValidCase cases[] = {
        {"pharma pack: fixed, date, variable, variable last",
         "(01)09506000134352(17)261231(10)ABC123(21)XYZ987", B, 0,
         "{F}01095060001343521726123110ABC123{F}21XYZ987"},
        {"square brackets", "[01]09506000134352[10]AB(1)", B, 0,
         "{F}010950600013435210AB(1)"},
        {"escaped brackets in data", "(01)09506000134352(10)A\\(B)C", B, 0,
         "{F}010950600013435210A(B)C"},
        {"escaped square bracket (not in the 82-character set)", "[01]09506000134352[10]\\[X]", B, kNoCheck,
         "{F}010950600013435210[X]"},
        {"GS as separator", "(01)09506000134352(10)ABC(21)1", B, kGs,
         "{F}010950600013435210ABC{GS}211"},
        {"SSCC, count", "(00)106141411234567897(403)ROUTE-1", B, 0,
         "{F}00106141411234567897403ROUTE-1"},
        {"decimal point AI after the GTIN", "(01)09506000134352(3103)001250(3922)1299", B, 0,
         "{F}010950600013435231030012503922""1299"},
        {"content needs count, count needs SSCC", "(00)106141411234567897(02)09506000134352(37)12",
         B, 0, "{F}00106141411234567897020950600013435237""12"},
        {"day 00 where allowed", "(01)09506000134352(11)250100(15)260200", B, 0,
         "{F}01095060001343521125010015260200"},
        {"leap day", "(01)09506000134352(7006)240229", B, 0, "{F}01095060001343527006240229"},
        {"date and time", "(01)09506000134352(7003)2612312359", B, 0,
         "{F}010950600013435270032612312359"},
        {"optional time parts", "(01)09506000134352(8008)26123123(7011)261231", B, 0,
         "{F}0109506000134352800826123123{F}7011261231"},
        {"check character pair", "(8013)1987654Ad4X4bL5ttr2310c2K", B, 0,
         "{F}80131987654Ad4X4bL5ttr2310c2K"},
        {"GRAI with serial", "(8003)095200123456740123", B, 0, "{F}8003095200123456740123"},
        {"GDTI without and GCN with optional part", "(253)9520123456788(255)9520123456788123", B,
         0, "{F}2539520123456788{F}2559520123456788123"},
        {"latitude and longitude", "(00)106141411234567897(4309)17999999990000000000", B, 0,
         "{F}00106141411234567897430917999999990000000000"},
        {"piece of total", "(8006)095060001343520102(21)7", B, 0,
         "{F}8006095060001343520102{F}217"},
        {"number then CSET 82", "(421)7561234-AB", B, 0, "{F}4217561234-AB"},
        {"country codes, processor 999", "(01)09506000134352(423)250276(7030)999ABC", B, 0,
         "{F}0109506000134352423250276{F}7030999ABC"},
        {"39-character set, then its serial", "(8010)12345#-/AB(8011)120", B, 0,
         "{F}801012345#-/AB{F}8011120"},
        {"64-character set", "(00)106141411234567897(8030)Ab-_==", B, 0,
         "{F}001061414112345678978030Ab-_=="},
        {"yes/no and hyphen", "(00)106141411234567897(4321)1(4330)001250-", B, 0,
         "{F}001061414112345678974321""1{F}4330001250-"},
        {"IBAN with pay-to", "(415)9520123456788(8020)INV1(8007)GB82WEST12345698765432", B, 0,
         "{F}4159520123456788""8020INV1{F}8007GB82WEST12345698765432"},
        {"coupon: required fields only", "(8110)106141416543213500110000", B, 0,
         "{F}8110106141416543213500110000"},
        {"coupon: optional fields 1 to 5 and 9, in order (70 digits at most)",
         "(8110)106141416543213500110000" "10130850" "9" "2120123" "9" "3261231" "4250101"
         "50123456" "95101",
         B, 0,
         "{F}8110106141416543213500110000" "101308509" "21201239" "3261231" "4250101" "50123456"
         "95101"},
        {"coupon: a 9-digit serial, the retailer and the other purchase's own company prefix",
         "(8110)106141416543213500110000" "10130850" "10614141" "53123456789" "610614141", B, 0,
         "{F}8110106141416543213500110000" "1013085010614141" "53123456789" "610614141"},
        {"positive offer coupon, longest funder and serial",
         "(8112)061234567890129999999123456789012345", B, 0,
         "{F}8112061234567890129999999123456789012345"},
        {"package types: Recommendation 21, and GS1's own", "(00)106141411234567897(7041)1A", B, 0,
         "{F}001061414112345678977041""1A"},
        {"GS1 pallet code", "(00)106141411234567897(7041)201", B, 0,
         "{F}001061414112345678977041""201"},
        {"the same AI twice with the same data", "(01)09506000134352(10)A(10)A", B, 0,
         "{F}010950600013435210A{F}10A"},
        {"raw, GS after variable data", Raw("01095060001343521726123110ABC123|21XYZ987"), R, 0,
         "{F}01095060001343521726123110ABC123{F}21XYZ987"},
        {"raw, needless GS after fixed data", Raw("0109506000134352|10ABC"), R, 0,
         "{F}010950600013435210ABC"},
        {"raw to GS separators", Raw("10ABC|0109506000134352"), R, kGs,
         "{F}10ABC{GS}0109506000134352"},
        {"without checks: bad check digit, unknown AI", "(01)09506000134353(23)any ^ text", B,
         kNoCheck, "{F}010950600013435323any ^ text"},
        {"without checks: unknown AI of predefined length", "(04)1234567890123456(99)x", B,
         kNoCheck, "{F}041234567890123456""99x"},
        {"Digital Link is plain text", "https://id.gs1.org/01/09506000134352/10/ABC123", B, 0,
         "https://id.gs1.org/01/09506000134352/10/ABC123"},
        {"Digital Link: key, qualifiers in order, attributes",
         "https://example.com/01/09506000134352/22/V1/10/LOT/21/S1?17=261231&linkType=gs1:pip#x", B,
         0, "https://example.com/01/09506000134352/22/V1/10/LOT/21/S1?17=261231&linkType=gs1:pip#x"},
        {"Digital Link: the other qualifier sequence", "https://id.gs1.org/01/09506000134352/235/T1",
         B, 0, "https://id.gs1.org/01/09506000134352/235/T1"},
        {"Digital Link with path prefix and query",
         "HTTPS://example.com/shop/01/09506000134352/21/A%2FB?17=261231", B, 0,
         "HTTPS://example.com/shop/01/09506000134352/21/A%2FB?17=261231"},
    };
    for (const ValidCase& c : cases) {
        const Outcome o = Build(c.input, c.form, c.options);
        EXPECT_EQ(o.rc, kGs1Ok) << c.label << ": " << o.detail;
        EXPECT_EQ(o.stream, c.stream) << c.label;
        EXPECT_EQ(o.detail, "") << c.label;
    }
}

struct InvalidCase {
    std::string input;
    Gs1Form form;
    uint32_t options;
    const char* detail;
};

TEST(Gs1ElementString, EachRuleRefusesWithItsDetail) {
    const Gs1Form B = kGs1Bracketed, R = kGs1Raw;
    const char* gtin = "(01)09506000134352";
    const InvalidCase cases[] = {
        {"(01)09506000134353", B, 0, "AI (01): check digit is 3, should be 2"},
        {std::string(gtin) + "(17)261331", B, 0, "AI (17): month 13"},
        {std::string(gtin) + "(17)260132", B, 0, "AI (17): day 32, month 01 has 31 days"},
        {std::string(gtin) + "(17)250229", B, 0, "AI (17): day 29, month 02 has 28 days"},
        {std::string(gtin) + "(7006)250100", B, 0, "AI (7006): day 00"},
        {std::string(gtin) + "(7003)2612312400", B, 0, "AI (7003): hour 24"},
        {std::string(gtin) + "(7003)2612312360", B, 0, "AI (7003): minute 60"},
        {std::string(gtin) + "(8008)2612312300" "61", B, 0, "AI (8008): second 61"},
        {std::string(gtin) + "(10)ABCDEFGHIJKLMNOPQRSTU", B, 0,
         "AI (10): 21 characters, at most 20"},
        {"(01)0950600013435", B, 0, "AI (01): 13 characters, should be 14"},
        {std::string(gtin) + "(10)" + std::string(95, 'A'), B, 0,
         "AI (10): 95 characters, at most 20"},
        {"(8018)952012345678901233(7241)11", B, 0, "AI (7241): unknown AIDC media type 11"},
        {std::string(gtin) + "(30)12A", B, 0, "AI (30): character 3 'A' is not a digit"},
        {std::string(gtin) + "(10)A#B", B, 0,
         "AI (10): character 2 '#' is not in the 82-character set"},
        {"(8010)12345abc", B, 0, "AI (8010): character 6 'a' is not in the 39-character set"},
        {"(00)106141411234567897(8030)AbC=", B, 0,
         "AI (8030): 1 padding character on 4 characters"},
        {"(00)106141411234567897(8030)Ab+c", B, 0,
         "AI (8030): character 3 '+' is not in the 64-character set"},
        {std::string(gtin) + "(10)A\x01", B, 0,
         "AI (10): character 2 '\\x01' is not printable ASCII"},
        {"(99X)1", B, 0, "unknown AI (99X)"},
        {"(23)1", B, 0, "unknown AI (23)"},
        {"(02)09506000134352", B, 0, "AI (02) needs AI (37)"},
        {"(10)ABC", B, 0, "AI (10) needs one of (01), (02), (03), (8006) or (8026)"},
        {"(00)106141411234567897(7258)1/2", B, 0, "AI (7258) needs AI (8018) with (7259)"},
        {"(02)09506000134352(37)1(01)09506000134352", B, 0,
         "AI (02) and AI (01) exclude each other"},
        {std::string(gtin) + "(3103)000100(3102)000200", B, 0,
         "AI (3103) and AI (3102) exclude each other"},
        {std::string(gtin) + "(10)A(10)B", B, 0, "AI (10) appears twice with different data"},
        {"(8013)1987654Ad4X4bL5ttr2310c2L", B, 0,
         "AI (8013): check characters are 2L, should be 2K"},
        {"(401)95A1", B, 0, "AI (401): does not start with a GS1 Company Prefix of 4 digits"},
        {"(8006)095060001343520302", B, 0, "AI (8006): piece 03 of 02"},
        {"(415)9520123456788(8020)INV1(8007)GB83WEST12345698765432", B, 0,
         "AI (8007): IBAN check digits do not match"},
        {"(00)106141411234567897(4300)A%G1", B, 0,
         "AI (4300): character 2: '%' not followed by two hex digits"},
        {"(00)106141411234567897(4321)2", B, 0, "AI (4321): not 0 or 1: '2'"},
        {"(00)106141411234567897(4330)001250+", B, 0,
         "AI (4330): should be '-', not '+'"},
        {"(00)106141411234567897(4309)18000000010000000000", B, 0,
         "AI (4309): latitude 1800000001, at most 1800000000"},
        {"(8003)195200123456740123", B, 0, "AI (8003): should be 0, not '1'"},
        {"(01)09506000134352(8001)00000000100111", B, 0, "AI (8001): zero"},
        {"(8010)1234(8011)0120", B, 0, "AI (8011): leading zero"},
        {"(01)09506000134352(8014)12345678", B, 0, "AI (8014): check characters are 78, should be MW"},
        {"(01)09506000134352(423)2500", B, 0, "AI (423): part 2 has 1 character, should be 3"},
        {"(01)09506000134352(422)999", B, 0, "AI (422): unknown country code 999"},
        {"(00)106141411234567897(4307)XX", B, 0, "AI (4307): unknown country code XX"},
        {"(01)09506000134352(30)1(3930)001100", B, 0, "AI (3930): unknown currency code 001"},
        {"(8110)10614141654321350011000", B, 0,
         "AI (8110): character 22: the primary purchase family code needs 3 digits, 2 left"},
        {"(8110)706141416543213500110000", B, 0,
         "AI (8110): character 1: the company prefix length indicator is 7, should be 0 to 6"},
        {"(8110)106141416543210500110000", B, 0,
         "AI (8110): character 15: the save value length indicator is 0, should be 1 to 5"},
        {"(8110)106141416543213500115000", B, 0,
         "AI (8110): character 21: the primary purchase requirement code is 5, should be 0 to 4 or 9"},
        {"(8110)106141416543213500110000" "3261331", B, 0,
         "AI (8110): character 28: the expiration date has month 13"},
        {"(8110)106141416543213500110000" "3260230", B, 0,
         "AI (8110): character 30: the expiration date has day 30, month 02 has 28 days"},
        {"(8110)106141416543213500110000" "3261231" "3261231", B, 0,
         "AI (8110): character 32: optional field 3 is not 1, 2, 3, 4, 5, 6 or 9 after field 3"},
        {"(8110)106141416543213500110000" "7123", B, 0,
         "AI (8110): character 25: optional field 7 is not 1, 2, 3, 4, 5, 6 or 9 after field 0"},
        {"(8110)106141416543213500110000" "10130850" "7", B, 0,
         "AI (8110): character 33: the second purchase company prefix length indicator is 7, "
         "should be 0 to 6 or 9"},
        {"(8110)106141416543213500110000" "93010", B, 0,
         "AI (8110): character 26: the save value code is 3, should be 0, 1, 2, 5 or 6"},
        {"(8110)106141416543213500110000" "95101" "1", B, 0,
         "AI (8110): character 30: data after the last field"},
        {"(8110)10614A416543213500110000", B, 0,
         "AI (8110): character 6 'A' is not a digit: a coupon is all digits"},
        {"(8112)2112345679999990666666", B, 0,
         "AI (8112): character 1: the coupon format identifier is 2, should be 0 or 1"},
        {"(8112)011234567999999066666", B, 0,
         "AI (8112): character 17: the serial number needs 6 digits, 5 left"},
        {"(8112)01123456799999906666661", B, 0, "AI (8112): character 23: data after the last field"},
        {"(00)106141411234567897(7041)bx", B, 0, "AI (7041): unknown package type code bx"},
        {"(00)106141411234567897(7041)2000", B, 0, "AI (7041): unknown package type code 2000"},
        {std::string(gtin) + "(10)", B, 0, "AI (10): no data"},
        {std::string(gtin) + "(10", B, 0, "character 19: '(' without its ')'"},
        {std::string(gtin) + "(10)A\\B", B, 0,
         "character 24: a backslash may only precede ( ) [ ] or a backslash"},
        {"01095", B, 0, "character 1: an element string starts with '(' or '['"},
        {"", B, 0, "no element string"},
        {Raw("|0109506000134352"), R, 0, "character 1: the string starts with GS"},
        {Raw("10A||21B"), R, 0, "character 5: two GS in a row"},
        {Raw("10ABC|"), R, 0, "the string ends with GS"},
        {Raw("2312345"), R, 0, "unknown AI (2312) at character 1"},
        {Raw("0109506000134"), R, 0, "AI (01): 11 characters, should be 14"},
        {"(01)123", B, kNoCheck, "AI (01): 3 characters, should be 14"},
        {"(0X1)123", B, kNoCheck, "AI (0X1) is not 2 to 4 digits"},
        {"(12345)1", B, kNoCheck, "AI (12345) is not 2 to 4 digits"},
        {"(123456)1", B, kNoCheck, "character 1: '(' without its ')'"},
        {"https://id.gs1.org/10/ABC", B, 0, "Digital Link: no primary key in the path"},
        {"https://id.gs1.org/01/09506000134353", B, 0, "AI (01): check digit is 3, should be 2"},
        {"https://id.gs1.org/01/09506000134352/99X/1", B, 0, "Digital Link: unknown AI (99X)"},
        {"https://id.gs1.org/01/09506000134352/10", B, 0, "Digital Link: AI (10) without a value"},
        {"https://id.gs1.org/01/09506000134352/21/A/10/B", B, 0,
         "Digital Link: AI (10) cannot follow AI (21) after the key (01)"},
        {"https://id.gs1.org/00/106141411234567897/10/B", B, 0,
         "Digital Link: AI (10) does not qualify the key (00)"},
        {"https://id.gs1.org/01/09506000134352/22/A/235/B", B, 0,
         "Digital Link: AI (235) cannot follow AI (22) after the key (01)"},
        {"https://id.gs1.org/01/09506000134352?17=261331", B, 0, "AI (17): month 13"},
        {"https://id.gs1.org/01/09506000134352?21=S1", B, 0,
         "Digital Link: AI (21) is not a data attribute"},
        {"https://id.gs1.org/01/09506000134352?linkType=x&23=1", B, 0,
         "Digital Link: unknown AI (23)"},
        {"https://id.gs1.org/01/09506000134352/10/A%2", B, 0,
         "Digital Link: AI (10): bad percent-encoding"},
        {"https://id.gs1.org/01/09506000134352/10/A%23", B, 0,
         "AI (10): character 2 '#' is not in the 82-character set"},
    };
    for (const InvalidCase& c : cases) {
        const Outcome o = Build(c.input, c.form, c.options);
        EXPECT_EQ(o.rc, kGs1Bad) << c.input;
        EXPECT_EQ(o.stream, "") << c.input;
        EXPECT_EQ(o.detail, c.detail) << c.input;
    }
}

TEST(Gs1ElementString, DetailIsTruncatedAndOutputMustFit) {
    const std::string input = "(01)09506000134353";
    std::vector<uint16_t> values(input.size() + 1);
    char detail[8];
    int count = 0;
    const auto* in = reinterpret_cast<const uint8_t*>(input.data());
    EXPECT_EQ(BuildGs1Stream(in, int(input.size()), kGs1Bracketed, 0, values.data(),
                             int(values.size()), &count, detail, sizeof detail),
              kGs1Bad);
    EXPECT_STREQ(detail, "AI (01)");
    EXPECT_EQ(BuildGs1Stream(in, int(input.size()), kGs1Bracketed, 0, values.data(),
                             int(values.size()) - 1, &count, detail, sizeof detail),
              kGs1OutputTooSmall);
    EXPECT_EQ(BuildGs1Stream(in, int(input.size()), kGs1Bracketed, 0, values.data(),
                             int(values.size()), &count, nullptr, 0),
              kGs1Bad);
}

// The table against its own rules: rows in order and apart, formats that
// read, lengths that agree with the predefined-length table.
TEST(Gs1AiTable, RowsAreOrderedAndAgreeWithThePredefinedLengths) {
    const Gs1AiRow* rows = Gs1AiRows();
    const int n = Gs1AiRowCount();
    int allocated = 0;
    for (int i = 0; i < n; ++i) {
        const Gs1AiRow& r = rows[i];
        allocated += r.last - r.first + 1;
        SCOPED_TRACE(r.first);
        EXPECT_LE(r.first, r.last);
        if (i > 0) {
            const Gs1AiRow& p = rows[i - 1];
            EXPECT_TRUE(p.digits < r.digits || (p.digits == r.digits && p.last < r.first));
        }
        int length = 0, components = 0;
        bool variableSeen = false;
        Gs1Component c;
        for (const char* f = r.format; NextGs1Component(&f, &c);) {
            EXPECT_TRUE(std::strchr("NXYZ", c.set) != nullptr);
            EXPECT_FALSE(variableSeen) << "only the last component may vary";
            variableSeen = c.variable;
            length += c.length;
            ++components;
        }
        EXPECT_GE(components, 1);
        EXPECT_LE(length, kGs1LongestData);
        char ai[5] = {};
        for (int k = r.digits - 1, v = r.first; k >= 0; --k, v /= 10) ai[k] = char('0' + v % 10);
        const int predefined = Gs1PredefinedLength(ai[0], ai[1]);
        const bool flagged = (r.flags & kAiPredefinedLength) != 0;
        EXPECT_EQ(flagged, predefined != 0);
        if (flagged) {
            EXPECT_FALSE(variableSeen);
            EXPECT_EQ(predefined, r.digits + length);
        }
        // No AI is the start of another: raw strings split by their digits.
        for (int k = 2; k < r.digits; ++k) EXPECT_EQ(FindGs1Ai(ai, k), nullptr) << ai;
        EXPECT_EQ(FindGs1Ai(ai, r.digits), &r);
    }
    // 01..99 two-digit, the 3-digit and 4-digit AIs: about 500 in all.
    EXPECT_GT(allocated, 480);
}

TEST(Gs1AiTable, EveryNamedCheckIsKnown) {
    // A value no check accepts for every format: each check must say why in
    // its own words, never that it is unknown.
    const Gs1AiRow* rows = Gs1AiRows();
    for (int i = 0; i < Gs1AiRowCount(); ++i) {
        Gs1Component c;
        for (const char* f = rows[i].format; NextGs1Component(&f, &c);)
            for (const char* k = c.checks; k < c.checks + c.checksLength;) {
                const char* name = ++k;
                while (k < c.checks + c.checksLength && *k != ',') ++k;
                std::string data(size_t(c.length), '0');
                char detail[96] = {};
                Gs1Detail d{detail, sizeof detail};
                RunGs1ContentCheck(name, int(k - name), "00", data.c_str(), c.length, 0, d);
                EXPECT_EQ(std::strstr(detail, "unknown check"), nullptr) << detail;
            }
    }
}

}  // namespace
}  // namespace qx
