// SPDX-License-Identifier: MIT
// Drawing into the pixel layouts that each file format stores, and
// packing the result into the file's bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "png_bilevel.h"
#include "png_encode.h"
#include "qxbarw.h"

namespace qx::tool {
namespace {

bool Allocate(std::vector<uint8_t>& pixels, uint64_t rowBytes, uint32_t height, uint8_t fill) {
    uint64_t bytes = rowBytes * height;
    if (bytes == 0 || bytes > SIZE_MAX) return false;
    pixels.assign(static_cast<size_t>(bytes), fill);
    return true;
}

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}

uint8_t Red(uint32_t c) { return static_cast<uint8_t>(c); }
uint8_t Green(uint32_t c) { return static_cast<uint8_t>(c >> 8); }
uint8_t Blue(uint32_t c) { return static_cast<uint8_t>(c >> 16); }

// The canvas as a top-down image of the library, rows of rowBytes.
ImageDesc CanvasImage(const ImageDesc& resolution, const Canvas& canvas, uint64_t rowBytes,
                      uint16_t bitsPerPixel, std::vector<uint8_t>& pixels) {
    ImageDesc image = resolution;
    image.width = static_cast<uint32_t>(canvas.width);
    image.height = static_cast<uint32_t>(canvas.height);
    image.stride = static_cast<int32_t>(rowBytes);
    image.planes = 1;
    image.bitsPerPixel = bitsPerPixel;
    image.bits = pixels.data();
    return image;
}

// PNG's RGBA order, opaque: the library's RGBA pixel format.
int32_t DrawRgba(const Options& o, const WriteParams& base, const ImageDesc& resolution,
                 const Canvas& canvas, bool transparent, std::vector<uint8_t>& pixels) {
    uint64_t rowBytes = uint64_t{4} * static_cast<uint32_t>(canvas.width);
    if (!Allocate(pixels, rowBytes, static_cast<uint32_t>(canvas.height), 0)) return RC_NO_MEMORY;
    // Transparent pixels still carry the background colour, at alpha 0, so
    // that a reader which ignores alpha sees the symbol as it is meant.
    uint8_t back[4] = {Red(o.backColor), Green(o.backColor), Blue(o.backColor),
                       static_cast<uint8_t>(transparent ? 0 : 255)};
    for (size_t i = 0; i < pixels.size(); i += 4) std::memcpy(&pixels[i], back, 4);
    WriteParams p = base;
    p.flags |= WF_COLORS | (transparent ? WF_TRANSPARENT : 0u);
    p.foreColor = o.foreColor;
    p.backColor = o.backColor;
    WriteOptions options = BaseOptions(o);
    options.pixelFormat = QX7_PIXELS_RGBA;
    ImageDesc image = CanvasImage(resolution, canvas, rowBytes, 32, pixels);
    return QX7WriteEx(&image, &p, &options, pixels.size());
}

// 8-bit grey: the library's luminance ramp, as PGM stores it.
int32_t DrawGrey(const Options& o, const WriteParams& base, const ImageDesc& resolution,
                 const Canvas& canvas, std::vector<uint8_t>& pixels) {
    uint64_t rowBytes = static_cast<uint32_t>(canvas.width);
    unsigned y = (299u * Red(o.backColor) + 587u * Green(o.backColor) + 114u * Blue(o.backColor) + 500u) / 1000u;
    // The canvas around the symbol: the background's level, as the library paints it.
    if (!Allocate(pixels, rowBytes, static_cast<uint32_t>(canvas.height), static_cast<uint8_t>(y))) {
        return RC_NO_MEMORY;
    }
    WriteParams p = base;
    p.flags |= WF_COLORS;
    p.foreColor = o.foreColor;
    p.backColor = o.backColor;
    WriteOptions options = BaseOptions(o);
    options.pixelFormat = QX7_PIXELS_GREY;
    ImageDesc image = CanvasImage(resolution, canvas, rowBytes, 8, pixels);
    return QX7WriteEx(&image, &p, &options, pixels.size());
}

// 1 bit per pixel, leftmost pixel in the high bit, as PNG and PBM store
// it, into rows of stride bytes at bits (bytes of them, the background
// already there); oneIsLight picks which of the two meanings of a 1-bit
// they use.
int32_t DrawBilevelAt(const Options& o, const WriteParams& base, const ImageDesc& resolution, const Canvas& canvas,
                      bool oneIsLight, uint8_t* bits, size_t stride, size_t bytes) {
    ImageDesc image = resolution;
    image.width = static_cast<uint32_t>(canvas.width);
    image.height = static_cast<uint32_t>(canvas.height);
    image.stride = static_cast<int32_t>(stride);
    image.planes = 1;
    image.bitsPerPixel = 1;
    image.bits = bits;
    image.lsbFirst = 0;
    image.oneIsLight = oneIsLight ? 1 : 0;
    WriteOptions options = BaseOptions(o);
    return QX7WriteEx(&image, &base, &options, bytes);
}

int32_t DrawBilevel(const Options& o, const WriteParams& base, const ImageDesc& resolution, const Canvas& canvas,
                    bool oneIsLight, std::vector<uint8_t>& pixels, uint32_t& rowBytes) {
    rowBytes = (static_cast<uint32_t>(canvas.width) + 7) / 8;
    if (!Allocate(pixels, rowBytes, static_cast<uint32_t>(canvas.height), oneIsLight ? 0xFF : 0x00)) {
        return RC_NO_MEMORY;
    }
    return DrawBilevelAt(o, base, resolution, canvas, oneIsLight, pixels.data(), rowBytes, pixels.size());
}

void Append(std::vector<uint8_t>& file, const char* text) {
    file.insert(file.end(), text, text + std::strlen(text));
}

}  // namespace

