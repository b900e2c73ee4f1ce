// SPDX-License-Identifier: MIT
#include "contestants.h"

#include <dmtx.h>
#include <zint.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ZXVersion.h>

#include <cstdio>
#include <cstring>

#include "ecc/placement.h"
#include "ecc/reed_solomon.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"
#include "platform/platform.h"
#include "platform/posix/test_support.h"
#include "raster/module_bits.h"
#include "raster/paint_rows.h"
#include "raster/render_symbol.h"
#include "raster/wide_rows.h"

namespace qxbench {

// Peers keep their objects between calls where their interface allows it,
// so that each is timed at its best: zint reuses its symbol record (cleared
// each time), zxing-cpp its writer; libdmtx needs a new encoder per symbol.
struct PeerState {
    zint_symbol* zintDefault = nullptr;
    zint_symbol* zintFast = nullptr;
    zint_symbol* zintMatrix = nullptr;
    DmtxEncode* dmtx = nullptr;
    int zxingMargin = -1;
    ZXing::MultiFormatWriter zxingPicture{ZXing::BarcodeFormat::DataMatrix};
    ZXing::MultiFormatWriter zxingMatrix{ZXing::BarcodeFormat::DataMatrix};
    ZXing::BitMatrix zxingResult;
    ZXing::BitMatrix zxingModules;
};

namespace {

// The compiler must not drop a fill whose result nobody reads.
inline void Escape(void* p) { asm volatile("" : : "g"(p) : "memory"); }

constexpr int kQuietModules = 2;
constexpr int32_t kDotsPerInch = 1000;  // module size in 1/1000 inch is then pixels

int Stride(int side, int bitsPerPixel) { return bitsPerPixel == 1 ? (side + 7) / 8 : side * 4; }

zint_symbol* NewZint(bool fast, int modulePixels) {
    zint_symbol* s = ZBarcode_Create();
    s->symbology = BARCODE_DATAMATRIX;
    s->option_3 = DM_SQUARE;
    s->input_mode = DATA_MODE | (fast ? FAST_MODE : 0);
    s->scale = static_cast<float>(modulePixels) / 2.0f;  // scale 1 draws 2 pixels a module
    s->whitespace_width = kQuietModules;
    s->whitespace_height = kQuietModules;
    s->output_options = OUT_BUFFER_INTERMEDIATE;  // one byte per pixel
    return s;
}

// WF_COLORS requests: dark blue modules on a cream background.
constexpr uint32_t kForeColor = 0x00A1470D;
constexpr uint32_t kBackColor = 0x00E1F8FF;

int PackedStride(int side, int bitsPerPixel) {
    return static_cast<int>((int64_t{side} * bitsPerPixel + 7) / 8);
}

// A DIB's rows are padded to 32-bit words.
int DibStride(int side, int bitsPerPixel) {
    return static_cast<int>((int64_t{side} * bitsPerPixel + 31) / 32 * 4);
}

WriteParams OurParams(const Prepared& p, int i, const Form& f) {
    WriteParams params = p.params[i];
    if (f.colors) {
        params.flags |= WF_COLORS;
        params.foreColor = kForeColor;
        params.backColor = kBackColor;
    }
    return params;
}

ImageDesc BaseImage(int side, int bitsPerPixel) {
    ImageDesc image{};
    image.width = static_cast<uint32_t>(side);
    image.height = static_cast<uint32_t>(side);
    image.planes = 1;
    image.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    image.xResolution = kDotsPerInch;
    return image;
}

void Remember(Worker& w, const Contestant& c, const Prepared& p, int i, const uint8_t* top,
              int32_t stride) {
    w.lastClass = &p;
    w.lastIndex = i;
    w.last = &c;
    w.lastTop = top;
    w.lastStride = stride;
}

bool RunWrite(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const Form& f = c.form;
    const int side = p.side[i];
    ImageDesc image = BaseImage(side, f.bitsPerPixel);
    const int32_t stride = PackedStride(side, f.bitsPerPixel);
    uint8_t* top = w.pixels.data();
    if (f.bottomUp) top += static_cast<size_t>(stride) * (side - 1);
    image.stride = f.bottomUp ? -stride : stride;
    image.bits = top;
    image.lsbFirst = f.lsbFirst ? 1 : 0;
    const WriteParams params = OurParams(p, i, f);
    Remember(w, c, p, i, top, image.stride);
    if (p.corpus->gs1) {
        WriteOptions o{};
        o.cbSize = sizeof o;
        o.content = QX7_CONTENT_GS1;
        return QX7WriteEx(&image, &params, &o, w.pixels.size()) == RC_SUCCESS;
    }
    return QX7Write(&image, &params) == RC_SUCCESS;
}

// QX7WriteEx with the shortest encodation, into a caller's buffer of the
// symbol's own size.
bool RunMinimal(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const Form& f = c.form;
    const int side = p.minimalSide[i];
    ImageDesc image = BaseImage(side, f.bitsPerPixel);
    const int32_t stride = PackedStride(side, f.bitsPerPixel);
    image.stride = stride;
    image.bits = w.pixels.data();
    WriteOptions options{};
    options.cbSize = sizeof options;
    options.encodation = QX7_ENCODATION_MINIMAL;
    if (p.corpus->gs1) options.content = QX7_CONTENT_GS1;
    const WriteParams params = OurParams(p, i, f);
    Remember(w, c, p, i, w.pixels.data(), stride);
    return QX7WriteEx(&image, &params, &options, static_cast<size_t>(stride) * side) == RC_SUCCESS;
}

// A caller's colour table: black and white at 1 bit, grey ramps at 4 and 8.
std::vector<uint8_t> MakeDibHeader(int side, int bitsPerPixel, bool bottomUp) {
    const int entries = bitsPerPixel == 1 ? 2 : bitsPerPixel == 4 ? 16 : bitsPerPixel == 8 ? 256 : 0;
    std::vector<uint8_t> h(40 + 4 * entries, 0);
    auto put32 = [&](int at, uint32_t v) { std::memcpy(&h[at], &v, 4); };
    auto put16 = [&](int at, uint16_t v) { std::memcpy(&h[at], &v, 2); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(side));
    put32(8, static_cast<uint32_t>(bottomUp ? side : -side));
    put16(12, 1);
    put16(14, static_cast<uint16_t>(bitsPerPixel));
    put32(32, static_cast<uint32_t>(entries));
    for (int k = 0; k < entries; ++k) {
        const uint8_t grey = static_cast<uint8_t>(k * 255 / (entries - 1));
        h[40 + 4 * k] = h[40 + 4 * k + 1] = h[40 + 4 * k + 2] = grey;
    }
    return h;
}

bool RunDib(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const Form& f = c.form;
    const int side = p.side[i];
    const int depthKey = f.bitsPerPixel * (f.bottomUp ? -1 : 1);
    auto found = w.dibHeaders.find({side, depthKey});
    if (found == w.dibHeaders.end())
        found = w.dibHeaders.emplace(std::make_pair(side, depthKey),
                                     MakeDibHeader(side, f.bitsPerPixel, f.bottomUp)).first;
    ImageDesc image = BaseImage(side, f.bitsPerPixel);
    image.bits = w.pixels.data();
    image.lsbFirst = f.lsbFirst ? 1 : 0;
    const int32_t stride = DibStride(side, f.bitsPerPixel);
    const uint8_t* top = w.pixels.data() + (f.bottomUp ? static_cast<size_t>(stride) * (side - 1) : 0);
    const WriteParams params = OurParams(p, i, f);
    Remember(w, c, p, i, top, f.bottomUp ? -stride : stride);
    return QX7WriteDIB(&image, &params, found->second.data()) == RC_SUCCESS;
}

bool RunBitmap(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const Form& f = c.form;
    const int side = p.side[i];
    void*& bitmap = w.bitmaps[{side, f.bitsPerPixel}];
    if (bitmap == nullptr)
        bitmap = qx::platform::test::CreateBitmap(static_cast<uint32_t>(side),
                                                  static_cast<uint32_t>(side), 1,
                                                  static_cast<uint16_t>(f.bitsPerPixel));
    if (bitmap == nullptr) return false;
    const ImageDesc image = BaseImage(side, f.bitsPerPixel);
    const WriteParams params = OurParams(p, i, f);
    Remember(w, c, p, i, qx::platform::test::BitmapBytes(bitmap),
             qx::platform::test::BitmapStride(bitmap));
    return QX7WriteBitmap(&image, &params, bitmap) == RC_SUCCESS;
}

bool RunOurSize(const Contestant&, Worker&, const Prepared& p, int i) {
    ImageDesc image = BaseImage(p.side[i], 1);
    image.stride = PackedStride(p.side[i], 1);
    WriteParams params = p.params[i];
    return QX7WriteGetSize(&image, &params) == RC_SUCCESS && params.rectWidth == p.side[i];
}

// The stages alone, on the codewords and placement that Prepare made.
bool RunOurEcc(const Contestant&, Worker& w, const Prepared& p, int i) {
    w.scratch8.assign(p.codewords[i].begin(), p.codewords[i].end());
    qx::AppendErrorCorrection(p.symbolIndex[i], w.scratch8.data());
    return true;
}

// As the drawing call places: working memory, and a kept matrix or one placed into it.
bool RunOurPlace(const Contestant&, Worker&, const Prepared& p, int i) {
    const qx::SymbolSize& size = qx::SymbolSizeTable[p.symbolIndex[i]];
    const bool kept = qx::KeptPlacement(p.symbolIndex[i]) != nullptr;
    const bool walked = !kept && !qx::PlacementFillsMatrix(size.mappingRows, size.mappingColumns);
    const size_t bytes = static_cast<size_t>(size.mappingRows) * size.mappingColumns * sizeof(int32_t);
    auto* matrix = static_cast<int32_t*>(walked ? qx::platform::WorkMemAlloc(bytes)
                                                : qx::platform::WorkMemAllocUncleared(bytes));
    if (matrix == nullptr) return false;
    if (!kept) qx::PlaceModulesOnZeroed(size.mappingRows, size.mappingColumns, matrix);
    Escape(matrix);
    qx::platform::WorkMemFree(matrix);
    return true;
}

bool RunOurPaint(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const Form& f = c.form;
    const int side = p.side[i];
    const int32_t stride = PackedStride(side, f.bitsPerPixel);
    const qx::RasterTarget target{w.pixels.data(), stride, static_cast<uint32_t>(side),
                                  static_cast<uint16_t>(f.bitsPerPixel), 0};
    // The default ink of QX7Write: dark pixel 1 at 1 bit, black on white above.
    const qx::SymbolInk ink = f.bitsPerPixel == 1 ? qx::SymbolInk{1, 0, false}
                                                  : qx::SymbolInk{0, 0xFFFFFFFFu, false};
    const qx::SymbolSize& size = qx::SymbolSizeTable[p.symbolIndex[i]];
    const int32_t* kept = qx::KeptPlacement(p.symbolIndex[i]);
    Remember(w, c, p, i, w.pixels.data(), stride);
    qx::PaintRows(target, ink, 0, 0, p.codewords[i].data(),
                  kept != nullptr ? kept : p.placement[i].data(), size, p.modulePixels,
                  p.modulePixels);
    return true;
}

// The module rows as bits and nothing painted: what a painter must at least
// read from the codewords, as the painters gather them (by the codewords'
// shapes, in one word a row or in several). Beside the memset rows it is
// the floor of painting at the depths where the pixels cost less than the
// modules.
bool RunOurBits(const Contestant&, Worker&, const Prepared& p, int i) {
    const qx::SymbolSize& size = qx::SymbolSizeTable[p.symbolIndex[i]];
    const uint8_t* codewords = p.codewords[i].data();
    if (qx::RowIsAWord(size.symbolColumns)) {
        uint64_t rows[qx::kMostWordRows];
        qx::GatherWordRows(size, codewords, rows);
        Escape(rows);
        return true;
    }
    uint64_t rows[qx::kRowWords * qx::kMostMappingRows];
    qx::GatherWideRows(size, codewords, rows);
    Escape(rows);
    return true;
}

// The raster of the painting stage at the contestant's depth, filled once.
bool RunMemset(const Contestant& c, Worker& w, const Prepared& p, int i) {
    const size_t bytes = static_cast<size_t>(PackedStride(p.side[i], c.form.bitsPerPixel)) * p.side[i];
    std::memset(w.pixels.data(), 0xFF, bytes);
    Escape(w.pixels.data());
    return true;
}

bool RunZintWith(zint_symbol* s, const std::string& m, bool buffer, bool gs1 = false) {
    ZBarcode_Clear(s);
    // zint --gs1 with its parentheses: the AIs checked, FNC1 written.
    s->input_mode = (s->input_mode & FAST_MODE) | (gs1 ? GS1_MODE | GS1PARENS_MODE : DATA_MODE);
    const auto* data = reinterpret_cast<const unsigned char*>(m.data());
    const int length = static_cast<int>(m.size());
    const int rc = buffer ? ZBarcode_Encode_and_Buffer(s, data, length, 0)
                          : ZBarcode_Encode(s, data, length);
    return rc < ZINT_ERROR;
}

bool RunZintDefault(const Contestant&, Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintDefault, p.corpus->messages[i], true, p.corpus->gs1);
}
bool RunZintFast(const Contestant&, Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintFast, p.corpus->messages[i], true, p.corpus->gs1);
}
bool RunZintMatrix(const Contestant&, Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintMatrix, p.corpus->messages[i], false, p.corpus->gs1);
}

