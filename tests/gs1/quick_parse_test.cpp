// SPDX-License-Identifier: MIT
// The quick parser against the full one: on the peer corpus and on every
// small mutation of it, both give the same verdict, stream and detail; and
// the strings it exists for do take the quick way.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "encode/gs1_element_string.h"
#include "encode/gs1_quick_parse.h"
#include "encode/values.h"

namespace qx {
namespace {

struct Outcome {
    int rc;
    std::vector<uint16_t> stream;
    std::string detail;
    bool operator==(const Outcome& o) const {
        return rc == o.rc && stream == o.stream && detail == o.detail;
    }
};

Outcome Build(const std::string& input, uint32_t options, Gs1Form form = kGs1Bracketed) {
    std::vector<uint16_t> values(size_t(Gs1StreamCapacity(int(input.size()))), 0xFFFF);
    char detail[160];
    std::memset(detail, 'x', sizeof detail);
    int count = -1;
    const int rc = BuildGs1Stream(reinterpret_cast<const uint8_t*>(input.data()),
                                  int(input.size()), form, options, values.data(),
                                  int(values.size()), &count, detail, sizeof detail);
    values.resize(size_t(count > 0 ? count : 0));
    return {rc, values, detail};
}

bool TakesQuickWay(const std::string& input, Gs1Form form = kGs1Bracketed) {
    std::vector<uint16_t> values(size_t(Gs1StreamCapacity(int(input.size()))));
    int count = 0;
    const auto* in = reinterpret_cast<const uint8_t*>(input.data());
    return form == kGs1Raw
               ? QuickGs1RawStream(in, int(input.size()), kValueFnc1, values.data(), &count)
               : QuickGs1Stream(in, int(input.size()), kValueFnc1, values.data(), &count);
}

// A bracketed string in the raw form: as its stream reads when the syntax
// takes it (GS only where needed), else with GS before every element.
std::string RawForm(const std::string& bracketed) {
    const Outcome o = Build(bracketed, kGs1NoCheck | kGs1FullParse);
    std::string raw;
    if (o.rc == kGs1Ok && !o.stream.empty() && o.stream[0] == kValueFnc1) {
        for (size_t i = 1; i < o.stream.size(); ++i)
            raw += o.stream[i] == kValueFnc1 ? char(29) : char(o.stream[i]);
        return raw;
    }
    for (size_t i = 0; i < bracketed.size(); ++i) {
        const char c = bracketed[i];
        if (c == '(' && i > 0) raw += char(29);
        if (c != '(' && c != ')') raw += c;
    }
    return raw;
}

std::vector<std::string> CorpusStrings() {
    std::ifstream in(QX_GS1_PEER_CORPUS);
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t tab = line.find('\t');
        const size_t end = line.find('\t', tab + 1);
        out.push_back(line.substr(tab + 1, end == std::string::npos ? end : end - tab - 1));
    }
    return out;
}

std::string SquareBrackets(std::string s) {
    for (char& c : s) c = c == '(' ? '[' : c == ')' ? ']' : c;
    return s;
}

// Each string, then each with one character dropped, doubled or replaced by
// one that changes its class (digit, letter, bracket, escape, separator).
std::vector<std::string> Mutations(const std::string& s) {
    static const char kReplacements[] = {'0', '1', '2', '3', '9', 'A', 'z', '(', ')', '\\', '!', '#', '=', 29};
    std::vector<std::string> out{s};
    for (size_t i = 0; i < s.size(); ++i) {
        out.push_back(s.substr(0, i) + s.substr(i + 1));
        out.push_back(s.substr(0, i + 1) + s.substr(i));
        for (char c : kReplacements)
            if (s[i] != c) out.push_back(s.substr(0, i) + c + s.substr(i + 1));
    }
    return out;
}

TEST(Gs1QuickParse, AgreesWithTheFullParserOnTheCorpusAndItsMutations) {
    const std::vector<std::string> corpus = CorpusStrings();
    ASSERT_GT(corpus.size(), 1000u);
    long compared = 0, quick = 0;
    int shown = 0;
    for (const std::string& original : corpus)
        for (const std::string& base : {original, SquareBrackets(original)})
            for (const std::string& s : Mutations(base))
                for (uint32_t options : {0u, uint32_t{kGs1GsSeparator}, uint32_t{kGs1NoCheck}}) {
                    const Outcome fast = Build(s, options), full = Build(s, options | kGs1FullParse);
                    ++compared;
                    quick += fast.rc == kGs1Ok && TakesQuickWay(s);
                    if (!(fast == full) && shown++ < 10)
                        ADD_FAILURE() << s << ": quick " << fast.rc << " '" << fast.detail
                                      << "', full " << full.rc << " '" << full.detail << "'";
                }
    // Without strings that take the quick way, the agreement says nothing.
    EXPECT_GT(quick, compared / 50) << compared << " strings compared";
}

TEST(Gs1QuickParse, AgreesWithTheFullParserOnRawStringsAndTheirMutations) {
    const std::vector<std::string> corpus = CorpusStrings();
    long compared = 0, quick = 0;
    int shown = 0;
    for (const std::string& original : corpus)
        for (const std::string& s : Mutations(RawForm(original)))
            for (uint32_t options : {0u, uint32_t{kGs1GsSeparator}, uint32_t{kGs1NoCheck}}) {
                const Outcome fast = Build(s, options, kGs1Raw),
                              full = Build(s, options | kGs1FullParse, kGs1Raw);
                ++compared;
                quick += fast.rc == kGs1Ok && TakesQuickWay(s, kGs1Raw);
                if (!(fast == full) && shown++ < 10)
                    ADD_FAILURE() << s << ": quick " << fast.rc << " '" << fast.detail << "', full "
                                  << full.rc << " '" << full.detail << "'";
            }
    EXPECT_GT(quick, compared / 50) << compared << " strings compared";
}

TEST(Gs1QuickParse, CommonStringsTakeTheQuickWay) {
    const char* const kCases[] = {
        "(01)09506000134352(17)261231(10)ABC123(21)XYZ987",  // pharma pack
        "[01]09506000134352[17]260200[10]A1[21]1",           // square brackets, day 00
        "(01)09506000134352(17)240229(10)A",                 // a leap day
        "(00)952012345678901233",                            // N18 with check digit
        "(02)95201234567897(37)1234567(00)952012345678901233",  // N..8, two requirement groups
        "(01)09506000134352(3103)000123(3922)12345",         // 310n bars its own kind
        "(01)09506000134352(21)A(21)A",                      // the same AI twice, same data
        "(01)09506000134352(421)276ABC",                     // parts checked one by one
        "(01)09506000134352(10)!\"%&')*+,-./:;<=>?_a",       // the 82-character set, 20 of them
        "(01)09506000134352(7006)261231",                    // YYMMDD without day 00
    };
    for (const char* s : kCases) EXPECT_TRUE(TakesQuickWay(s)) << s;
    const std::string kRawCases[] = {
        "0109506000134352172612311" "0ABC123\x1D" "21XYZ987",  // pharma pack
        "01095060001343521726123121XYZ987",                   // no separator needed
        "0109506000134352\x1D" "17261231\x1D" "10A",          // GS after predefined lengths
        "0109506000134352310300012339221234",                 // 3922 of variable length last
    };
    for (const std::string& s : kRawCases) EXPECT_TRUE(TakesQuickWay(s, kGs1Raw)) << s;
}

}  // namespace
}  // namespace qx
