// SPDX-License-Identifier: MIT
#include "verify/read_back.h"

#include <algorithm>
#include <cstdio>

#include "encode/size_sets.h"
#include "qxbar7wu.h"
#include "support/pixels.h"

namespace qxverify {

namespace {

WriteParams ParamsFor(const Request& request, int modulePixels) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = request.message.data();
    p.dataLength = static_cast<int32_t>(request.message.size());
    // An empty message is given by its zero byte: dataLength 0 means that.
    if (request.message.empty()) p.data = "";
    p.symbolNumber = static_cast<int16_t>(request.symbolNumber);
    p.flags = request.flags;
    p.appendPosition = static_cast<int8_t>(request.appendPosition);
    p.appendCount = static_cast<int8_t>(request.appendCount);
    p.appendFileId1 = static_cast<uint8_t>(request.fileId1);
    p.appendFileId2 = static_cast<uint8_t>(request.fileId2);
    p.units = UNITS_PIXELS;
    p.moduleSize = static_cast<int16_t>(modulePixels);  // 1/1000 inch at 1000 dpi
    return p;
}

}  // namespace

Drawn Draw(const Request& request, int modulePixels) {
    Drawn d;
    WriteParams p = ParamsFor(request, modulePixels);
    ImageDesc image{};
    image.width = 65535;
    image.height = 65535;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.xResolution = 1000;
    SymbolInfo info{};
    info.cbSize = sizeof info;
    d.rc = request.extended ? QX7WriteGetSizeEx(&image, &p, &request.options, &info)
                            : QX7WriteGetSize(&image, &p);
    if (d.rc != RC_SUCCESS) return d;
    d.width = p.rectWidth;
    d.height = p.rectHeight;
    d.columns = d.width / modulePixels - 4;
    d.rows = d.height / modulePixels - 4;

    std::vector<uint8_t> pixels(static_cast<size_t>(d.width) * d.height, 0x5A);
    image.width = static_cast<uint32_t>(d.width);
    image.height = static_cast<uint32_t>(d.height);
    image.stride = d.width;
    image.bits = pixels.data();
    p.rectWidth = 0;
    p.rectHeight = 0;
    d.rc = request.extended ? QX7WriteEx(&image, &p, &request.options, pixels.size())
                            : QX7Write(&image, &p);
    if (d.rc != RC_SUCCESS) return d;
    // The upper-left module of every symbol is dark.
    const uint32_t dark = pixels[static_cast<size_t>(2 * modulePixels) * d.width + 2 * modulePixels];
    d.grey = qxtest::DarkMask(pixels.data(), d.width, d.width, d.height, 8, false, dark);
    return d;
}

std::string AppendHeader(const Request& request) {
    if (!(request.flags & WF_STRUCTURED_APPEND)) return {};
    // Symbol sequence indicator: position in the high nibble, 17 - count low.
    const int indicator = (request.appendPosition - 1) * 16 + (17 - request.appendCount);
    return {char(indicator), char(request.fileId1), char(request.fileId2)};
}

