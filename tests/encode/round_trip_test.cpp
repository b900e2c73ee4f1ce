// SPDX-License-Identifier: MIT
// Random messages of mixed byte classes through size selection and back
// through the test-side reader: every accepted request must read back as the
// message, with the header when there is one.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "encode/codeword_reader.h"
#include "encode/encode_test_util.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"

namespace qx {
namespace {

using testing::Buffer;
using testing::Data;
using testing::Length;

// Alphabets that pull the look-ahead towards each mode and across them.
const std::string kPools[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
    "abcdefghijklmnopqrstuvwxyz",
    "0123456789",
    " ",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_",
    "\r*>",
    "`{|}~\x7F",
    std::string("\x00\x01\x1F\x09", 4),
    "\x80\xE9\xFF\xC1\xA0\xFE\xDB",
};

std::string RandomMessage(std::mt19937& rng, int maxLength) {
    const int length = std::uniform_int_distribution<int>(0, maxLength)(rng);
    // One to three pools per message, so that runs of one class appear.
    const int poolCount = 1 + int(rng() % 3);
    int pools[3];
    for (int i = 0; i < poolCount; ++i) pools[i] = int(rng() % std::size(kPools));
    std::string message;
    for (int i = 0; i < length; ++i) {
        const std::string& pool = kPools[pools[rng() % poolCount]];
        message += pool[rng() % pool.size()];
    }
    return message;
}

struct Tally {
    int accepted = 0;
    int refused = 0;
};

void RoundTrip(std::mt19937& rng, int iterations, int maxLength, Tally* tally) {
    for (int it = 0; it < iterations; ++it) {
        const std::string message = RandomMessage(rng, maxLength);
        const int kind = int(rng() % 4);
        const int symbolIndex = kind == 0   ? kAutoSquare
                                : kind == 1 ? kAutoRectangular
                                            : int(rng() % kSymbolCount);
        const bool base256 = rng() % 5 == 0;
        const uint8_t header[3] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const bool withHeader = rng() % 4 == 0;

        Buffer buffer{};
        const int index = ChooseSymbolAndEncode(symbolIndex, base256, Length(message),
                                                buffer.bytes, Data(message),
                                                withHeader ? header : nullptr);
        if (index < 0) {
            ++tally->refused;
            continue;
        }
        ++tally->accepted;
        ASSERT_LT(index, kSymbolCount);
        if (symbolIndex >= 0) {
            ASSERT_EQ(index, symbolIndex);
        } else {
            ASSERT_EQ(index < kSquareCount, symbolIndex == kAutoSquare);
        }
        const int capacity = SymbolSizeTable[index].dataCodewords;
        const testing::ReadResult read = testing::ReadDataCodewords(buffer.bytes, capacity);
        const std::string got(read.bytes.begin(), read.bytes.end());
        ASSERT_TRUE(read.ok && got == message && read.structuredAppend == withHeader &&
                    (!withHeader || (read.header[0] == header[0] &&
                                     read.header[1] == header[1] &&
                                     read.header[2] == header[2])))
            << "index " << index << " requested " << symbolIndex << " base256 " << base256
            << " header " << withHeader << " length " << message.size() << ": "
            << ::testing::PrintToString(testing::Prefix(Data(message), Length(message)))
            << "\n codewords "
            << ::testing::PrintToString(testing::Prefix(buffer.bytes, capacity))
            << "\n read " << (read.ok ? "" : read.error);
    }
}

TEST(RoundTrip, ShortMixedMessagesReadBack) {
    std::mt19937 rng(20240611);
    Tally tally;
    RoundTrip(rng, 6000, 40, &tally);
    // Both outcomes must really have been exercised.
    EXPECT_GT(tally.accepted, 3000);
    EXPECT_GT(tally.refused, 100);
}

TEST(RoundTrip, LongMessagesReadBack) {
    std::mt19937 rng(77);
    Tally tally;
    RoundTrip(rng, 300, 600, &tally);
    EXPECT_GT(tally.accepted, 100);
}

}  // namespace
}  // namespace qx
