// SPDX-License-Identifier: MIT
// Temporaries in flight and the signals that end a run. SIGINT, SIGTERM and
// SIGHUP are taken by one thread of their own (sigwait), which removes
// every temporary that has not been renamed yet and then lets the signal
// end the process as it would have. A temporary is created under the same
// lock, so none is ever unknown to that thread.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <set>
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
    Lock().lock();  // held until the end: nothing is created or renamed any more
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

bool LinkTemporary(int fd, std::vector<char>& name) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::lock_guard<std::mutex> hold(Lock());
    // Names in this process differ by a count; a stranger's same name
    // (another run in the directory) is stepped over.
    static unsigned long count = 0;
    static const unsigned long process = static_cast<unsigned long>(::getpid()) * 2654435761u;
    size_t end = std::strlen(name.data());
    for (int attempt = 0; attempt < 1000; ++attempt) {
        unsigned long v = process + count++ * 40503u;
        for (size_t i = end - 6; i < end; ++i, v /= 62) name[i] = kDigits[v % 62];
        if (LinkUnnamed(fd, name.data())) {
            InFlight().insert(name.data());
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

int CreateTemporary(std::vector<char>& name) {
    std::lock_guard<std::mutex> hold(Lock());
    int fd = ::mkstemp(name.data());
    if (fd >= 0) InFlight().insert(name.data());
    return fd;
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