bool RunDmtx(const Contestant&, Worker& w, const Prepared& p, int i) {
    PeerState& s = *w.peers;
    if (s.dmtx != nullptr) dmtxEncodeDestroy(&s.dmtx);
    s.dmtx = dmtxEncodeCreate();
    if (s.dmtx == nullptr) return false;
    dmtxEncodeSetProp(s.dmtx, DmtxPropScheme, DmtxSchemeAutoBest);
    dmtxEncodeSetProp(s.dmtx, DmtxPropSizeRequest, DmtxSymbolSquareAuto);
    dmtxEncodeSetProp(s.dmtx, DmtxPropModuleSize, p.modulePixels);
    dmtxEncodeSetProp(s.dmtx, DmtxPropMarginSize, kQuietModules * p.modulePixels);
    dmtxEncodeSetProp(s.dmtx, DmtxPropPixelPacking, DmtxPack8bppK);
    w.scratch = p.corpus->messages[i];  // its interface takes a mutable message
    return dmtxEncodeDataMatrix(s.dmtx, static_cast<int>(w.scratch.size()),
                                reinterpret_cast<unsigned char*>(&w.scratch[0])) == DmtxPass;
}

bool RunZxing(const Contestant&, Worker& w, const Prepared& p, int i) {
    PeerState& s = *w.peers;
    const int margin = kQuietModules * p.modulePixels;
    if (s.zxingMargin != margin) {
        s.zxingPicture.setMargin(margin);
        s.zxingMargin = margin;
    }
    s.zxingResult = s.zxingPicture.encode(p.wide[i], p.zxingSide[i], p.zxingSide[i]);
    return s.zxingResult.width() == p.zxingSide[i];
}

