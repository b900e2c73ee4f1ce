// SPDX-License-Identifier: MIT
#define ZX_USE_UTF8 1
#include "support/decode.h"

#include <ZXing/ReadBarcode.h>

#include <cmath>

#include "support/framing.h"

namespace qxtest {
namespace {

using detail::CropToDark;
using detail::Framed;

// The reader names no symbol size; its corners span the whole symbol, so
// the size is their distance over the width of the upper-left module.
void SizeFromPosition(const ZXing::Position& pos, const uint8_t* data, int width, int height,
                      Decoded& out) {
    const std::vector<uint8_t> grey(data, data + static_cast<size_t>(width) * height);
    int module = 0;
    for (int d = 0; d <= 1 && module == 0; ++d)
        module = detail::DarkRunRight(grey, width, height, pos.topLeft().x + d, pos.topLeft().y + d);
    if (module == 0) return;
    auto span = [](ZXing::PointI a, ZXing::PointI b) {
        return std::hypot(double(b.x - a.x), double(b.y - a.y));
    };
    out.columns = static_cast<int>(std::lround(span(pos.topLeft(), pos.topRight()) / module));
    out.rows = static_cast<int>(std::lround(span(pos.topLeft(), pos.bottomLeft()) / module));
}

bool TryRead(const uint8_t* data, int width, int height, Decoded& out) {
    ZXing::ImageView view(data, width, height, ZXing::ImageFormat::Lum);
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return false;
    out.ok = true;
    const ZXing::ByteArray& bytes = result.bytes();
    out.bytes.assign(bytes.begin(), bytes.end());
    if (result.sequenceSize() > 0) {
        out.appendIndex = result.sequenceIndex();
        out.appendCount = result.sequenceSize();
        out.appendId = result.sequenceId();
    }
    SizeFromPosition(result.position(), data, width, height, out);
    return true;
}

}  // namespace

Decoded DecodeWithZxing(const std::vector<uint8_t>& grey, int width, int height) {
    Decoded out;
    if (TryRead(grey.data(), width, height, out)) return out;
    // The reader searches outwards from the picture's centre, so a symbol in
    // a corner of a large picture is cut out first; its detector is also
    // sensitive to the picture's proportions and to very small modules,
    // which a white margin and a larger scale take away.
    int cw = 0, ch = 0;
    std::vector<uint8_t> cropped = CropToDark(grey, width, height, cw, ch);
    for (int scale : {1, 2, 3}) {
        int w = 0, h = 0;
        std::vector<uint8_t> framed = Framed(cropped, cw, ch, scale, 16, w, h);
        if (TryRead(framed.data(), w, h, out)) return out;
    }
    return out;
}

}  // namespace qxtest
