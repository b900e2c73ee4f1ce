// SPDX-License-Identifier: MIT
// The POSIX layer's handle table: handles over several slot groups stay
// distinct and find their own objects; freed, made-up and foreign handles
// are refused; lookups on many threads see every handle another thread
// makes and frees.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/posix/handle_table.h"

namespace {

using qx::platform::HandleTable;

struct Object {
    int id = 0;
    int* released = nullptr;
};

TEST(HandleTable, HandlesFindTheirObjectsAndFreedOnesAreRefused) {
    HandleTable<Object> table;
    int released = 0;
    std::vector<void*> handles;
    constexpr int kCount = 64 + 128 + 256 + 512;  // four groups, full
    for (int i = 0; i < kCount; ++i) {
        handles.push_back(table.Add([&](Object& o) { o = Object{i, &released}; }));
        ASSERT_NE(handles.back(), nullptr);
    }
    EXPECT_EQ(table.LiveCount(), kCount);
    for (int i = 0; i < kCount; i += 2)
        EXPECT_TRUE(table.Remove(handles[i], [](Object& o) { ++*o.released; }));
    EXPECT_EQ(released, kCount / 2);
    EXPECT_EQ(table.LiveCount(), kCount / 2);
    for (int i = 0; i < kCount; ++i) {
        const Object* o = table.Find(handles[i]);
        if (i % 2 == 0) {
            EXPECT_EQ(o, nullptr) << i;
            EXPECT_FALSE(table.Remove(handles[i], [](Object&) {})) << i;
        } else {
            ASSERT_NE(o, nullptr) << i;
            EXPECT_EQ(o->id, i);
        }
    }
    // New handles take the freed slots in the order they were freed.
    for (int i = 0; i < kCount / 2; ++i) {
        void* h = table.Add([&](Object& o) { o.id = -i; });
        EXPECT_EQ(h, handles[2 * i]) << i;
        EXPECT_EQ(table.Find(h)->id, -i);
    }
    EXPECT_EQ(released, kCount / 2);
    EXPECT_EQ(table.LiveCount(), kCount);
}

TEST(HandleTable, MadeUpAndForeignHandlesAreRefused) {
    HandleTable<Object> table, other;
    void* live = table.Add([](Object& o) { o.id = 7; });
    void* foreign = other.Add([](Object& o) { o.id = 8; });
    Object outside;
    auto* bytes = static_cast<char*>(live);
    const std::vector<const void*> refused = {nullptr, foreign, &outside, bytes + 1, bytes - 1,
                                              reinterpret_cast<const void*>(~uintptr_t{0})};
    for (const void* h : refused) {
        EXPECT_EQ(table.Find(h), nullptr) << h;
        EXPECT_FALSE(table.Remove(h, [](Object&) {})) << h;
    }
    EXPECT_EQ(table.Find(live)->id, 7);
    EXPECT_EQ(other.Find(foreign)->id, 8);
}

// Readers look up a set of lasting handles while writers make and free
// their own, growing the table under the readers' feet.
TEST(HandleTable, LookupsRunBesideMakingAndFreeing) {
    HandleTable<Object> table;
    std::vector<void*> lasting;
    for (int i = 0; i < 50; ++i) lasting.push_back(table.Add([&](Object& o) { o.id = i; }));
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                for (int i = 0; i < 50; ++i) {
                    const Object* o = table.Find(lasting[i]);
                    if (o == nullptr || o->id != i) wrong.fetch_add(1);
                }
            }
        });
    }
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            std::vector<void*> mine;
            for (int round = 0; round < 20; ++round) {
                for (int i = 0; i < 200; ++i)
                    mine.push_back(table.Add([&](Object& o) { o.id = 1000 * t + i; }));
                for (size_t i = 0; i < mine.size(); ++i) {
                    const Object* o = table.Find(mine[i]);
                    if (o == nullptr || o->id != 1000 * t + static_cast<int>(i)) wrong.fetch_add(1);
                }
                for (void* h : mine)
                    if (!table.Remove(h, [](Object&) {})) wrong.fetch_add(1);
                mine.clear();
            }
        });
    }
    for (std::thread& w : writers) w.join();
    stop.store(true);
    for (std::thread& r : threads) r.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(table.LiveCount(), 50);
}

}  // namespace
