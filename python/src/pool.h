// SPDX-License-Identifier: MIT
// Threads kept for draw_many: starting a dozen threads per batch costs
// about a millisecond, as much as drawing 10,000 small symbols on them.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qxpy {

// Steady-clock nanoseconds, for the pool's and the lock policy's waits.
inline uint64_t Now() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// A moment's wait in a loop that waits awake.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waits, asleep, while `word` holds `value` (it may also return early);
// WakeWaiters wakes up to `count` of the threads waiting on it.
void WaitWhile(std::atomic<uint32_t>& word, uint32_t value);
void WakeWaiters(std::atomic<uint32_t>& word, int count = INT_MAX);

class Pool {
public:
    explicit Pool(unsigned helpers);
    ~Pool();  // stops its threads and waits for them
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Starts `work` on up to `helpers` of the pool's threads, which the
    // caller joins by calling it too; Finish returns when every one has
    // returned. `work` takes its share itself (an atomic counter) until none
    // is left. False, and nothing started, while another batch runs.
    bool Start(unsigned helpers, const std::function<void()>& work);
    void Finish();

    unsigned Size() const { return static_cast<unsigned>(threads_.size()); }
    // A forked child inherits the object but not the threads.
    pid_t Owner() const { return owner_; }

private:
    void Loop();

    std::mutex busy_;  // one batch at a time, held from Start to Finish
    // A batch is announced by its number; the helpers wait for it awake for
    // a while, then asleep, and each joins it without taking a lock, so
    // that they start at once rather than one after another.
    std::atomic<uint32_t> batch_{0};
    std::atomic<const std::function<void()>*> job_{nullptr};
    std::atomic<int> tickets_{0};   // helpers still wanted in this batch
    std::atomic<bool> open_{false};
    std::atomic<int> running_{0};   // helpers inside a batch's work
    std::atomic<bool> stop_{false};
    std::atomic<int> asleep_{0};    // helpers waiting asleep for a batch
    pid_t owner_;
    std::vector<std::thread> threads_;
};

}  // namespace qxpy
