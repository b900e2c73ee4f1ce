// SPDX-License-Identifier: MIT
#include "encode/gs1_ai_table.h"

#include "encode/gs1_format_code.h"
#include "encode/gs1_quick_row.h"

namespace qx {
namespace {

constexpr uint8_t P = kAiPredefinedLength;
constexpr uint8_t K = kAiDigitalLinkKey;
constexpr uint8_t Q = kAiNotAttribute;

// Requirements that many rows share.
constexpr const char* kTradeItem = "01,02,03,8006,8026";
constexpr const char* kTradeItem4 = "01,02,8006,8026";
constexpr const char* kMeasured = "30,31nn,32nn,35nn,36nn";

constexpr Gs1AiRow kRows[] = {
    {0, 0, 2, P | K, "N18,csum,keyoff1", "", ""},
    {1, 1, 2, P | K, "N14,csum,keyoff1", "", "255,37"},
    {2, 2, 2, P, "N14,csum,keyoff1", "37", "01,03"},
    {3, 3, 2, P | Q, "N14,csum,keyoff1", "", "01,02,37"},
    {10, 10, 2, 0, "X..20", kTradeItem, ""},
    {11, 11, 2, P, "N6,yymmd0", kTradeItem, ""},
    {12, 12, 2, P, "N6,yymmd0", "8020", ""},
    {13, 13, 2, P, "N6,yymmd0", kTradeItem, ""},
    {15, 16, 2, P, "N6,yymmd0", kTradeItem, ""},
    {17, 17, 2, P, "N6,yymmd0", "01,02,03,255,8006,8026", ""},
    {20, 20, 2, P, "N2", kTradeItem4, ""},
    {21, 21, 2, Q, "X..20", "01,03,8006", "235"},
    {22, 22, 2, Q, "X..20", "01", ""},
    {30, 30, 2, 0, "N..8", "01,02", ""},
    {37, 37, 2, 0, "N..8", "00 02,8026", ""},
    {90, 90, 2, 0, "X..30", "", ""},
    {91, 99, 2, 0, "X..90", "", ""},

    {235, 235, 3, Q, "X..28", "01", ""},
    {240, 241, 3, 0, "X..30", kTradeItem4, ""},
    {242, 242, 3, 0, "N..6", kTradeItem4, ""},
    {243, 243, 3, 0, "X..20", "01", ""},
    {250, 250, 3, 0, "X..30", "01,8006 21", ""},
    {251, 251, 3, 0, "X..30", "01,8006", ""},
    {253, 253, 3, K, "N13,csum,key [X..17]", "", ""},
    {254, 254, 3, Q, "X..20", "414", ""},
    {255, 255, 3, K, "N13,csum,key [N..12]", "", "01,02,415,8006,8020,8026"},
    {400, 400, 3, 0, "X..30", "", ""},
    {401, 401, 3, K, "X..30,key", "", ""},
    {402, 402, 3, K, "N17,csum,key", "", ""},
    {403, 403, 3, 0, "X..30", "00", ""},
    {410, 413, 3, P, "N13,csum,key", "", ""},
    {414, 414, 3, P | K, "N13,csum,key", "", ""},
    {415, 415, 3, P | K, "N13,csum,key", "8020", ""},
    {416, 416, 3, P, "N13,csum,key", "", ""},
    {417, 417, 3, P | K, "N13,csum,key", "", ""},
    {420, 420, 3, 0, "X..20", "", "421"},
    {421, 421, 3, 0, "N3,iso3166 X..9", "", "4307"},
    {422, 422, 3, 0, "N3,iso3166", kTradeItem4, "426"},
    {423, 423, 3, 0, "N3,iso3166 [N3,iso3166] [N3,iso3166] [N3,iso3166] [N3,iso3166]", "01,02",
     "426"},
    {424, 424, 3, 0, "N3,iso3166", "01,02", "426"},
    {425, 425, 3, 0, "N3,iso3166 [N3,iso3166] [N3,iso3166] [N3,iso3166] [N3,iso3166]", "01,02",
     "426"},
    {426, 426, 3, 0, "N3,iso3166", "01,02", ""},
    {427, 427, 3, 0, "X..3", "01,02 422", ""},
    {710, 716, 3, 0, "X..20", "01", ""},

    {3100, 3105, 4, P, "N6", "01,02", "310n"},
    {3110, 3115, 4, P, "N6", "01,02", "311n"},
    {3120, 3125, 4, P, "N6", "01,02", "312n"},
    {3130, 3135, 4, P, "N6", "01,02", "313n"},
    {3140, 3145, 4, P, "N6", "01,02", "314n"},
    {3150, 3155, 4, P, "N6", "01,02", "315n"},
    {3160, 3165, 4, P, "N6", "01,02", "316n"},
    {3200, 3205, 4, P, "N6", "01,02", "320n"},
    {3210, 3215, 4, P, "N6", "01,02", "321n"},
    {3220, 3225, 4, P, "N6", "01,02", "322n"},
    {3230, 3235, 4, P, "N6", "01,02", "323n"},
    {3240, 3245, 4, P, "N6", "01,02", "324n"},
    {3250, 3255, 4, P, "N6", "01,02", "325n"},
    {3260, 3265, 4, P, "N6", "01,02", "326n"},
    {3270, 3275, 4, P, "N6", "01,02", "327n"},
    {3280, 3285, 4, P, "N6", "01,02", "328n"},
    {3290, 3295, 4, P, "N6", "01,02", "329n"},
    {3300, 3305, 4, P, "N6", "00,01", "330n"},
    {3310, 3315, 4, P, "N6", "00,01", "331n"},
    {3320, 3325, 4, P, "N6", "00,01", "332n"},
    {3330, 3335, 4, P, "N6", "00,01", "333n"},
    {3340, 3345, 4, P, "N6", "00,01", "334n"},
    {3350, 3355, 4, P, "N6", "00,01", "335n"},
    {3360, 3365, 4, P, "N6", "00,01", "336n"},
    {3370, 3375, 4, P, "N6", "01", "337n"},
    {3400, 3405, 4, P, "N6", "00,01", "340n"},
    {3410, 3415, 4, P, "N6", "00,01", "341n"},
    {3420, 3425, 4, P, "N6", "00,01", "342n"},
    {3430, 3435, 4, P, "N6", "00,01", "343n"},
    {3440, 3445, 4, P, "N6", "00,01", "344n"},
    {3450, 3455, 4, P, "N6", "00,01", "345n"},
    {3460, 3465, 4, P, "N6", "00,01", "346n"},
    {3470, 3475, 4, P, "N6", "00,01", "347n"},
    {3480, 3485, 4, P, "N6", "00,01", "348n"},
    {3490, 3495, 4, P, "N6", "00,01", "349n"},
    {3500, 3505, 4, P, "N6", "01,02", "350n"},
    {3510, 3515, 4, P, "N6", "01,02", "351n"},
    {3520, 3525, 4, P, "N6", "01,02", "352n"},
    {3530, 3535, 4, P, "N6", "00,01", "353n"},
    {3540, 3545, 4, P, "N6", "00,01", "354n"},
    {3550, 3555, 4, P, "N6", "00,01", "355n"},
    {3560, 3565, 4, P, "N6", "01,02", "356n"},
    {3570, 3575, 4, P, "N6", "01,02", "357n"},
    {3600, 3605, 4, P, "N6", "01,02", "360n"},
    {3610, 3615, 4, P, "N6", "01,02", "361n"},
    {3620, 3625, 4, P, "N6", "00,01", "362n"},
    {3630, 3635, 4, P, "N6", "00,01", "363n"},
    {3640, 3645, 4, P, "N6", "01,02", "364n"},
    {3650, 3655, 4, P, "N6", "01,02", "365n"},
    {3660, 3665, 4, P, "N6", "01,02", "366n"},
    {3670, 3675, 4, P, "N6", "00,01", "367n"},
    {3680, 3685, 4, P, "N6", "00,01", "368n"},
    {3690, 3695, 4, P, "N6", "00,01", "369n"},
    {3900, 3909, 4, 0, "N..15", "255,8020", "390n,391n,394n,8111"},
    {3910, 3919, 4, 0, "N3,iso4217 N..15", "8020", "391n"},
    {3920, 3929, 4, 0, "N..15", "01 30,31nn,32nn,35nn,36nn", "392n,393n"},
    {3930, 3939, 4, 0, "N3,iso4217 N..15", kMeasured, "393n"},
    {3940, 3943, 4, 0, "N4", "255", "394n,8111"},
    {3950, 3955, 4, 0, "N6", kMeasured, "392n,393n,395n,8005"},
    {4300, 4301, 4, 0, "X..35,pcenc", "00", ""},
    {4302, 4302, 4, 0, "X..70,pcenc", "00", ""},
    {4303, 4303, 4, 0, "X..70,pcenc", "4302", ""},
    {4304, 4306, 4, 0, "X..70,pcenc", "00", ""},
    {4307, 4307, 4, 0, "X2,iso3166alpha2", "00", ""},
    {4308, 4308, 4, 0, "X..30", "00", ""},
    {4309, 4309, 4, 0, "N10,latitude N10,longitude", "00", ""},
    {4310, 4311, 4, 0, "X..35,pcenc", "00", ""},
    {4312, 4312, 4, 0, "X..70,pcenc", "00", ""},
    {4313, 4313, 4, 0, "X..70,pcenc", "4312", ""},
    {4314, 4316, 4, 0, "X..70,pcenc", "00", ""},
    {4317, 4317, 4, 0, "X2,iso3166alpha2", "00", ""},
    {4318, 4318, 4, 0, "X..20", "00", ""},
    {4319, 4319, 4, 0, "X..30", "00", ""},
    {4320, 4320, 4, 0, "X..35,pcenc", "00", ""},
    {4321, 4323, 4, 0, "N1,yesno", "00", ""},
    {4324, 4325, 4, 0, "N6,yymmd0 N4,hhmi", "00", ""},
    {4326, 4326, 4, 0, "N6,yymmdd", "00", ""},
    {4330, 4330, 4, 0, "N6 [X1,hyphen]", "00", "4331"},
    {4331, 4331, 4, 0, "N6 [X1,hyphen]", "00", "4330"},
    {4332, 4332, 4, 0, "N6 [X1,hyphen]", "00", "4333"},
    {4333, 4333, 4, 0, "N6 [X1,hyphen]", "00", "4332"},
    {7001, 7001, 4, 0, "N13", kTradeItem4, ""},
    {7002, 7002, 4, 0, "X..30", "01,02", ""},
    {7003, 7003, 4, 0, "N6,yymmdd N4,hhmi", "01,02", ""},
    {7004, 7004, 4, 0, "N..4", "01 10", ""},
    {7005, 7005, 4, 0, "X..12", "01,02", ""},
    {7006, 7006, 4, 0, "N6,yymmdd", "01,02", ""},
    {7007, 7007, 4, 0, "N6,yymmdd [N6,yymmdd]", "01,02", ""},
    {7008, 7008, 4, 0, "X..3", "01,02", ""},
    {7009, 7009, 4, 0, "X..10", "01,02", ""},
    {7010, 7010, 4, 0, "X..2", "01,02", ""},
    {7011, 7011, 4, 0, "N6,yymmdd [N4,hhmi]", "01,02", ""},
    {7020, 7020, 4, 0, "X..20", "01,8006 416", ""},
    {7021, 7021, 4, 0, "X..20", "01,8006", ""},
    {7022, 7022, 4, 0, "X..20", "7021", ""},
    {7023, 7023, 4, 0, "X..30,key", "", ""},
    {7030, 7039, 4, 0, "N3,iso3166999 X..27", "01,02", ""},
    {7040, 7040, 4, Q, "N1 X1 X1 X1,importeridx", "", ""},
    {7041, 7041, 4, Q, "X..4,packagetype", "00", ""},
    {7230, 7239, 4, 0, "X2 X..28", "01,8004", ""},
    {7240, 7240, 4, 0, "X..20", "01,8006", ""},
    {7241, 7241, 4, 0, "N2,mediatype", "8017,8018", ""},
    {7242, 7242, 4, 0, "X..25", "8017,8018", ""},
    {7250, 7250, 4, 0, "N8,yyyymmdd", "8018", "7251"},
    {7251, 7251, 4, 0, "N8,yyyymmdd N4,hhmi", "8018", "7250"},
    {7252, 7252, 4, 0, "N1,iso5218", "8018", ""},
    {7253, 7254, 4, 0, "X..40,pcenc", "8017,8018", "7256,7259"},
    {7255, 7255, 4, 0, "X..10", "8017,8018", "7256,7259"},
    {7256, 7256, 4, 0, "X..90,pcenc", "8017,8018", ""},
    {7257, 7257, 4, 0, "X..70,pcenc", "8018", ""},
    {7258, 7258, 4, 0, "X3,posinseqslash", "8018+7259", ""},
    {7259, 7259, 4, 0, "X..40,pcenc", "8018", "7256"},
    {8001, 8001, 4, 0, "N4,nonzero N5,nonzero N3,nonzero N1,winding N1", "01", ""},
    {8002, 8002, 4, 0, "X..20", "", ""},
    {8003, 8003, 4, K, "N1,zero N13,csum,key [X..16]", "", ""},
    {8004, 8004, 4, K, "X..30,key", "", ""},
    {8005, 8005, 4, 0, "N6", "01,02", ""},
    {8006, 8006, 4, K, "N14,csum,keyoff1 N4,pieceoftotal", "", "01,37"},
    {8007, 8007, 4, 0, "X..34,iban", "415", ""},
    {8008, 8008, 4, 0, "N6,yymmdd N2,hh [N2,mi] [N2,ss]", "01,02", ""},
    {8009, 8009, 4, 0, "X..50", "00,01", ""},
    {8010, 8010, 4, K, "Y..30,key", "", ""},
    {8011, 8011, 4, Q, "N..12,nozeroprefix", "8010", ""},
    {8012, 8012, 4, 0, "X..20", "01,8006", ""},
    {8013, 8013, 4, K, "X..25,csumalpha,key", "", ""},
    {8014, 8014, 4, Q, "X..25,csumalpha,key,hasnondigit", "01", ""},
    {8017, 8017, 4, K, "N18,csum,key", "", "8018"},
    {8018, 8018, 4, K, "N18,csum,key", "", "8017"},
    {8019, 8019, 4, Q, "N..10", "8017,8018", ""},
    {8020, 8020, 4, Q, "X..25", "415", ""},
    {8026, 8026, 4, 0, "N14,csum,keyoff1 N4,pieceoftotal", "37", "02,8006"},
    {8030, 8030, 4, 0, "Z..90", "00,01+21,253,255,8003,8004,8006+21,8010+8011,8017,8018", ""},
    {8110, 8110, 4, 0, "X..70,couponcode", "", ""},
    {8111, 8111, 4, 0, "N4", "255", ""},
    {8112, 8112, 4, 0, "X..70,couponposoffer", "", ""},
    {8200, 8200, 4, Q, "X..70", "01", ""},
};

constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);

// Element lengths (AI and data) by the AI's first two digits, for the AIs
// that are never followed by a separator, including those not yet allocated.
struct PredefinedLength {
    char first, second;
    uint8_t length;
};

constexpr PredefinedLength kPredefined[] = {
    {'0', '0', 20}, {'0', '1', 16}, {'0', '2', 16}, {'0', '3', 16}, {'0', '4', 18},
    {'1', '1', 8},  {'1', '2', 8},  {'1', '3', 8},  {'1', '4', 8},  {'1', '5', 8},
    {'1', '6', 8},  {'1', '7', 8},  {'1', '8', 8},  {'1', '9', 8},  {'2', '0', 4},
    {'3', '1', 10}, {'3', '2', 10}, {'3', '3', 10}, {'3', '4', 10}, {'3', '5', 10},
    {'3', '6', 10}, {'4', '1', 16},
};

// The same by the two digits' value, for a look-up in one load.
struct PredefinedByValue {
    uint8_t length[100];
};

constexpr PredefinedByValue MakePredefinedByValue() {
    PredefinedByValue x{};
    for (const PredefinedLength& p : kPredefined)
        x.length[(p.first - '0') * 10 + (p.second - '0')] = p.length;
    return x;
}

inline constexpr PredefinedByValue kPredefinedByValue = MakePredefinedByValue();

// Every row compiled: its format, and its requires and excludes lists as
// patterns in one pool.
constexpr int TotalPatterns() {
    int n = 0;
    for (const Gs1AiRow& r : kRows)
        n += format_code::CountPatterns(r.requires) + format_code::CountPatterns(r.excludes);
    return n;
}

constexpr int kPatternCount = TotalPatterns();
static_assert(kPatternCount < 65535, "pattern places fit 16 bits");

struct RowCodes {
    Gs1RowCode row[kRowCount];
    Gs1AiPattern pattern[kPatternCount];
};

constexpr int AddPatterns(RowCodes& x, int at, const char* list) {
    const int first = at;
    for (const char* p = list; *p;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        format_code::ReadPattern(&p, &x.pattern[at++]);
    }
    // A met group's other alternatives are skipped.
    int after = 0;
    for (int k = at - 1; k >= first; --k) {
        const char next = x.pattern[k].next;
        after = next == ' ' || next == 0 ? 0 : after + 1;
        if (after > 255) format_code::MalformedFormat();
        x.pattern[k].toGroupEnd = uint8_t(after);
    }
    return at;
}

constexpr RowCodes MakeRowCodes() {
    RowCodes x{};
    int at = 0;
    for (int i = 0; i < kRowCount; ++i) {
        Gs1RowCode& c = x.row[i];
        c.format = CompileGs1Format(kRows[i].format);
        c.requiresAt = uint16_t(at);
        at = AddPatterns(x, at, kRows[i].requires);
        c.requiresCount = uint16_t(at - c.requiresAt);
        c.excludesAt = uint16_t(at);
        at = AddPatterns(x, at, kRows[i].excludes);
        c.excludesCount = uint16_t(at - c.excludesAt);
    }
    return x;
}

inline constexpr RowCodes kRowCodes = MakeRowCodes();

}  // namespace

