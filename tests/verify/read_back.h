// SPDX-License-Identifier: MIT
// One request drawn through the public entry point and read back by both
// independent readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxbar7wu.h"
#include "support/decode.h"

namespace qxverify {

struct Request {
    std::string name;
    std::string message;
    int symbolNumber = 0;  // 1..30 fixed, 0 automatic
    uint32_t flags = 0;    // WF_RECTANGULAR, WF_BASE256, WF_STRUCTURED_APPEND
    int appendPosition = 0;
    int appendCount = 0;
    int fileId1 = 0;
    int fileId2 = 0;
    bool extended = false;  // drawn by QX7WriteEx with these options
    WriteOptions options{};
};

// An 8-bit picture of the symbol, dark modules 0, as QX7Write drew it.
struct Drawn {
    int rc = -1;
    std::vector<uint8_t> grey;
    int width = 0;
    int height = 0;
    int rows = 0;  // the symbol's size in modules, quiet zone excluded
    int columns = 0;
};

Drawn Draw(const Request& request, int modulePixels);

// The three structured-append codewords that the request carries.
std::string AppendHeader(const Request& request);

// What one reader must have read from a picture of the request. A reader
// that does not interpret the structured-append header hands its three
// codewords back in front of the message.
struct Expectation {
    std::string bytes;
    int rows = 0;
    int columns = 0;
    int appendIndex = -1;  // 0-based
    int appendCount = -1;
    std::string appendId;
};

::testing::AssertionResult ReadAs(const char* reader, const qxtest::Decoded& got,
                                  const Expectation& want);

// Both readers must read the message exactly, at the size that was drawn,
// with the structured-append header where the reader reports one. The one
// size that a reader cannot read (see the reader facts) is asserted on
// the other reader only; the first must then at least not misread.
::testing::AssertionResult ReadsBack(const Request& request, int modulePixels = 3);

// Readers' output for messages: printable, bytes outside 32..126 as \xNN.
std::string Escaped(const std::string& bytes);

// True where libdmtx does not read our (ISO) 144x144 block layout.
bool DmtxCannotRead(int rows, int columns);

}  // namespace qxverify