bool RunZxingMatrix(const Contestant&, Worker& w, const Prepared& p, int i) {
    PeerState& s = *w.peers;
    s.zxingModules = s.zxingMatrix.encode(p.wide[i], 0, 0);
    return s.zxingModules.width() > 0;
}

// Pictures, each as grey with 0 for dark.

// Our pictures at any depth and row order: dark is the value of the symbol's
// upper-left module, which is always dark; the quiet zone must differ.
uint32_t PixelAt(const uint8_t* row, int x, int bitsPerPixel, bool lsbFirst) {
    switch (bitsPerPixel) {
    case 1: return (row[x / 8] >> (lsbFirst ? x % 8 : 7 - x % 8)) & 1u;
    case 4: return (row[x / 2] >> ((x % 2 == 0) != lsbFirst ? 4 : 0)) & 15u;
    default: {
        uint32_t v = 0;
        std::memcpy(&v, row + x * (bitsPerPixel / 8), static_cast<size_t>(bitsPerPixel / 8));
        return v;
    }
    }
}

bool OurPicture(Worker& w, Grey& g) {
    if (w.lastClass == nullptr || w.last == nullptr || w.lastTop == nullptr) return false;
    const Form& f = w.last->form;
    const int side = (f.minimal ? w.lastClass->minimalSide : w.lastClass->side)[w.lastIndex];
    const int corner = kQuietModules * w.lastClass->modulePixels;
    auto row = [&](int y) { return w.lastTop + static_cast<ptrdiff_t>(y) * w.lastStride; };
    const uint32_t dark = PixelAt(row(corner), corner, f.bitsPerPixel, f.lsbFirst);
    if (PixelAt(row(0), 0, f.bitsPerPixel, f.lsbFirst) == dark) return false;
    g.width = g.height = side;
    g.pixels.assign(static_cast<size_t>(side) * side, 255);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (PixelAt(row(y), x, f.bitsPerPixel, f.lsbFirst) == dark)
                g.pixels[static_cast<size_t>(y) * side + x] = 0;
    return true;
}

