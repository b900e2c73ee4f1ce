// SPDX-License-Identifier: MIT
// One symbol from its message to the bytes of its file, or to the size
// that --measure prints: the same road for a single run and every line of
// a batch.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qxbarw.h"

namespace qx::tool {
namespace {

// A picture beyond this is a mistake on the command line, not a wish.
constexpr uint64_t kMaxImageBytes = uint64_t{1} << 30;
constexpr int64_t kMaxSide = 65535;

WriteParams BaseParams(const Options& o, const Plan& plan, const std::string& message) {
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    // std::string keeps a zero byte behind its data, so an empty message
    // (length 0: "up to the first zero byte") is read as empty too.
    params.data = message.c_str();
    params.dataLength = static_cast<int32_t>(message.size());
    params.symbolNumber = static_cast<int16_t>(o.symbolNumber);
    params.moduleSize = static_cast<int16_t>(plan.mils);
    if (o.rectangular) params.flags |= WF_RECTANGULAR;
    if (o.base256) params.flags |= WF_BASE256;
    if (o.append) {
        params.flags |= WF_STRUCTURED_APPEND;
        params.appendPosition = static_cast<int8_t>(o.appendPosition);
        params.appendCount = static_cast<int8_t>(o.appendCount);
        params.appendFileId1 = static_cast<uint8_t>(o.fileId1);
        params.appendFileId2 = static_cast<uint8_t>(o.fileId2);
    }
    return params;
}

ImageDesc Resolution(int dpi) {
    ImageDesc resolution = {};
    resolution.xResolution = dpi;
    resolution.yResolution = dpi;
    return resolution;
}

bool EmptyRefused(const Options& o, const std::string& message, std::string& error) {
    if (!message.empty() || o.allowEmpty) return false;
    error = "the message is empty, and an empty symbol is most likely a mistake upstream: give "
            "a message, or --allow-empty to draw an empty symbol.";
    return true;
}

int Refused(int32_t rc, const FailureContext& context, std::string& error) {
    error = ExplainResult(rc, context);
    return kExitRefused;
}

// Sizes in hundredths of an inch or millimetres depend on a resolution:
// the library judges that, as it would for any caller.
int32_t CheckUnits(const Options& o, const WriteParams& params) {
    if (o.units == UNITS_PIXELS) return RC_SUCCESS;
    WriteParams probe = params;
    probe.units = o.units;
    ImageDesc resolution = Resolution(o.dpi);
    return QX7WriteGetSize(&resolution, &probe);
}

// The symbol's size in pixels, after checking it against the tool's own
// limit: a side beyond 65535 pixels is a mistaken --module or --dpi.
int SymbolPixels(const Options& o, const Plan& plan, const WriteParams& params,
                 FailureContext& context, Canvas& symbol, std::string& error) {
    WriteParams geometry = params;
    ImageDesc noResolution = Resolution(0);  // 2-pixel modules: the size in modules
    int32_t rc = QX7WriteGetSize(&noResolution, &geometry);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    int64_t w = int64_t{geometry.rectWidth} / 2 * plan.modulePixels;
    int64_t h = int64_t{geometry.rectHeight} / 2 * plan.modulePixels;
    if (w > kMaxSide || h > kMaxSide) {
        error = "the symbol with its quiet zone would be " + std::to_string(w) + " x " +
                std::to_string(h) + " pixels, and qxbarw draws at most 65535 pixels each way: "
                "make --module smaller or lower --dpi.";
        return kExitUsage;
    }
    WriteParams sized = params;
    ImageDesc resolution = Resolution(o.dpi);
    rc = QX7WriteGetSize(&resolution, &sized);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    symbol.width = sized.rectWidth;
    symbol.height = sized.rectHeight;
    context.symbolWidth = symbol.width;
    context.symbolHeight = symbol.height;
    return kExitOk;
}

using PixelDrawer = int32_t (*)(const Options&, const WriteParams&, const ImageDesc&, const Canvas&,
                                std::vector<uint8_t>&);

int Raster(const Options& o, const Plan& plan, WriteParams params, FailureContext& context,
           PixelDrawer draw, std::vector<uint8_t>& file, std::string& error) {
    if (o.haveCanvas) {
        int32_t rc = CheckUnits(o, params);
        if (rc != RC_SUCCESS) return Refused(rc, context, error);
    }
    Canvas canvas;
    int status = SymbolPixels(o, plan, params, context, canvas, error);
    if (status != kExitOk) return status;
    if (plan.haveCanvas) {
        canvas.width = plan.canvasWidth;
        canvas.height = plan.canvasHeight;
        context.canvasWidth = canvas.width;
        context.canvasHeight = canvas.height;
        params.flags |= o.alignFlags;
    }
    uint64_t bytes = PictureBytes(canvas);
    if (bytes > kMaxImageBytes) {
        error = "the picture of " + std::to_string(canvas.width) + " x " +
                std::to_string(canvas.height) + " pixels would take " +
                std::to_string(bytes >> 20) + " MiB, and qxbarw allows 1 GiB: make --module or "
                "--canvas smaller.";
        return kExitUsage;
    }
    ImageDesc resolution = Resolution(o.dpi);
    int32_t rc = draw(o, params, resolution, canvas, file);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    return kExitOk;
}

using MatrixWriter = std::vector<uint8_t> (*)(const ModuleMatrix&, const VectorStyle&);

std::vector<uint8_t> TextWriter(const ModuleMatrix& matrix, const VectorStyle&) {
    return WriteText(matrix);
}

int FromMatrix(const Options& o, const Plan& plan, const WriteParams& params,
               const FailureContext& context, MatrixWriter write, std::vector<uint8_t>& file,
               std::string& error) {
    ModuleMatrix matrix;
    int32_t rc = ReadModuleMatrix(params, matrix);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    VectorStyle style;
    style.moduleMm = plan.moduleMm;
    style.foreColor = o.foreColor;
    style.backColor = o.backColor;
    style.transparent = o.transparent;
    file = write(matrix, style);
    return kExitOk;
}

// At least two decimals, more when two would not bring back the same
// pixels through --canvas (above 2540 dpi in millimetres).
std::string Physical(int pixels, int units, int dpi) {
    double perInch = units == UNITS_MILLIMETRES ? 25.4 : 100;
    double value = pixels * perInch / dpi;
    char text[64];
    for (int places = 2; places < 8; ++places) {
        std::snprintf(text, sizeof text, "%.*f", places, value);
        if (std::llround(std::strtod(text, nullptr) * dpi / perInch) == pixels) break;
    }
    return text;
}

}  // namespace

int Produce(const Options& o, const Plan& plan, const std::string& message,
            std::vector<uint8_t>& file, std::string& error) {
    if (EmptyRefused(o, message, error)) return kExitUsage;
    WriteParams params = BaseParams(o, plan, message);
    FailureContext context;
    context.options = &o;
    context.params = &params;
    context.messageBytes = message.size();
    switch (o.format) {
        case Format::Png: return Raster(o, plan, params, context, DrawPng, file, error);
        case Format::Bmp: return Raster(o, plan, params, context, DrawBmp, file, error);
        case Format::Pbm:
        case Format::Pgm: return Raster(o, plan, params, context, DrawPnm, file, error);
        case Format::Svg: return FromMatrix(o, plan, params, context, WriteSvg, file, error);
        case Format::Eps: return FromMatrix(o, plan, params, context, WriteEps, file, error);
        case Format::Pdf: return FromMatrix(o, plan, params, context, WritePdf, file, error);
        case Format::Txt: return FromMatrix(o, plan, params, context, TextWriter, file, error);
        case Format::None: break;
    }
    error = "no output format was chosen: give --format.";
    return kExitUsage;
}

int Measure(const Options& o, const Plan& plan, const std::string& message, std::string& line,
            std::string& error) {
    if (EmptyRefused(o, message, error)) return kExitUsage;
    WriteParams params = BaseParams(o, plan, message);
    FailureContext context;
    context.options = &o;
    context.params = &params;
    context.messageBytes = message.size();
    int32_t rc = CheckUnits(o, params);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);

