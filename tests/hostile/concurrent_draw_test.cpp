// SPDX-License-Identifier: MIT
// Many threads drawing different requests at once, each into its own
// destination, draw exactly what one thread draws alone; the contexts of
// threads that have ended are freed.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace {

namespace pt = qx::platform::test;

// WriteBitmapCopied: into a bitmap that plays a device's, reached by copies.
enum class Entry { GetSize, Write, WriteDib, WriteBitmap, WriteBitmapCopied };

struct Job {
    Entry entry;
    std::string message;
    uint32_t flags;
    int16_t symbolNumber;
    int16_t moduleSize;
    int width, height, bpp;
    bool bottomUp;
};

// Different modes, sizes, depths, orientations and entry points, so that
// threads running side by side never do the same thing.
const Job kJobs[] = {
    {Entry::Write, "ABCDEF", 0, -1, 0, 40, 40, 1, false},
    {Entry::Write, "0123456789012345678901234567890123456789", 0, -1, 10, 96, 96, 8, false},
    {Entry::Write, "lower case text mode", WF_RECTANGULAR, -1, 0, 120, 50, 4, true},
    {Entry::Write, "EDIFACT!!!!@@@@????", WF_COLORS | WF_TRANSPARENT, -1, 0, 80, 80, 24, false},
    {Entry::Write, "\xE9\xE9\xE9\xFF\x80", WF_BASE256, 5, 0, 60, 60, 32, true},
    {Entry::Write, "X12*X12>X12\rABC", WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM, -1, 0, 90, 70, 16, false},
    {Entry::WriteDib, "packed DIB, bottom-up", 0, -1, 0, 64, 64, 8, true},
    {Entry::WriteDib, "one bit per pixel", WF_ALIGN_HCENTER, -1, 0, 70, 50, 1, false},
    {Entry::WriteBitmap, "device-dependent", 0, -1, 0, 61, 50, 1, false},
    {Entry::WriteBitmap, "colours", WF_COLORS, 12, 0, 100, 90, 8, false},
    {Entry::WriteBitmapCopied, "device's, copied", WF_ALIGN_VCENTER, -1, 0, 70, 70, 32, false},
    {Entry::GetSize, std::string(300, 'Q'), 0, -1, 13, 0, 0, 0, false},
    {Entry::GetSize, "structured", WF_STRUCTURED_APPEND, -1, 0, 0, 0, 0, false},
};
constexpr int kJobCount = sizeof kJobs / sizeof kJobs[0];

int32_t RowBytes(const Job& j) { return (j.width * j.bpp + 31) / 32 * 4; }

std::vector<uint8_t> DibHeader(const Job& j) {
    const int entries = j.bpp <= 8 ? 1 << j.bpp : 0;
    std::vector<uint8_t> h(40 + 4 * entries, 0);
    const int32_t size = 40, width = j.width, height = j.bottomUp ? j.height : -j.height;
    const uint16_t planes = 1, bitCount = static_cast<uint16_t>(j.bpp);
    std::memcpy(&h[0], &size, 4);
    std::memcpy(&h[4], &width, 4);
    std::memcpy(&h[8], &height, 4);
    std::memcpy(&h[12], &planes, 2);
    std::memcpy(&h[14], &bitCount, 2);
    for (int i = 0; i < entries; ++i) {
        const uint8_t level = static_cast<uint8_t>(255 * i / (entries - 1));
        h[40 + 4 * i] = h[41 + 4 * i] = h[42 + 4 * i] = level;
    }
    return h;
}

// Draws one job into fresh memory; the result code comes first.
std::vector<uint8_t> Draw(const Job& j) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = j.message.data();
    p.dataLength = static_cast<int32_t>(j.message.size());
    p.flags = j.flags;
    p.symbolNumber = j.symbolNumber;
    p.moduleSize = j.moduleSize;
    p.foreColor = 0x00336699;
    p.backColor = 0x00F0E0D0;
    p.appendPosition = 3;
    p.appendCount = 4;
    p.appendFileId1 = 9;
    p.appendFileId2 = 99;
    ImageDesc d{};
    d.xResolution = 300;
    d.planes = 1;

    std::vector<uint8_t> out(4);
    int32_t rc = -1;
    if (j.entry == Entry::GetSize) {
        rc = QX7WriteGetSize(&d, &p);
        out.resize(12);
        std::memcpy(&out[4], &p.rectWidth, 4);
        std::memcpy(&out[8], &p.rectHeight, 4);
    } else if (j.entry == Entry::WriteBitmap || j.entry == Entry::WriteBitmapCopied) {
        qx::platform::Handle bitmap = pt::CreateBitmap(
            j.width, j.height, 1, j.bpp,
            j.entry == Entry::WriteBitmap ? pt::BitmapStore::Memory : pt::BitmapStore::Device);
        rc = QX7WriteBitmap(&d, &p, bitmap);
        const uint8_t* bytes = pt::BitmapBytes(bitmap);
        out.insert(out.end(), bytes, bytes + size_t(pt::BitmapStride(bitmap)) * j.height);
        pt::DeleteBitmap(bitmap);
    } else {
        const int32_t rowBytes = RowBytes(j);
        std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes) * j.height, 0xA5);
        d.width = j.width;
        d.height = j.height;
        d.bitsPerPixel = static_cast<uint16_t>(j.bpp);
        if (j.entry == Entry::Write) {
            d.stride = j.bottomUp ? -rowBytes : rowBytes;
            d.bits = j.bottomUp ? pixels.data() + size_t(rowBytes) * (j.height - 1) : pixels.data();
            rc = QX7Write(&d, &p);
        } else {
            d.bits = pixels.data();
            const std::vector<uint8_t> header = DibHeader(j);
            rc = QX7WriteDIB(&d, &p, header.data());
        }
        out.insert(out.end(), pixels.begin(), pixels.end());
    }
    std::memcpy(out.data(), &rc, 4);
    return out;
}

TEST(ConcurrentDrawing, EveryThreadDrawsWhatOneThreadDrawsAlone) {
    std::vector<std::vector<uint8_t>> reference;
    for (const Job& j : kJobs) {
        reference.push_back(Draw(j));
        int32_t rc;
        std::memcpy(&rc, reference.back().data(), 4);
        ASSERT_EQ(rc, RC_SUCCESS) << j.message;
    }

    constexpr int kThreads = 16;
    constexpr int kRounds = 20;
    std::atomic<int> ready{0};
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();  // start together
            for (int k = 0; k < kRounds * kJobCount; ++k) {
                const int job = (t + k) % kJobCount;  // neighbours run different jobs
                if (Draw(kJobs[job]) != reference[job]) ++mismatches[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

TEST(ConcurrentDrawing, ContextsOfEndedThreadsAreFreed) {
    const int before = pt::LiveContextCount();
    const Job& job = kJobs[0];
    const std::vector<uint8_t> reference = Draw(job);
    constexpr int kWaves = 100;
    constexpr int kPerWave = 40;
    std::atomic<int> wrong{0};
    int most = before;
    for (int wave = 0; wave < kWaves; ++wave) {
        std::vector<std::thread> threads;
        for (int i = 0; i < kPerWave; ++i)
            threads.emplace_back([&] {
                if (Draw(job) != reference) wrong.fetch_add(1);
            });
        for (std::thread& th : threads) th.join();
        most = std::max(most, pt::LiveContextCount());
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(pt::LiveContextCount(), before);  // all 4000 contexts are gone
    EXPECT_EQ(most, before);                    // and none outlived its thread's join
}

}  // namespace
