// SPDX-License-Identifier: MIT
// Encoding cost alone, per benchmark class: the look-ahead encoder with its
// size choice against the shortest encoder with its own, and where the
// shortest one's time goes (planning against the largest size, planning
// again near the chosen size, writing). No peers, no pictures.
//   qx_encode_cost [--reps N]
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
#include "encode/symbol_size_table.h"
#include "nanos_per_message.h"

using qxbench::NanosPerMessage;

int main(int argc, char** argv) {
    int reps = 7;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);

    std::unique_ptr<qx::MinimalTable> table(new qx::MinimalTable);
    int capacities[qx::kSquareCount];
    for (int i = 0; i < qx::kSquareCount; ++i) capacities[i] = qx::SymbolSizeTable[i].dataCodewords;
    static uint8_t buffer[qx::kCodewordBufferSize];
    volatile int sink = 0;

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
