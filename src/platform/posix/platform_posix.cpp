// SPDX-License-Identifier: MIT
// Our own stand-ins for the Windows services on POSIX systems: a pthread
// key plays the TLS slot (its destructor plays thread detach), the shared
// object's constructor and destructor play process attach and detach,
// movable memory handles are real objects with lock counts, and
// device-dependent bitmaps live in memory, where they can be painted in place.
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/handle_table.h"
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
    std::atomic<int> lockCount;
};

// ---- bitmaps

struct MemoryBitmap {
    uint32_t width;
    uint32_t height;
    int32_t stride;
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint8_t* bytes;
    bool copiedOnly;  // a device's bitmap: its pixels are reached only by copies
};

// Handles are checked against the live ones, as the system checks its
// handle table, so a stale or made-up handle fails instead of crashing.
// Both tables outlive static destructors.
HandleTable<GlobalBlock>& Blocks() {
    static auto* table = new HandleTable<GlobalBlock>();
    return *table;
}

HandleTable<MemoryBitmap>& Bitmaps() {
    static auto* table = new HandleTable<MemoryBitmap>();
    return *table;
}

// The pixel bytes that a copy moves: up to `bytes`, never past the bitmap.
size_t CopyBytes(const MemoryBitmap& b, long bytes) {
    size_t total = static_cast<size_t>(b.stride) * b.height;
    return static_cast<size_t>(bytes) < total ? static_cast<size_t>(bytes) : total;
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
    // A zero-byte block still gets an address so that it can be locked.
    void* data = (flags & kGmemZeroInit) ? std::calloc(1, bytes ? bytes : 1)
                                         : std::malloc(bytes ? bytes : 1);
    if (data == nullptr) return nullptr;
    Handle handle = Blocks().Add([&](GlobalBlock& block) {
        block.data = data;
        block.size = bytes;
        block.lockCount.store(0, std::memory_order_relaxed);
    });
    if (handle == nullptr) std::free(data);
    return handle;
}

void* GlobalMemLock(Handle handle) {
    GlobalBlock* block = Blocks().Find(handle);
    if (block == nullptr) return nullptr;
    if (ShouldFail(test::Fault::GlobalLock)) return nullptr;
    block->lockCount.fetch_add(1, std::memory_order_relaxed);
    return block->data;
}

bool GlobalMemUnlock(Handle handle) {
    GlobalBlock* block = Blocks().Find(handle);
    if (block == nullptr) return false;
    int count = block->lockCount.load(std::memory_order_relaxed);
    do {
        if (count == 0) return false;
    } while (!block->lockCount.compare_exchange_weak(count, count - 1,
                                                     std::memory_order_relaxed));
    return count > 1;
}

Handle GlobalMemFree(Handle handle) {
    const bool freed = Blocks().Remove(handle, [](GlobalBlock& block) {
        std::free(block.data);
        block.data = nullptr;
    });
    return freed || handle == nullptr ? nullptr : handle;
}

void* WorkMemAlloc(size_t bytes) {
    if (ShouldFail(test::Fault::WorkAlloc)) return nullptr;
    return std::calloc(1, bytes ? bytes : 1);
}

// malloc takes a small block from the thread's cache, where calloc goes to
// the arena and clears it.
void* WorkMemAllocUncleared(size_t bytes) {
    if (ShouldFail(test::Fault::WorkAlloc)) return nullptr;
    return std::malloc(bytes ? bytes : 1);
}

void WorkMemFree(void* memory) { std::free(memory); }

int BitmapGetObject(Handle bitmap, int bytes, void* out, BitmapRows* inPlace) {
    if (inPlace != nullptr) *inPlace = BitmapRows{nullptr, 0};
    if (ShouldFail(test::Fault::BitmapGetObject)) return 0;
    const MemoryBitmap* b = Bitmaps().Find(bitmap);
    if (b == nullptr || out == nullptr || bytes <= 0) return 0;
    BitmapDescription d{0, static_cast<int32_t>(b->width), static_cast<int32_t>(b->height),
                        b->stride, b->planes, b->bitsPerPixel, nullptr};
    size_t n = static_cast<size_t>(bytes) < sizeof d ? static_cast<size_t>(bytes) : sizeof d;
    std::memcpy(out, &d, n);
    // The bytes live here in the copies' own rows, unless the bitmap plays
    // a device's.
    if (inPlace != nullptr && !b->copiedOnly) *inPlace = BitmapRows{b->bytes, b->stride};
    return static_cast<int>(n);
}

long BitmapGetBits(Handle bitmap, long bytes, void* out) {
    if (ShouldFail(test::Fault::BitmapGetBits)) return 0;
    const MemoryBitmap* b = Bitmaps().Find(bitmap);
    if (b == nullptr || out == nullptr || bytes <= 0) return 0;
    size_t n = CopyBytes(*b, bytes);
    std::memcpy(out, b->bytes, n);
    return static_cast<long>(n);
}

long BitmapSetBits(Handle bitmap, long bytes, const void* in) {
    const MemoryBitmap* b = Bitmaps().Find(bitmap);
    if (b == nullptr || in == nullptr || bytes <= 0) return 0;
    size_t n = CopyBytes(*b, bytes);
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

int LiveGlobalHandles() { return Blocks().LiveCount(); }

int GlobalLockCount(Handle handle) {
    const GlobalBlock* block = Blocks().Find(handle);
    return block != nullptr ? block->lockCount.load() : -1;
}

Handle CreateBitmap(uint32_t width, uint32_t height, uint16_t planes, uint16_t bitsPerPixel,
                    BitmapStore store) {
    // Device-dependent bitmap rows are padded to 16-bit words.
    uint64_t rowBits = static_cast<uint64_t>(width) * bitsPerPixel * (planes ? planes : 1);
    uint64_t stride = ((rowBits + 15) / 16) * 2;
    uint64_t total = stride * height;
    if (stride > 0x7FFFFFFF || total > (uint64_t{1} << 31)) return nullptr;
    auto* bytes = static_cast<uint8_t*>(std::calloc(1, total ? total : 1));
    if (bytes == nullptr) return nullptr;
    Handle handle = Bitmaps().Add([&](MemoryBitmap& b) {
        b = MemoryBitmap{width, height, static_cast<int32_t>(stride), planes, bitsPerPixel, bytes,
                         store == BitmapStore::Device};
    });
    if (handle == nullptr) std::free(bytes);
    return handle;
}

void DeleteBitmap(Handle bitmap) {
    Bitmaps().Remove(bitmap, [](MemoryBitmap& b) {
        std::free(b.bytes);
        b.bytes = nullptr;
    });
}

uint8_t* BitmapBytes(Handle bitmap) {
    const MemoryBitmap* b = Bitmaps().Find(bitmap);
    return b ? b->bytes : nullptr;
}

int32_t BitmapStride(Handle bitmap) {
    const MemoryBitmap* b = Bitmaps().Find(bitmap);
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
