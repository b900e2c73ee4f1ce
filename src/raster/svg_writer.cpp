// SPDX-License-Identifier: MIT
#include "raster/svg_writer.h"

#include <cstring>

#include "raster/svg_numbers.h"

namespace qx {
namespace {

// The document is written twice: once counted, and once stored when it
// fits. Both passes take the same calls; the count only adds lengths.
struct Counter {
    size_t n = 0;
    void Put(const char*, size_t len) { n += len; }
    template <size_t N>
    void Put(const char (&)[N]) {
        n += N - 1;
    }
    void PutInteger(int64_t value) { n += IntegerLength(value); }
    // One dark run: "M<x> <y>h<n>v1h-<n>z".
    void PutRun(int x, int y, int width) {
        n += 8 + IntegerLength(x) + IntegerLength(y) + 2 * IntegerLength(width);
    }
};

// Stores into room the count has shown to be there.
struct Writer {
    char* out;
    size_t n = 0;
    void Put(const char* text, size_t len) {
        std::memcpy(out + n, text, len);
        n += len;
    }
    template <size_t N>
    void Put(const char (&text)[N]) {
        Put(text, N - 1);
    }
    void PutInteger(int64_t value) { n += FormatInteger(value, out + n); }
    void PutRun(int x, int y, int width) {
        char* p = out + n;
        *p++ = 'M';
        p += FormatInteger(x, p);
        *p++ = ' ';
        p += FormatInteger(y, p);
        *p++ = 'h';
        const size_t digits = FormatInteger(width, p);
        const char* const number = p;
        p += digits;
        std::memcpy(p, "v1h-", 4);
        p += 4;
        for (size_t i = 0; i < digits; ++i) *p++ = number[i];
        *p++ = 'z';
        n = static_cast<size_t>(p - out);
    }
};

// A number with up to four decimals, trailing zeros trimmed.
template <typename Sink>
void PutDecimal(Sink& s, double value) {
    char text[kDecimalTextRoom];
    s.Put(text, FormatDecimal4(value, text));
}

// fill="#RRGGBB", and its fill-opacity when the colour is not opaque.
template <typename Sink>
void PutFill(Sink& s, uint32_t colorRef, uint8_t alpha) {
    static const char kHex[] = "0123456789ABCDEF";
    char text[] = "fill=\"#RRGGBB\"";
    for (int i = 0; i < 3; ++i) {
        const unsigned byte = (colorRef >> (8 * i)) & 0xFFu;
        text[7 + 2 * i] = kHex[byte >> 4];
        text[8 + 2 * i] = kHex[byte & 0xFu];
    }
    s.Put(text);
    if (alpha == 255) return;
    s.Put(" fill-opacity=\"");
    PutDecimal(s, alpha / 255.0);
    s.Put("\"");
}

template <typename Sink>
void PutLength(Sink& s, int modules, double mm, int32_t px) {
    if (mm > 0) {
        PutDecimal(s, modules * mm);
        s.Put("mm");
    } else {
        s.PutInteger(int64_t{modules} * px);
    }
}

template <typename Sink>
void Document(Sink& s, const uint8_t* modules, int rows, int columns, int quiet,
              const SvgStyle& style) {
    const int c = columns + 2 * quiet, r = rows + 2 * quiet;
    s.Put("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"");
    PutLength(s, c, style.moduleWidthMm, style.moduleWidthPx);
    s.Put("\" height=\"");
    PutLength(s, r, style.moduleHeightMm, style.moduleHeightPx);
    s.Put("\" viewBox=\"0 0 ");
    s.PutInteger(c);
    s.Put(" ");
    s.PutInteger(r);
    // Modules are square in their own units only when both edges agree.
    const bool square = style.moduleWidthMm > 0
                            ? style.moduleWidthMm == style.moduleHeightMm
                            : style.moduleWidthPx == style.moduleHeightPx;
    if (!square) s.Put("\" preserveAspectRatio=\"none");
    s.Put("\" shape-rendering=\"crispEdges\">\n");
    if (!style.transparent) {
        s.Put("<rect width=\"");
        s.PutInteger(c);
        s.Put("\" height=\"");
        s.PutInteger(r);
        s.Put("\" ");
        PutFill(s, style.backColor, style.backAlpha);
        s.Put("/>\n");
    }
    s.Put("<path ");
    PutFill(s, style.foreColor, style.foreAlpha);
    s.Put(" d=\"");
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = modules + static_cast<size_t>(y) * static_cast<size_t>(columns);
        for (int x = 0; x < columns;) {
            if (row[x] == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && row[x] != 0) ++x;
            s.PutRun(start + quiet, y + quiet, x - start);
        }
    }
    s.Put("\"/>\n</svg>\n");
}

}  // namespace

size_t WriteSvg(const uint8_t* modules, int rows, int columns, int quietZone,
                const SvgStyle& style, char* out, size_t capacity) {
    Counter count;
    Document(count, modules, rows, columns, quietZone, style);
    if (out != nullptr && count.n < capacity) {
        Writer write{out};
        Document(write, modules, rows, columns, quietZone, style);
        out[write.n] = '\0';
    }
    return count.n;
}

}  // namespace qx
