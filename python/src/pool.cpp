// SPDX-License-Identifier: MIT
// The threads of draw_many: they wait for a batch, take part in it, and
// wait again.
#include "pool.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef __linux__
#include <linux/futex.h>
#include <sys/syscall.h>
#endif

namespace qxpy {
namespace {

// A batch that follows closely on the last (a loop over chunks of a long
// list) finds the helpers awake. Longer waits awake were tried and lost on
// a busy machine, where they take cores from the threads that draw.
constexpr uint64_t kAwakeNanos = 20000;

#ifndef __linux__
// Where there is no futex: one lock and condition for every word.
std::mutex gParking;
std::condition_variable gParked;
#endif

}  // namespace

void WaitWhile(std::atomic<uint32_t>& word, uint32_t value) {
#ifdef __linux__
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t), "a futex word");
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
#else
    std::unique_lock<std::mutex> lock(gParking);
    gParked.wait(lock, [&] { return word.load() != value; });
#endif
}

void WakeWaiters(std::atomic<uint32_t>& word, int count) {
#ifdef __linux__
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
#else
    (void)count;  // all of them: the condition is shared
    { std::lock_guard<std::mutex> lock(gParking); }  // a waiter between its test and its wait gets the news
    gParked.notify_all();
#endif
}

Pool::Pool(unsigned helpers) : owner_(getpid()) {
    for (unsigned i = 0; i < helpers; ++i) {
        try {
            threads_.emplace_back([this] { Loop(); });
        } catch (...) {
            break;  // fewer helpers, the same pictures
        }
    }
}

Pool::~Pool() {
    stop_.store(true);
    batch_.fetch_add(1);
    WakeWaiters(batch_);
    for (std::thread& t : threads_) t.join();
}

void Pool::Loop() {
    uint32_t seen = batch_.load(std::memory_order_acquire);
    for (;;) {
        const uint64_t until = Now() + kAwakeNanos;
        for (unsigned i = 1; batch_.load(std::memory_order_acquire) == seen && !stop_.load(std::memory_order_relaxed);
             ++i) {
            if ((i & 63) == 0 && Now() > until) {
                asleep_.fetch_add(1);
                while (batch_.load(std::memory_order_acquire) == seen) WaitWhile(batch_, seen);
                asleep_.fetch_sub(1);
                break;
            }
            Pause();
        }
        if (stop_.load()) return;
        seen = batch_.load(std::memory_order_acquire);
        // Each woken helper wakes two more: waking them all, one after
        // another, kept the batch's caller 40-130 us from its own work.
        if (asleep_.load() > 0) WakeWaiters(batch_, 2);
        // Counted in before looking: Finish, which closes the batch before
        // it counts, then either waits for this one or is seen closed here.
        running_.fetch_add(1);
        if (open_.load() && tickets_.fetch_sub(1) > 0) (*job_.load())();
        running_.fetch_sub(1);
    }
}

bool Pool::Start(unsigned helpers, const std::function<void()>& work) {
    if (!busy_.try_lock()) return false;
    job_.store(&work);
    tickets_.store(static_cast<int>(std::min<size_t>(helpers, threads_.size())));
    open_.store(true);
    batch_.fetch_add(1, std::memory_order_release);
    if (asleep_.load() > 0) WakeWaiters(batch_, 1);
    return true;
}

void Pool::Finish() {
    open_.store(false);  // a helper that comes only now finds nothing to take
    // The others' last pictures take microseconds; a helper preempted in
    // them, longer: then this thread lets others run, but without sleeping,
    // which here can last milliseconds more than asked.
    const uint64_t start = Now();
    for (unsigned i = 1; running_.load() != 0; ++i) {
        if ((i & 63) != 0 || Now() - start < 1000000) {
            Pause();
        } else {
            std::this_thread::yield();
        }
    }
    job_.store(nullptr);
    busy_.unlock();
}

}  // namespace qxpy
