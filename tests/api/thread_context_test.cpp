// SPDX-License-Identifier: MIT
// Per-thread contexts: created zero-filled on first use, kept, freed when
// the thread ends; a thread without a context fails cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "api/thread_context.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace qx {
namespace {

namespace pt = platform::test;

bool IsZeroFilled(const ThreadContext* c) {
    const auto* p = reinterpret_cast<const unsigned char*>(c);
    for (size_t i = 0; i < sizeof *c; ++i) {
        if (p[i] != 0) return false;
    }
    return true;
}

TEST(ThreadContext, NewThreadGetsFreshContextAndKeepsIt) {
    ThreadContext* mine = FetchThreadContext();
    ASSERT_NE(mine, nullptr);
    mine->dataLength = 1234;  // make ours recognisably used
    EXPECT_EQ(FetchThreadContext(), mine);

    ThreadContext* first = nullptr;
    ThreadContext* second = nullptr;
    bool fresh = false;
    std::thread t([&] {
        first = FetchThreadContext();
        fresh = first != nullptr && IsZeroFilled(first);
        first->dataLength = 7;
        second = FetchThreadContext();
    });
    t.join();
    EXPECT_TRUE(fresh);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, mine);
    EXPECT_EQ(mine->dataLength, 1234);
}

TEST(ThreadContext, EndedThreadsFreeTheirContexts) {
    const int before = pt::LiveContextCount();
    for (int round = 0; round < 50; ++round) {
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([] {
                WriteParams params;
                QX7WriteInit(&params, sizeof params);
                params.data = "ABC";
                ImageDesc image{};
                image.xResolution = 300;
                EXPECT_EQ(QX7WriteGetSize(&image, &params), RC_SUCCESS);
            });
        }
        for (std::thread& t : threads) t.join();
    }
    EXPECT_EQ(pt::LiveContextCount(), before);
}

TEST(ThreadContext, NoContextMeansNoMemoryAndUntouchedRecords) {
    std::thread t([] {
        pt::InjectFault(pt::Fault::ContextAlloc);
        uint8_t pixels[64 * 64];
        std::memset(pixels, 0xA5, sizeof pixels);
        WriteParams params;
        QX7WriteInit(&params, sizeof params);
        params.data = "ABC";
        WriteParams paramsBefore = params;
        ImageDesc image{};
        image.width = 64;
        image.height = 64;
        image.stride = 64;
        image.planes = 1;
        image.bitsPerPixel = 8;
        image.bits = pixels;
        image.xResolution = 300;

        EXPECT_EQ(QX7WriteGetSize(&image, &params), RC_NO_MEMORY);
        EXPECT_EQ(std::memcmp(&params, &paramsBefore, sizeof params), 0);
        pt::InjectFault(pt::Fault::ContextAlloc);
        EXPECT_EQ(QX7Write(&image, &params), RC_NO_MEMORY);
        for (uint8_t p : pixels) ASSERT_EQ(p, 0xA5);
        // Init and GetVersion need no context.
        pt::InjectFault(pt::Fault::ContextAlloc);
        EXPECT_EQ(QX7WriteInit(&params, sizeof params), RC_SUCCESS);
        EXPECT_EQ(QX7WriteGetVersion(), 0x0001000F);
        params.data = "ABC";
        pt::ClearFaults();
        // The next call on the same thread gets its context after all.
        EXPECT_EQ(QX7WriteGetSize(&image, &params), RC_SUCCESS);
    });
    t.join();
}

}  // namespace
}  // namespace qx