bool NoPicture(Worker&, Grey&) { return false; }

bool ZintBitmap(zint_symbol* s, Grey& g) {
    if (s->bitmap == nullptr) return false;
    g.width = s->bitmap_width;
    g.height = s->bitmap_height;
    g.pixels.resize(static_cast<size_t>(g.width) * g.height);
    for (size_t k = 0; k < g.pixels.size(); ++k) g.pixels[k] = s->bitmap[k] == '1' ? 0 : 255;
    return true;
}

bool ZintDefaultPicture(Worker& w, Grey& g) { return ZintBitmap(w.peers->zintDefault, g); }
bool ZintFastPicture(Worker& w, Grey& g) { return ZintBitmap(w.peers->zintFast, g); }

bool ZintMatrixPicture(Worker& w, Grey& g) {
    const zint_symbol* s = w.peers->zintMatrix;
    std::vector<bool> dark(static_cast<size_t>(s->rows) * s->width);
    for (int r = 0; r < s->rows; ++r)
        for (int c = 0; c < s->width; ++c)
            dark[static_cast<size_t>(r) * s->width + c] = (s->encoded_data[r][c >> 3] >> (c & 7)) & 1;
    g = FromModules(dark, s->width, s->rows, 2, kQuietModules);
    return true;
}

bool DmtxPicture(Worker& w, Grey& g) {
    DmtxEncode* e = w.peers->dmtx;
    if (e == nullptr || e->image == nullptr) return false;
    g.width = dmtxImageGetProp(e->image, DmtxPropWidth);
    g.height = dmtxImageGetProp(e->image, DmtxPropHeight);
    const int rowBytes = dmtxImageGetProp(e->image, DmtxPropRowSizeBytes);
    g.pixels.resize(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            g.pixels[static_cast<size_t>(y) * g.width + x] =
                e->image->pxl[static_cast<size_t>(y) * rowBytes + x] < 128 ? 0 : 255;
    return true;
}

bool ZxingBits(const ZXing::BitMatrix& m, Grey& g, int scale, int quiet) {
    if (m.width() <= 0) return false;
    std::vector<bool> dark(static_cast<size_t>(m.width()) * m.height());
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) dark[static_cast<size_t>(y) * m.width() + x] = m.get(x, y);
    g = FromModules(dark, m.width(), m.height(), scale, quiet);
    return true;
}

