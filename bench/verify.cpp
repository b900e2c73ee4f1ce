#define ZX_USE_UTF8 1  // the reader's newer text interface; only bytes() is used
#include "verify.h"

#include <dmtx.h>

#include <ZXing/ReadBarcode.h>

namespace qxbench {
namespace {

// A white frame: both readers want some light around the quiet zone.
Grey Framed(const Grey& in, int margin) {
    Grey out;
    out.width = in.width + 2 * margin;
    out.height = in.height + 2 * margin;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 255);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x)
            out.pixels[static_cast<size_t>(y + margin) * out.width + x + margin] =
                in.pixels[static_cast<size_t>(y) * in.width + x];
    return out;
}

bool ReadWithZxing(const Grey& g, std::string& bytes) {
    ZXing::ImageView view(g.pixels.data(), g.width, g.height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return false;
    bytes.assign(result.bytes().begin(), result.bytes().end());
    return true;
}

bool ReadWithDmtx(const Grey& g, std::string& bytes) {
    // libdmtx takes a mutable pointer although it only reads the pixels.
    std::vector<uint8_t> copy = g.pixels;
    DmtxImage* image = dmtxImageCreate(copy.data(), g.width, g.height, DmtxPack8bppK);
    if (image == nullptr) return false;
    dmtxImageSetProp(image, DmtxPropImageFlip, DmtxFlipNone);
    DmtxDecode* decode = dmtxDecodeCreate(image, 1);
    bool ok = false;
    if (decode != nullptr) {
        DmtxTime timeout = dmtxTimeAdd(dmtxTimeNow(), 5000);
        DmtxRegion* region = dmtxRegionFindNext(decode, &timeout);
        if (region != nullptr) {
            DmtxMessage* message = dmtxDecodeMatrixRegion(decode, region, DmtxUndefined);
            if (message != nullptr) {
                bytes.assign(reinterpret_cast<const char*>(message->output),
                             static_cast<size_t>(message->outputIdx));
                ok = true;
                dmtxMessageDestroy(&message);
            }
            dmtxRegionDestroy(&region);
        }
        dmtxDecodeDestroy(&decode);
    }
    dmtxImageDestroy(&image);
    return ok;
}

}  // namespace

Reading ReadBack(const Grey& picture, const std::string& expected) {
    Reading r;
    const Grey framed = Framed(picture, 8);
    auto take = [&](bool read, const std::string& bytes, const char* name) {
        if (!read) return;
        if (bytes != expected) {
            r.misread = true;
            return;
        }
        r.ok = true;
        r.readers += r.readers.empty() ? name : std::string("+") + name;
    };
    std::string bytes;
    take(ReadWithZxing(framed, bytes), bytes, "zxing-cpp");
    bytes.clear();
    take(ReadWithDmtx(framed, bytes), bytes, "libdmtx");
    return r;
}

Grey FromModules(const std::vector<bool>& dark, int columns, int rows, int scale, int quiet) {
    Grey g;
    g.width = (columns + 2 * quiet) * scale;
    g.height = (rows + 2 * quiet) * scale;
    g.pixels.assign(static_cast<size_t>(g.width) * g.height, 255);
    for (int y = 0; y < g.height; ++y) {
        const int row = y / scale - quiet;
        if (row < 0 || row >= rows) continue;
        for (int x = 0; x < g.width; ++x) {
            const int col = x / scale - quiet;
            if (col >= 0 && col < columns && dark[static_cast<size_t>(row) * columns + col])
                g.pixels[static_cast<size_t>(y) * g.width + x] = 0;
        }
    }
    return g;
}

uint64_t Digest(const Grey& picture) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 0x100000001B3ull;
    };
    mix(static_cast<uint64_t>(picture.width));
    mix(static_cast<uint64_t>(picture.height));
    for (uint8_t p : picture.pixels) mix(p);
    return h;
}

}  // namespace qxbench
