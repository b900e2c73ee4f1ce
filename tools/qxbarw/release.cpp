// SPDX-License-Identifier: MIT
// The files a batch replaces are let go by threads of their own. Renaming
// over a name drops the old file, and freeing its blocks can wait on the
// disk (a discard for each, on some mounts): holding the old file open
// across the rename moves that wait off the worker, and these threads
// close what is held. A full queue, or no descriptor to spare, leaves the
// worker to let go itself, as a rename alone does.
#include <fcntl.h>
#include <unistd.h>

#include <exception>

#include "qxbarw.h"

namespace qx::tool {

namespace {
constexpr size_t kMaxHeld = 256;
constexpr unsigned kThreads = 4;
}  // namespace

OldFiles::~OldFiles() { Finish(); }

int OldFiles::Hold(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (finished_ || held_.size() >= kMaxHeld) return -1;
    }
    return ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
}

void OldFiles::Release(int fd) {
    if (fd < 0) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!finished_) {
            try {
                if (threads_.size() < kThreads && held_.size() >= threads_.size()) {
                    threads_.emplace_back([this] { Run(); });
                }
                held_.push_back(fd);
                ready_.notify_one();
                return;
            } catch (const std::exception&) {
                // No thread or no memory to spare: let go here.
            }
        }
    }
    ::close(fd);
}

void OldFiles::Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        ready_.wait(hold, [&] { return !held_.empty() || finished_; });
        if (held_.empty()) return;
        int fd = held_.front();
        held_.pop_front();
        hold.unlock();
        ::close(fd);
        hold.lock();
    }
}

void OldFiles::Finish() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        finished_ = true;
        ready_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
}

}  // namespace qx::tool
