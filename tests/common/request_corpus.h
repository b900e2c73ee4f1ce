// SPDX-License-Identifier: MIT
// One shared list of requests, drawn the same way by every build. Each
// picture is reduced to a digest so that builds on different systems can
// be compared line by line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "qx_api.h"

namespace qxcorpus {

enum class Dest {
    Write,         // raw memory, pointers
    WriteHandles,  // raw memory and message in movable global memory
    Dib40,         // packed DIB, 40-byte header
    Dib12,         // packed DIB, 12-byte header
    Bitmap,        // device-dependent bitmap
    GetSize,       // measuring only
};

struct Request {
    std::string name;
    Dest dest = Dest::Write;
    int width = 64, height = 64, bpp = 1;
    std::string message = "Qxbar7wu";
    uint32_t flags = 0;
    int16_t symbolNumber = -1;
    int16_t moduleSize = 0;
    int32_t xResolution = 300, yResolution = 0;
    int32_t units = UNITS_PIXELS;
    int32_t rectLeft = 0, rectTop = 0, rectWidth = 0, rectHeight = 0;
    uint32_t foreColor = 0, backColor = 0xFFFFFFFFu;
    int8_t appendPosition = 0, appendCount = 0;
    uint8_t appendFileId1 = 0, appendFileId2 = 0;
    uint8_t lsbFirst = 0, oneIsLight = 0;
    bool bottomUp = false;  // Write: negative stride; Dib40: positive biHeight
    int palette = 0;        // DIB colour table, see request_corpus.cpp
    uint8_t fill = 0x00;    // every pixel byte before the call
    bool decodable = true;  // a successful picture that a reader can check
};

struct Outcome {
    int32_t rc = -1;
    std::vector<uint8_t> pixels;  // the whole destination after the call
    int32_t width = 0, height = 0;  // GetSize's answer
    int locksLeft = 0;              // handle locks still held after the call
};

const std::vector<Request>& Corpus();

Outcome Draw(const Request& request, const qxapi::Api& api);

// The same request through the extended entry point of its destination,
// with these options (null: none) and the whole buffer's length.
Outcome DrawExtended(const Request& request, const qxapi::Api& api, const WriteOptions* options);

// Where the picture's top row lies in Outcome::pixels and how far apart the
// rows are (negative when stored bottom-up); pixels are msb-first unless
// the request says lsbFirst.
void Layout(const Request& request, size_t& topOffset, int32_t& stride);

// FNV-1a, 64 bits.
uint64_t Digest(const std::vector<uint8_t>& bytes);

// "name rc=.. locks=.. <digest or size>", the same text on every build.
std::string DigestLine(const Request& request, const Outcome& outcome);

}  // namespace qxcorpus
