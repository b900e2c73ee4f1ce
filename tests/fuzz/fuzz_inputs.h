// SPDX-License-Identifier: MIT
// The layout of the fuzz targets' inputs, shared with the seed writer.
//
// An input is a run of little-endian fields, read in the order of the Visit
// functions below (bytes missing at the end read as 0): the request, then
// the call, then the target's own fields (a DIB header follows its fields),
// and whatever remains is the message.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qxfuzz {

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    void Read(T& v) {
        uint8_t bytes[sizeof(T)] = {};
        for (size_t i = 0; i < sizeof(T) && pos_ < size_; ++i) bytes[i] = data_[pos_++];
        std::memcpy(&v, bytes, sizeof(T));
    }
    const uint8_t* Rest() const { return data_ + pos_; }
    size_t RestSize() const { return size_ - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

// Output side of the same layout, for the seed writer.
class Output {
public:
    template <typename T>
    void Read(T& v) {  // named as in Input so that one Visit serves both
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &v, sizeof(T));
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    std::vector<uint8_t> out;
};

// How the message reaches the library.
enum LengthMode : uint8_t {
    kExactLength = 0,  // dataLength = the bytes given, nothing readable after them
    kZeroLength = 1,   // dataLength 0 and a zero byte after the message
    kGivenLength = 2,  // the dataLength field: negative as given; longer than the
                       // bytes given, the message continues with zero bytes
};

// The WriteParams of a request, and how its message is handed over.
struct RequestFields {
    uint8_t lengthMode = kExactLength;
    uint8_t messageByHandle = 0;  // odd: dataHandle instead of data
    uint8_t noParams = 0;         // 0xA5: pass no WriteParams at all
    int32_t units = 0;
    int32_t rectLeft = 0, rectTop = 0, rectWidth = 0, rectHeight = 0;
    uint32_t flags = 0;
    int32_t dataLength = 0;
    int8_t appendPosition = 0, appendCount = 0;
    uint8_t appendFileId1 = 0, appendFileId2 = 0;
    int16_t symbolNumber = 0, moduleSize = 0;
    uint32_t foreColor = 0, backColor = 0;
    int32_t xResolution = 0, yResolution = 0;
};

template <typename IO>
void Visit(IO& io, RequestFields& r) {
    io.Read(r.lengthMode); io.Read(r.messageByHandle); io.Read(r.noParams);
    io.Read(r.units);
    io.Read(r.rectLeft); io.Read(r.rectTop); io.Read(r.rectWidth); io.Read(r.rectHeight);
    io.Read(r.flags); io.Read(r.dataLength);
    io.Read(r.appendPosition); io.Read(r.appendCount);
    io.Read(r.appendFileId1); io.Read(r.appendFileId2);
    io.Read(r.symbolNumber); io.Read(r.moduleSize);
    io.Read(r.foreColor); io.Read(r.backColor);
    io.Read(r.xResolution); io.Read(r.yResolution);
}

// One platform fault to inject into the call, and the initial pixels.
struct CallFields {
    uint8_t faultKind = 0;  // modulo 6: 0 none, else the fault of ChosenFault
    uint8_t faultSkip = 0;
    uint8_t fill = 0;       // seed of the image's initial pixels
};

template <typename IO>
void Visit(IO& io, CallFields& c) {
    io.Read(c.faultKind); io.Read(c.faultSkip); io.Read(c.fill);
}

struct ImageFields {
    uint32_t width = 0, height = 0;
    int32_t stride = 0;
    uint16_t planes = 0, bitsPerPixel = 0;
    uint32_t defaultHeight = 0;
    uint8_t lsbFirst = 0, oneIsLight = 0;
    uint8_t memory = 0;  // 0 bits, 1 bitsHandle, 2 neither
};

template <typename IO>
void Visit(IO& io, ImageFields& f) {
    io.Read(f.width); io.Read(f.height); io.Read(f.stride);
    io.Read(f.planes); io.Read(f.bitsPerPixel); io.Read(f.defaultHeight);
    io.Read(f.lsbFirst); io.Read(f.oneIsLight); io.Read(f.memory);
}

struct DibFields {
    uint8_t lsbFirst = 0;
    uint8_t memory = 0;    // 0 bits, 1 bitsHandle, 2 neither
    uint8_t oversize = 0;  // odd: describe too much memory instead of folding
    uint8_t noHeader = 0;  // 0xA5: pass no header at all
    uint32_t headerSize = 40;  // the header's size word; its other bytes follow
};

template <typename IO>
void Visit(IO& io, DibFields& f) {
    io.Read(f.lsbFirst); io.Read(f.memory); io.Read(f.oversize); io.Read(f.noHeader);
    io.Read(f.headerSize);
}

struct BitmapFields {
    uint32_t width = 0, height = 0;
    uint16_t planes = 1, bitsPerPixel = 1;
    // 0 a bitmap painted in place; 1 one that plays a device's, reached by
    // copies; 2 null; 3 a handle that is no bitmap
    uint8_t handleKind = 0;
};

template <typename IO>
void Visit(IO& io, BitmapFields& f) {
    io.Read(f.width); io.Read(f.height); io.Read(f.planes); io.Read(f.bitsPerPixel);
    io.Read(f.handleKind);
}

}  // namespace qxfuzz
