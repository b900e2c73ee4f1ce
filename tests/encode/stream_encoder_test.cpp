// SPDX-License-Identifier: MIT
// Both encoders through their one signature and the one size choice: random
// messages of every class (bytes and FNC1, behind a structured-append lead
// or none) into fixed and automatic sizes of every set, with either sizing,
// read back exactly by the test codeword reader; and an automatic size with
// smallest sizing is the first of its set that holds the stream.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "encode/codeword_reader.h"
#include "encode/encode_test_util.h"
#include "encode/minimal_encoder.h"
#include "encode/minimal_messages.h"
#include "encode/size_choice.h"
#include "encode/size_sets.h"
#include "encode/stream_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

using testing::Buffer;
using testing::kHeader;

MinimalTable& Table() {
    static thread_local std::unique_ptr<MinimalTable> table(new MinimalTable);
    return *table;
}

template <class E>
E MakeEncoder(const StreamInput& input);
template <>
LookAheadEncoder MakeEncoder(const StreamInput& input) {
    return LookAheadEncoder(input);
}
template <>
MinimalEncoder MakeEncoder(const StreamInput& input) {
    return MinimalEncoder(Table(), input);
}

const uint8_t kAppendLead[4] = {233, kHeader[0], kHeader[1], kHeader[2]};

StreamInput Input(const std::vector<uint16_t>& v, bool withLead) {
    StreamInput input;
    input.values = v.data();
    input.length = int(v.size());
    input.lead.codewords = kAppendLead;
    input.lead.count = withLead ? 4 : 0;
    return input;
}

template <class E>
class StreamEncoders : public ::testing::Test {};

using Encoders = ::testing::Types<LookAheadEncoder, MinimalEncoder>;
TYPED_TEST_SUITE(StreamEncoders, Encoders);

constexpr int kSelectors[] = {kAutoSquare, kAutoRectangular, kAutoRectangularDmre, kAutoAll};

TYPED_TEST(StreamEncoders, EverySizeChoiceReadsBack) {
    std::mt19937 rng(2426);
    int accepted = 0, refused = 0;
    for (int k = 0; k < 4000; ++k) {
        const int cls = int(rng() % testing::kMessageClassCount);
        const std::vector<uint16_t> v = testing::RandomValues(rng, cls, k % 5 == 0 ? 400 : 40);
        const bool withLead = rng() % 4 == 0;
        const bool smallest = rng() % 2 == 0;
        const int symbolIndex = rng() % 3 == 0 ? int(rng() % kAllSymbolCount)
                                               : kSelectors[rng() % std::size(kSelectors)];
        TypeParam encoder = MakeEncoder<TypeParam>(Input(v, withLead));
        Buffer buffer{};
        int used = -1;
        const int index = ChooseSize(encoder, symbolIndex, smallest, buffer.bytes, &used);
        if (index < 0) {
            ++refused;
            continue;
        }
        ++accepted;
        if (symbolIndex >= 0) {
            ASSERT_EQ(index, symbolIndex);
        } else {
            const SizeList& list = kSizeLists[SizeSetOf(symbolIndex)];
            bool inSet = false;
            for (int i = 0; i < list.count; ++i) inSet = inSet || list.index[i] == index;
            ASSERT_TRUE(inSet) << "index " << index << " selector " << symbolIndex;
        }
        const int capacity = SymbolSizeTable[index].dataCodewords;
        ASSERT_LE(used, capacity);
        const testing::ReadResult r = testing::ReadDataCodewords(buffer.bytes, capacity);
        ASSERT_TRUE(r.ok && r.values == v && r.structuredAppend == withLead &&
                    (!withLead || (r.header[0] == kHeader[0] && r.header[1] == kHeader[1] &&
                                   r.header[2] == kHeader[2])))
            << "message " << k << ", index " << index << ", selector " << symbolIndex
            << ", smallest " << smallest << ": " << r.error << "\n codewords "
            << ::testing::PrintToString(testing::Prefix(buffer.bytes, capacity));
    }
    EXPECT_GT(accepted, 2000);  // both outcomes really exercised
    EXPECT_GT(refused, 100);
}

TYPED_TEST(StreamEncoders, SmallestSizingTakesTheFirstSizeThatHoldsTheStream) {
    std::mt19937 rng(2427);
    for (int k = 0; k < 600; ++k) {
        const int cls = int(rng() % testing::kMessageClassCount);
        const std::vector<uint16_t> v = testing::RandomValues(rng, cls, 60);
        const bool withLead = rng() % 4 == 0;
        const int selector = kSelectors[k % std::size(kSelectors)];
        TypeParam encoder = MakeEncoder<TypeParam>(Input(v, withLead));
        Buffer buffer{};
        int used = -1;
        const int index = ChooseSize(encoder, selector, true, buffer.bytes, &used);
        const SizeList& list = kSizeLists[SizeSetOf(selector)];
        // Every size tried before the chosen one, each by a fresh encoder
        // for its own capacity, refuses the stream.
        for (int i = 0; i < list.count && list.index[i] != index; ++i) {
            const int capacity = SymbolSizeTable[list.index[i]].dataCodewords;
            TypeParam fresh = MakeEncoder<TypeParam>(Input(v, withLead));
            Buffer other{};
            const StreamOutput s = fresh.Encode(capacity, other.bytes);
            ASSERT_TRUE(s.count < 0 || EdifactExitTooLate(s, capacity))
                << "message " << k << ": " << SymbolSizeTable[list.index[i]].symbolRows << "x"
                << SymbolSizeTable[list.index[i]].symbolColumns << " holds it in " << s.count;
        }
        if (index < 0) continue;
        // And the chosen one holds what a fresh encoder writes for it.
        TypeParam fresh = MakeEncoder<TypeParam>(Input(v, withLead));
        Buffer again{};
        const StreamOutput s = fresh.Encode(SymbolSizeTable[index].dataCodewords, again.bytes);
        ASSERT_EQ(s.count, used) << "message " << k;
        ASSERT_EQ(testing::Prefix(again.bytes, used), testing::Prefix(buffer.bytes, used));
    }
}

}  // namespace
}  // namespace qx