uint64_t PictureBytes(const Canvas& canvas) {
    // The 32-bit drawing of colours is the largest any format makes.
    return uint64_t{4} * static_cast<uint32_t>(canvas.width) * static_cast<uint32_t>(canvas.height);
}

int32_t DrawPng(const Options& o, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file) {
    std::vector<uint8_t> pixels;
    uint32_t width = static_cast<uint32_t>(canvas.width);
    uint32_t height = static_cast<uint32_t>(canvas.height);
    if (!o.haveColors && !o.transparent) {
        // Drawn where the compressor reads its rows: no picture of its own, no copy.
        size_t stride = 0;
        uint8_t* rows = BilevelRows(width, height, stride);
        std::memset(rows, 0xFF, stride * height);  // light: a canvas beyond the symbol stays so
        int32_t rc = DrawBilevelAt(o, params, resolution, canvas, true, rows, stride, stride * height);
        if (rc != RC_SUCCESS) return rc;
        return EncodeBilevelRows(width, height, o.dpi, file) ? RC_SUCCESS : RC_NO_MEMORY;
    }
    int32_t rc = DrawRgba(o, params, resolution, canvas, o.transparent, pixels);
    if (rc != RC_SUCCESS) return rc;
    uint8_t* png = nullptr;
    size_t pngSize = 0;
    if (qxbarw_encode_png(pixels.data(), size_t{4} * width, width, height,
                          o.transparent ? QXBARW_PNG_RGBA : QXBARW_PNG_RGB, o.dpi, &png, &pngSize) != 0) {
        return RC_NO_MEMORY;
    }
    file.assign(png, png + pngSize);
    std::free(png);
    return RC_SUCCESS;
}

int32_t DrawPnm(const Options& o, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file) {
    std::string header = std::string(o.format == Format::Pbm ? "P4\n" : "P5\n") +
                         std::to_string(canvas.width) + " " + std::to_string(canvas.height) +
                         (o.format == Format::Pbm ? "\n" : "\n255\n");
    file.clear();
    Append(file, header.c_str());
    std::vector<uint8_t> pixels;
    if (o.format == Format::Pbm) {
        // PBM: 1 is black.
        uint32_t rowBytes = 0;
        int32_t rc = DrawBilevel(o, params, resolution, canvas, false, pixels, rowBytes);
        if (rc != RC_SUCCESS) return rc;
        file.insert(file.end(), pixels.begin(), pixels.end());
        return RC_SUCCESS;
    }
    // Luminance, so that coloured symbols keep their contrast.
    int32_t rc = DrawGrey(o, params, resolution, canvas, pixels);
    if (rc != RC_SUCCESS) return rc;
    file.insert(file.end(), pixels.begin(), pixels.end());
    return RC_SUCCESS;
}

