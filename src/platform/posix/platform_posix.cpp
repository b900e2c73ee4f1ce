// SPDX-License-Identifier: MIT
// Our own stand-ins for the Windows services on POSIX systems: a pthread
// key plays the TLS slot (its destructor plays thread detach), the shared
// object's constructor and destructor play process attach and detach,
// movable memory handles are real objects with lock counts, and
// device-dependent bitmaps live in memory.
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

#include "platform/platform.h"
#include "platform/posix/test_support.h"

namespace qx::platform {
namespace {

// ---- fault injection: compiled into the tests' copy of this layer only
// (QX_TEST_HOOKS); per thread so that threads do not interfere

#ifdef QX_TEST_HOOKS
constexpr int kFaultKinds = 7;
thread_local int t_faultCountdown[kFaultKinds] = {-1, -1, -1, -1, -1, -1, -1};

bool ShouldFail(test::Fault fault) {
    int& countdown = t_faultCountdown[static_cast<int>(fault)];
    if (countdown < 0) return false;
    if (countdown == 0) {
        countdown = -1;
        return true;
    }
    --countdown;
    return false;
}
#else
constexpr bool ShouldFail(test::Fault) { return false; }
#endif

std::atomic<int> g_liveContexts{0};

// ---- thread-local slot

// Only one slot is ever live: the library's. The key destructor needs it to
// hand the ending thread's value back for the detach notification.
std::atomic<bool> g_slotLive{false};
pthread_key_t g_slotKey;

void OnThreadExit(void* value) {
    if (value == nullptr || !g_slotLive.load()) return;
    // The slot already reads null here; give the value back for the
    // notification, which frees the context and clears the slot.
    pthread_setspecific(g_slotKey, value);
    LibraryThreadDetach();
    pthread_setspecific(g_slotKey, nullptr);
}

// ---- movable global memory

struct GlobalBlock {
    void* data;
    size_t size;
    int lockCount;
};

struct MemoryBitmap;

// Handles are checked against the live ones, as the system checks its
// handle table, so a stale or made-up handle fails instead of crashing.
struct HandleRegistry {
    std::mutex mutex;
    std::unordered_set<GlobalBlock*> live;
    std::unordered_set<MemoryBitmap*> bitmaps;
};

HandleRegistry& Registry() {
    static HandleRegistry* registry = new HandleRegistry();  // outlives static destructors
    return *registry;
}

// ---- bitmaps

struct MemoryBitmap {
    uint32_t width;
    uint32_t height;
    int32_t stride;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint8_t* bytes;
};
// Callers hold the registry's mutex while they use the result.
MemoryBitmap* AsBitmap(HandleRegistry& registry, Handle bitmap) {
    auto* b = static_cast<MemoryBitmap*>(bitmap);
    return registry.bitmaps.count(b) ? b : nullptr;
}

// The shape of the GDI BITMAP description on this target.
struct BitmapDescription {
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t widthBytes;
    uint16_t planes;
    uint16_t bitsPerPixel;
    void* bits;
};

}  // namespace

TlsSlot TlsSlotAlloc() {
    if (ShouldFail(test::Fault::TlsAlloc)) return kNoSlot;
    pthread_key_t key;
    if (pthread_key_create(&key, OnThreadExit) != 0) return kNoSlot;
    g_slotKey = key;
    g_slotLive.store(true);
    return static_cast<TlsSlot>(key);
}

void* TlsSlotGet(TlsSlot slot) {
    if (slot == kNoSlot) return nullptr;
    return pthread_getspecific(static_cast<pthread_key_t>(slot));
}

bool TlsSlotSet(TlsSlot slot, void* value) {
    if (slot == kNoSlot) return false;
    return pthread_setspecific(static_cast<pthread_key_t>(slot), value) == 0;
}

void TlsSlotFree(TlsSlot slot) {
    if (slot == kNoSlot) return;
    g_slotLive.store(false);
    pthread_key_delete(static_cast<pthread_key_t>(slot));
}

void* ContextAlloc(size_t bytes) {
    if (ShouldFail(test::Fault::ContextAlloc)) return nullptr;
    void* p = std::calloc(1, bytes);
    if (p != nullptr) g_liveContexts.fetch_add(1);
    return p;
}

void ContextFree(void* context) {
    if (context == nullptr) return;
    std::free(context);
    g_liveContexts.fetch_sub(1);
}

Handle GlobalMemAlloc(uint32_t flags, size_t bytes) {
    if (ShouldFail(test::Fault::GlobalAlloc)) return nullptr;
    auto* block = new (std::nothrow) GlobalBlock{nullptr, bytes, 0};
    if (block == nullptr) return nullptr;
    // A zero-byte block still gets an address so that it can be locked.
    block->data = (flags & kGmemZeroInit) ? std::calloc(1, bytes ? bytes : 1)
                                          : std::malloc(bytes ? bytes : 1);
    if (block->data == nullptr) {
        delete block;
        return nullptr;
    }
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.live.insert(block);
    return block;
}

void* GlobalMemLock(Handle handle) {
    if (handle == nullptr) return nullptr;
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto* block = static_cast<GlobalBlock*>(handle);
    if (registry.live.count(block) == 0) return nullptr;
    if (ShouldFail(test::Fault::GlobalLock)) return nullptr;
    ++block->lockCount;
    return block->data;
}

bool GlobalMemUnlock(Handle handle) {
    if (handle == nullptr) return false;
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto* block = static_cast<GlobalBlock*>(handle);
    if (registry.live.count(block) == 0 || block->lockCount == 0) return false;
    --block->lockCount;
    return block->lockCount > 0;
}

Handle GlobalMemFree(Handle handle) {
    if (handle == nullptr) return nullptr;
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto* block = static_cast<GlobalBlock*>(handle);
    if (registry.live.erase(block) == 0) return handle;
    std::free(block->data);
    delete block;
    return nullptr;
}

void* WorkMemAlloc(size_t bytes) {
    if (ShouldFail(test::Fault::WorkAlloc)) return nullptr;
    return std::calloc(1, bytes ? bytes : 1);
}

void WorkMemFree(void* memory) { std::free(memory); }

int BitmapGetObject(Handle bitmap, int bytes, void* out) {
    if (ShouldFail(test::Fault::BitmapGetObject)) return 0;
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    if (b == nullptr || out == nullptr || bytes <= 0) return 0;
    BitmapDescription d{0, static_cast<int32_t>(b->width), static_cast<int32_t>(b->height),
                        b->stride, b->planes, b->bitsPerPixel, nullptr};
    size_t n = static_cast<size_t>(bytes) < sizeof d ? static_cast<size_t>(bytes) : sizeof d;
    std::memcpy(out, &d, n);
    return static_cast<int>(n);
}

long BitmapGetBits(Handle bitmap, long bytes, void* out) {
    if (ShouldFail(test::Fault::BitmapGetBits)) return 0;
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    if (b == nullptr || out == nullptr || bytes <= 0) return 0;
    size_t total = static_cast<size_t>(b->stride) * b->height;
    size_t n = static_cast<size_t>(bytes) < total ? static_cast<size_t>(bytes) : total;
    std::memcpy(out, b->bytes, n);
    return static_cast<long>(n);
}

long BitmapSetBits(Handle bitmap, long bytes, const void* in) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    if (b == nullptr || in == nullptr || bytes <= 0) return 0;
    size_t total = static_cast<size_t>(b->stride) * b->height;
    size_t n = static_cast<size_t>(bytes) < total ? static_cast<size_t>(bytes) : total;
    std::memcpy(b->bytes, in, n);
    return static_cast<long>(n);
}

