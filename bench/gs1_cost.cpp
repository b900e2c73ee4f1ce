// SPDX-License-Identifier: MIT
// The GS1 class: a typical pharma pack's element string (GTIN, expiry,
// batch, serial; four AIs, 47 characters) drawn through QX7WriteEx
// at 1, 8 and 32 bits per pixel against zint's GS1 Data Matrix in its fast
// mode (its picture, and its matrix alone), and the share of a call that
// parsing and checking the string takes (the quick parser, and the full one
// that refusals and unusual strings take).
//   qx_gs1_cost [--reps N]
#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "encode/gs1_element_string.h"
#include "nanos_per_message.h"
#include "qxbar7wu.h"

namespace {

using qxbench::NanosPerMessage;

// Sixteen packs of one product: the serials and batches differ.
std::vector<std::string> PharmaStrings() {
    std::vector<std::string> out;
    const char* alnum = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int i = 0; i < 16; ++i) {
        std::string batch, serial;
        for (int k = 0; k < 4; ++k) batch += alnum[next() % 34];
        for (int k = 0; k < 7; ++k) serial += alnum[next() % 34];
        out.push_back("(01)09506000134352(17)261231(10)" + batch + "(21)" + serial);
    }
    return out;
}

struct Target {
    std::vector<uint8_t> pixels;
    ImageDesc image{};
};

Target MakeTarget(int bpp) {
    Target t;
    const int side = 64;  // 24x24 modules and the quiet zone at 2 pixels
    const int stride = (side * bpp + 31) / 32 * 4;
    t.pixels.assign(size_t(stride) * side, 0);
    t.image.width = side;
    t.image.height = side;
    t.image.stride = stride;
    t.image.planes = 1;
    t.image.bitsPerPixel = uint16_t(bpp);
    t.image.bits = t.pixels.data();
    t.image.xResolution = 1000;  // moduleSize 2 is 2 pixels
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 7;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);
    const std::vector<std::string> packs = PharmaStrings();
    const size_t n = packs.size();
    volatile int sink = 0;

    WriteOptions gs1;
    std::memset(&gs1, 0, sizeof gs1);
    gs1.cbSize = sizeof gs1;
    gs1.content = QX7_CONTENT_GS1;
    WriteOptions unchecked = gs1;
    unchecked.flags = QX7_OPT_GS1_NO_CHECK;
    std::vector<WriteParams> params(n);
    for (size_t i = 0; i < n; ++i) {
        QX7WriteInit(&params[i], sizeof params[i]);
        params[i].data = packs[i].data();
        params[i].dataLength = int32_t(packs[i].size());
        params[i].moduleSize = 2;
    }
    {
        Target t = MakeTarget(8);
        for (size_t i = 0; i < n; ++i)
            if (QX7WriteEx(&t.image, &params[i], &gs1, t.pixels.size()) != RC_SUCCESS) {
                std::fprintf(stderr, "cannot draw %s\n", packs[i].c_str());
                return 1;
            }
    }

    std::printf("GS1 class: %zu pharma element strings of %zu characters, 4 AIs\n", n, packs[0].size());
    static uint16_t values[4096];
    char detail[192];
    const double parse = NanosPerMessage(reps, n, [&](size_t i) {
        int count = 0;
        sink = sink + qx::BuildGs1Stream(reinterpret_cast<const uint8_t*>(packs[i].data()),
                                          int(packs[i].size()), qx::kGs1Bracketed, 0, values, 4096,
                                          &count, detail, sizeof detail);
    });
    const double parseFull = NanosPerMessage(reps, n, [&](size_t i) {
        int count = 0;
        sink = sink + qx::BuildGs1Stream(reinterpret_cast<const uint8_t*>(packs[i].data()),
                                          int(packs[i].size()), qx::kGs1Bracketed, qx::kGs1FullParse,
                                          values, 4096, &count, detail, sizeof detail);
    });
    const double parseOnly = NanosPerMessage(reps, n, [&](size_t i) {
        int count = 0;
        sink = sink + qx::BuildGs1Stream(reinterpret_cast<const uint8_t*>(packs[i].data()),
                                          int(packs[i].size()), qx::kGs1Bracketed, qx::kGs1NoCheck,
                                          values, 4096, &count, detail, sizeof detail);
    });

    // zint: the symbol alone, and the symbol with its 24-bit picture.
    zint_symbol* z = ZBarcode_Create();
    auto zintSetup = [&] {
        ZBarcode_Clear(z);
        z->symbology = BARCODE_DATAMATRIX;
        z->input_mode = GS1_MODE | GS1PARENS_MODE | FAST_MODE;
        z->option_3 = DM_SQUARE;
        z->scale = 1.0f;  // two pixels a module
    };
    const double zintMatrix = NanosPerMessage(reps, n, [&](size_t i) {
        zintSetup();
        sink = sink + ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(packs[i].data()),
                                      int(packs[i].size()));
    });
    const double zintPicture = NanosPerMessage(reps, n, [&](size_t i) {
        zintSetup();
        sink = sink + ZBarcode_Encode_and_Buffer(z, reinterpret_cast<const unsigned char*>(packs[i].data()),
                                                 int(packs[i].size()), 0);
    });
    ZBarcode_Delete(z);

    std::printf("  parse and check the string        %8.0f ns (the full parser %.0f ns, syntax only %.0f ns)\n",
                parse, parseFull, parseOnly);
    std::printf("  zint --gs1 --fast, matrix         %8.0f ns\n", zintMatrix);
    std::printf("  zint --gs1 --fast, 24-bit picture %8.0f ns\n", zintPicture);
    for (int bpp : {1, 8, 32}) {
        Target t = MakeTarget(bpp);
        WriteOptions o = gs1;
        if (bpp == 32) o.pixelFormat = QX7_PIXELS_RGBA;
        WriteOptions u = unchecked;
        u.pixelFormat = o.pixelFormat;
        const double ours = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + QX7WriteEx(&t.image, &params[i], &o, t.pixels.size());
        });
        const double noCheck = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + QX7WriteEx(&t.image, &params[i], &u, t.pixels.size());
        });
        WriteOptions b = o;
        b.content = QX7_CONTENT_BYTES;
        const double bytes = NanosPerMessage(reps, n, [&](size_t i) {
            sink = sink + QX7WriteEx(&t.image, &params[i], &b, t.pixels.size());
        });
        std::printf("  QX7WriteEx GS1 at %2d bpp          %8.0f ns (no check %.0f, the text as bytes %.0f): "
                    "%4.1fx zint's picture; parse and check %4.1f%% of the call\n",
                    bpp, ours, noCheck, bytes, zintPicture / ours, 100.0 * parse / ours);
    }
    return sink == 12345 ? 1 : 0;
}