const Gs1AiRow* Gs1AiRows() { return kRows; }
int Gs1AiRowCount() { return kRowCount; }

namespace {

// Every AI's row by its digits, so that a look-up is one load: each
// element of every string is looked up.
constexpr uint8_t kNoRow = kGs1NoRow;
static_assert(kRowCount < kNoRow, "row numbers fit a byte");

struct AiIndex {
    uint8_t two[100];
    uint8_t three[1000];
    uint8_t four[10000];
};

constexpr AiIndex MakeAiIndex() {
    AiIndex x{};
    for (uint8_t& r : x.two) r = kNoRow;
    for (uint8_t& r : x.three) r = kNoRow;
    for (uint8_t& r : x.four) r = kNoRow;
    // The first row of an AI's run wins, as a scan in table order found it.
    for (int i = kRowCount - 1; i >= 0; --i) {
        const Gs1AiRow& row = kRows[i];
        uint8_t* table = row.digits == 2 ? x.two : row.digits == 3 ? x.three : x.four;
        for (int v = row.first; v <= row.last; ++v) table[v] = static_cast<uint8_t>(i);
    }
    return x;
}

inline constexpr AiIndex kAiIndex = MakeAiIndex();

// The data length the predefined table gives every AI of the row's run, 0
// for none, 255 when they differ.
constexpr int PredefinedData(const Gs1AiRow& row) {
    int scale = 1;
    for (int d = 2; d < row.digits; ++d) scale *= 10;
    const int prefix = row.first / scale;
    if (row.last / scale != prefix) return 255;
    const int length = kPredefinedByValue.length[prefix];
    return length ? length - row.digits : 0;
}

constexpr int kRequiresBits = 64, kExcludesBits = 128;

struct QuickRows {
    Gs1QuickRow row[kRowCount];
};

constexpr QuickRows MakeQuickRows() {
    quick_row::Universe<kRequiresBits> needs{};
    quick_row::Universe<kExcludesBits> bars{};
    for (const Gs1RowCode& c : kRowCodes.row) {
        for (int k = 0; k < c.requiresCount; ++k) needs.Add(kRowCodes.pattern[c.requiresAt + k]);
        for (int k = 0; k < c.excludesCount; ++k) bars.Add(kRowCodes.pattern[c.excludesAt + k]);
    }
    QuickRows x{};
    for (int i = 0; i < kRowCount; ++i)
        x.row[i] = quick_row::Compile(kRows[i], kRowCodes.row[i], kRowCodes.pattern, needs,
                                      bars, PredefinedData(kRows[i]));
    return x;
}

inline constexpr QuickRows kQuickRows = MakeQuickRows();

constexpr Gs1AiLookup kLookup{
    {nullptr, nullptr, kAiIndex.two, kAiIndex.three, kAiIndex.four}, kQuickRows.row, kRows};

}  // namespace

const Gs1AiLookup& Gs1Lookup() { return kLookup; }

const Gs1AiRow* FindGs1Ai(const char* digits, int count) {
    if (count < 2 || count > 4) return nullptr;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return nullptr;
        value = value * 10 + (digits[i] - '0');
    }
    return FindGs1AiValue(value, count);
}

const Gs1AiRow* FindGs1AiValue(int value, int count) {
    const uint8_t row = count == 2   ? kAiIndex.two[value]
                        : count == 3 ? kAiIndex.three[value]
                                     : kAiIndex.four[value];
    return row == kNoRow ? nullptr : &kRows[row];
}

int Gs1PredefinedLength(char first, char second) {
    const unsigned a = unsigned(first - '0'), b = unsigned(second - '0');
    return a < 10 && b < 10 ? kPredefinedByValue.length[a * 10 + b] : 0;
}

const Gs1RowCode& Gs1CodeOf(const Gs1AiRow& row) { return kRowCodes.row[&row - kRows]; }

const Gs1AiPattern* Gs1AiPatterns() { return kRowCodes.pattern; }

}  // namespace qx
