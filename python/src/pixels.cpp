// SPDX-License-Identifier: MIT
// From the caller's fg and bg to the colour words that make the library
// write the target's own pixel values, and the library calls themselves.
#include <cstring>

#include "binding.h"

namespace qxpy {
namespace {

// A grey level (or a palette index) v as a colour whose luminance the
// library writes as the byte v with QX7_PIXELS_GREY.
uint32_t GreyColor(uint8_t v) { return uint32_t{v} * 0x010101u; }

uint32_t Word(uint8_t r, uint8_t g, uint8_t b, uint8_t top) {
    return uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16) | (uint32_t{top} << 24);
}

bool Range(const char* name, const Color& c, int64_t max, const char* what) {
    if (c.number <= max) return true;
    PyErr_Format(PyExc_ValueError, "%s is %lld, but %s", name, static_cast<long long>(c.number), what);
    return false;
}

// A grey level 0..255: the number itself, or the luma of a colour.
bool Grey(const char* name, const Color& c, uint8_t fallback, uint8_t& out) {
    switch (c.kind) {
        case Color::None: out = fallback; return true;
        case Color::Number:
            if (!Range(name, c, 255, "a grey level is 0 to 255 for this target")) return false;
            out = static_cast<uint8_t>(c.number);
            return true;
        case Color::Rgb:
            out = static_cast<uint8_t>((299u * c.r + 587u * c.g + 114u * c.b + 500u) / 1000u);
            return true;
    }
    return false;
}

// The nearest entries of a palette, as the library chooses them: a small
// picture drawn through QX7WriteDIB with the palette as its colour table.
bool PaletteIndexes(const Target& t, uint32_t fore, uint32_t back, uint8_t& foreIndex,
                    uint8_t& backIndex) {
    constexpr int kSide = 28;  // 10x10 with its quiet zone at 2-pixel modules
    uint8_t dib[40 + 256 * 4] = {};
    auto put32 = [&dib](int at, uint32_t v) { std::memcpy(&dib[at], &v, 4); };
    put32(0, 40);
    put32(4, kSide);
    put32(8, static_cast<uint32_t>(-kSide));  // top-down
    dib[12] = 1;
    dib[14] = 8;
    for (int i = 0; i < 256; ++i) {
        dib[40 + 4 * i] = t.palette[3 * i + 2];
        dib[40 + 4 * i + 1] = t.palette[3 * i + 1];
        dib[40 + 4 * i + 2] = t.palette[3 * i];
    }
    uint8_t pixels[kSide * kSide];
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = "";
    p.moduleSize = 2;
    p.flags = WF_COLORS;
    p.foreColor = fore;
    p.backColor = back;
    ImageDesc image{};
    image.bits = pixels;
    image.xResolution = 1000;
    if (QX7WriteDIB(&image, &p, dib) != RC_SUCCESS) {
        PyErr_SetString(PyExc_RuntimeError, "draw_into(): the palette could not be matched");
        return false;
    }
    backIndex = pixels[0];               // quiet zone
    foreIndex = pixels[4 * kSide + 4];   // the finder's corner module
    return true;
}

bool PaletteColor(const char* name, const Color& c, uint8_t r, uint8_t g, uint8_t b, uint32_t& word,
                  bool& isIndex, uint8_t& index) {
    isIndex = false;
    switch (c.kind) {
        case Color::None: word = Word(r, g, b, 0); return true;
        case Color::Rgb: word = Word(c.r, c.g, c.b, 0); return true;
        case Color::Number:
            if (!Range(name, c, 255, "a palette index is 0 to 255")) return false;
            isIndex = true;
            index = static_cast<uint8_t>(c.number);
            return true;
    }
    return false;
}

}  // namespace

