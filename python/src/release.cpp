// SPDX-License-Identifier: MIT
// When a drawing call lets go of the interpreter lock, and how it takes it
// back.
//
// Letting go pays while taking the lock back costs less than what other
// threads draw meanwhile, and that depends on how many threads draw, on
// how long their calls are and on the machine: a lone thread only loses by
// it, class c (500 bytes, 15 us a call) draws 4-5x one thread's symbols
// with 8 or 15 threads that let go. So the process measures instead of
// guessing: all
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
// bytes. Worse, once one of our threads sleeps there, every later hand-over
// wakes it, the thread that means to take the lock races it, and the loser
// sleeps in turn: at 8-15 threads that cascade cost most of the hand-overs
// (a 30-150 us wait a call on average, class c at 15 threads 0.5x one
// thread). So our threads queue here instead: the last of them to take the
// lock holds a token until it lets go again; a few of the threads coming
// back wait awake for the token, the others asleep on a condition variable
// of ours, woken one at a time by the threads letting go (as they start
// drawing, so no hand-over waits for the wake). Only with the token, and
// with none of ours still in CPython's own wait, does a thread ask CPython
// for the lock, which it then gets without sleeping. While the token moves
// they wait on; when it has not moved for a while (its holder is running
// other Python code, or waits for something else) they ask CPython anyway.
//
// There is one interpreter lock in the process, so all this is the
// process's, not the module's.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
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

// A thread's slot, given back when the thread ends.
struct OwnSlot {
    Slot* slot = nullptr;
    uint64_t work = 0;
    bool tried = false;
    ~OwnSlot() {
        if (slot) slot->used.store(false, std::memory_order_release);
    }
    void Add(uint64_t nanos) {
        if (!tried) {
            tried = true;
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

// Where our threads meet when they take the lock back: one cache line,
// written by each thread as it takes the lock.
struct alignas(64) Handover {
    std::atomic<const void*> holder{nullptr};  // the token: ours that took the lock last, until it lets go
    std::atomic<int> inCPython{0};             // ours asking CPython for the lock now
    std::atomic<int> spinning{0};              // ours waiting for the token awake
    std::atomic<int> asleep{0};                // ours waiting for it asleep
    std::atomic<uint64_t> taken{0};            // how often ours took the lock: whether the token moves
};
Handover gHandover;
thread_local char tMe;  // its address names this thread
constexpr int kSpinners = 3;                   // more only take cores from the threads drawing
constexpr uint64_t kStillNanos = 200000;      // the token unmoved this long: ask CPython
constexpr uint64_t kLongestWaitNanos = 5000000;  // nor wait here longer than CPython's default switch interval
std::mutex gNapMutex;
std::condition_variable gNap;

bool TakeToken(Handover& h, const void* me) {
    const void* none = nullptr;
    return h.holder.load(std::memory_order_relaxed) == nullptr &&
           h.inCPython.load(std::memory_order_relaxed) == 0 &&
           h.holder.compare_exchange_weak(none, me, std::memory_order_acquire, std::memory_order_relaxed);
}

// Waits until this thread holds the token, or until the token stands still.
void AwaitToken(Handover& h, const void* me) {
    const uint64_t start = Now();
    uint64_t seen = h.taken.load(std::memory_order_relaxed), moved = start;
    const auto waitOn = [&](uint64_t now) {
        const uint64_t taken = h.taken.load(std::memory_order_relaxed);
        if (taken != seen) seen = taken, moved = now;
        return now - moved < kStillNanos && now - start < kLongestWaitNanos;
    };
    for (;;) {
        if (h.spinning.fetch_add(1, std::memory_order_relaxed) < kSpinners) {
            for (unsigned i = 1;; ++i) {
                if (TakeToken(h, me)) break;
                if ((i & 63) == 0) {
                    if (!waitOn(Now())) break;
                    if ((i & 1023) == 0) std::this_thread::yield();  // the holder may wait for this core
                }
                Pause();
            }
            h.spinning.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        h.spinning.fetch_sub(1, std::memory_order_relaxed);
        if (!waitOn(Now())) return;
        std::unique_lock<std::mutex> lock(gNapMutex);
        h.asleep.fetch_add(1, std::memory_order_seq_cst);
        if (h.holder.load(std::memory_order_seq_cst) != nullptr || h.inCPython.load(std::memory_order_relaxed) != 0) {
            gNap.wait_for(lock, std::chrono::nanoseconds(kStillNanos));
        }
        h.asleep.fetch_sub(1, std::memory_order_relaxed);
    }
}

int32_t CallReleased(int32_t (*call)(void*), void* context) {
    Handover& h = gHandover;
    const void* me = &tMe;
    PyThreadState* thread = PyEval_SaveThread();
    const void* mine = me;
    // Lets go of the token and wakes a sleeper to wait awake for it, when
    // there are too few awake.
    if (h.holder.compare_exchange_strong(mine, nullptr, std::memory_order_seq_cst, std::memory_order_relaxed) &&
        h.asleep.load(std::memory_order_seq_cst) > 0 && h.spinning.load(std::memory_order_relaxed) < kSpinners) {
        { std::lock_guard<std::mutex> lock(gNapMutex); }  // a sleeper is in its wait or sees the token free
        gNap.notify_one();
    }
    const int32_t rc = call(context);
    AwaitToken(h, me);
    h.inCPython.fetch_add(1, std::memory_order_relaxed);
    PyEval_RestoreThread(thread);
    h.inCPython.fetch_sub(1, std::memory_order_relaxed);
    h.taken.fetch_add(1, std::memory_order_relaxed);
    h.holder.store(me, std::memory_order_relaxed);  // also when it came through CPython without the token
    return rc;
}

// A forked child has only the thread that forked: what the others held
// (the turn, a place among the waiters, their slots, the turns' mover, the
// sleepers' mutex) is let go, so that the child measures and waits as a
// fresh process would.
void AfterFork() {
    Handover& h = gHandover;
    h.holder.store(nullptr);
    h.inCPython.store(0);
    h.spinning.store(0);
    h.asleep.store(0);
    new (&gNapMutex) std::mutex();
    new (&gNap) std::condition_variable();
    for (Slot& slot : gSlots) {
        if (&slot != tSlot.slot) slot.used.store(false);
    }
    gMode.busy.store(false);
}
const int gAtFork = pthread_atfork(nullptr, nullptr, AfterFork);

}  // namespace

// A call this long always lets go: keeping the lock would hold up every
// other Python thread (a user interface, an event loop) all that time, and
// taking it back costs a small part of it.
constexpr uint64_t kAlwaysNanos = 200000;

int32_t CallReleasing(uint64_t estimate, int32_t (*call)(void*), void* context) {
    if (estimate < kReleaseFloorNanos) return call(context);
    if (estimate >= kAlwaysNanos) return CallReleased(call, context);
    Mode& m = gMode;
    if (Now() >= m.turnEnds.load(std::memory_order_relaxed) && !m.busy.load(std::memory_order_relaxed) &&
        !m.busy.exchange(true, std::memory_order_acquire)) {
        const uint64_t now = Now();
        if (now >= m.turnEnds.load(std::memory_order_relaxed)) NextTurn(m, now);
        m.busy.store(false, std::memory_order_release);
    }
    const int32_t rc = m.release.load(std::memory_order_relaxed) ? CallReleased(call, context) : call(context);
    tSlot.Add(estimate);
    return rc;
}

}  // namespace qxpy