bool ZxingPicture(Worker& w, Grey& g) { return ZxingBits(w.peers->zxingResult, g, 1, 0); }
bool ZxingMatrixPicture(Worker& w, Grey& g) {
    return ZxingBits(w.peers->zxingModules, g, 2, kQuietModules);
}

}  // namespace

Worker::Worker() : peers(new PeerState) {
    peers->zintDefault = NewZint(false, 2);
    peers->zintFast = NewZint(true, 2);
    peers->zintMatrix = NewZint(true, 2);
    peers->zxingPicture.setEncoding(ZXing::CharacterSet::ISO8859_1);
    peers->zxingMatrix.setEncoding(ZXing::CharacterSet::ISO8859_1);
    peers->zxingMatrix.setMargin(0);
}

Worker::~Worker() {
    ZBarcode_Delete(peers->zintDefault);
    ZBarcode_Delete(peers->zintFast);
    ZBarcode_Delete(peers->zintMatrix);
    if (peers->dmtx != nullptr) dmtxEncodeDestroy(&peers->dmtx);
    for (auto& b : bitmaps) qx::platform::test::DeleteBitmap(b.second);
}

namespace {

const char* DepthWords(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return "1 bit per pixel";
    case 4: return "4 bits per pixel, default palette";
    case 8: return "8 bits per pixel, default palette";
    default: return "bits per pixel";
    }
}