bool ResolveColors(State*, const Request& r, const Target& t, WriteParams& p, WriteOptions& o) {
    uint32_t fore = 0, back = 0;
    bool same = false;  // fg and bg give the same pixel value
    switch (t.kind) {
        case PixelKind::Grey8:
        case PixelKind::Bilevel8: {
            uint8_t f = 0, b = 0;
            if (!Grey("fg", r.fg, 0, f) || !Grey("bg", r.bg, 255, b)) return false;
            if (t.kind == PixelKind::Bilevel8) {
                f = f >= 128 ? 255 : 0;
                b = b >= 128 ? 255 : 0;
            }
            // The library writes a colour's luminance; a level is its own grey.
            o.pixelFormat = QX7_PIXELS_GREY;
            const bool bilevel = t.kind == PixelKind::Bilevel8;
            fore = !bilevel && r.fg.kind == Color::Rgb ? Word(r.fg.r, r.fg.g, r.fg.b, 0) : GreyColor(f);
            back = !bilevel && r.bg.kind == Color::Rgb ? Word(r.bg.r, r.bg.g, r.bg.b, 0) : GreyColor(b);
            same = f == b;
            break;
        }
        case PixelKind::Palette8: {
            uint32_t fw = 0, bw = 0;
            bool fIsIndex = false, bIsIndex = false;
            uint8_t f = 0, b = 0;
            if (!PaletteColor("fg", r.fg, 0, 0, 0, fw, fIsIndex, f) ||
                !PaletteColor("bg", r.bg, 255, 255, 255, bw, bIsIndex, b)) {
                return false;
            }
            if (!fIsIndex || !bIsIndex) {
                uint8_t nf = 0, nb = 0;
                if (!PaletteIndexes(t, fw, bw, nf, nb)) return false;
                if (!fIsIndex) f = nf;
                if (!bIsIndex) b = nb;
            }
            // The index itself is the byte written.
            o.pixelFormat = QX7_PIXELS_GREY;
            fore = GreyColor(f);
            back = GreyColor(b);
            same = f == b;
            break;
        }
        case PixelKind::Word16:
        case PixelKind::Word32: {
            const bool wide = t.kind == PixelKind::Word32;
            const int64_t max = wide ? 0xFFFFFFFFLL : 0xFFFF;
            const Color* colors[2] = {&r.fg, &r.bg};
            uint32_t* words[2] = {&fore, &back};
            const char* names[2] = {"fg", "bg"};
            for (int i = 0; i < 2; ++i) {
                const Color& c = *colors[i];
                if (c.kind == Color::None) {
                    // Opaque black on opaque white: a uint32 pixel reads R, G, B, A
                    // from its low byte, so black keeps its alpha byte at 255.
                    *words[i] = i == 0 ? (wide ? 0xFF000000u : 0u) : static_cast<uint32_t>(max);
                } else if (c.kind == Color::Number) {
                    if (!Range(names[i], c, max, wide ? "a uint32 pixel is at most 4294967295"
                                                      : "a uint16 pixel is at most 65535")) {
                        return false;
                    }
                    *words[i] = static_cast<uint32_t>(c.number);
                } else if (wide) {
                    *words[i] = Word(c.r, c.g, c.b, c.a);
                } else {
                    // A colour in a uint16 plane is its grey level over the whole range.
                    uint8_t level = 0;
                    Grey(names[i], c, 0, level);
                    *words[i] = uint32_t{level} * 257u;
                }
            }
            // Raw values: the word goes in as it is.
            o.pixelFormat = QX7_PIXELS_NATIVE;
            same = fore == back;
            break;
        }
        case PixelKind::Rgb24:
        case PixelKind::Rgba32:
        case PixelKind::Rgbx32: {
            const Color* colors[2] = {&r.fg, &r.bg};
            uint32_t* words[2] = {&fore, &back};
            const char* names[2] = {"fg", "bg"};
            bool alpha = false;
            for (int i = 0; i < 2; ++i) {
                const Color& c = *colors[i];
                uint8_t v = i == 0 ? 0 : 255;
                uint8_t red = v, green = v, blue = v, a = 255;
                if (c.kind == Color::Number) {
                    if (!Grey(names[i], c, v, v)) return false;
                    red = green = blue = v;
                } else if (c.kind == Color::Rgb) {
                    red = c.r;
                    green = c.g;
                    blue = c.b;
                    a = c.a;
                }
                // Pillow keeps the fourth byte of its RGB pixels at 255.
                if (t.kind != PixelKind::Rgba32) a = 255;
                alpha = alpha || a != 255;
                // At 24 bits the library stores a word's high byte first.
                *words[i] = t.kind == PixelKind::Rgb24 ? Word(blue, green, red, 0)
                                                       : Word(red, green, blue, a);
            }
            if (t.kind == PixelKind::Rgb24) {
                o.pixelFormat = QX7_PIXELS_NATIVE;
            } else {
                o.pixelFormat = QX7_PIXELS_RGBA;
                if (alpha) o.flags |= QX7_OPT_ALPHA;
            }
            same = fore == back;
            break;
        }
    }
    if (same && !r.transparent) {
        PyErr_SetString(PyExc_ValueError, "fg and bg give the same pixel value in this target, "
                                          "so the symbol would not show: give colours that differ");
        return false;
    }
    p.flags |= WF_COLORS;
    p.foreColor = fore;
    p.backColor = back;
    return true;
}

