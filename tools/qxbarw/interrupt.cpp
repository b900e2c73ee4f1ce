// SPDX-License-Identifier: MIT
// Temporaries in flight and the signals that end a run. SIGINT, SIGTERM and
// SIGHUP are taken by one thread of their own (sigwait), which removes
// every temporary that has not been renamed yet and then lets the signal
// end the process as it would have. A temporary is created and renamed
// under the same lock, so none is ever unknown to that thread.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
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

std::set<std::string>& InFlight() {
    static std::set<std::string> names;
    return names;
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

int CreateTemporary(std::vector<char>& name) {
    std::lock_guard<std::mutex> hold(Lock());
    int fd = ::mkstemp(name.data());
    if (fd >= 0) InFlight().insert(name.data());
    return fd;
}

bool RenameTemporary(const std::vector<char>& name, const std::string& target) {
    std::lock_guard<std::mutex> hold(Lock());
    bool ok = ::rename(name.data(), target.c_str()) == 0;
    int saved = errno;
    if (!ok) ::unlink(name.data());
    InFlight().erase(name.data());
    errno = saved;
    return ok;
}

void DiscardTemporary(const std::vector<char>& name) {
    std::lock_guard<std::mutex> hold(Lock());
    ::unlink(name.data());
    InFlight().erase(name.data());
}

}  // namespace qx::tool
