// SPDX-License-Identifier: MIT
// The DLL entry protocol for real: what process attach, thread detach and
// process detach leave behind, observed through the system's own
// bookkeeping (free TLS indexes, blocks on the process heap). This program
// loads and unloads the DLL itself, so it shares no module with the others.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "api/thread_context.h"
#include "qx_api.h"
#include "win32_dll.h"

namespace {

// How many TLS indexes are still free.
int FreeTlsIndexes() {
    std::vector<DWORD> taken;
    for (DWORD i; (i = TlsAlloc()) != TLS_OUT_OF_INDEXES;) taken.push_back(i);
    for (DWORD i : taken) TlsFree(i);
    return static_cast<int>(taken.size());
}

// Busy blocks on the process heap of the size of one thread context.
int LiveContexts() {
    HANDLE heap = GetProcessHeap();
    const size_t size = sizeof(qx::ThreadContext);
    int count = 0;
    HeapLock(heap);
    PROCESS_HEAP_ENTRY entry;
    std::memset(&entry, 0, sizeof entry);
    while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) && entry.cbData >= size && entry.cbData < size + 32)
            ++count;
    }
    HeapUnlock(heap);
    return count;
}

int32_t Measure(const qxapi::Api& api) {
    WriteParams params;
    api.Init(&params, sizeof params);
    params.data = "ABCDEF";
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.xResolution = 300;
    int32_t rc = api.GetSize(&image, &params);
    return rc == RC_SUCCESS ? params.rectWidth : -rc;
}

class Loaded : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetModuleHandleA(qxwin::kDllName), nullptr) << "loaded before the test";
        contextsBefore = LiveContexts();
        module = LoadLibraryA(qxwin::kDllName);
        ASSERT_NE(module, nullptr);
        api = qxwin::Load(module, qxwin::kPrimaryNames);
    }
    void TearDown() override {
        if (module != nullptr) {
            EXPECT_TRUE(FreeLibrary(module));
        }
        EXPECT_EQ(GetModuleHandleA(qxwin::kDllName), nullptr);
        EXPECT_EQ(LiveContexts(), contextsBefore) << "the loading thread's context is freed at unload";
    }
    HMODULE module = nullptr;
    qxapi::Api api{};
    int contextsBefore = 0;
};

TEST(Lifecycle, LoadAndUnloadCyclesLeaveNothingBehind) {
    ASSERT_EQ(GetModuleHandleA(qxwin::kDllName), nullptr);
    // GDI32 keeps a TLS index of its own from its first load on: have it
    // loaded before counting, as every GDI program does.
    ASSERT_NE(GetStockObject(WHITE_BRUSH), nullptr);
    const int freeIndexes = FreeTlsIndexes();
    const int contexts = LiveContexts();
    for (int cycle = 0; cycle < 50; ++cycle) {
        SCOPED_TRACE(cycle);
        HMODULE module = LoadLibraryA(qxwin::kDllName);
        ASSERT_NE(module, nullptr);
        if (cycle == 0) {
            EXPECT_EQ(FreeTlsIndexes(), freeIndexes - 1) << "one slot while loaded";
            EXPECT_EQ(LiveContexts(), contexts + 1) << "process attach makes the loader's context";
        }
        EXPECT_EQ(Measure(qxwin::Load(module, qxwin::kPrimaryNames)), 36);
        ASSERT_TRUE(FreeLibrary(module));
        ASSERT_EQ(GetModuleHandleA(qxwin::kDllName), nullptr);
    }
    EXPECT_EQ(FreeTlsIndexes(), freeIndexes) << "the slot is released at every unload";
    EXPECT_EQ(LiveContexts(), contexts);
}

struct Gate {
    HANDLE called = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    const qxapi::Api* api = nullptr;
    bool callLibrary = true;
    volatile LONG answers = 0;
    ~Gate() {
        CloseHandle(called);
        CloseHandle(release);
    }
};

DWORD WINAPI CallThenWait(LPVOID p) {
    auto* gate = static_cast<Gate*>(p);
    if (gate->callLibrary && Measure(*gate->api) == 36) InterlockedIncrement(&gate->answers);
    SetEvent(gate->called);
    WaitForSingleObject(gate->release, INFINITE);
    return 0;
}

TEST_F(Loaded, EachCallingThreadHasItsOwnContextUntilItEnds) {
    const int base = LiveContexts();
    EXPECT_EQ(base, contextsBefore + 1);

    // A thread that never calls gets none: thread attach does nothing.
    {
        Gate gate;
        gate.api = &api;
        gate.callLibrary = false;
        HANDLE t = CreateThread(nullptr, 0, CallThenWait, &gate, 0, nullptr);
        ASSERT_NE(t, nullptr);
        WaitForSingleObject(gate.called, INFINITE);
        EXPECT_EQ(LiveContexts(), base);
        SetEvent(gate.release);
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }

    // Eight threads held alive after their first call: eight more contexts,
    // all gone once the threads have ended.
    const int kThreads = 8;
    std::vector<Gate> gates(kThreads);
    std::vector<HANDLE> threads;
    for (Gate& gate : gates) {
        gate.api = &api;
        HANDLE t = CreateThread(nullptr, 0, CallThenWait, &gate, 0, nullptr);
        ASSERT_NE(t, nullptr);
        threads.push_back(t);
    }
    for (Gate& gate : gates) WaitForSingleObject(gate.called, INFINITE);
    int answered = 0;
    for (Gate& gate : gates) answered += gate.answers;
    EXPECT_EQ(answered, kThreads);
    EXPECT_EQ(LiveContexts(), base + kThreads);
    for (Gate& gate : gates) SetEvent(gate.release);
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    EXPECT_EQ(LiveContexts(), base) << "thread detach frees each ending thread's context";
}

DWORD WINAPI CallOnce(LPVOID p) {
    return static_cast<DWORD>(Measure(*static_cast<const qxapi::Api*>(p)));
}

TEST_F(Loaded, ManyShortThreadsDoNotGrowTheHeap) {
    const int base = LiveContexts();
    for (int i = 0; i < 300; ++i) {
        HANDLE t = CreateThread(nullptr, 0, CallOnce, &api, 0, nullptr);
        ASSERT_NE(t, nullptr);
        WaitForSingleObject(t, INFINITE);
        DWORD answer = 0;
        GetExitCodeThread(t, &answer);
        CloseHandle(t);
        ASSERT_EQ(answer, 36u);
    }
    EXPECT_EQ(LiveContexts(), base);
}

TEST_F(Loaded, TheLoadingThreadKeepsOneContextAcrossCalls) {
    const int base = LiveContexts();
    for (int i = 0; i < 20; ++i) ASSERT_EQ(Measure(api), 36);
    EXPECT_EQ(LiveContexts(), base);
}

}  // namespace