namespace {

// The call's time, for CallReleasing: measured on lower-case prose of
// 350-2000 bytes and classes b-g drawn into uint8 arrays, from the
// message's bytes, by encodation and by kind (digits pair up; bytes above
// 127 cost the most), and the pixels painted.
constexpr uint64_t kCallNanos = 1000;  // class a: 1.0-1.4 us a call in all

// Nanoseconds a message byte, measured on classes b-g and prose of 400-2000
// bytes: text, digits, and bytes above 127.
struct ByteNanos {
    uint64_t text, digit, high;
};
constexpr ByteNanos kMinimalNanos{29, 12, 52};   // text 27-34, digits 12.5, binary 51-56
constexpr ByteNanos kOriginalNanos{18, 12, 34};  // text 13-27, digits 11-12.5, binary 32
constexpr uint64_t kPixelsPerNano = 40;          // 8-bit rows of 2-8 pixel modules

// The call's estimated time in nanoseconds; the bytes are told apart only
// above the floor, where the time decides something.
uint64_t EstimatedNanos(const WriteParams& p, const WriteOptions& o, uint64_t pixels) {
    const ByteNanos& cost = o.encodation == QX7_ENCODATION_ORIGINAL ? kOriginalNanos : kMinimalNanos;
    const uint64_t bytes = p.dataLength > 0 ? static_cast<uint64_t>(p.dataLength) : 0;
    const uint64_t fixed = kCallNanos + pixels / kPixelsPerNano;  // the call and its painting
    const uint64_t most = bytes * cost.high + fixed;
    if (most < kReleaseFloorNanos || !p.data) return most;
    // Counted eight bytes a word: this runs under the interpreter lock,
    // where every other thread waits for it.
    const auto* data = static_cast<const uint8_t*>(p.data);
    constexpr uint64_t kOnes = 0x0101010101010101u, kTops = 0x8080808080808080u;
    const auto count = [](uint64_t tops) { return ((tops >> 7) * kOnes) >> 56; };  // bytes with the top bit
    uint64_t digits = 0, high = 0, i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, 8);
        const uint64_t low = word & ~kTops;                        // no carry leaves a byte
        const uint64_t fromZero = low + (0x80 - '0') * kOnes;        // top bit: at least '0'
        const uint64_t beyondNine = low + (0x80 - '9' - 1) * kOnes;  // top bit: above '9'
        digits += count(fromZero & ~beyondNine & ~word & kTops);
        high += count(word & kTops);
    }
    for (; i < bytes; ++i) {
        digits += static_cast<uint8_t>(data[i] - '0') < 10;
        high += data[i] >> 7;
    }
    return digits * cost.digit + high * cost.high + (bytes - digits - high) * cost.text + fixed;
}

}  // namespace

