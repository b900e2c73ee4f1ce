// SPDX-License-Identifier: MIT
// The set values of C40, Text and X12 bytes, added one byte at a time, against
// the whole run's values packed three by three. The pending values start as
// junk, as the bytes past the pending count are never cleared.
#include "encode/value_sets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encode/encode_test_util.h"

namespace qx {
namespace {

using qx::testing::Rng;

std::vector<int> ValuesOf(const ValueSet& set, uint8_t byte) {
    std::vector<int> v;
    if (byte >= 128) {
        v.push_back(kShift2);
        v.push_back(kUpperShift);
        byte = static_cast<uint8_t>(byte - 128);
    }
    v.push_back(set.entry[byte].first);
    if (set.entry[byte].second != kNoValue) v.push_back(set.entry[byte].second);
    return v;
}

TEST(SetValues, ByteByByteAsTheWholeRunPacked) {
    struct Case {
        const char* name;
        const ValueSet* set;
        bool anyByte;  // else only the set's own bytes
    };
    const Case cases[] = {{"C40", &kC40Set, true}, {"Text", &kTextSet, true}, {"X12", &kX12Set, false}};
    std::vector<uint8_t> x12Bytes;
    for (int b = 0; b < 256; ++b)
        if (kX12Set.entry[b].first != kNoValue) x12Bytes.push_back(static_cast<uint8_t>(b));
    Rng r{99};
    for (const Case& c : cases) {
        for (int round = 0; round < 3000; ++round) {
            const int length = 1 + r.Below(40);
            std::vector<uint8_t> bytes;
            for (int i = 0; i < length; ++i) {
                // Mostly plain letters of both cases, so that shifted and
                // basic values mix as text mixes them.
                const int pick = r.Below(8);
                bytes.push_back(!c.anyByte ? x12Bytes[static_cast<size_t>(r.Below(int(x12Bytes.size())))]
                                : pick < 3   ? static_cast<uint8_t>('a' + r.Below(26))
                                : pick < 6   ? static_cast<uint8_t>('A' + r.Below(26))
                                             : static_cast<uint8_t>(r.Below(256)));
            }
            std::vector<int> all;
            for (uint8_t b : bytes)
                for (int v : ValuesOf(*c.set, b)) all.push_back(v);
            uint8_t expected[200] = {};
            int n = 0;
            for (size_t k = 0; k + 3 <= all.size(); k += 3) {
                PackSetTriple(expected + n, all[k], all[k + 1], all[k + 2]);
                n += 2;
            }

            uint8_t out[200] = {};
            uint8_t pending[6];
            for (uint8_t& p : pending) p = 0xEE;
            int written = 0, count = 0;
            for (uint8_t b : bytes) count = AddSetValues(out, &written, pending, count, *c.set, b);
            const std::string m(bytes.begin(), bytes.end());
            ASSERT_EQ(written, n) << c.name << " " << m;
            ASSERT_EQ(std::vector<uint8_t>(out, out + written), std::vector<uint8_t>(expected, expected + n))
                << c.name << " " << m;
            ASSERT_EQ(count, static_cast<int>(all.size() % 3)) << c.name << " " << m;
            for (int k = 0; k < count; ++k)
                ASSERT_EQ(pending[k], all[all.size() - static_cast<size_t>(count) + static_cast<size_t>(k)])
                    << c.name << " " << m;
        }
    }
}

}  // namespace
}  // namespace qx
