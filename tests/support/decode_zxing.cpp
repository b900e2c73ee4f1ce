#define ZX_USE_UTF8 1
#include "support/decode.h"

#include <ZXing/ReadBarcode.h>

#include <algorithm>

namespace qxtest {
namespace {

// The reader's detector is sensitive to the picture's proportions and to
// very small modules; a white margin and a larger scale take that away.
std::vector<uint8_t> Framed(const std::vector<uint8_t>& grey, int width, int height, int scale,
                            int margin, int& outWidth, int& outHeight) {
    int side = (width > height ? width : height) * scale + 2 * margin;
    outWidth = side;
    outHeight = side;
    std::vector<uint8_t> out(static_cast<size_t>(side) * side, 255);
    int left = (side - width * scale) / 2;
    int top = (side - height * scale) / 2;
    for (int y = 0; y < height * scale; ++y) {
        const uint8_t* src = &grey[static_cast<size_t>(y / scale) * width];
        uint8_t* dst = &out[static_cast<size_t>(y + top) * outWidth + left];
        for (int x = 0; x < width * scale; ++x) dst[x] = src[x / scale];
    }
    return out;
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
    return true;
}

// The reader searches outwards from the picture's centre, so a symbol in
// a corner of a large picture is cut out first: the box around the dark pixels.
std::vector<uint8_t> CropToDark(const std::vector<uint8_t>& grey, int width, int height,
                                int& outWidth, int& outHeight) {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (grey[static_cast<size_t>(y) * width + x] < 128) {
                if (x < x0) x0 = x;
                if (x > x1) x1 = x;
                if (y < y0) y0 = y;
                if (y > y1) y1 = y;
            }
        }
    }
    if (x1 < 0) {
        outWidth = width;
        outHeight = height;
        return grey;
    }
    outWidth = x1 - x0 + 1;
    outHeight = y1 - y0 + 1;
    std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight);
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* src = &grey[static_cast<size_t>(y + y0) * width + x0];
        std::copy(src, src + outWidth, &out[static_cast<size_t>(y) * outWidth]);
    }
    return out;
}

}  // namespace

Decoded DecodeWithZxing(const std::vector<uint8_t>& grey, int width, int height) {
    Decoded out;
    if (TryRead(grey.data(), width, height, out)) return out;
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
