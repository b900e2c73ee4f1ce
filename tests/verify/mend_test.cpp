// SPDX-License-Identifier: MIT
// Requests that the sweep found unreadable or undrawable, kept once mended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encode/codeword_encoder.h"
#include "encode/codeword_reader.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"
#include "verify/corpus.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

// The look-ahead, asked in ASCII, may answer X12 or EDIFACT where that mode
// cannot finish its first group: the byte itself, or one a little further
// on, is outside its set. The mode then hands the bytes back, ASCII asks
// again, gets the same answer, and so on until the symbol is full: any
// capacity gave RC_DATA_TOO_LONG. The byte is now encoded in ASCII instead.
TEST(EncoderMends, LatchThatWouldHandTheByteStraightBackIsNotTaken) {
    const std::string messages[] = {
        std::string("\x1C" "B4T7XP2&S8'8#?#@\"", 18),  // EDIFACT, the control byte first
        " a&>>A7> *7\r7\r\r*",                        // X12, at the '&'
        "a4_.35A730^\r*9z& 2 *ZA.::^ 5.A9",              // EDIFACT takes the 9, gives it back at z
        std::string("25075720\x10\x15\x18\x01\x06\x00\x05\x1C" "B4T7XP2&S8'8#?#@\"!<|`:]"
                    "\xF7\xFD\xA8\xDF\x98\xBC\x89" "17012407@{|>)#%*=:_3", 66),
    };
    for (const std::string& m : messages) {
        SCOPED_TRACE(Escaped(m));
        const int count = CodewordCount(m, qx::kMaxSquareCapacity);
        ASSERT_GT(count, 0);
        EXPECT_LT(count, static_cast<int>(m.size()) + 4);
        // The stream reads back by the reading rules, at the provisional
        // capacity and in the smallest fixed size.
        std::vector<uint8_t> cw(qx::kCodewordBufferSize + 16);
        Request r{"mended", m};
        r.symbolNumber = SmallestFixedSize(r);
        ASSERT_GT(r.symbolNumber, 0);
        const int capacity = qx::SymbolSizeTable[r.symbolNumber - 1].dataCodewords;
        const int fixed = qx::EncodeCodewords(cw.data(), reinterpret_cast<const uint8_t*>(m.data()),
                                              capacity, static_cast<int>(m.size()), nullptr);
        ASSERT_GT(fixed, 0);
        qx::PadCodewords(capacity, fixed, cw.data());
        const qx::testing::ReadResult read = qx::testing::CodewordReader(cw.data(), capacity).Read();
        EXPECT_TRUE(read.ok) << read.error;
        EXPECT_EQ(std::string(read.bytes.begin(), read.bytes.end()), m);
        EXPECT_TRUE(ReadsBack(r));
        r.symbolNumber = 0;
        EXPECT_TRUE(ReadsBack(r));
    }
    // The first: the control byte in ASCII, then EDIFACT for the rest.
    std::vector<uint8_t> cw(qx::kCodewordBufferSize + 16);
    const int n = qx::EncodeCodewords(cw.data(), reinterpret_cast<const uint8_t*>(messages[0].data()),
                                      qx::kMaxSquareCapacity, 18, nullptr);
    ASSERT_GE(n, 2);
    EXPECT_EQ(cw[0], 29);
    EXPECT_EQ(cw[1], 240);
}

// Latches left again at once (238 254 here, 230 254 and 239 254 in the
// others): libdmtx read the unlatch as half a value pair and returned
// wrong bytes without an error. The encoder writes no such segment now.
TEST(EncoderMends, NoEmptySegmentForLibdmtxToMisread) {
    const std::string messages[] = {
        "ZSYKIZXEOkSQ>*\r\r \r\r >*\r>\r\r\r>\r>*>9/\xE2\xFD\xF1\xD9\xD6\xFF\x95",
        "kreonoag.#\"&2H9BTVEK3WG2",
        "VKFMAQUC2YP7P8Y2KYO\"+9Q*#O9!Oyjkkueixnmb",
    };
    for (const std::string& m : messages) {
        Request r{Escaped(m), m};
        EXPECT_TRUE(ReadsBack(r));
        r.symbolNumber = SmallestFixedSize(r);
        ASSERT_GT(r.symbolNumber, 0);
        EXPECT_TRUE(ReadsBack(r));
    }
    const Drawn d = Draw({"example", messages[0]}, 3);
    EXPECT_EQ(d.rows, 26);  // as before: the two codewords saved do not reach 24x24
}

}  // namespace
}  // namespace qxverify
