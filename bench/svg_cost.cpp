// SPDX-License-Identifier: MIT
// QX7WriteSVG per benchmark class: the whole call (the symbol built and the
// document written into a buffer that fits), and the document writer alone
// on the same module matrix. 20 mils at 300 dpi (millimetres), the smallest
// size, the minimal encodation. No peers.
//   qx_svg_cost [--reps N] [--alpha] [--class ID]
// With --count, each message once through each, untimed, for callgrind:
//   valgrind --tool=callgrind build/bench/qx_svg_cost --count
// and read the inclusive counts of QX7WriteSVG and qx::WriteSvg.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus.h"
#include "nanos_per_message.h"
#include "qxbar7wu.h"
#include "raster/svg_writer.h"

using qxbench::NanosPerMessage;

int main(int argc, char** argv) {
    int reps = 7;
    bool alpha = false, count = false;
    char only = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0 && i + 1 < argc) reps = std::atoi(argv[++i]);
        if (std::strcmp(argv[i], "--alpha") == 0) alpha = true;
        if (std::strcmp(argv[i], "--count") == 0) count = true;
        if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) only = argv[++i][0];
    }
    ImageDesc image{};
    image.xResolution = 300;
    WriteOptions options{};
    options.cbSize = sizeof options;
    options.sizing = QX7_SIZING_SMALLEST;
    options.encodation = QX7_ENCODATION_MINIMAL;
    if (alpha) {
        options.flags = QX7_OPT_ALPHA;
        options.pixelFormat = QX7_PIXELS_RGBA;
    }
    std::vector<char> text(1 << 20);
    volatile size_t sink = 0;

    std::printf("%-28s %10s %12s %12s\n", "class", "bytes", "QX7WriteSVG", "writer");
    for (const qxbench::CorpusClass& c : qxbench::BuildCorpus()) {
        if (only != 0 && c.id != only) continue;
        options.content = c.gs1 ? QX7_CONTENT_GS1 : QX7_CONTENT_BYTES;
        std::vector<WriteParams> params(c.messages.size());
        std::vector<std::vector<uint8_t>> modules(c.messages.size());
        std::vector<SymbolInfo> infos(c.messages.size());
        size_t bytes = 0;
        for (size_t i = 0; i < c.messages.size(); ++i) {
            WriteParams& p = params[i];
            QX7WriteInit(&p, sizeof p);
            p.data = c.messages[i].data();
            p.dataLength = static_cast<int32_t>(c.messages[i].size());
            p.moduleSize = 20;
            if (alpha) {
                p.flags |= WF_COLORS;
                p.foreColor = 0x800D47A1u;
                p.backColor = 0xC0FFFFFFu;
            }
            SymbolInfo& info = infos[i];
            info.cbSize = sizeof info;
            if (QX7WriteMatrix(&image, &p, &options, nullptr, 0, &info) != RC_SUCCESS) {
                std::fprintf(stderr, "class %c message %zu: no symbol\n", c.id, i);
                return 1;
            }
            modules[i].resize(static_cast<size_t>(info.rows) * static_cast<size_t>(info.columns));
            QX7WriteMatrix(&image, &p, &options, modules[i].data(), modules[i].size(), &info);
            size_t length = 0;
            QX7WriteSVG(&image, &p, &options, text.data(), text.size(), &length);
            bytes += length;
        }
        const size_t n = c.messages.size();
        if (count) continue;  // the calls above are the ones counted
        const double whole = NanosPerMessage(reps, n, [&](size_t i) {
            size_t length = 0;
            QX7WriteSVG(&image, &params[i], &options, text.data(), text.size(), &length);
            sink = sink + length;
        });
        qx::SvgStyle style{};
        style.moduleWidthMm = style.moduleHeightMm = 6 * 25.4 / 300;
        style.moduleWidthPx = style.moduleHeightPx = 6;
        style.foreColor = alpha ? 0x0D47A1u : 0;
        style.backColor = 0xFFFFFFu;
        if (alpha) {
            style.foreAlpha = 0x80;
            style.backAlpha = 0xC0;
        }
        const double writer = NanosPerMessage(reps, n, [&](size_t i) {
            const SymbolInfo& info = infos[i];
            sink = sink + qx::WriteSvg(modules[i].data(), info.rows, info.columns, 2, style, text.data(),
                                       text.size());
        });
        std::printf("%c %-26s %10zu %10.0f ns %10.0f ns\n", c.id, c.name.c_str(), bytes / n, whole, writer);
    }
    return 0;
}
