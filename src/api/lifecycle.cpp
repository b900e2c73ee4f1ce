// SPDX-License-Identifier: MIT
// The thread-local slot, the per-thread contexts and the library's
// load/unload and thread-end notifications.
#include <atomic>

#include "api/thread_context.h"
#include "platform/platform.h"

namespace qx {
namespace {

// The one process-wide value: the slot holding each thread's context.
std::atomic<platform::TlsSlot> g_slot{platform::kNoSlot};

platform::TlsSlot EnsureSlot() {
    platform::TlsSlot slot = g_slot.load(std::memory_order_acquire);
    if (slot != platform::kNoSlot) return slot;
    platform::TlsSlot fresh = platform::TlsSlotAlloc();
    if (fresh == platform::kNoSlot) return platform::kNoSlot;
    // Two first calls may race when the load-time allocation failed.
    if (!g_slot.compare_exchange_strong(slot, fresh, std::memory_order_acq_rel)) {
        platform::TlsSlotFree(fresh);
        return slot;
    }
    return fresh;
}

ThreadContext* CreateContext(platform::TlsSlot slot) {
    auto* context = static_cast<ThreadContext*>(platform::ContextAlloc(sizeof(ThreadContext)));
    if (context == nullptr) return nullptr;
    if (!platform::TlsSlotSet(slot, context)) {
        platform::ContextFree(context);
        return nullptr;
    }
    return context;
}

}  // namespace

ThreadContext* FetchThreadContext() {
    platform::TlsSlot slot = g_slot.load(std::memory_order_acquire);
    if (slot != platform::kNoSlot) {
        if (void* value = platform::TlsSlotGet(slot)) return static_cast<ThreadContext*>(value);
    }
    slot = EnsureSlot();
    if (slot == platform::kNoSlot) return nullptr;
    return CreateContext(slot);
}

bool LibraryProcessAttach() {
    platform::TlsSlot slot = EnsureSlot();
    if (slot == platform::kNoSlot) return false;
    if (platform::TlsSlotGet(slot) != nullptr) return true;
    return CreateContext(slot) != nullptr;
}

void LibraryThreadDetach() {
    platform::TlsSlot slot = g_slot.load(std::memory_order_acquire);
    if (slot == platform::kNoSlot) return;
    void* context = platform::TlsSlotGet(slot);
    if (context == nullptr) return;
    platform::TlsSlotSet(slot, nullptr);
    platform::ContextFree(context);
}

// Contexts of threads still running at unload are not reclaimed: only the
// system could reach them, and unloading happens at process end in practice.
void LibraryProcessDetach() {
    platform::TlsSlot slot = g_slot.load(std::memory_order_acquire);
    if (slot == platform::kNoSlot) return;
    void* context = platform::TlsSlotGet(slot);
    platform::TlsSlotFree(slot);
    g_slot.store(platform::kNoSlot, std::memory_order_release);
    platform::ContextFree(context);
}

}  // namespace qx
