// SPDX-License-Identifier: MIT
// The files a batch replaces are let go by threads of their own. Renaming
// over a name drops the old file, and freeing its blocks can wait on the
// disk (a discard for each, on some mounts): holding the old file open
// across the rename moves that wait off the worker, and these threads
// close what is held. A full queue, or no descriptor to spare, leaves the
// worker to let go itself, as a rename alone does. The workers hand them
// over a few at a time.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "qxbarw.h"

namespace qx::tool {

namespace {
constexpr size_t kMaxHeld = 256;
constexpr unsigned kThreads = 4;
}  // namespace

OldFiles::~OldFiles() { Finish(); }

int OldFiles::Hold(const std::string& path) {
    if (open_.fetch_add(1, std::memory_order_relaxed) >= kMaxHeld) {
        open_.fetch_sub(1, std::memory_order_relaxed);
        errno = EAGAIN;  // none held; the name itself is unknown
        return -1;
    }
    int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) open_.fetch_sub(1, std::memory_order_relaxed);
    return fd;
}

void OldFiles::Drop(int fd) {
    ::close(fd);
    open_.fetch_sub(1, std::memory_order_relaxed);
}

void OldFiles::Release(std::vector<int>& fds) {
    if (fds.empty()) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (!finished_) {
            try {
                if (threads_.size() < kThreads && held_.size() + fds.size() > threads_.size()) {
                    threads_.emplace_back([this] { Run(); });
                }
                held_.insert(held_.end(), fds.begin(), fds.end());
                fds.clear();
                ready_.notify_all();
                return;
            } catch (const std::exception&) {
                // No thread or no memory to spare: let go here.
            }
        }
    }
    for (int fd : fds) Drop(fd);
    fds.clear();
}

void OldFiles::Run() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        ready_.wait(hold, [&] { return !held_.empty() || finished_; });
        if (held_.empty()) return;
        int fd = held_.front();
        held_.pop_front();
        hold.unlock();
        Drop(fd);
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
