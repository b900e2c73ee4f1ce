// SPDX-License-Identifier: MIT
// Natively, every picture of the shared corpus that should read back does:
// the Windows build is then held to these same pictures byte for byte.
#include <gtest/gtest.h>

#include <set>

#include "qx_api.h"
#include "request_corpus.h"
#include "support/decode.h"
#include "support/pixels.h"

namespace {

using qxcorpus::Dest;

TEST(SharedCorpus, EveryDrawnPictureReadsBack) {
    int decoded = 0;
    for (const qxcorpus::Request& r : qxcorpus::Corpus()) {
        if (r.dest == Dest::GetSize || !r.decodable) continue;
        SCOPED_TRACE(r.name);
        qxcorpus::Outcome o = qxcorpus::Draw(r, qxapi::Primary());
        ASSERT_EQ(o.rc, RC_SUCCESS);
        size_t topOffset = 0;
        int32_t stride = 0;
        qxcorpus::Layout(r, topOffset, stride);
        const uint8_t* top = o.pixels.data() + topOffset;
        // The picture holds the fill, the background and the dark modules:
        // one of its few values is the dark one.
        std::set<uint32_t> values;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x)
                values.insert(qxtest::PixelAt(top, stride, x, y, r.bpp, r.lsbFirst != 0));
        ASSERT_LE(values.size(), 3u);
        bool read = false;
        for (uint32_t dark : values) {
            auto grey = qxtest::DarkMask(top, stride, r.width, r.height, r.bpp, r.lsbFirst != 0, dark);
            qxtest::Decoded d = qxtest::DecodeWithZxing(grey, r.width, r.height);
            if (d.ok && d.bytes == r.message) read = true;
        }
        EXPECT_TRUE(read);
        decoded += read;
    }
    EXPECT_GT(decoded, 40);
}

TEST(SharedCorpus, FailedRequestsLeaveTheirFill) {
    for (const qxcorpus::Request& r : qxcorpus::Corpus()) {
        if (r.dest == Dest::GetSize || r.decodable) continue;
        SCOPED_TRACE(r.name);
        qxcorpus::Outcome o = qxcorpus::Draw(r, qxapi::Primary());
        EXPECT_NE(o.rc, RC_SUCCESS);
        EXPECT_EQ(o.pixels, std::vector<uint8_t>(o.pixels.size(), r.fill));
        EXPECT_EQ(o.locksLeft, 0);
    }
}

}  // namespace
