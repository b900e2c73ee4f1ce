#include "contestants.h"

#include <dmtx.h>
#include <zint.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ZXVersion.h>

#include <cstdio>
#include <cstring>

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

ImageDesc OurImage(Worker& w, int side, int bitsPerPixel) {
    ImageDesc image{};
    image.width = static_cast<uint32_t>(side);
    image.height = static_cast<uint32_t>(side);
    image.stride = Stride(side, bitsPerPixel);
    image.planes = 1;
    image.bitsPerPixel = static_cast<uint16_t>(bitsPerPixel);
    image.bits = w.pixels.data();
    image.xResolution = kDotsPerInch;
    return image;
}

bool RunOurs(Worker& w, const Prepared& p, int i, int bitsPerPixel) {
    const ImageDesc image = OurImage(w, p.side[i], bitsPerPixel);
    w.lastClass = &p;
    w.lastIndex = i;
    w.lastBitsPerPixel = bitsPerPixel;
    return QX7Write(&image, &p.params[i]) == RC_SUCCESS;
}

bool RunOurs1(Worker& w, const Prepared& p, int i) { return RunOurs(w, p, i, 1); }
bool RunOurs32(Worker& w, const Prepared& p, int i) { return RunOurs(w, p, i, 32); }

bool RunOurSize(Worker& w, const Prepared& p, int i) {
    const ImageDesc image = OurImage(w, p.side[i], 1);
    WriteParams params = p.params[i];
    return QX7WriteGetSize(&image, &params) == RC_SUCCESS && params.rectWidth == p.side[i];
}

bool RunMemset(Worker& w, const Prepared& p, int i, int bitsPerPixel) {
    const size_t bytes = static_cast<size_t>(Stride(p.side[i], bitsPerPixel)) * p.side[i];
    std::memset(w.pixels.data(), 0xFF, bytes);
    Escape(w.pixels.data());
    return true;
}

bool RunMemset1(Worker& w, const Prepared& p, int i) { return RunMemset(w, p, i, 1); }
bool RunMemset32(Worker& w, const Prepared& p, int i) { return RunMemset(w, p, i, 32); }

bool RunZintWith(zint_symbol* s, const std::string& m, bool buffer) {
    ZBarcode_Clear(s);
    const auto* data = reinterpret_cast<const unsigned char*>(m.data());
    const int length = static_cast<int>(m.size());
    const int rc = buffer ? ZBarcode_Encode_and_Buffer(s, data, length, 0)
                          : ZBarcode_Encode(s, data, length);
    return rc < ZINT_ERROR;
}

bool RunZintDefault(Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintDefault, p.corpus->messages[i], true);
}
bool RunZintFast(Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintFast, p.corpus->messages[i], true);
}
bool RunZintMatrix(Worker& w, const Prepared& p, int i) {
    return RunZintWith(w.peers->zintMatrix, p.corpus->messages[i], false);
}

bool RunDmtx(Worker& w, const Prepared& p, int i) {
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

bool RunZxing(Worker& w, const Prepared& p, int i) {
    PeerState& s = *w.peers;
    const int margin = kQuietModules * p.modulePixels;
    if (s.zxingMargin != margin) {
        s.zxingPicture.setMargin(margin);
        s.zxingMargin = margin;
    }
    s.zxingResult = s.zxingPicture.encode(p.wide[i], p.zxingSide[i], p.zxingSide[i]);
    return s.zxingResult.width() == p.zxingSide[i];
}

bool RunZxingMatrix(Worker& w, const Prepared& p, int i) {
    PeerState& s = *w.peers;
    s.zxingModules = s.zxingMatrix.encode(p.wide[i], 0, 0);
    return s.zxingModules.width() > 0;
}

// Pictures, each as grey with 0 for dark.

bool OurPicture(Worker& w, Grey& g) {
    if (w.lastClass == nullptr) return false;
    const int side = w.lastClass->side[w.lastIndex];
    const int stride = Stride(side, w.lastBitsPerPixel);
    g.width = g.height = side;
    g.pixels.assign(static_cast<size_t>(side) * side, 255);
    for (int y = 0; y < side; ++y) {
        const uint8_t* row = w.pixels.data() + static_cast<size_t>(y) * stride;
        for (int x = 0; x < side; ++x) {
            bool dark;
            if (w.lastBitsPerPixel == 1) {
                dark = (row[x / 8] >> (7 - x % 8)) & 1;  // pixel value 1 is dark
            } else {
                uint32_t v;
                std::memcpy(&v, row + 4 * x, 4);
                dark = v == 0;  // the default dark colour, black
            }
            if (dark) g.pixels[static_cast<size_t>(y) * side + x] = 0;
        }
    }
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
}

const std::vector<Contestant>& Contestants() {
    static const std::vector<Contestant> list = {
        {"qx 1bpp", "QX7Write, 1 bit per pixel into the caller's buffer", Kind::Ours, true, true,
         RunOurs1, OurPicture},
        {"qx 32bpp", "QX7Write, 32 bits per pixel into the caller's buffer", Kind::Ours, true, true,
         RunOurs32, OurPicture},
        {"qx size", "QX7WriteGetSize: encoding and size choice only", Kind::Ours, true, false,
         RunOurSize, NoPicture},
        {"memset 1", "memset of the same 1-bpp raster", Kind::Bound, true, true, RunMemset1,
         NoPicture},
        {"memset 32", "memset of the same 32-bpp raster", Kind::Bound, true, true, RunMemset32,
         NoPicture},
        {"zint", "zint default (minimal) encoder, bitmap of one byte per pixel", Kind::PeerPicture,
         true, false, RunZintDefault, ZintDefaultPicture},
        {"zint fast", "zint FAST_MODE, bitmap of one byte per pixel", Kind::PeerPicture, true, false,
         RunZintFast, ZintFastPicture},
        {"zint fast mx", "zint FAST_MODE, module matrix only (ZBarcode_Encode)", Kind::PeerMatrix,
         true, false, RunZintMatrix, ZintMatrixPicture},
        {"libdmtx", "libdmtx best scheme, 8-bit grey image", Kind::PeerPicture, true, false,
         RunDmtx, DmtxPicture},
        {"zxing", "zxing-cpp MultiFormatWriter, BitMatrix of one byte per pixel",
         Kind::PeerPicture, true, false, RunZxing, ZxingPicture},
        {"zxing mx", "zxing-cpp MultiFormatWriter, module matrix only", Kind::PeerMatrix, true,
         false, RunZxingMatrix, ZxingMatrixPicture},
    };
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
        const int rc = QX7WriteGetSize(&image, &sized);
        if (rc != RC_SUCCESS) {
            std::fprintf(stderr, "class %c: QX7WriteGetSize gives %d\n", corpus.id, rc);
            std::exit(2);
        }
        p.params.push_back(params);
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
