// SPDX-License-Identifier: MIT
#include "raster/svg_writer.h"

#include <cstdio>
#include <cstring>

namespace qx {
namespace {

// Counts every byte and stores them only when asked to.
struct Sink {
    char* out;  // null: count only
    size_t n = 0;
    void Put(const char* text) {
        const size_t len = std::strlen(text);
        if (out != nullptr) std::memcpy(out + n, text, len);
        n += len;
    }
    void Put(long value) {
        char text[24];
        std::snprintf(text, sizeof text, "%ld", value);
        Put(text);
    }
};

// A number with up to four decimals, trailing zeros trimmed.
void PutDecimal(Sink& s, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", value);
    size_t len = std::strlen(text);
    if (std::strchr(text, '.') != nullptr) {
        while (text[len - 1] == '0') text[--len] = '\0';
        if (text[len - 1] == '.') text[--len] = '\0';
    }
    s.Put(std::strcmp(text, "-0") == 0 ? "0" : text);
}

void PutColor(Sink& s, uint32_t colorRef) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colorRef & 0xFFu, (colorRef >> 8) & 0xFFu,
                  (colorRef >> 16) & 0xFFu);
    s.Put(text);
}

void PutLength(Sink& s, int modules, double mm, int32_t px) {
    if (mm > 0) {
        PutDecimal(s, modules * mm);
        s.Put("mm");
    } else {
        s.Put(static_cast<long>(modules) * px);
    }
}

void Document(Sink& s, const uint8_t* modules, int rows, int columns, int quiet,
              const SvgStyle& style) {
    const int c = columns + 2 * quiet, r = rows + 2 * quiet;
    s.Put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    PutLength(s, c, style.moduleWidthMm, style.moduleWidthPx);
    s.Put("\" height=\"");
    PutLength(s, r, style.moduleHeightMm, style.moduleHeightPx);
    s.Put("\" viewBox=\"0 0 ");
    s.Put(static_cast<long>(c));
    s.Put(" ");
    s.Put(static_cast<long>(r));
    // Modules are square in their own units only when both edges agree.
    const bool square = style.moduleWidthMm > 0
                            ? style.moduleWidthMm == style.moduleHeightMm
                            : style.moduleWidthPx == style.moduleHeightPx;
    if (!square) s.Put("\" preserveAspectRatio=\"none");
    s.Put("\" shape-rendering=\"crispEdges\">\n");
    if (!style.transparent) {
        s.Put("<rect width=\"");
        s.Put(static_cast<long>(c));
        s.Put("\" height=\"");
        s.Put(static_cast<long>(r));
        s.Put("\" fill=\"");
        PutColor(s, style.backColor);
        s.Put("\"/>\n");
    }
    s.Put("<path fill=\"");
    PutColor(s, style.foreColor);
    s.Put("\" d=\"");
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = modules + static_cast<size_t>(y) * static_cast<size_t>(columns);
        for (int x = 0; x < columns;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && row[x] != 0) ++x;
            s.Put("M");
            s.Put(static_cast<long>(start + quiet));
            s.Put(" ");
            s.Put(static_cast<long>(y + quiet));
            s.Put("h");
            s.Put(static_cast<long>(x - start));
            s.Put("v1h-");
            s.Put(static_cast<long>(x - start));
            s.Put("z");
        }
    }
    s.Put("\"/>\n</svg>\n");
}

}  // namespace

size_t WriteSvg(const uint8_t* modules, int rows, int columns, int quietZone,
                const SvgStyle& style, char* out, size_t capacity) {
    Sink count{nullptr};
    Document(count, modules, rows, columns, quietZone, style);
    if (out != nullptr && count.n < capacity) {
        Sink write{out};
        Document(write, modules, rows, columns, quietZone, style);
        out[write.n] = '\0';
    }
    return count.n;
}

}  // namespace qx
