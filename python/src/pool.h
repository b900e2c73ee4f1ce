// SPDX-License-Identifier: MIT
// Threads kept for draw_many: starting a dozen threads per batch costs
// about a millisecond, as much as drawing 10,000 small symbols on them.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace qxpy {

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
    std::mutex m_;
    std::condition_variable wake_, finished_;
    const std::function<void()>* job_ = nullptr;
    uint64_t generation_ = 0;
    unsigned wanted_ = 0, taken_ = 0, running_ = 0;
    bool stop_ = false;
    pid_t owner_;
    std::vector<std::thread> threads_;
};

}  // namespace qxpy