#ifdef QX_TEST_HOOKS
namespace test {

void InjectFault(Fault fault, int skip) { t_faultCountdown[static_cast<int>(fault)] = skip; }

void ClearFaults() {
    for (int& countdown : t_faultCountdown) countdown = -1;
}

int LiveContextCount() { return g_liveContexts.load(); }

int LiveGlobalHandles() {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    return static_cast<int>(registry.live.size());
}

int GlobalLockCount(Handle handle) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    auto* block = static_cast<GlobalBlock*>(handle);
    if (registry.live.count(block) == 0) return -1;
    return block->lockCount;
}

Handle CreateBitmap(uint32_t width, uint32_t height, uint16_t planes, uint16_t bitsPerPixel) {
    // Device-dependent bitmap rows are padded to 16-bit words.
    uint64_t rowBits = static_cast<uint64_t>(width) * bitsPerPixel * (planes ? planes : 1);
    uint64_t stride = ((rowBits + 15) / 16) * 2;
    uint64_t total = stride * height;
    if (stride > 0x7FFFFFFF || total > (uint64_t{1} << 31)) return nullptr;
    auto* b = new (std::nothrow) MemoryBitmap{width, height,
                                              static_cast<int32_t>(stride), planes,
                                              bitsPerPixel, nullptr};
    if (b == nullptr) return nullptr;
    b->bytes = static_cast<uint8_t*>(std::calloc(1, total ? total : 1));
    if (b->bytes == nullptr) {
        delete b;
        return nullptr;
    }
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    registry.bitmaps.insert(b);
    return b;
}

void DeleteBitmap(Handle bitmap) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    if (b == nullptr) return;
    registry.bitmaps.erase(b);
    std::free(b->bytes);
    delete b;
}

uint8_t* BitmapBytes(Handle bitmap) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    return b ? b->bytes : nullptr;
}

int32_t BitmapStride(Handle bitmap) {
    HandleRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.mutex);
    MemoryBitmap* b = AsBitmap(registry, bitmap);
    return b ? b->stride : 0;
}

}  // namespace test
#endif  // QX_TEST_HOOKS

namespace {

// The library's load and unload.
__attribute__((constructor)) void OnLoad() { LibraryProcessAttach(); }
__attribute__((destructor)) void OnUnload() { LibraryProcessDetach(); }

}  // namespace

}  // namespace qx::platform
