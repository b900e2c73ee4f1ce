// SPDX-License-Identifier: MIT
// The threads of draw_many: they wait for a batch, take part in it, and
// wait again.
#include "pool.h"

#include <unistd.h>

namespace qxpy {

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
    {
        std::lock_guard<std::mutex> lock(m_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void Pool::Loop() {
    std::unique_lock<std::mutex> lock(m_);
    uint64_t seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (generation_ != seen && taken_ < wanted_); });
        if (stop_) return;
        seen = generation_;
        ++taken_;
        ++running_;
        const std::function<void()>* job = job_;
        lock.unlock();
        (*job)();
        lock.lock();
        if (--running_ == 0) finished_.notify_all();
    }
}

bool Pool::Start(unsigned helpers, const std::function<void()>& work) {
    if (!busy_.try_lock()) return false;
    {
        std::lock_guard<std::mutex> lock(m_);
        job_ = &work;
        wanted_ = helpers < threads_.size() ? helpers : static_cast<unsigned>(threads_.size());
        taken_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    return true;
}

void Pool::Finish() {
    {
        std::unique_lock<std::mutex> lock(m_);
        wanted_ = taken_;  // a helper that wakes only now finds nothing to take
        finished_.wait(lock, [&] { return running_ == 0; });
        job_ = nullptr;
    }
    busy_.unlock();
}

}  // namespace qxpy