int32_t DrawBmp(const Options& o, const WriteParams& base, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file) {
    int depth = o.depth != 0 ? o.depth : (o.haveColors ? 24 : 1);
    uint32_t width = static_cast<uint32_t>(canvas.width);
    uint32_t height = static_cast<uint32_t>(canvas.height);
    uint32_t entries = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
    uint64_t rowBytes = (uint64_t(depth) * width + 31) / 32 * 4;

    // The packed DIB: header and colour table, as the file stores them.
    std::vector<uint8_t> dib(40 + 4 * entries, 0);
    Put32(&dib[0], 40);
    Put32(&dib[4], width);
    Put32(&dib[8], o.topDown ? 0u - height : height);
    Put16(&dib[12], 1);
    Put16(&dib[14], static_cast<uint32_t>(depth));
    Put32(&dib[20], static_cast<uint32_t>(rowBytes * height));
    uint32_t perMetre = static_cast<uint32_t>(std::llround(o.dpi / 0.0254));
    Put32(&dib[24], perMetre);
    Put32(&dib[28], perMetre);
    auto setEntry = [&dib](uint32_t i, uint32_t c) {
        dib[40 + 4 * i] = Blue(c);
        dib[40 + 4 * i + 1] = Green(c);
        dib[40 + 4 * i + 2] = Red(c);
    };

    WriteParams p = base;
    WriteOptions options = BaseOptions(o);
    uint8_t backByte = 0;
    if (depth == 1) {
        // At 1 bit the library takes the dark index from the table itself;
        // white, black fixes it at 1. The file's table then names the real
        // colours (any pair, light on dark included).
        setEntry(0, 0xFFFFFF);
        setEntry(1, 0x000000);
    } else if (depth == 4 || depth == 8) {
        // Exact matches: the dark modules get index 0, the background 1.
        setEntry(0, o.foreColor);
        setEntry(1, o.backColor);
        p.flags |= WF_COLORS;
        p.foreColor = o.foreColor;
        p.backColor = o.backColor;
        backByte = depth == 4 ? 0x11 : 0x01;
    } else if (depth == 24) {
        // 24-bit words reach memory as blue, green, red: BMP's own order.
        p.flags |= WF_COLORS;
        p.foreColor = o.foreColor;
        p.backColor = o.backColor;
    } else {
        // BMP stores blue first, with the top byte as alpha: opaque BGRA.
        p.flags |= WF_COLORS;
        p.foreColor = o.foreColor;
        p.backColor = o.backColor;
        options.pixelFormat = QX7_PIXELS_BGRA;
    }

    std::vector<uint8_t> pixels;
    if (!Allocate(pixels, rowBytes, height, backByte)) return RC_NO_MEMORY;
    if (depth >= 24) {
        // A canvas larger than the symbol shows the background colour.
        size_t step = static_cast<size_t>(depth / 8);
        for (uint32_t y = 0; y < height; ++y) {
            uint8_t* row = &pixels[static_cast<size_t>(y * rowBytes)];
            for (uint32_t x = 0; x < width; ++x) {
                row[x * step] = Blue(o.backColor);
                row[x * step + 1] = Green(o.backColor);
                row[x * step + 2] = Red(o.backColor);
                if (step == 4) row[x * step + 3] = 0xFF;
            }
        }
    }

    ImageDesc image = resolution;
    image.bits = pixels.data();
    image.lsbFirst = o.lsbFirst ? 1 : 0;
    int32_t rc = QX7WriteDIBEx(&image, &p, &options, dib.data(), pixels.size());
    if (rc != RC_SUCCESS) return rc;

    if (depth == 1) {
        setEntry(0, o.backColor);
        setEntry(1, o.foreColor);
    }
    uint32_t offset = 14 + static_cast<uint32_t>(dib.size());
    file.assign(14, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file[2], offset + static_cast<uint32_t>(pixels.size()));
    Put32(&file[10], offset);
    file.insert(file.end(), dib.begin(), dib.end());
    file.insert(file.end(), pixels.begin(), pixels.end());
    return RC_SUCCESS;
}

}  // namespace qx::tool
