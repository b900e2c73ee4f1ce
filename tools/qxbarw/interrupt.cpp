// SPDX-License-Identifier: MIT
// Temporaries in flight and the signals that end a run. SIGINT, SIGTERM and
// SIGHUP are taken by one thread of their own (sigwait), which removes
// every temporary that has not been renamed yet and then lets the signal
// end the process as it would have. A temporary's name is known to that
// thread before it is created, and the thread waits for creations under
// way (the workers create side by side, sharing that lock), so none is
// ever left behind.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "qxbarw.h"

namespace qx::tool {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

// Held shared while a temporary is created, by the signal's thread alone
// once it cleans up.
std::shared_mutex& Creating() {
    static std::shared_mutex creating;
    return creating;
}

std::multiset<std::string>& InFlight() {
    static std::multiset<std::string> names;
    return names;
}

void Forget(const char* name) {
    std::lock_guard<std::mutex> hold(Lock());
    auto it = InFlight().find(name);
    if (it != InFlight().end()) InFlight().erase(it);
}

void WaitForSignal(sigset_t set) {
    int sig = 0;
    if (sigwait(&set, &sig) != 0) return;
    Creating().lock();  // held until the end, as the next one
    Lock().lock();      // held until the end: nothing is created or renamed any more
    for (const std::string& name : InFlight()) ::unlink(name.c_str());
    ::signal(sig, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

}  // namespace

void GuardTemporaries() {
    static bool started = false;
    if (started) return;
    started = true;
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current;
        // A signal the caller ignores (nohup, a background job) stays ignored.
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
        sigaddset(&set, sig);
    }
    // Blocked here, before any worker starts, so every thread inherits it.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(WaitForSignal, set).detach();
}

namespace {

// make(name) on names that differ in this process by a count, until one is
// free; a stranger's same name (another run in the directory) is stepped
// over. make gives -1 with errno on failure.
template <typename Make>
int NameTemporary(std::vector<char>& name, Make make) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static std::atomic<unsigned long> count{0};
    static const unsigned long process = static_cast<unsigned long>(::getpid()) * 2654435761u;
    std::shared_lock<std::shared_mutex> creating(Creating());
    size_t end = std::strlen(name.data());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned long v = process + count.fetch_add(1, std::memory_order_relaxed) * 40503u;
        for (size_t i = end - 6; i < end; ++i, v /= 62) name[i] = kDigits[v % 62];
        {
            std::lock_guard<std::mutex> hold(Lock());
            InFlight().insert(name.data());
        }
        int made = make(name.data());
        if (made >= 0) return made;
        int saved = errno;
        Forget(name.data());
        errno = saved;
        if (saved != EEXIST) return -1;
    }
    return -1;
}

}  // namespace

bool LinkTemporary(int fd, std::vector<char>& name) {
    return NameTemporary(name, [fd](const char* at) { return LinkUnnamed(fd, at) ? 0 : -1; }) == 0;
}

int CreateTemporary(std::vector<char>& name, mode_t mode) {
    return NameTemporary(name, [mode](const char* at) {
        return ::open(at, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

// Outside the lock: a rename can wait on the disk (a file system may write
// the new file out before it replaces an old one), and the workers would
// queue behind it. A signal meanwhile unlinks a name already renamed, or
// unlinks it first and the rename fails: either way nothing is left. A name
// freed by the rename may be taken again before it is forgotten here, so
// the names are counted, not merely kept.
bool RenameTemporary(const std::vector<char>& name, const std::string& target) {
    bool ok = ::rename(name.data(), target.c_str()) == 0;
    int saved = errno;
    if (!ok) ::unlink(name.data());
    Forget(name.data());
    errno = saved;
    return ok;
}

void DiscardTemporary(const std::vector<char>& name) {
    std::lock_guard<std::mutex> hold(Lock());
    ::unlink(name.data());
    auto it = InFlight().find(name.data());
    if (it != InFlight().end()) InFlight().erase(it);
}

}  // namespace qx::tool
