// SPDX-License-Identifier: MIT
// The shortest encodation as a caller draws it, per benchmark class: one
// QX7WriteEx with QX7_ENCODATION_MINIMAL (8 bits per pixel, modules of two
// pixels, automatic square size) against zint's default (its minimal
// encodation) making its picture of one byte per pixel, and against
// QX7Write and QX7WriteEx with the look-ahead. Single thread, median of repetitions.
//   qx_minimal_bench [--reps N]
#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"
#include "nanos_per_message.h"
#include "qxbar7wu.h"

namespace {

using qxbench::NanosPerMessage;

constexpr int kModulePixels = 2;
constexpr int kSide = (144 + 4) * kModulePixels;  // room for any square symbol

WriteParams ParamsFor(const std::string& m) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = m.data();
    p.dataLength = static_cast<int32_t>(m.size());
    p.units = UNITS_PIXELS;
    p.moduleSize = kModulePixels;  // 1/1000 inch at 1000 dpi
    return p;
}

ImageDesc Image(std::vector<uint8_t>& pixels) {
    ImageDesc image{};
    image.width = kSide;
    image.height = kSide;
    image.stride = kSide;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.xResolution = 1000;
    image.bits = pixels.data();
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 7;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);

    std::vector<uint8_t> pixels(size_t{kSide} * kSide);
    ImageDesc image = Image(pixels);
    WriteOptions minimal{};
    minimal.cbSize = sizeof minimal;
    minimal.encodation = QX7_ENCODATION_MINIMAL;

    zint_symbol* z = ZBarcode_Create();
    auto zintDraw = [&](const std::string& m) {
        ZBarcode_Clear(z);
        z->symbology = BARCODE_DATAMATRIX;
        z->option_3 = DM_SQUARE;
        z->input_mode = DATA_MODE;
        z->scale = kModulePixels / 2.0f;
        z->whitespace_width = 2;
        z->whitespace_height = 2;
        z->output_options = OUT_BUFFER_INTERMEDIATE;
        return ZBarcode_Encode_and_Buffer(z, reinterpret_cast<const unsigned char*>(m.data()),
                                          static_cast<int>(m.size()), 0) < ZINT_ERROR;
    };

    WriteOptions look{};
    look.cbSize = sizeof look;
    std::printf("%-28s %12s %12s %12s %12s %8s %8s\n", "class", "QX7Write", "look-ahead Ex",
                "minimal Ex", "zint default", "min/Ex", "zint/min");
    int failures = 0;
    for (const qxbench::CorpusClass& c : qxbench::BuildCorpus()) {
        std::vector<WriteParams> params;
        for (const std::string& m : c.messages) {
            params.push_back(ParamsFor(m));
            WriteParams p = params.back();
            if (QX7WriteEx(&image, &p, &minimal, pixels.size()) != RC_SUCCESS) ++failures;
            if (!zintDraw(m)) ++failures;
        }
        const size_t n = c.messages.size();
        const double original = NanosPerMessage(reps, n, [&](size_t i) { QX7Write(&image, &params[i]); });
        const double lookEx = NanosPerMessage(reps, n, [&](size_t i) {
            QX7WriteEx(&image, &params[i], &look, pixels.size());
        });
        const double ours = NanosPerMessage(reps, n, [&](size_t i) {
            QX7WriteEx(&image, &params[i], &minimal, pixels.size());
        });
        const double zint = NanosPerMessage(reps, n, [&](size_t i) { zintDraw(c.messages[i]); });
        std::printf("%c %-26s %9.0f ns %9.0f ns %9.0f ns %9.0f ns %7.2fx %7.2fx\n", c.id,
                    c.name.c_str(), original, lookEx, ours, zint, ours / lookEx, zint / ours);
    }
    ZBarcode_Delete(z);
    if (failures != 0) std::printf("%d draws failed\n", failures);
    return failures == 0 ? 0 : 1;
}