int32_t WriteUnlocked(const Target& t, const WriteParams& p, const WriteOptions& o, int32_t resolution,
                      uint64_t pixels) {
    struct Call {
        const Target& t;
        const WriteParams& p;
        const WriteOptions& o;
        int32_t resolution;
    } call{t, p, o, resolution};
    return CallReleasing(
        EstimatedNanos(p, o, pixels),
        [](void* c) {
            const Call& x = *static_cast<Call*>(c);
            return WriteLocked(x.t, x.p, x.o, x.resolution);
        },
        &call);
}

int32_t WriteLocked(const Target& t, const WriteParams& p, const WriteOptions& o, int32_t resolution) {
    return WriteRaster(t.top, t.stride, t.width, t.height, t.bitsPerPixel, p, o, resolution);
}

int32_t WriteRaster(uint8_t* top, int32_t stride, uint32_t width, uint32_t height, uint16_t bitsPerPixel,
                    const WriteParams& p, const WriteOptions& o, int32_t resolution) {
    ImageDesc image{};
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.planes = 1;
    image.bitsPerPixel = bitsPerPixel;
    image.xResolution = resolution;
    image.yResolution = resolution;
    // The rows from the lowest address on: a bottom-up target's top row is its last.
    const size_t step = static_cast<size_t>(stride < 0 ? -static_cast<int64_t>(stride) : stride);
    const size_t bytes = height == 0 ? 0 : (height - 1) * step + (size_t{width} * bitsPerPixel + 7) / 8;
    image.bits = top;
    return QX7WriteEx(&image, &p, &o, bytes);
}

int32_t MeasureSymbol(const Request& r, SymbolInfo& info) {
    ImageDesc image{};
    image.xResolution = r.resolution;
    image.yResolution = r.resolution;
    WriteParams p = r.params;
    p.units = UNITS_PIXELS;
    p.rectLeft = p.rectTop = p.rectWidth = p.rectHeight = 0;
    info = SymbolInfo{};
    info.cbSize = sizeof info;
    return QX7WriteGetSizeEx(&image, &p, &r.options, &info);
}

double PhysicalExtent(const Request& r, const SymbolInfo& info, bool height, int units) {
    const double inch = units == 1 ? 25.4 : 1.0;
    if (r.pixelDevice) {
        // Pixels drawn at dpi, not at the 1000 dpi the library was told.
        return (height ? info.extentHeight : info.extentWidth) * inch / r.dpi;
    }
    const double micrometres = height ? info.heightMicrometres : info.widthMicrometres;
    return micrometres / 1000 * (units == 1 ? 1.0 : 1 / 25.4);
}

int32_t ModuleMatrix(const Request& r, SymbolInfo& info, std::vector<uint8_t>& dark) {
    ImageDesc image{};  // width 0: placed in a virtual image
    image.xResolution = r.resolution;
    image.yResolution = r.resolution;
    info = SymbolInfo{};
    info.cbSize = sizeof info;
    // Room for the largest size, so that one call encodes; more if a size ever needs it.
    dark.assign(144 * 144, 0);
    int32_t rc = QX7WriteMatrix(&image, &r.params, &r.options, dark.data(), dark.size(), &info);
    if (rc == RC_OUTPUT_TOO_SMALL && info.rows > 0 && info.columns > 0) {
        dark.assign(static_cast<size_t>(info.rows) * static_cast<size_t>(info.columns), 0);
        rc = QX7WriteMatrix(&image, &r.params, &r.options, dark.data(), dark.size(), &info);
    }
    if (rc == RC_SUCCESS) dark.resize(static_cast<size_t>(info.rows) * static_cast<size_t>(info.columns));
    return rc;
}

}  // namespace qxpy