std::string Escaped(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

bool DmtxCannotRead(int rows, int columns) { return rows == 144 && columns == 144; }

::testing::AssertionResult ReadAs(const char* reader, const qxtest::Decoded& got,
                                  const Expectation& want) {
    if (!got.ok) return ::testing::AssertionFailure() << reader << " read nothing";
    if (got.bytes != want.bytes)
        return ::testing::AssertionFailure()
               << reader << " read \"" << Escaped(got.bytes) << "\" (" << got.bytes.size()
               << " bytes), want \"" << Escaped(want.bytes) << "\" (" << want.bytes.size()
               << " bytes)";
    if (got.rows != want.rows || got.columns != want.columns)
        return ::testing::AssertionFailure() << reader << " saw " << got.rows << "x" << got.columns
                                             << ", drawn " << want.rows << "x" << want.columns;
    if (want.appendCount > 0 &&
        (got.appendIndex != want.appendIndex || got.appendCount != want.appendCount ||
         got.appendId != want.appendId))
        return ::testing::AssertionFailure()
               << reader << " read structured append " << got.appendIndex << "/"
               << got.appendCount << " id \"" << got.appendId << "\", want " << want.appendIndex
               << "/" << want.appendCount << " id \"" << want.appendId << "\"";
    return ::testing::AssertionSuccess();
}

namespace {

::testing::AssertionResult Failed(const Request& request, const Drawn& d,
                                  const ::testing::AssertionResult& why) {
    return ::testing::AssertionFailure() << request.name << " (" << d.rows << "x" << d.columns
                                         << "): " << why.message();
}

::testing::AssertionResult ZxingOnly(const Request& request, const Drawn& d,
                                     const qxtest::ReadBack& r, const Expectation& z) {
    if (auto ok = ReadAs("zxing-cpp", r.zxing, z); !ok) return Failed(request, d, ok);
    return ::testing::AssertionSuccess();
}

}  // namespace

::testing::AssertionResult ReadsBack(const Request& request, int modulePixels) {
    const Drawn d = Draw(request, modulePixels);
    if (d.rc != RC_SUCCESS)
        return ::testing::AssertionFailure() << request.name << ": drawing gave " << d.rc;
    // libdmtx finds no DMRE symbol (a reader fact) and spends its whole
    // time budget looking: zxing-cpp alone reads those.
    const int index = qx::SizeByDimensions(d.rows, d.columns);
    const bool dmre = index >= 0 && qx::SymbolSizeTable[index].family == qx::kFamilyDmre;
    qxtest::ReadBack r;
    if (dmre) {
        r.zxing = qxtest::DecodeWithZxing(d.grey, d.width, d.height);
    } else {
        r = qxtest::DecodeWithBoth(d.grey, d.width, d.height);
    }

    Expectation z;
    z.bytes = request.message;
    z.rows = d.rows;
    z.columns = d.columns;
    if (request.flags & WF_STRUCTURED_APPEND) {
        z.appendIndex = request.appendPosition - 1;
        z.appendCount = request.appendCount;
        z.appendId = std::to_string(request.fileId1 * 256 + request.fileId2);
    }
    Expectation m;
    m.bytes = request.message;
    m.rows = d.rows;
    m.columns = d.columns;
    qxtest::Decoded dmtx = r.dmtx;
    if (request.extended) {
        if (dmre) return ZxingOnly(request, d, r, z);
        // libdmtx may hand a one-codeword ECI designator back as a data
        // byte in front of the message (not always): take it off.
        const WriteOptions& o = request.options;
        const bool high = std::any_of(request.message.begin(), request.message.end(),
                                      [](char c) { return static_cast<unsigned char>(c) > 127; });
        const int eci = (o.flags & QX7_OPT_ECI) ? o.eci : (o.flags & QX7_OPT_UTF8_ECI) && high ? 26 : -1;
        if (eci >= 0 && eci < 127 && dmtx.ok && dmtx.bytes.size() == m.bytes.size() + 1 &&
            static_cast<unsigned char>(dmtx.bytes[0]) == eci)
            dmtx.bytes.erase(0, 1);
    }
    if (request.flags & WF_STRUCTURED_APPEND) {
        // libdmtx reads the header's three codewords as ASCII data: 1..128 as
        // a byte, 130..229 as two digits, 254 as nothing. The message must
        // follow them. Other values latch or end the data there, and what it
        // reads after them says nothing about the symbol.
        for (unsigned char c : AppendHeader(request))
            if (c == 129 || (c >= 230 && c != 254)) return ZxingOnly(request, d, r, z);
        const size_t extra = dmtx.bytes.size() - std::min(dmtx.bytes.size(), request.message.size());
        if (dmtx.ok && extra <= 6 && dmtx.bytes.compare(extra, std::string::npos, request.message) == 0)
            dmtx.bytes.erase(0, extra);
    }

    auto failed = [&](const ::testing::AssertionResult& why) { return Failed(request, d, why); };
    if (auto ok = ReadAs("zxing-cpp", r.zxing, z); !ok) return failed(ok);
    if (DmtxCannotRead(d.rows, d.columns)) {
        if (dmtx.ok && dmtx.bytes != m.bytes) return failed(ReadAs("libdmtx", dmtx, m));
    } else if (auto ok = ReadAs("libdmtx", dmtx, m); !ok) {
        return failed(ok);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace qxverify
