// SPDX-License-Identifier: MIT
// Handles as a system's handle table gives them: a stale or made-up handle
// fails instead of crashing. Objects live in slots that are never given
// back, so that a lookup needs no lock and touches no freed memory: a
// handle is the address of a slot, found by range in the slot groups and
// live while its slot says so. Making and freeing handles take the lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>

namespace qx::platform {

template <typename T>
class HandleTable {
public:
    HandleTable() = default;
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;
    // What the live objects hold is their owners' to release.
    ~HandleTable() {
        for (auto& group : group_) delete[] group.load(std::memory_order_relaxed);
    }

    // `fill` sets the new object before its handle goes live; null when no
    // slot can be had.
    template <typename Fill>
    void* Add(Fill&& fill) {
        std::lock_guard<std::mutex> guard(mutex_);
        if (free_ == nullptr && !Grow()) return nullptr;
        Slot* slot = free_;
        free_ = slot->nextFree;
        if (free_ == nullptr) lastFree_ = nullptr;
        fill(slot->value);
        slot->live.store(true, std::memory_order_release);
        live_.fetch_add(1, std::memory_order_relaxed);
        return slot;
    }

    // The live object behind `handle`, or null.
    T* Find(const void* handle) const {
        Slot* slot = SlotOf(handle);
        return slot != nullptr && slot->live.load(std::memory_order_acquire) ? &slot->value
                                                                             : nullptr;
    }

    // `drop` releases what the object holds; false for a handle that is not live.
    template <typename Drop>
    bool Remove(const void* handle, Drop&& drop) {
        std::lock_guard<std::mutex> guard(mutex_);
        Slot* slot = SlotOf(handle);
        if (slot == nullptr || !slot->live.load(std::memory_order_relaxed)) return false;
        slot->live.store(false, std::memory_order_release);
        drop(slot->value);
        // Freed slots are taken again last, so that a stale handle stays
        // dead for as long as it can.
        slot->nextFree = nullptr;
        (lastFree_ != nullptr ? lastFree_->nextFree : free_) = slot;
        lastFree_ = slot;
        live_.fetch_sub(1, std::memory_order_relaxed);
        return true;
    }

    int LiveCount() const { return live_.load(std::memory_order_relaxed); }

private:
    struct Slot {
        T value{};
        std::atomic<bool> live{false};
        Slot* nextFree = nullptr;
    };
    static constexpr int kGroups = 26;         // group g holds kFirstGroup << g slots
    static constexpr size_t kFirstGroup = 64;

    Slot* SlotOf(const void* handle) const {
        const auto address = reinterpret_cast<uintptr_t>(handle);
        const int groups = groups_.load(std::memory_order_acquire);
        for (int g = 0; g < groups; ++g) {
            const auto base = reinterpret_cast<uintptr_t>(group_[g].load(std::memory_order_relaxed));
            const uintptr_t offset = address - base;  // wraps for addresses below the group
            if (offset < (kFirstGroup << g) * sizeof(Slot)) {
                return offset % sizeof(Slot) == 0 ? reinterpret_cast<Slot*>(address) : nullptr;
            }
        }
        return nullptr;
    }

    // A new group becomes the free list, which was empty; under the lock.
    bool Grow() {
        const int g = groups_.load(std::memory_order_relaxed);
        if (g == kGroups) return false;
        const size_t count = kFirstGroup << g;
        Slot* slots = new (std::nothrow) Slot[count];
        if (slots == nullptr) return false;
        for (size_t i = 0; i + 1 < count; ++i) slots[i].nextFree = &slots[i + 1];
        group_[g].store(slots, std::memory_order_relaxed);
        groups_.store(g + 1, std::memory_order_release);  // publishes the group to lookups
        free_ = slots;
        lastFree_ = &slots[count - 1];
        return true;
    }

    std::atomic<Slot*> group_[kGroups] = {};
    std::atomic<int> groups_{0};
    std::atomic<int> live_{0};
    std::mutex mutex_;
    Slot* free_ = nullptr;  // the free list, first and last, under the lock
    Slot* lastFree_ = nullptr;
};

}  // namespace qx::platform