std::vector<Contestant> MakeContestants() {
    std::vector<Contestant> list;
    auto add = [&](std::string name, std::string output, Kind kind, bool paints, Form form,
                   bool (*run)(const Contestant&, Worker&, const Prepared&, int),
                   bool (*picture)(Worker&, Grey&)) {
        list.push_back({std::move(name), std::move(output), kind, true, paints, form, run, picture});
    };
    const Form none{Destination::Write, 0, false, false, false};
    // QX7Write at every depth: default colours, WF_COLORS, each top-down
    // and bottom-up; 1 and 4 bits also with the low bits first.
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        for (bool colors : {false, true}) {
            for (bool up : {false, true}) {
                std::string name = "w" + std::to_string(bpp) + (colors ? "c" : "") + (up ? "u" : "");
                std::string text = std::string("QX7Write, ") +
                                   (bpp <= 8 ? DepthWords(bpp) : std::to_string(bpp) + " bits per pixel") +
                                   (colors ? ", WF_COLORS" : "") + (up ? ", bottom-up" : ", top-down");
                add(name, text, Kind::Ours, true, Form{Destination::Write, bpp, colors, up, false},
                    RunWrite, OurPicture);
            }
        }
        if (bpp <= 4)
            add("w" + std::to_string(bpp) + "l",
                "QX7Write, " + std::string(DepthWords(bpp)) + ", leftmost pixel in the low bits",
                Kind::Ours, true, Form{Destination::Write, bpp, false, false, true}, RunWrite,
                OurPicture);
    }
    // Packed DIBs as a caller keeps them: 40-byte header, its own colour
    // table (black and white, 16 and 256 greys), stored bottom-up.
    for (int bpp : {1, 4, 8, 24})
        add("dib" + std::to_string(bpp),
            "QX7WriteDIB, " + std::to_string(bpp) + " bits, 40-byte header" +
                (bpp <= 8 ? ", caller's colour table" : "") + ", bottom-up",
            Kind::Ours, true, Form{Destination::Dib, bpp, false, true, false}, RunDib, OurPicture);
    add("dib8c", "QX7WriteDIB, 8 bits, 256 greys, WF_COLORS (nearest grey), bottom-up", Kind::Ours,
        true, Form{Destination::Dib, 8, true, true, false}, RunDib, OurPicture);
    add("dib8t", "QX7WriteDIB, 8 bits, 256 greys, top-down (negative height)", Kind::Ours, true,
        Form{Destination::Dib, 8, false, false, false}, RunDib, OurPicture);
    // In-memory device-dependent bitmaps (copied out, drawn, copied back).
    for (int bpp : {1, 4, 8, 16, 24, 32})
        add("bmp" + std::to_string(bpp),
            "QX7WriteBitmap, in-memory bitmap of " + std::to_string(bpp) + " bits per pixel",
            Kind::Ours, false, Form{Destination::Bitmap, bpp, false, false, false}, RunBitmap,
            OurPicture);
    // The shortest encodation, the default of the tool and the wrappers.
    for (int bpp : {8, 32})
        add("m" + std::to_string(bpp),
            "QX7WriteEx, shortest encodation (QX7_ENCODATION_MINIMAL), " + std::to_string(bpp) +
                " bits per pixel",
            Kind::Ours, false, Form{Destination::Write, bpp, false, false, false, true},
            RunMinimal, OurPicture);
    add("size", "QX7WriteGetSize: encoding and size choice only", Kind::Stage, false, none,
        RunOurSize, NoPicture);
    add("ecc", "stage: Reed-Solomon error correction alone (with a copy of the codewords)",
        Kind::Stage, true, none, RunOurEcc, NoPicture);
    add("place", "stage: the placement as a drawing call gets it (working memory, kept or placed)",
        Kind::Stage, true, none, RunOurPlace, NoPicture);
    // Painting alone and the memset of the same raster, at every depth.
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        const std::string bits = std::to_string(bpp);
        add("paint" + bits, "stage: painting alone, " + bits + " bits per pixel", Kind::Stage, true,
            Form{Destination::Write, bpp, false, false, false}, RunOurPaint, OurPicture);
    }
    add("bits", "stage: the module rows' bits gathered alone, nothing painted", Kind::Stage,
        true, none, RunOurBits, NoPicture);
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        const std::string bits = std::to_string(bpp);
        add("memset " + bits, "memset of the same " + bits + "-bpp raster", Kind::Bound, true,
            Form{Destination::Write, bpp, false, false, false}, RunMemset, NoPicture);
    }
    add("zint", "zint default (minimal) encoder, bitmap of one byte per pixel", Kind::PeerPicture,
        false, none, RunZintDefault, ZintDefaultPicture);
    add("zint fast", "zint FAST_MODE, bitmap of one byte per pixel", Kind::PeerPicture, false,
        none, RunZintFast, ZintFastPicture);
    add("zint fast mx", "zint FAST_MODE, module matrix only (ZBarcode_Encode)", Kind::PeerMatrix,
        false, none, RunZintMatrix, ZintMatrixPicture);
    add("libdmtx", "libdmtx best scheme, 8-bit grey image", Kind::PeerPicture, false, none,
        RunDmtx, DmtxPicture);
    add("zxing", "zxing-cpp MultiFormatWriter, BitMatrix of one byte per pixel",
        Kind::PeerPicture, false, none, RunZxing, ZxingPicture);
    add("zxing mx", "zxing-cpp MultiFormatWriter, module matrix only", Kind::PeerMatrix, false,
        none, RunZxingMatrix, ZxingMatrixPicture);
    // The GS1 class: QX7WriteEx with GS1 content at each depth, top-down,
    // against zint's GS1 mode.
    for (Contestant& c : list)
        c.gs1 = c.name == "zint" || c.name == "zint fast" || c.name == "zint fast mx" ||
                (c.kind == Kind::Ours && c.form.destination == Destination::Write &&
                 !c.form.colors && !c.form.bottomUp && !c.form.lsbFirst);
    return list;
}

}  // namespace

