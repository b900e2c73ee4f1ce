// SPDX-License-Identifier: MIT
// The generated corpus of requests: deterministic, fixed seeds, built in
// code rather than kept as files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "verify/read_back.h"

namespace qxverify {

// Data codewords the mixed-mode encoder writes for the message into the
// given capacity, or -1 when it does not fit.
int CodewordCount(const std::string& message, int capacity, const std::string& appendHeader = {});

// The number 1..30 of the smallest fixed size that takes the request, or 0.
int SmallestFixedSize(const Request& request);

// Every one of the 30 sizes fixed and filled to capacity, to capacity - 1
// and nearly empty, then the same messages sized automatically.
std::vector<Request> SizeCorpus();
std::vector<Request> AutomaticSizeCorpus();

// Each mode's character class alone, and mixes that switch modes often.
std::vector<Request> ModeCorpus();

// Messages that end in each mode at each phase, each in the automatic size
// and in fixed sizes that leave few codewords to spare.
std::vector<Request> EndPhaseCorpus();

// Structured append limits and whole-message Base 256.
std::vector<Request> StructuredAppendCorpus();
std::vector<Request> Base256Corpus();

// count random messages from seed, lengths spread up to the largest capacity.
std::vector<Request> RandomCorpus(uint32_t seed, int count);

// count messages of 1 to 12 short runs (1 to 20 bytes each), every run
// from one of the classes that switch modes most: the X12 set, the EDIFACT
// set, C40 capitals and digits, small letters, bytes above 127. Each comes
// sized automatically (square, and rectangular where it fits) and in the
// smallest fixed size that takes it.
std::vector<Request> ShortRunsCorpus(uint32_t seed, int count);

// A small deterministic generator; the same numbers on every platform.
struct Rng {
    uint64_t state;
    explicit Rng(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// One byte of a character class (see the .cpp), chosen by rng.
enum CharClass { kUpper, kLower, kDigit, kPunct, kControl, kHigh, kX12, kEdifact, kClassCount };
char ClassByte(CharClass c, Rng& rng);

}  // namespace qxverify
