// SPDX-License-Identifier: MIT
// When a drawing call lets go of the interpreter lock, and how it takes it
// back.
//
// Letting go pays while taking the lock back costs less than what other
// threads draw meanwhile, and that depends on how many threads draw, on
// how long their calls are and on the machine: on this one, class c (500
// bytes, 20 us a call) drew 1.75x one thread's symbols with 2 threads that
// let go and 0.69x with 8. So the process measures instead of guessing: all
// threads either let go or keep the lock (one mode for all: a thread that
// keeps it while others let go makes them wait for it and lose too), and
// the drawing done per second, summed over the threads, is measured in
// each mode by turns; the better one is kept, and the other tried again
// now and then, seldom while it keeps losing. The threads count what they
// draw in counters of their own, so that no cache line is written by
// every call.
//
// Taking the lock back sleeps in CPython until the holder lets go, and
// waking a sleeping thread costs 10-30 us here, more than a call of 500
// bytes; many such waits also start CPython's forced switches, which make
// the holder wait for the sleeper too. So a thread coming back first
// waits awake (a few at a time) until the last of our threads to take the
// lock lets go of it again, and only then asks CPython for it, which it
// then gets without sleeping; after a bounded wait it asks anyway.
//
// There is one interpreter lock in the process, so all this is the
// process's, not the module's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>

#include "binding.h"
#include "pool.h"

