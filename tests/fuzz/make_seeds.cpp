// SPDX-License-Identifier: MIT
// Writes the seed corpus of the fuzz targets: a few ordinary requests per
// target, in the input layout of fuzz_inputs.h.
//   fuzz_make_seeds tests/fuzz/corpus
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_inputs.h"
#include "qxbar7wu.h"

using namespace qxfuzz;

namespace {

std::string g_root;

void Save(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = g_root + "/" + target + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::exit(1);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

RequestFields Request(int xResolution = 300) {
    RequestFields r;
    r.symbolNumber = -1;
    r.xResolution = xResolution;
    return r;
}

template <typename... Parts>
std::vector<uint8_t> Input(const std::string& message, Parts... parts) {
    Output o;
    (Visit(o, parts), ...);
    o.out.insert(o.out.end(), message.begin(), message.end());
    return o.out;
}

template <typename... Parts>
std::vector<uint8_t> InputWithHeader(const std::vector<uint8_t>& header, const std::string& message,
                                     Parts... parts) {
    Output o;
    (Visit(o, parts), ...);
    o.out.insert(o.out.end(), header.begin() + 4, header.end());  // the size word is a field
    o.out.insert(o.out.end(), message.begin(), message.end());
    return o.out;
}

void Put(std::vector<uint8_t>& v, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) v[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

std::vector<uint8_t> InfoHeader(int32_t width, int32_t height, uint16_t bitCount) {
    const int entries = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    std::vector<uint8_t> h(40 + 4 * entries, 0);
    Put(h, 0, 40, 4);
    Put(h, 4, static_cast<uint32_t>(width), 4);
    Put(h, 8, static_cast<uint32_t>(height), 4);
    Put(h, 12, 1, 2);
    Put(h, 14, bitCount, 2);
    for (int i = 0; i < entries; ++i) {  // a grey ramp from black to white
        const uint8_t level = static_cast<uint8_t>(entries > 1 ? 255 * i / (entries - 1) : 0);
        h[40 + 4 * i] = h[41 + 4 * i] = h[42 + 4 * i] = level;
    }
    return h;
}

std::vector<uint8_t> CoreHeader(uint16_t width, uint16_t height, uint16_t bitCount) {
    const int entries = bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
    std::vector<uint8_t> h(12 + 3 * entries, 0);
    Put(h, 0, 12, 4);
    Put(h, 4, width, 2);
    Put(h, 6, height, 2);
    Put(h, 8, 1, 2);
    Put(h, 10, bitCount, 2);
    for (int i = 0; i < entries; ++i) {  // white first: dark modules are index 1
        const uint8_t level = static_cast<uint8_t>(entries > 1 ? 255 - 255 * i / (entries - 1) : 0);
        h[12 + 3 * i] = h[13 + 3 * i] = h[14 + 3 * i] = level;
    }
    return h;
}

ImageFields Image(uint32_t width, uint32_t height, int32_t stride, uint16_t bpp) {
    ImageFields f;
    f.width = width;
    f.height = height;
    f.stride = stride;
    f.planes = 1;
    f.bitsPerPixel = bpp;
    return f;
}

void GetSizeSeeds() {
    const std::string t = "get_size";
    Save(t, "square_c40", Input("ABCDEF", Request()));

    RequestFields r = Request();
    r.flags = WF_STRUCTURED_APPEND | WF_RECTANGULAR;
    r.appendPosition = 2; r.appendCount = 3; r.appendFileId1 = 17; r.appendFileId2 = 200;
    r.units = UNITS_HUNDREDTHS_OF_INCH;
    Save(t, "append_rectangular_inches", Input("Part two of three", r));

    r = Request();
    r.flags = WF_BASE256;
    r.symbolNumber = 2;
    r.units = UNITS_MILLIMETRES;
    r.moduleSize = 20;
    Save(t, "base256_fixed_mm", Input("\xE9\xE9\xE9", r));

    r = Request();
    r.flags = WF_ALIGN_RIGHT | WF_ALIGN_VCENTER;
    r.rectLeft = 100; r.rectTop = 50; r.rectWidth = 400; r.rectHeight = 300;
    Save(t, "digits_aligned", Input(std::string(200, '7'), r));

    r = Request();
    r.lengthMode = kZeroLength;
    r.messageByHandle = 1;
    Save(t, "edifact_by_handle", Input("!!!!!!!!!", r));

    r = Request();
    r.lengthMode = kGivenLength;
    r.dataLength = 3000;  // the given bytes, then zero bytes up to 3000
    Save(t, "x12_then_zeros", Input("ABC*DEF>GHI\rJKL", r));

    // Once wrapped the Base 256 room check and overran the codeword buffer.
    r = Request();
    r.lengthMode = kGivenLength;
    r.dataLength = INT32_MAX;
    r.flags = WF_BASE256;
    r.symbolNumber = 30;
    Save(t, "regress_base256_length_wraps", Input("wrap", r));
}

void WriteSeeds() {
    const std::string t = "write";
    CallFields call;
    Save(t, "gray8", Input("Qxbar7wu", Request(), call, Image(64, 64, 64, 8)));

    RequestFields r = Request();
    r.flags = WF_ALIGN_HCENTER | WF_ALIGN_VCENTER;
    ImageFields f = Image(100, 60, -16, 1);
    f.lsbFirst = 1;
    f.oneIsLight = 1;
    call.fill = 7;
    Save(t, "mono_bottom_up", Input("bottom-up 1 bpp", r, call, f));

    r = Request();
    r.flags = WF_COLORS;
    r.foreColor = 0x00800000;
    r.backColor = 0x0000FFFF;
    f = Image(80, 80, 40, 4);
    f.memory = 1;
    Save(t, "nibbles_by_handle", Input("4 bpp through a handle", r, call, f));

    r = Request();
    r.flags = WF_TRANSPARENT | WF_RECTANGULAR | WF_COLORS;
    r.foreColor = 0x00102030;
    Save(t, "rgb24_transparent", Input("ABCDEF", r, call, Image(90, 40, 272, 24)));

    r = Request();
    r.units = UNITS_HUNDREDTHS_OF_INCH;
    r.rectLeft = 5; r.rectTop = 5;
    r.moduleSize = 10;
    r.flags = WF_STRUCTURED_APPEND;
    r.appendPosition = 1; r.appendCount = 2; r.appendFileId1 = 1; r.appendFileId2 = 254;
    Save(t, "rgb32_inches_append", Input("structured", r, call, Image(120, 120, 480, 32)));

    f = Image(70, 0, 140, 16);
    f.defaultHeight = 70;
    call.faultKind = 3;  // the placement matrix cannot be allocated
    Save(t, "rgb16_default_height_no_matrix", Input("16 bpp", Request(), call, f));
}

void WriteDibSeeds() {
    const std::string t = "write_dib";
    CallFields call;
    DibFields f;
    f.headerSize = 40;
    Save(t, "info1_bottom_up",
         InputWithHeader(InfoHeader(60, 60, 1), "DIB 1 bpp", Request(), call, f));
    Save(t, "info8_top_down",
         InputWithHeader(InfoHeader(48, -48, 8), "ABCDEF", Request(), call, f));
    f.memory = 1;
    f.lsbFirst = 1;
    Save(t, "info4_by_handle", InputWithHeader(InfoHeader(50, 50, 4), "4 bpp", Request(), call, f));
    f = DibFields();
    f.headerSize = 12;
    RequestFields r = Request();
    r.flags = WF_COLORS;
    r.foreColor = 0x000000FF;
    Save(t, "core24", InputWithHeader(CoreHeader(40, 40, 24), "core header", r, call, f));
    Save(t, "core1", InputWithHeader(CoreHeader(32, 32, 1), "12", Request(), call, f));
}

void WriteBitmapSeeds() {
    const std::string t = "write_bitmap";
    CallFields call;
    BitmapFields f;
    f.width = 61; f.height = 50; f.bitsPerPixel = 1;
    Save(t, "mono", Input("bitmap", Request(), call, f));
    f.width = 64; f.height = 64; f.bitsPerPixel = 8;
    RequestFields r = Request();
    r.flags = WF_COLORS;
    r.foreColor = 0x00FF0000;
    r.backColor = 0x00FFFFFF;
    Save(t, "gray8_colors", Input("8 bpp", r, call, f));
    f.width = 40; f.height = 40; f.bitsPerPixel = 24;
    Save(t, "rgb24", Input("ABCDEF", Request(), call, f));
    f.width = 33; f.height = 33; f.bitsPerPixel = 4;
    r = Request();
    r.flags = WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM;
    call.faultKind = 5;  // the bitmap's pixels cannot be read
    Save(t, "nibbles_unreadable", Input("AB", r, call, f));
    f.handleKind = 1;  // the same bitmaps as a device's, reached by copies
    Save(t, "nibbles_unreadable_device", Input("AB", r, call, f));
    call = CallFields();
    f.width = 61; f.height = 50; f.bitsPerPixel = 1;
    Save(t, "mono_device", Input("bitmap", Request(), call, f));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR\n", argv[0]);
        return 2;
    }
    g_root = argv[1];
    GetSizeSeeds();
    WriteSeeds();
    WriteDibSeeds();
    WriteBitmapSeeds();
    return 0;
}
