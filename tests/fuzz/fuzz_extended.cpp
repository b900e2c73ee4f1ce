// SPDX-License-Identifier: MIT
// The extended entry points with arbitrary options records: QX7WriteEx
// into fenced memory with any buffer length, QX7WriteGetSizeEx,
// QX7WriteMatrix and QX7WriteSVG into fenced buffers of any length, and
// the detail text after each, with bytes or GS1 element strings as
// content, and the shortest encodation against the look-ahead. Failures
// draw and write nothing; without options, or with a zero-filled record,
// the picture is QX7Write's. The size sets, sizes by dimensions, ECI,
// reader programming and macros are drawn too: a size named by its
// dimensions is the size drawn, and a matrix is as large as the size
// measured.
#include <cstring>

#include "fuzz/fuzz_support.h"

using namespace qxfuzz;

namespace {

struct OptionFields {
    uint8_t shape = 0;  // bit 0: no record; bit 1: a wrong cbSize; bit 2: raw fields
    uint8_t quietZone = 0, rotation = 0, pixelFormat = 0, sizing = 0, flags = 0;
    uint32_t shortBy = 0;      // bytes taken off the pixel buffer's length
    uint16_t matrixBytes = 0;  // the module buffer's length
    uint16_t svgBytes = 0;     // the SVG buffer's length
    WriteOptions raw{};        // used as it is with shape bit 2
    uint8_t sizeSet = 0;       // % 6: 5 is no set
    uint8_t size = 0;          // bit 7: by dimensions, (size & 63) % 50 (48, 49: no size)
    uint8_t prefixes = 0;      // QX7_OPT_ECI, _UTF8_ECI, _READER_INIT, _MACRO as bits 0..3
    uint32_t eci = 0;          // % 1000003, less one: -1..1000001
};

void VisitOptions(Input& in, OptionFields& o) {
    in.Read(o.shape); in.Read(o.quietZone); in.Read(o.rotation); in.Read(o.pixelFormat);
    in.Read(o.sizing); in.Read(o.flags); in.Read(o.shortBy); in.Read(o.matrixBytes);
    in.Read(o.svgBytes);
    if (o.shape & 4) in.Read(o.raw);
    in.Read(o.sizeSet); in.Read(o.size); in.Read(o.prefixes); in.Read(o.eci);
}

// The rows and columns of size n of the list, or a pair that is no size.
void SizeOf(int n, int16_t& rows, int16_t& columns) {
    SizeInfo sizes[48];
    const int count = QX7WriteGetSizes(sizes, 48);
    if (n < count) {
        rows = static_cast<int16_t>(sizes[n].rows);
        columns = static_cast<int16_t>(sizes[n].columns);
    } else {
        rows = static_cast<int16_t>(n == count ? 8 : 0);
        columns = static_cast<int16_t>(n == count ? 40 : 12);
    }
}

WriteOptions OptionsOf(const OptionFields& f) {
    if (f.shape & 4) return f.raw;
    WriteOptions o{};
    o.cbSize = (f.shape & 2) ? f.shortBy : sizeof o;
    o.flags = f.flags & 0x3u;
    // Bits 2 and 3: the GS separator and no-check flags, with a GS1
    // content kind from the sizing byte's high bits (3 is no kind).
    o.flags |= (f.flags & 0xCu) << 4;
    o.content = (f.sizing >> 4) % 4;
    if (f.flags & 0x80u) o.flags |= 1u << (f.flags % 32);
    o.quietZone = f.quietZone % 20;
    static const int32_t kTurns[] = {0, 90, 180, 270, 45, -90};
    o.rotation = kTurns[f.rotation % 6];
    o.pixelFormat = f.pixelFormat % 5;
    o.sizing = f.sizing % 3;
    o.sizeSet = f.sizeSet % 6;
    if (f.size & 0x80u) SizeOf((f.size & 63) % 50, o.symbolRows, o.symbolColumns);
    o.flags |= static_cast<uint32_t>(f.prefixes & 0xFu) << 2;
    o.eci = static_cast<int32_t>(f.eci % 1000003u) - 1;
    o.encodation = f.sizing / 3 % 3;
    return o;
}

bool Zero(const WriteOptions& o) {
    WriteOptions z{};
    z.cbSize = sizeof z;
    return std::memcmp(&o, &z, sizeof z) == 0;
}

void CheckDetail(int rc) {
    char text[256];
    const int32_t n = QX7WriteGetDetail(text, sizeof text);
    QXFUZZ_CHECK(n == static_cast<int32_t>(std::strlen(text)), "detail length", n);
    QXFUZZ_CHECK((rc == RC_SUCCESS) == (n == 0), "detail text after the call", rc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    RequestFields r;
    ImageFields f;
    OptionFields of;
    Visit(in, r);
    Visit(in, f);
    VisitOptions(in, of);

    // Small images only: the checks below compare whole pictures.
    f.width %= 400;
    f.height %= 400;
    f.defaultHeight %= 400;
    f.stride %= 1601;
    const uint32_t rows = f.height != 0 ? f.height : f.defaultHeight;
    const uint64_t step = f.stride < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(f.stride))
                                       : static_cast<uint64_t>(f.stride);
    const size_t total = rows * step > 0 ? rows * step : 1;

    WriteParams params = ParamsOf(r);
    Message message(r, in.Rest(), in.RestSize(), params);
    const WriteOptions options = OptionsOf(of);
    const WriteOptions* given = (of.shape & 1) ? nullptr : &options;

    ImageDesc image{};
    image.width = f.width;
    image.height = f.height;
    image.stride = f.stride;
    image.planes = f.planes;
    image.bitsPerPixel = f.bitsPerPixel;
    image.defaultHeight = f.defaultHeight;
    image.xResolution = r.xResolution;
    image.yResolution = r.yResolution;
    image.lsbFirst = f.lsbFirst;
    image.oneIsLight = f.oneIsLight;

    CallerPixels pixels(0, total, r.lengthMode);
    uint8_t* lowest = pixels.lowest();
    image.bits = f.stride < 0 && rows > 0 ? lowest + (rows - 1) * step : lowest;
    const size_t bitsBytes = of.shortBy > total ? 0 : total - (of.shape & 2 ? 0 : of.shortBy % 4);

    HandleBalance balance;
    const int rc = QX7WriteEx(&image, &params, given, bitsBytes);
    CheckDetail(rc);
    balance.Check();
    std::vector<uint8_t> drawn(lowest, lowest + total);
    if (rc != RC_SUCCESS)
        QXFUZZ_CHECK(drawn == pixels.before(), "failed QX7WriteEx changed the image", rc);

    if (given == nullptr || Zero(options)) {
        // The original on the same pixels, unless the extended call refused
        // what the original takes.
        if ((rc < RC_BAD_OPTIONS || rc > RC_OUTPUT_TOO_SMALL) && rc != RC_CONFLICTING_OPTIONS) {
            std::memcpy(lowest, pixels.before().data(), total);
            const int original = QX7Write(&image, &params);
            QXFUZZ_CHECK(original == rc, "QX7WriteEx without options differs from QX7Write", rc);
            QXFUZZ_CHECK(std::memcmp(lowest, drawn.data(), total) == 0,
                         "QX7WriteEx without options drew another picture", rc);
        }
    }

    SymbolInfo measured{};
    measured.cbSize = sizeof measured;
    WriteParams m = params;
    const int measuredRc = QX7WriteGetSizeEx(&image, &m, given, &measured);
    CheckDetail(measuredRc);
    if (given != nullptr && options.encodation == QX7_ENCODATION_MINIMAL && measuredRc == RC_SUCCESS) {
        // The shortest encodation never takes a larger symbol than the
        // look-ahead, nor more codewords in the same one.
        WriteOptions look = options;
        look.encodation = QX7_ENCODATION_ORIGINAL;
        SymbolInfo other{};
        other.cbSize = sizeof other;
        WriteParams o = params;
        if (QX7WriteGetSizeEx(&image, &o, &look, &other) == RC_SUCCESS) {
            const long area = long{measured.symbolRows} * measured.symbolColumns;
            QXFUZZ_CHECK(area <= long{other.symbolRows} * other.symbolColumns,
                         "minimal encodation took a larger symbol", area);
            if (area == long{other.symbolRows} * other.symbolColumns)
                QXFUZZ_CHECK(measured.usedCodewords <= other.usedCodewords,
                             "minimal encodation took more codewords", measured.usedCodewords);
        }
    }

    Fenced modules(of.matrixBytes);
    std::memset(modules.data(), 0x77, modules.size());
    SymbolInfo info{};
    info.cbSize = sizeof info;
    const int matrixRc = QX7WriteMatrix(&image, &params, given, modules.data(), modules.size(), &info);
    CheckDetail(matrixRc);
    if (matrixRc == RC_SUCCESS && given != nullptr && (given->symbolRows | given->symbolColumns))
        QXFUZZ_CHECK(info.symbolRows == given->symbolRows && info.symbolColumns == given->symbolColumns,
                     "the size named by its dimensions is not the size drawn", info.symbolRows);
    if (matrixRc == RC_SUCCESS && measuredRc == RC_SUCCESS)
        QXFUZZ_CHECK(info.symbolRows == measured.symbolRows &&
                         info.symbolColumns == measured.symbolColumns &&
                         info.usedCodewords == measured.usedCodewords,
                     "matrix and measure settle different symbols", info.usedCodewords);
    if (matrixRc == RC_SUCCESS) {
        const size_t n = static_cast<size_t>(info.rows) * static_cast<size_t>(info.columns);
        QXFUZZ_CHECK(n <= modules.size(), "matrix larger than its buffer", static_cast<long>(n));
        for (size_t i = 0; i < n; ++i)
            QXFUZZ_CHECK(modules.data()[i] <= 1, "module neither 0 nor 1", static_cast<long>(i));
        for (size_t i = n; i < modules.size(); ++i)
            QXFUZZ_CHECK(modules.data()[i] == 0x77, "byte behind the matrix written", static_cast<long>(i));
    } else {
        for (size_t i = 0; i < modules.size(); ++i)
            QXFUZZ_CHECK(modules.data()[i] == 0x77, "failed matrix call wrote", matrixRc);
    }

    Fenced svg(of.svgBytes);
    std::memset(svg.data(), 0x66, svg.size());
    size_t length = 0;
    const int svgRc = QX7WriteSVG(&image, &params, given, reinterpret_cast<char*>(svg.data()),
                                  svg.size(), &length);
    CheckDetail(svgRc);
    if (svgRc == RC_SUCCESS) {
        QXFUZZ_CHECK(length < svg.size() && svg.data()[length] == 0, "SVG not terminated",
                     static_cast<long>(length));
        QXFUZZ_CHECK(std::strlen(reinterpret_cast<char*>(svg.data())) == length, "SVG length",
                     static_cast<long>(length));
    } else {
        if (svgRc == RC_OUTPUT_TOO_SMALL)
            QXFUZZ_CHECK(length >= svg.size(), "SVG said too small but would fit", static_cast<long>(length));
        for (size_t i = 0; i < svg.size(); ++i)
            QXFUZZ_CHECK(svg.data()[i] == 0x66, "failed SVG call wrote", svgRc);
    }
    return 0;
}
