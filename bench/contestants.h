// SPDX-License-Identifier: MIT
// The contestants: this library in every destination form and stage, the
// memset bound and the three peers, each peer reached only through its
// public interface.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corpus.h"
#include "qxbar7wu.h"
#include "verify.h"

namespace qxbench {

enum class Kind {
    Ours,         // this library, a whole drawing call through the public API
    Stage,        // one stage of this library alone (internal entry)
    Bound,        // memset of the same raster: the floor for any painter
    PeerPicture,  // a peer producing a picture
    PeerMatrix,   // a peer producing only its module matrix
};

// Where one of our drawing calls paints.
enum class Destination { Write, Dib, Bitmap };

struct Form {
    Destination destination;
    int bitsPerPixel;
    bool colors;    // WF_COLORS with a blue on cream request
    bool bottomUp;  // rows stored from the bottom (negative stride, or a DIB's positive height)
    bool lsbFirst;  // 1 and 4 bits: leftmost pixel in the low bits
    bool minimal = false;  // QX7WriteEx with the shortest encodation
};

// One class made ready for timing; shared read-only by every thread.
struct Prepared {
    const CorpusClass* corpus = nullptr;
    std::string label;      // class id as printed, e.g. "f" or "f8"
    int modulePixels = 2;
    bool paintOnly = false;  // only this library's QX7Write, its stages and the bound take part
    std::vector<int> side;   // our symbol's side with quiet zone, pixels, per message
    std::vector<int> minimalSide;  // the same with the shortest encodation
    std::vector<int> modules;  // our symbol's side in modules, per message
    std::vector<WriteParams> params;
    std::vector<std::wstring> wide;  // the bytes as Latin-1 code points (zxing-cpp)
    std::vector<int> zxingSide;      // zxing-cpp's picture side, pixels
    // For the stages alone: the symbol, its codewords with error correction,
    // and its placement.
    std::vector<int> symbolIndex;
    std::vector<std::vector<uint8_t>> codewords;
    std::vector<std::vector<int32_t>> placement;
};

struct PeerState;  // per-thread peer objects, defined with the peers

// Everything one thread draws with; never shared.
struct Worker {
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::vector<uint8_t> pixels;  // our pictures and the memset bound
    std::vector<uint8_t> scratch8;  // stage inputs that a stage overwrites
    std::string scratch;          // a private copy of the message for libdmtx
    std::unique_ptr<PeerState> peers;
    // Destinations that a caller keeps between calls, by (side, depth): the
    // in-memory bitmaps and the DIB headers with their colour tables.
    std::map<std::pair<int, int>, void*> bitmaps;
    std::map<std::pair<int, int>, std::vector<uint8_t>> dibHeaders;
    // Where the last drawing call's picture lies.
    const uint8_t* lastTop = nullptr;  // the top row
    int32_t lastStride = 0;            // to the row below
    const Prepared* lastClass = nullptr;
    int lastIndex = -1;
    const struct Contestant* last = nullptr;
};

struct Contestant {
    std::string name;    // row header
    std::string output;  // what it produces, for the legend
    Kind kind;
    bool threadSafe;
    bool paints;  // takes part in the paint-bound class f8
    Form form;    // for Kind::Ours
    // Draws message `index` of the class; false on any failure.
    bool (*run)(const Contestant&, Worker&, const Prepared&, int index);
    // The picture that the last run left, if the contestant makes one.
    bool (*picture)(Worker&, Grey&);
    bool gs1 = false;  // takes part in the GS1 class (draws GS1 content)
};

const std::vector<Contestant>& Contestants();

// Sizes every message with this library and readies the peers' inputs.
Prepared Prepare(const CorpusClass& corpus, int modulePixels, bool paintOnly, std::string label);

// Pixels a worker needs for the largest picture of `prepared`.
size_t PixelBytes(const Prepared& prepared);

std::string PeerVersions();

}  // namespace qxbench