    const FormatRow* row = FindFormat(o.format);
    if (row != nullptr && row->drawing == Drawing::Vector && o.units != UNITS_PIXELS) {
        // Vector output keeps the module's exact size: no whole pixels.
        WriteParams geometry = params;
        ImageDesc noResolution = Resolution(0);
        rc = QX7WriteGetSize(&noResolution, &geometry);
        if (rc != RC_SUCCESS) return Refused(rc, context, error);
        double perMm = o.units == UNITS_MILLIMETRES ? 1 : 100 / 25.4;
        char text[160];
        std::snprintf(text, sizeof text, "width=%.2f height=%.2f units=%s modules=%dx%d\n",
                      geometry.rectWidth / 2 * plan.moduleMm * perMm,
                      geometry.rectHeight / 2 * plan.moduleMm * perMm, UnitName(o.units),
                      geometry.rectWidth / 2, geometry.rectHeight / 2);
        line = text;
        return kExitOk;
    }

    Canvas symbol;
    int status = SymbolPixels(o, plan, params, context, symbol, error);
    if (status != kExitOk) return status;
    if (plan.haveCanvas) {
        WriteParams m = params;
        m.rectWidth = plan.canvasWidth;
        m.rectHeight = plan.canvasHeight;
        context.canvasWidth = plan.canvasWidth;
        context.canvasHeight = plan.canvasHeight;
        ImageDesc resolution = Resolution(o.dpi);
        rc = QX7WriteGetSize(&resolution, &m);
        if (rc != RC_SUCCESS) return Refused(rc, context, error);
    }
    if (o.units == UNITS_PIXELS) {
        line = "width=" + std::to_string(symbol.width) + " height=" + std::to_string(symbol.height) +
               " units=px\n";
    } else {
        line = "width=" + Physical(symbol.width, o.units, o.dpi) +
               " height=" + Physical(symbol.height, o.units, o.dpi) + " units=" +
               UnitName(o.units) + " pixels=" + std::to_string(symbol.width) + "x" +
               std::to_string(symbol.height) + "\n";
    }
    return kExitOk;
}

}  // namespace qx::tool
