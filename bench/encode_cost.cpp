// SPDX-License-Identifier: MIT
// Encoding cost alone, per benchmark class: the look-ahead encoder with its
// size choice against the shortest encoder with its own, and where the
// shortest one's time goes (planning against the largest size, planning
// again near the chosen size, writing). No peers, no pictures.
//   qx_encode_cost [--reps N]
// With --count CLASS look|shortest it only encodes that class's messages a
// hundred times with one encoder and its size choice, in qxbench::Count,
// for counting instructions under callgrind (which gives the same figure on
// every run, where timings on a shared machine move by a third):
//   valgrind --tool=callgrind --toggle-collect='qxbench::Count*'
//       build/bench/qx_encode_cost --count a shortest
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "encode/codeword_encoder.h"
#include "encode/message_encoder.h"
#include "encode/minimal_encoder.h"
#include "encode/minimal_message.h"
#include "encode/symbol_size_table.h"
#include "nanos_per_message.h"

using qxbench::NanosPerMessage;

namespace qxbench {

constexpr int kCountRounds = 100;

// Not inlined, so that callgrind can count from its entry.
__attribute__((noinline)) int Count(const CorpusClass& c, bool shortest, qx::MinimalTable& table,
                                    const int* capacities, uint8_t* buffer) {
    int sum = 0;
    std::vector<std::vector<uint16_t>> values;
    for (const std::string& m : c.messages)
        values.emplace_back(reinterpret_cast<const uint8_t*>(m.data()),
                            reinterpret_cast<const uint8_t*>(m.data()) + m.size());
    for (int round = 0; round < kCountRounds; ++round)
        for (size_t i = 0; i < c.messages.size(); ++i) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(c.messages[i].data());
            const int length = int(c.messages[i].size());
            if (!shortest) {
                sum += qx::ChooseSymbolAndEncode(qx::kAutoSquare, false, length, buffer, bytes, nullptr);
                continue;
            }
            // The values as a request makes them, then the size choice.
            for (int k = 0; k < length; ++k) values[i][size_t(k)] = bytes[k];
            int count = 0;
            const int index = qx::ChooseMinimalSize(buffer, table, values[i].data(), length, nullptr,
                                                    0, capacities, qx::kSquareCount, &count);
            if (index >= 0) qx::PadCodewords(capacities[index], count, buffer);
            sum += index;
        }
    return sum;
}

}  // namespace qxbench

int main(int argc, char** argv) {
    int reps = 7;
    const char* countClass = nullptr;
    bool countShortest = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--count") == 0 && i + 2 < argc) {
            countClass = argv[++i];
            countShortest = std::strcmp(argv[++i], "shortest") == 0;
        }
    }

    std::unique_ptr<qx::MinimalTable> table(new qx::MinimalTable);
    int capacities[qx::kSquareCount];
    for (int i = 0; i < qx::kSquareCount; ++i) capacities[i] = qx::SymbolSizeTable[i].dataCodewords;
    static uint8_t buffer[qx::kCodewordBufferSize];
    volatile int sink = 0;
    if (countClass != nullptr) {
        for (const qxbench::CorpusClass& c : qxbench::BuildCorpus())
            if (c.id == countClass[0])
                sink = sink + qxbench::Count(c, countShortest, *table, capacities, buffer);
        return 0;
    }

    std::printf("%-28s %12s %12s %6s %10s %10s %10s  %s\n", "class", "look-ahead", "shortest",
                "ratio", "plan max", "plan near", "write", "codewords look/short, sizes");
    for (const qxbench::CorpusClass& c : qxbench::BuildCorpus()) {
        std::vector<std::vector<uint16_t>> values;
        for (const std::string& m : c.messages)
            values.emplace_back(reinterpret_cast<const uint8_t*>(m.data()),
                                reinterpret_cast<const uint8_t*>(m.data()) + m.size());
        const size_t n = c.messages.size();
        auto bytes = [&](size_t i) { return reinterpret_cast<const uint8_t*>(c.messages[i].data()); };
        auto length = [&](size_t i) { return int(c.messages[i].size()); };

        const double look = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + qx::ChooseSymbolAndEncode(qx::kAutoSquare, false, length(i), buffer, bytes(i), nullptr);
        });
        const double shortest = NanosPerMessage(reps, n, [&](size_t i) {
            int count = 0;
            const int index = qx::ChooseMinimalSize(buffer, *table, values[i].data(), length(i), nullptr,
                                                    0, capacities, qx::kSquareCount, &count);
            if (index >= 0) qx::PadCodewords(capacities[index], count, buffer);
            sink = sink + index;
        });
        const double planMax = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + qx::PlanMinimal(*table, values[i].data(), length(i), qx::kMaxSquareCapacity, 0);
        });
        // Planning again at the chosen size, as size choice does when the
        // stream comes within three codewords of its capacity.
        std::vector<int> chosen(n);
        long lookCodewords = 0, shortCodewords = 0, lookSizes = 0, shortSizes = 0;
        for (size_t i = 0; i < n; ++i) {
            int count = 0;
            chosen[i] = qx::ChooseMinimalSize(buffer, *table, values[i].data(), length(i), nullptr, 0,
                                              capacities, qx::kSquareCount, &count);
            shortCodewords += count;
            shortSizes += chosen[i];
            lookCodewords += qx::EncodeCodewords(buffer, bytes(i), qx::kMaxSquareCapacity, length(i), nullptr);
            lookSizes += qx::ChooseSymbolAndEncode(qx::kAutoSquare, false, length(i), buffer, bytes(i), nullptr);
        }
        const double planNear = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + qx::PlanMinimal(*table, values[i].data(), length(i), capacities[chosen[i]], 0);
        });
        const double write = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + qx::WritePlanned(buffer, *table, values[i].data(), length(i),
                                           capacities[chosen[i]], nullptr, 0);
        });
        std::printf("%c %-26s %10.0f ns %10.0f ns %5.2fx %8.0f ns %8.0f ns %8.0f ns  %ld/%ld, index sum %ld/%ld\n",
                    c.id, c.name.c_str(), look, shortest, shortest / look, planMax, planNear, write,
                    lookCodewords, shortCodewords, lookSizes, shortSizes);
    }
    return sink == 12345 ? 1 : 0;
}
