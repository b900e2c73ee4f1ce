// SPDX-License-Identifier: MIT
// The messages every contestant draws: one deterministic set per class.
#pragma once

#include <string>
#include <vector>

namespace qxbench {

struct CorpusClass {
    char id;                            // 'a' .. 'g', 'p' (GS1)
    std::string name;                   // short description for the table
    std::vector<std::string> messages;  // exact bytes, 0..255
    bool gs1 = false;                   // GS1 element strings, drawn as GS1 content
    std::vector<std::string> readAs;    // gs1: each as a reader reports it (GS separators)
};

// Same seeds every run, so every run and every contestant sees the same bytes.
std::vector<CorpusClass> BuildCorpus();

}  // namespace qxbench
