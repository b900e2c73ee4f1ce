// SPDX-License-Identifier: MIT
#include "request_corpus.h"

#include <cstring>

#include "host.h"

namespace qxcorpus {
namespace {

// A few bytes of every kind: C40/Text/X12/EDIFACT runs, digits, control
// bytes and bytes above 127.
std::string MixedMessage() {
    std::string m = "ABCDEFGHIJ0123456789abcdefghij*>\r 12EDIFACT@@##";
    m += std::string("\0\x01\x1f", 3);
    for (int b = 120; b < 150; ++b) m += static_cast<char>(b);
    m += "xyzXYZ 99";
    return m;
}

std::string HighBytes(int n) {
    std::string m;
    for (int i = 0; i < n; ++i) m += static_cast<char>(128 + (i * 37) % 128);
    return m;
}

std::string LongText() {
    std::string m;
    for (int i = 0; m.size() < 200; ++i) m += "Data Matrix line " + std::to_string(i) + "; ";
    return m.substr(0, 200);
}

struct Builder {
    Request r;
    explicit Builder(const char* name, Dest dest, int bpp) {
        r.name = name;
        r.dest = dest;
        r.bpp = bpp;
        r.fill = bpp == 1 ? 0x00 : 0xFF;  // light surroundings
    }
    Builder& Size(int w, int h) { r.width = w; r.height = h; return *this; }
    Builder& Msg(std::string m) { r.message = std::move(m); return *this; }
    Builder& Flags(uint32_t f) { r.flags = f; return *this; }
    Builder& Colors(uint32_t fore, uint32_t back) {
        r.flags |= WF_COLORS;
        r.foreColor = fore;
        r.backColor = back;
        return *this;
    }
    Builder& Symbol(int16_t n) { r.symbolNumber = n; return *this; }
    Builder& Module(int16_t m) { r.moduleSize = m; return *this; }
    Builder& Res(int32_t x, int32_t y) { r.xResolution = x; r.yResolution = y; return *this; }
    Builder& Rect(int32_t units, int32_t l, int32_t t, int32_t w, int32_t h) {
        r.units = units; r.rectLeft = l; r.rectTop = t; r.rectWidth = w; r.rectHeight = h;
        return *this;
    }
    Builder& Append(int8_t pos, int8_t count, uint8_t id1, uint8_t id2) {
        r.flags |= WF_STRUCTURED_APPEND;
        r.appendPosition = pos; r.appendCount = count;
        r.appendFileId1 = id1; r.appendFileId2 = id2;
        return *this;
    }
    Builder& Lsb() { r.lsbFirst = 1; return *this; }
    Builder& OneIsLight() { r.oneIsLight = 1; return *this; }
    Builder& BottomUp(bool b = true) { r.bottomUp = b; return *this; }
    Builder& Palette(int p) { r.palette = p; return *this; }
    Builder& Fill(uint8_t f) { r.fill = f; return *this; }
    Builder& Fails() { r.decodable = false; return *this; }
    operator Request() const { return r; }
};

std::vector<Request> Build() {
    const std::string longText = LongText();
    const Dest W = Dest::Write, H = Dest::WriteHandles, D = Dest::Dib40, C = Dest::Dib12,
               B = Dest::Bitmap, S = Dest::GetSize;
    return {
        // Raw memory at every depth, both bit orders, both strides.
        Builder("write-1-msb", W, 1),
        Builder("write-1-lsb", W, 1).Lsb(),
        Builder("write-1-one-is-light", W, 1).OneIsLight().Fill(0xFF),
        Builder("write-1-bottom-up", W, 1).BottomUp(),
        Builder("write-1-colors-ignored", W, 1).Colors(0x0000FF, 0x00FF00),
        Builder("write-4-msb", W, 4),
        Builder("write-4-lsb", W, 4).Lsb(),
        Builder("write-4-colors", W, 4).Colors(0x0000FF, 0x00FFFF),
        Builder("write-8", W, 8),
        Builder("write-8-colors", W, 8).Colors(0x00800000, 0x00C0C0C0),
        Builder("write-8-transparent", W, 8).Flags(WF_TRANSPARENT).Fill(0xFF),
        Builder("write-16", W, 16),
        Builder("write-16-colors", W, 16).Colors(0x001F3F7F, 0x00F0E0D0),
        Builder("write-24", W, 24),
        Builder("write-24-bottom-up", W, 24).BottomUp(),
        Builder("write-32", W, 32),
        Builder("write-32-colors", W, 32).Colors(0x00102030, 0x00FFFFFF),
        Builder("write-32-transparent", W, 32).Flags(WF_TRANSPARENT).Fill(0xFF),
        // Sizes, alignment, units, resolutions.
        Builder("write-8-rectangular", W, 8).Size(96, 48).Flags(WF_RECTANGULAR),
        Builder("write-8-fixed-20x20", W, 8).Size(80, 80).Symbol(6).Module(10),
        Builder("write-1-module-8px", W, 1).Size(120, 120).Msg("Qx").Module(25),
        Builder("write-8-centred", W, 8).Size(90, 70).Flags(WF_ALIGN_HCENTER | WF_ALIGN_VCENTER),
        Builder("write-8-right-bottom", W, 8).Size(90, 70).Flags(WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM),
        Builder("write-8-millimetres", W, 8).Size(100, 100).Rect(UNITS_MILLIMETRES, 2, 1, 0, 0),
        Builder("write-8-hundredths", W, 8).Size(100, 100).Rect(UNITS_HUNDREDTHS_OF_INCH, 5, 3, 0, 0),
        Builder("write-8-resolution-bits", W, 8).Size(100, 100)
            .Res(300 | 0x20000000, 150).Rect(UNITS_HUNDREDTHS_OF_INCH, 4, 4, 0, 0),
        // Message content and symbol options.
        Builder("write-1-mixed", W, 1).Size(80, 80).Msg(MixedMessage()),
        Builder("write-1-base256", W, 1).Size(80, 80).Msg(HighBytes(40)).Flags(WF_BASE256),
        Builder("write-1-structured-append", W, 1).Append(2, 3, 17, 254),
        Builder("write-1-long", W, 1).Size(128, 128).Msg(longText),
        Builder("write-8-data-too-long", W, 8).Symbol(1).Msg(longText).Fill(0xA7).Fails(),
        Builder("write-8-too-wide", W, 8).Rect(UNITS_PIXELS, 64, 0, 0, 0).Fill(0xA7).Fails(),
        Builder("write-8-no-room", W, 8).Size(30, 30).Fill(0xA7).Fails(),
        // Pixels and message in movable global memory.
        Builder("handles-1", H, 1),
        Builder("handles-8", H, 8).Colors(0x000000FF, 0x00FFFFFF),
        Builder("handles-24", H, 24).Size(61, 57),
        Builder("handles-8-bad-append", H, 8).Append(3, 2, 1, 1).Fill(0xA7).Fails(),
        // Packed DIBs.
        Builder("dib40-1-black-white", D, 1).BottomUp().Fill(0xFF),
        Builder("dib40-1-white-black", D, 1).BottomUp().Palette(1),
        Builder("dib40-1-red-green", D, 1).BottomUp().Palette(2).Fill(0xFF),
        Builder("dib40-1-lsb-top-down", D, 1).Lsb().Fill(0xFF),
        Builder("dib40-4", D, 4).BottomUp().Palette(3),
        Builder("dib40-8", D, 8).BottomUp().Palette(3),
        Builder("dib40-8-colors", D, 8).BottomUp().Palette(3).Colors(0x00008000, 0x0000FFFF),
        Builder("dib40-16", D, 16).BottomUp(),
        Builder("dib40-24", D, 24).BottomUp(),
        Builder("dib40-24-top-down", D, 24),
        Builder("dib40-32", D, 32).BottomUp().Colors(0x00400000, 0x00FFFFFF),
        Builder("dib12-1", C, 1).Fill(0xFF),
        Builder("dib12-4", C, 4).Palette(3),
        Builder("dib12-8", C, 8).Palette(3),
        Builder("dib12-24", C, 24),
        // Device-dependent bitmaps.
        Builder("bitmap-1", B, 1).Fill(0xFF),
        Builder("bitmap-1-odd-width", B, 1).Size(61, 57).Fill(0xFF),
        Builder("bitmap-4", B, 4),
        Builder("bitmap-8", B, 8),
        Builder("bitmap-8-colors", B, 8).Colors(0x000000FF, 0x00FFFFFF),
        Builder("bitmap-16", B, 16),
        Builder("bitmap-24", B, 24).Size(61, 57),
        Builder("bitmap-32", B, 32),
        // Centred on a fill the symbol's light modules do not share: the
        // rows around the symbol's extent keep the bitmap's own bytes.
        Builder("bitmap-8-centred-on-grey", B, 8).Size(80, 72)
            .Flags(WF_ALIGN_HCENTER | WF_ALIGN_VCENTER).Fill(0x5A),
        Builder("bitmap-1-centred-on-stripes", B, 1).Size(70, 66)
            .Flags(WF_ALIGN_HCENTER | WF_ALIGN_VCENTER).Fill(0x5A),
        Builder("bitmap-1-data-too-long", B, 1).Symbol(1).Msg(longText).Fill(0x5A).Fails(),
        // Measuring.
        Builder("size-pixels", S, 1).Msg("ABCDEF").Module(1),
        Builder("size-hundredths", S, 1).Msg("ABCDEF").Rect(UNITS_HUNDREDTHS_OF_INCH, 0, 0, 0, 0),
        Builder("size-millimetres", S, 1).Msg("ABCDEF").Rect(UNITS_MILLIMETRES, 0, 0, 0, 0),
        Builder("size-rectangular", S, 1).Msg("ABCDEF").Flags(WF_RECTANGULAR),
        Builder("size-too-wide", S, 1).Msg("ABCDEF").Rect(UNITS_PIXELS, 0, 0, 30, 0),
        Builder("size-long-mixed", S, 1).Msg(MixedMessage() + longText).Module(20),
    };
}

int32_t RowBytes(int width, int bpp, int align) {
    int64_t bits = static_cast<int64_t>(width) * bpp;
    return static_cast<int32_t>((bits + align * 8 - 1) / (align * 8) * align);
}

// GDI keeps no padding bits in a bitmap's rows, while other stores may:
// only the pixels themselves are compared.
void ClearRowPadding(std::vector<uint8_t>& bytes, int width, int bpp, int32_t rowBytes) {
    const int64_t usedBits = static_cast<int64_t>(width) * bpp;
    for (size_t row = 0; row + static_cast<size_t>(rowBytes) <= bytes.size(); row += static_cast<size_t>(rowBytes)) {
        for (int64_t bit = usedBits; bit < int64_t{rowBytes} * 8; ++bit)
            bytes[row + static_cast<size_t>(bit / 8)] &= static_cast<uint8_t>(~(0x80u >> (bit % 8)));
    }
}

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    v[at] = static_cast<uint8_t>(x);
    v[at + 1] = static_cast<uint8_t>(x >> 8);
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    Put16(v, at, x & 0xFFFF);
    Put16(v, at + 2, x >> 16);
}

// Colour tables: 0 black, white; 1 white, black; 2 red, green; 3 a mixed
// table with black first and white last.
void Entry(int palette, int i, int n, uint8_t& blue, uint8_t& green, uint8_t& red) {
    static const uint8_t kTwo[3][2][3] = {
        {{0, 0, 0}, {255, 255, 255}},
        {{255, 255, 255}, {0, 0, 0}},
        {{0, 0, 255}, {0, 255, 0}},
    };
    if (palette < 3 && n == 2) {
        blue = kTwo[palette][i][0];
        green = kTwo[palette][i][1];
        red = kTwo[palette][i][2];
        return;
    }
    if (i == 0 || i == n - 1) {
        blue = green = red = (i == 0) ? 0 : 255;
        return;
    }
    blue = static_cast<uint8_t>(i * 67);
    green = static_cast<uint8_t>(i * 131);
    red = static_cast<uint8_t>(i * 29);
}

std::vector<uint8_t> DibHeader(const Request& r) {
    int n = r.bpp == 1 ? 2 : r.bpp == 4 ? 16 : r.bpp == 8 ? 256 : 0;
    std::vector<uint8_t> h;
    if (r.dest == Dest::Dib40) {
        h.assign(40 + 4 * n, 0);
        Put32(h, 0, 40);
        Put32(h, 4, static_cast<uint32_t>(r.width));
        Put32(h, 8, static_cast<uint32_t>(r.bottomUp ? r.height : -r.height));
        Put16(h, 12, 1);
        Put16(h, 14, static_cast<uint32_t>(r.bpp));
        for (int i = 0; i < n; ++i) Entry(r.palette, i, n, h[40 + 4 * i], h[41 + 4 * i], h[42 + 4 * i]);
    } else {
        h.assign(12 + 3 * n, 0);
        Put32(h, 0, 12);
        Put16(h, 4, static_cast<uint32_t>(r.width));
        Put16(h, 6, static_cast<uint32_t>(r.height));
        Put16(h, 8, 1);
        Put16(h, 10, static_cast<uint32_t>(r.bpp));
        for (int i = 0; i < n; ++i) Entry(r.palette, i, n, h[12 + 3 * i], h[13 + 3 * i], h[14 + 3 * i]);
    }
    return h;
}

WriteParams Params(const Request& r, const qxapi::Api& api) {
    WriteParams p;
    api.Init(&p, sizeof p);
    p.units = r.units;
    p.rectLeft = r.rectLeft;
    p.rectTop = r.rectTop;
    p.rectWidth = r.rectWidth;
    p.rectHeight = r.rectHeight;
    p.flags = r.flags;
    p.data = r.message.data();
    p.dataLength = static_cast<int32_t>(r.message.size());
    p.appendPosition = r.appendPosition;
    p.appendCount = r.appendCount;
    p.appendFileId1 = r.appendFileId1;
    p.appendFileId2 = r.appendFileId2;
    p.symbolNumber = r.symbolNumber;
    p.moduleSize = r.moduleSize;
    p.foreColor = r.foreColor;
    p.backColor = r.backColor;
    return p;
}

ImageDesc Desc(const Request& r) {
    ImageDesc d;
    std::memset(&d, 0, sizeof d);
    d.width = static_cast<uint32_t>(r.width);
    d.height = static_cast<uint32_t>(r.height);
    d.planes = 1;
    d.bitsPerPixel = static_cast<uint16_t>(r.bpp);
    d.xResolution = r.xResolution;
    d.yResolution = r.yResolution;
    d.size = 46;
    d.lsbFirst = r.lsbFirst;
    d.oneIsLight = r.oneIsLight;
    return d;
}

}  // namespace

