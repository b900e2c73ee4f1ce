// The contestants: this library, the memset bound and the three peers,
// each reached only through its public interface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corpus.h"
#include "qxbar7wu.h"
#include "verify.h"

namespace qxbench {

enum class Kind {
    Ours,         // this library
    Bound,        // memset of the same raster: the floor for any painter
    PeerPicture,  // a peer producing a picture
    PeerMatrix,   // a peer producing only its module matrix
};

// One class made ready for timing; shared read-only by every thread.
struct Prepared {
    const CorpusClass* corpus = nullptr;
    std::string label;      // class id as printed, e.g. "f" or "f8"
    int modulePixels = 2;
    bool paintOnly = false;  // only this library and the bound take part
    std::vector<int> side;   // our symbol's side with quiet zone, pixels, per message
    std::vector<int> modules;  // our symbol's side in modules, per message
    std::vector<WriteParams> params;
    std::vector<std::wstring> wide;  // the bytes as Latin-1 code points (zxing-cpp)
    std::vector<int> zxingSide;      // zxing-cpp's picture side, pixels
};

struct PeerState;  // per-thread peer objects, defined with the peers

// Everything one thread draws with; never shared.
struct Worker {
    Worker();
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    std::vector<uint8_t> pixels;  // our pictures and the memset bound
    std::string scratch;          // a private copy of the message for libdmtx
    std::unique_ptr<PeerState> peers;
    const Prepared* lastClass = nullptr;
    int lastIndex = -1;
    int lastBitsPerPixel = 0;
};

struct Contestant {
    const char* name;    // column header
    const char* output;  // what it produces, for the legend
    Kind kind;
    bool threadSafe;
    bool paints;  // takes part in the paint-bound row
    // Draws message `index` of the class; false on any failure.
    bool (*run)(Worker&, const Prepared&, int index);
    // The picture that the last run left, if the contestant makes one.
    bool (*picture)(Worker&, Grey&);
};

const std::vector<Contestant>& Contestants();

// Sizes every message with this library and readies the peers' inputs.
Prepared Prepare(const CorpusClass& corpus, int modulePixels, bool paintOnly, std::string label);

// Pixels a worker needs for the largest picture of `prepared`.
size_t PixelBytes(const Prepared& prepared);

std::string PeerVersions();

}  // namespace qxbench
