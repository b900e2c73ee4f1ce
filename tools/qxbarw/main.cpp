// qxbarw: draws a Data Matrix symbol into a PNG, BMP, PBM or PGM file, or
// measures it. Run qxbarw --help for the options.
#include <cstdio>
#include <string>
#include <vector>

#include "qxbarw.h"

using namespace qx::tool;

namespace {

int Fail(int status, const std::string& sentence) {
    std::fprintf(stderr, "qxbarw: %s\n", sentence.c_str());
    return status;
}

int64_t ModulePixels(int mils, int dpi) {
    int64_t px = ScaleRounded(mils, dpi, 1000);
    return px < 2 ? 2 : px;
}

// The record takes modules in mils only: find the mils that the library
// turns into exactly `pixels` at this resolution.
bool MilsForPixels(int pixels, int dpi, int& mils) {
    if (dpi == 0) {
        mils = 0;
        return pixels == 2;
    }
    int64_t guess = int64_t{pixels} * 1000 / dpi;
    for (int64_t m = guess - 2; m <= guess + 2; ++m) {
        if (m >= 0 && m <= 32767 && ModulePixels(static_cast<int>(m), dpi) == pixels) {
            mils = static_cast<int>(m);
            return true;
        }
    }
    return false;
}

int64_t ToPixels(int value, int units, int dpi) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return ScaleRounded(value, dpi, 100);
        case UNITS_MILLIMETRES: return ScaleRounded(value, int64_t{dpi} * 10, 254);
        default: return value;
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseCommandLine(argc, argv, o, error)) return Fail(kExitUsage, error);
    if (o.help) {
        PrintHelp(stdout);
        return kExitOk;
    }
    if (o.version) {
        int32_t v = QX7WriteGetVersion();
        std::printf("qxbarw %d.%d\n", static_cast<int>(v >> 16), static_cast<int>(v & 0xFFFF));
        return kExitOk;
    }
    if (o.haveInput && !ReadMessage(o.inputPath, o.message, error)) return Fail(kExitFile, error);

    int mils = o.moduleValue;
    if (o.modulePixels && !MilsForPixels(o.moduleValue, o.dpi, mils)) {
        return Fail(kExitUsage,
                    o.dpi == 0 ? "with --dpi 0 every module is 2 pixels: give --dpi, or --module 2px."
                               : "no module size in mils makes " + std::to_string(o.moduleValue) +
                                     "-pixel modules at " + std::to_string(o.dpi) +
                                     " dpi: give --module in mils, or a lower --dpi.");
    }

    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    // std::string keeps a zero byte behind its data, so an empty message
    // (length 0: "up to the first zero byte") is read as empty too.
    params.data = o.message.c_str();
    params.dataLength = static_cast<int32_t>(o.message.size());
    params.symbolNumber = static_cast<int16_t>(o.symbolNumber);
    params.moduleSize = static_cast<int16_t>(mils);
    if (o.rectangular) params.flags |= WF_RECTANGULAR;
    if (o.base256) params.flags |= WF_BASE256;
    if (o.append) {
        params.flags |= WF_STRUCTURED_APPEND;
        params.appendPosition = static_cast<int8_t>(o.appendPosition);
        params.appendCount = static_cast<int8_t>(o.appendCount);
        params.appendFileId1 = static_cast<uint8_t>(o.fileId1);
        params.appendFileId2 = static_cast<uint8_t>(o.fileId2);
    }

    ImageDesc resolution = {};
    resolution.xResolution = o.dpi;
    resolution.yResolution = o.dpi;

    FailureContext context;
    context.options = &o;
    context.messageBytes = o.message.size();

    if (o.measure) {
        WriteParams m = params;
        m.units = o.units;
        if (o.haveCanvas) {
            m.rectWidth = o.canvasWidth;
            m.rectHeight = o.canvasHeight;
            if (o.dpi != 0 || o.units == UNITS_PIXELS) {
                context.canvasWidth = static_cast<int>(ToPixels(o.canvasWidth, o.units, o.dpi));
                context.canvasHeight = static_cast<int>(ToPixels(o.canvasHeight, o.units, o.dpi));
            }
        }
        int32_t rc = QX7WriteGetSize(&resolution, &m);
        if (rc != RC_SUCCESS) return Fail(kExitRefused, ExplainResult(rc, context));
        std::printf("width=%d height=%d units=%s\n", static_cast<int>(m.rectWidth),
                    static_cast<int>(m.rectHeight), UnitName(o.units));
        return kExitOk;
    }

    // The symbol's own size in pixels: the picture, unless a canvas is given.
    WriteParams sized = params;
    int32_t rc = QX7WriteGetSize(&resolution, &sized);
    if (rc != RC_SUCCESS) return Fail(kExitRefused, ExplainResult(rc, context));
    context.symbolWidth = sized.rectWidth;
    context.symbolHeight = sized.rectHeight;

    Canvas canvas{sized.rectWidth, sized.rectHeight};
    if (o.haveCanvas) {
        if (o.units != UNITS_PIXELS && o.dpi == 0) {
            return Fail(kExitRefused, ExplainResult(RC_NO_RESOLUTION, context));
        }
        int64_t w = ToPixels(o.canvasWidth, o.units, o.dpi);
        int64_t h = ToPixels(o.canvasHeight, o.units, o.dpi);
        if (w < 1 || h < 1 || w > 1000000 || h > 1000000) {
            return Fail(kExitUsage, "the canvas comes to " + std::to_string(w) + " x " +
                                        std::to_string(h) +
                                        " pixels at this resolution: give a canvas of 1 to "
                                        "1000000 pixels each way.");
        }
        canvas.width = static_cast<int>(w);
        canvas.height = static_cast<int>(h);
        context.canvasWidth = canvas.width;
        context.canvasHeight = canvas.height;
        params.flags |= o.alignFlags;
    }

    std::vector<uint8_t> file;
    switch (o.format) {
        case Format::Png: rc = DrawPng(o, params, resolution, canvas, file); break;
        case Format::Bmp: rc = DrawBmp(o, params, resolution, canvas, file); break;
        default: rc = DrawPnm(o, params, resolution, canvas, file); break;
    }
    if (rc != RC_SUCCESS) return Fail(kExitRefused, ExplainResult(rc, context));
    if (!WriteOutput(o.outputPath, file, error)) return Fail(kExitFile, error);
    return kExitOk;
}