namespace qxpy {
namespace {

// ---- what the threads draw -------------------------------------------------

// A thread's estimated nanoseconds drawn, on a cache line of its own.
struct alignas(64) Slot {
    std::atomic<uint64_t> work{0};
    std::atomic<bool> used{false};
};
constexpr int kSlots = 64;  // threads beyond that follow the mode uncounted
Slot gSlots[kSlots];
std::atomic<int> gDrawingThreads{0};  // live threads that have drawn, counted at once

// A thread's slot, given back when the thread ends.
struct OwnSlot {
    Slot* slot = nullptr;
    uint64_t work = 0;
    bool tried = false;
    ~OwnSlot() {
        if (slot) slot->used.store(false, std::memory_order_release);
        if (tried) gDrawingThreads.fetch_sub(1, std::memory_order_relaxed);
    }
    void Add(uint64_t nanos) {
        if (!tried) {
            tried = true;
            gDrawingThreads.fetch_add(1, std::memory_order_relaxed);
            for (Slot& s : gSlots) {
                bool free = false;
                if (!s.used.load(std::memory_order_relaxed) &&
                    s.used.compare_exchange_strong(free, true, std::memory_order_acquire)) {
                    slot = &s;
                    work = s.work.load(std::memory_order_relaxed);
                    break;
                }
            }
        }
        if (!slot) return;
        work += nanos;
        slot->work.store(work, std::memory_order_relaxed);
    }
};
thread_local OwnSlot tSlot;

// ---- the mode ------------------------------------------------------------------

// Each mode's turn: a first half millisecond not counted (the threads change
// over), then the drawing per second measured. The better mode's turns
// are long, the other's short; after each turn of the other the two are
// compared.
constexpr uint64_t kSettleNanos = 500000;
constexpr uint64_t kTrialNanos = 2000000;
constexpr uint64_t kFirstTurnNanos = 32000000, kLastTurnNanos = 1024000000;  // the better mode's turn, growing
constexpr double kMargin = 1.05;  // the other mode must win by this to take over

struct Mode {
    std::atomic<bool> release{false};  // what the threads do now
    std::atomic<uint64_t> turnEnds{0};
    std::atomic<bool> busy{false};  // one thread moves the turns on
    // Written by that thread only:
    bool best = false;         // the better mode so far: first, keeping it, as one thread should
    bool settling = true;      // in the turn's first half millisecond
    bool trial = false;        // the other mode's turn
    uint64_t turnNanos = kFirstTurnNanos;
    uint64_t from = 0, workFrom = 0;
    double bestRate = 0;
    int threads = 0;           // threads with a slot at the last turn's end
};
Mode gMode;

// The drawing done so far, summed, and by how many threads.
uint64_t SumWork(int& threads) {
    uint64_t sum = 0;
    threads = 0;
    for (const Slot& slot : gSlots) {
        sum += slot.work.load(std::memory_order_relaxed);
        threads += slot.used.load(std::memory_order_relaxed);
    }
    return sum;
}

// At a turn's end: measure, compare, start the next one.
void NextTurn(Mode& m, uint64_t now) {
    int threads = 0;
    const uint64_t work = SumWork(threads);
    if (m.settling) {
        m.settling = false;
        m.from = now;
        m.workFrom = work;
        m.turnEnds.store(now + (m.trial ? kTrialNanos : m.turnNanos), std::memory_order_relaxed);
        return;
    }
    const double rate = now > m.from ? static_cast<double>(work - m.workFrom) / static_cast<double>(now - m.from) : 0;
    const bool stale = threads != m.threads;  // other threads, other costs
    if (stale) {
        m.threads = threads;
        m.turnNanos = kFirstTurnNanos;
    } else if (!m.trial) {
        m.bestRate = rate;
    } else if (rate > m.bestRate * kMargin) {
        m.best = !m.best;
        m.bestRate = rate;
        m.turnNanos = kFirstTurnNanos;
    } else {
        // A trial that lost by far is tried again much later: its turns
        // and the change back cost the most then.
        m.turnNanos = std::min((rate < m.bestRate / 2 ? 4 : 2) * m.turnNanos, kLastTurnNanos);
    }
    m.trial = !stale && !m.trial;
    m.settling = true;
    m.release.store(m.trial ? !m.best : m.best, std::memory_order_relaxed);
    m.turnEnds.store(now + kSettleNanos, std::memory_order_relaxed);
}

// ---- taking the lock back ------------------------------------------------------------

// The thread of ours that took the lock last, until it lets go of it again.
std::atomic<const void*> gHolder{nullptr};
thread_local char tMe;          // its address names this thread
std::atomic<int> gSpinning{0};  // threads waiting for it awake
constexpr int kSpinners = 4;    // more only take cores from the threads drawing

int32_t CallReleased(uint64_t estimate, int32_t (*call)(void*), void* context) {
    const void* me = &tMe;
    PyThreadState* thread = PyEval_SaveThread();
    const void* mine = me;
    gHolder.compare_exchange_strong(mine, nullptr, std::memory_order_release, std::memory_order_relaxed);
    const int32_t rc = call(context);
    // Awake while one of ours holds the lock, at most about two calls long.
    if (gSpinning.fetch_add(1, std::memory_order_relaxed) < kSpinners) {
        const uint64_t start = Now();
        const uint64_t patience = std::min<uint64_t>(2 * estimate + 10000, 200000);
        for (unsigned i = 1;; ++i) {
            const void* none = nullptr;
            if (gHolder.load(std::memory_order_relaxed) == nullptr &&
                gHolder.compare_exchange_weak(none, me, std::memory_order_acquire, std::memory_order_relaxed)) {
                break;
            }
            if ((i & 63) == 0) {
                if (Now() - start > patience) break;
                if ((i & 1023) == 0) std::this_thread::yield();  // the holder may wait for this core
            }
            Pause();
        }
    }
    gSpinning.fetch_sub(1, std::memory_order_relaxed);
    PyEval_RestoreThread(thread);
    gHolder.store(me, std::memory_order_relaxed);
    return rc;
}

// A forked child has only the thread that forked: what the others held
// (the turn, a place among the waiters, their slots, the turns' mover) is
// let go, so that the child measures and waits as a fresh process would.
void AfterFork() {
    gHolder.store(nullptr);
    gSpinning.store(0);
    for (Slot& slot : gSlots) {
        if (&slot != tSlot.slot) slot.used.store(false);
    }
    gMode.busy.store(false);
    gDrawingThreads.store(tSlot.tried ? 1 : 0);
}
const int gAtFork = pthread_atfork(nullptr, nullptr, AfterFork);

}  // namespace

// A call this long always lets go: keeping the lock would hold up every
// other Python thread (a user interface, an event loop) all that time, and
// taking it back costs a small part of it.
constexpr uint64_t kAlwaysNanos = 200000;

int32_t CallReleasing(uint64_t estimate, int32_t (*call)(void*), void* context) {
    if (estimate < kReleaseFloorNanos) return call(context);
    if (estimate >= kAlwaysNanos) return CallReleased(estimate, call, context);
    Mode& m = gMode;
    if (Now() >= m.turnEnds.load(std::memory_order_relaxed) && !m.busy.load(std::memory_order_relaxed) &&
        !m.busy.exchange(true, std::memory_order_acquire)) {
        const uint64_t now = Now();
        if (now >= m.turnEnds.load(std::memory_order_relaxed)) NextTurn(m, now);
        m.busy.store(false, std::memory_order_release);
    }
    // With a drawing thread on most cores, the threads that let go and
    // come back outnumber the cores left to serve them, and every turn
    // measured loses (one per core: 0.6-0.9x one thread): keep the lock.
    static const int cores = static_cast<int>(UsableCores());
    const bool crowded = 3 * gDrawingThreads.load(std::memory_order_relaxed) > 2 * cores;
    const int32_t rc = m.release.load(std::memory_order_relaxed) && !crowded ? CallReleased(estimate, call, context)
                                                                              : call(context);
    tSlot.Add(estimate);
    return rc;
}

}  // namespace qxpy