const std::vector<Contestant>& Contestants() {
    static const std::vector<Contestant> list = MakeContestants();
    return list;
}

Prepared Prepare(const CorpusClass& corpus, int modulePixels, bool paintOnly, std::string label) {
    Prepared p;
    p.corpus = &corpus;
    p.label = std::move(label);
    p.modulePixels = modulePixels;
    p.paintOnly = paintOnly;
    ZXing::MultiFormatWriter bare(ZXing::BarcodeFormat::DataMatrix);
    bare.setEncoding(ZXing::CharacterSet::ISO8859_1);
    bare.setMargin(0);
    for (const std::string& m : corpus.messages) {
        WriteParams params;
        QX7WriteInit(&params, sizeof params);
        params.data = m.data();
        params.dataLength = static_cast<int32_t>(m.size());
        params.moduleSize = static_cast<int16_t>(modulePixels);
        ImageDesc image{};
        image.width = image.height = 65535;
        image.stride = 8192;
        image.planes = 1;
        image.bitsPerPixel = 1;
        image.xResolution = kDotsPerInch;
        WriteParams sized = params;
        WriteOptions gs1{};
        gs1.cbSize = sizeof gs1;
        gs1.content = QX7_CONTENT_GS1;
        const int rc = corpus.gs1 ? QX7WriteGetSizeEx(&image, &sized, &gs1, nullptr)
                                  : QX7WriteGetSize(&image, &sized);
        if (rc != RC_SUCCESS) {
            std::fprintf(stderr, "class %c: QX7WriteGetSize gives %d\n", corpus.id, rc);
            std::exit(2);
        }
        p.params.push_back(params);
        WriteOptions minimal{};
        minimal.cbSize = sizeof minimal;
        minimal.encodation = QX7_ENCODATION_MINIMAL;
        if (corpus.gs1) minimal.content = QX7_CONTENT_GS1;
        WriteParams sizedMinimal = params;
        SymbolInfo info{};
        info.cbSize = sizeof info;
        if (QX7WriteGetSizeEx(&image, &sizedMinimal, &minimal, &info) != RC_SUCCESS) {
            std::fprintf(stderr, "class %c: QX7WriteGetSizeEx (minimal) fails\n", corpus.id);
            std::exit(2);
        }
        p.minimalSide.push_back(sizedMinimal.rectWidth);
        std::vector<uint8_t> codewords(qx::kCodewordBufferSize, 0);
        const int index = qx::ChooseSymbolAndEncode(
            qx::kAutoSquare, false, static_cast<int>(m.size()), codewords.data(),
            reinterpret_cast<const uint8_t*>(m.data()), nullptr);
        if (index < 0) std::exit(2);
        qx::AppendErrorCorrection(index, codewords.data());
        const qx::SymbolSize& size = qx::SymbolSizeTable[index];
        std::vector<int32_t> placement(static_cast<size_t>(size.mappingRows) * size.mappingColumns);
        qx::PlaceModules(size.mappingRows, size.mappingColumns, placement.data());
        p.symbolIndex.push_back(index);
        p.codewords.push_back(std::move(codewords));
        p.placement.push_back(std::move(placement));
        p.side.push_back(sized.rectWidth);
        p.modules.push_back(sized.rectWidth / modulePixels - 2 * kQuietModules);

        std::wstring wide;
        for (unsigned char c : m) wide += static_cast<wchar_t>(c);
        const ZXing::BitMatrix modules = bare.encode(wide, 0, 0);
        p.wide.push_back(wide);
        p.zxingSide.push_back((modules.width() + 2 * kQuietModules) * modulePixels);
    }
    return p;
}

size_t PixelBytes(const Prepared& p) {
    size_t most = 0;
    for (int side : p.side) {
        const size_t bytes = static_cast<size_t>(Stride(side, 32)) * side;
        if (bytes > most) most = bytes;
    }
    return most;
}

std::string PeerVersions() {
    const int z = ZBarcode_Version();
    char text[160];
    std::snprintf(text, sizeof text, "zint %d.%d.%d, libdmtx %s, zxing-cpp %d.%d.%d", z / 10000,
                  z / 100 % 100, z % 100, dmtxVersion(), ZXING_VERSION_MAJOR, ZXING_VERSION_MINOR,
                  ZXING_VERSION_PATCH);
    return text;
}

}  // namespace qxbench
