// SPDX-License-Identifier: MIT
// The digit pairs a GS1 stream starts with, written into the lead before
// the encoder sees the rest, change no codeword: every valid string of the
// peer corpus, and long runs of digits, in every way of choosing a size.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "api/gs1_request.h"
#include "encode/codewords.h"
#include "encode/gs1_element_string.h"
#include "encode/symbol_size_table.h"
#include "encode/value_message.h"

namespace qx {
namespace {

std::vector<std::string> ValidStrings() {
    std::ifstream in(QX_GS1_PEER_CORPUS);
    std::vector<std::string> out = {
        "(01)09506000134352(17)261231(10)AB12(21)XYZ7890",
        // More pairs than the lead takes, and runs that end in a lone digit.
        "(00)952012345678901233(01)09506000134352(3103)000123(11)260101(13)260101"
        "(15)260101(16)260101(17)260101(11)260101",
        "(01)09506000134352(30)1(10)A",
        "(01)09506000134352(30)12345678(21)1",
        "(01)09506000134352(10)1234567890123456789",
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("ok\t", 0) != 0) continue;
        const size_t end = line.find('\t', 3);
        out.push_back(line.substr(3, end == std::string::npos ? end : end - 3));
    }
    return out;
}

struct Encoded {
    int index;
    int used;
    std::vector<uint8_t> codewords;
    bool operator==(const Encoded& o) const {
        return index == o.index && used == o.used && codewords == o.codewords;
    }
};

Encoded Encode(const ValueMessage& m, int symbolIndex, bool smallest) {
    static uint8_t buffer[kCodewordBufferSize];
    std::memset(buffer, 0xEE, sizeof buffer);
    int used = -1;
    const int index = ChooseSizeForValues(symbolIndex, smallest, m, buffer, &used);
    Encoded e{index, index < 0 ? -1 : used, {}};
    if (index >= 0) e.codewords.assign(buffer, buffer + SymbolSizeTable[index].dataCodewords);
    return e;
}

TEST(Gs1LeadPairs, MovingThemChangesNoCodeword) {
    const std::vector<std::string> strings = ValidStrings();
    ASSERT_GT(strings.size(), 300u);
    const uint8_t header[3] = {0x21, 0x05, 0x07};
    long moved = 0;
    for (const std::string& s : strings)
        for (uint32_t options : {0u, uint32_t{kGs1GsSeparator}})
            for (const uint8_t* append : {static_cast<const uint8_t*>(nullptr), header}) {
                std::vector<uint16_t> values(size_t(Gs1StreamCapacity(int(s.size()))));
                char detail[160];
                int count = 0;
                // bwip-js accepts a few that we refuse by a named rule.
                if (BuildGs1Stream(reinterpret_cast<const uint8_t*>(s.data()), int(s.size()),
                                   kGs1Bracketed, options, values.data(), int(values.size()),
                                   &count, detail, sizeof detail) != kGs1Ok)
                    continue;
                uint8_t lead[kAppendHeaderCodewords + 1 + kGs1MostLeadPairs];
                int leadLength = WriteAppendHeader(lead, append);
                lead[leadLength++] = kFnc1;
                const ValueMessage plain{values.data() + 1, count - 1, lead, leadLength};
                uint8_t pairedLead[sizeof lead];
                std::memcpy(pairedLead, lead, sizeof lead);
                int pairedLength = leadLength;
                const int taken =
                    MoveLeadingDigitPairs(plain.values, plain.length, pairedLead, &pairedLength);
                ASSERT_EQ(taken, 2 * (pairedLength - leadLength));
                moved += taken > 0;
                const ValueMessage paired{plain.values + taken, plain.length - taken, pairedLead,
                                          pairedLength};
                // Automatic squares and rectangles, and fixed sizes from too
                // small to roomy.
                for (int symbolIndex : {-1, -2, 0, 2, 5, 9, 14})
                    for (bool smallest : {false, true})
                        ASSERT_TRUE(Encode(plain, symbolIndex, smallest) ==
                                    Encode(paired, symbolIndex, smallest))
                            << s << " in size " << symbolIndex << (smallest ? ", smallest" : "");
            }
    EXPECT_GT(moved, long(strings.size()));  // most strings start with pairs
}

}  // namespace
}  // namespace qx
