// SPDX-License-Identifier: MIT
// The timing loop of the small cost benchmarks: the median, over
// repetitions, of the nanoseconds that fn takes per message.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace qxbench {

template <typename Fn>
double NanosPerMessage(int reps, size_t messages, Fn fn) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int r = 0; r < reps; ++r) {
        long runs = 0;
        const Clock::time_point start = Clock::now();
        Clock::time_point now;
        do {
            for (size_t i = 0; i < messages; ++i) fn(i);
            runs += long(messages);
            now = Clock::now();
        } while (now - start < std::chrono::milliseconds(60));
        times.push_back(std::chrono::duration<double, std::nano>(now - start).count() / double(runs));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace qxbench
