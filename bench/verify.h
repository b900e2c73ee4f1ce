// SPDX-License-Identifier: MIT
// Reading a contestant's picture back with the independent readers, so
// that only correct symbols are timed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxbench {

// An 8-bit picture: 0 for a dark pixel, 255 for a light one.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

struct Reading {
    bool ok = false;       // at least one reader gave exactly the expected bytes
    bool misread = false;  // a reader gave other bytes
    std::string readers;   // who read it correctly, e.g. "zxing-cpp+libdmtx"
};

// Both readers; zxing-cpp 1.4 does not read every 144x144 symbol, so one
// correct reading suffices, but a wrong one fails.
// gs1: expected is a GS1 element string as zxing-cpp reports it (GS
// separators); libdmtx is told GS for FNC1 (without, it drops them and
// misreads a C40 value after one).
Reading ReadBack(const Grey& picture, const std::string& expected, bool gs1 = false);

// A module matrix (true: dark) drawn with `scale` pixels per module and a
// quiet zone of `quiet` modules, for contestants that produce only modules.
Grey FromModules(const std::vector<bool>& dark, int columns, int rows, int scale, int quiet);

// FNV-1a over the picture's size and pixels: equal pictures, equal digests.
uint64_t Digest(const Grey& picture);

}  // namespace qxbench