const std::vector<Request>& Corpus() {
    static const std::vector<Request> corpus = Build();
    return corpus;
}

namespace {

Outcome DrawThrough(const Request& r, const qxapi::Api& api, bool extended,
                    const WriteOptions* options) {
    Outcome out;
    WriteParams params = Params(r, api);
    ImageDesc desc = Desc(r);

    if (r.dest == Dest::GetSize) {
        out.rc = extended ? api.GetSizeEx(&desc, &params, options, nullptr)
                          : api.GetSize(&desc, &params);
        out.width = params.rectWidth;
        out.height = params.rectHeight;
        return out;
    }
    if (r.dest == Dest::Bitmap) {
        qxhost::Handle bitmap = qxhost::BitmapCreate(r.width, r.height, r.bpp);
        if (bitmap == nullptr) return out;
        std::vector<uint8_t> before = qxhost::BitmapRead(bitmap);
        qxhost::BitmapWrite(bitmap, std::vector<uint8_t>(before.size(), r.fill));
        out.rc = extended ? api.WriteBitmapEx(&desc, &params, options, bitmap)
                          : api.WriteBitmap(&desc, &params, bitmap);
        out.pixels = qxhost::BitmapRead(bitmap);
        ClearRowPadding(out.pixels, r.width, r.bpp, RowBytes(r.width, r.bpp, 2));
        qxhost::BitmapDelete(bitmap);
        return out;
    }

    const int32_t rowBytes = RowBytes(r.width, r.bpp, 4);
    const size_t total = static_cast<size_t>(rowBytes) * static_cast<size_t>(r.height);
    out.pixels.assign(total, r.fill);
    uint8_t* top = out.pixels.data();
    int32_t stride = rowBytes;
    if (r.bottomUp) {
        top += static_cast<size_t>(rowBytes) * static_cast<size_t>(r.height - 1);
        stride = -rowBytes;
    }

    switch (r.dest) {
        case Dest::Write:
            desc.stride = stride;
            desc.bits = top;
            out.rc = extended ? api.WriteEx(&desc, &params, options, total)
                              : api.Write(&desc, &params);
            break;
        case Dest::WriteHandles: {
            qxhost::Handle pixels = qxhost::MemAlloc(total);
            qxhost::Handle message = qxhost::MemAlloc(r.message.size());
            uint8_t* p = static_cast<uint8_t*>(qxhost::MemLock(pixels));
            std::memcpy(p, out.pixels.data(), total);
            qxhost::MemUnlock(pixels);
            std::memcpy(qxhost::MemLock(message), r.message.data(), r.message.size());
            qxhost::MemUnlock(message);
            // The block starts with the top row.
            desc.stride = rowBytes;
            desc.bits = nullptr;
            desc.height = 0;  // through defaultHeight, as older callers do
            desc.defaultHeight = static_cast<uint32_t>(r.height);
            params.data = nullptr;
            params.dataHandle = message;
            desc.bitsHandle = pixels;
            out.rc = extended ? api.WriteEx(&desc, &params, options, total)
                              : api.Write(&desc, &params);
            out.locksLeft = qxhost::MemLockCount(pixels) + qxhost::MemLockCount(message);
            p = static_cast<uint8_t*>(qxhost::MemLock(pixels));
            std::memcpy(out.pixels.data(), p, total);
            qxhost::MemUnlock(pixels);
            qxhost::MemFree(pixels);
            qxhost::MemFree(message);
            break;
        }
        case Dest::Dib40:
        case Dest::Dib12: {
            std::vector<uint8_t> header = DibHeader(r);
            desc.bits = out.pixels.data();  // the DIB's pixel array as stored
            desc.stride = 12345;            // never read for a DIB
            out.rc = extended ? api.WriteDibEx(&desc, &params, options, header.data(), total)
                              : api.WriteDib(&desc, &params, header.data());
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace

Outcome Draw(const Request& r, const qxapi::Api& api) { return DrawThrough(r, api, false, nullptr); }

Outcome DrawExtended(const Request& r, const qxapi::Api& api, const WriteOptions* options) {
    return DrawThrough(r, api, true, options);
}

void Layout(const Request& r, size_t& topOffset, int32_t& stride) {
    const bool bitmap = r.dest == Dest::Bitmap;
    const int32_t rowBytes = RowBytes(r.width, r.bpp, bitmap ? 2 : 4);
    const bool bottomUp = r.dest == Dest::Dib12 ||
                          (r.bottomUp && (r.dest == Dest::Write || r.dest == Dest::Dib40));
    topOffset = bottomUp ? static_cast<size_t>(rowBytes) * static_cast<size_t>(r.height - 1) : 0;
    stride = bottomUp ? -rowBytes : rowBytes;
}

uint64_t Digest(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

std::string DigestLine(const Request& r, const Outcome& o) {
    std::string line = r.name + " rc=" + std::to_string(o.rc);
    if (r.dest == Dest::GetSize) {
        if (o.rc == RC_SUCCESS) line += " size=" + std::to_string(o.width) + "x" + std::to_string(o.height);
        return line;
    }
    static const char kHex[] = "0123456789abcdef";
    uint64_t d = Digest(o.pixels);
    std::string hex(16, '0');
    for (int i = 15; i >= 0; --i, d >>= 4) hex[i] = kHex[d & 15];
    line += " locks=" + std::to_string(o.locksLeft) + " bytes=" + std::to_string(o.pixels.size()) +
            " digest=" + hex;
    return line;
}

}  // namespace qxcorpus
