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

WriteParams BaseParams(const Options& o, const Plan& plan, const std::string& message) {
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    // std::string keeps a zero byte behind its data, so an empty message
    // (length 0: "up to the first zero byte") is read as empty too.
    params.data = message.c_str();
    params.dataLength = static_cast<int32_t>(message.size());
    // A numbered size goes by its number; a DMRE size by its dimensions
    // (BaseOptions).
    const NamedSize* fixed = SizeByIndex(o.sizeIndex);
    params.symbolNumber = fixed != nullptr && fixed->family != QX7_FAMILY_DMRE
                              ? static_cast<int16_t>(o.sizeIndex + 1)
                              : static_cast<int16_t>(QX7_DEFAULT_SYMBOL_NUMBER);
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

}  // namespace

WriteOptions BaseOptions(const Options& o) {
    WriteOptions options = {};
    options.cbSize = sizeof options;
    options.sizing = QX7_SIZING_SMALLEST;
    if (o.quietZone >= 0) {
        options.flags |= QX7_OPT_QUIET_ZONE;
        options.quietZone = o.quietZone;
    }
    options.rotation = o.rotation;
    const NamedSize* fixed = SizeByIndex(o.sizeIndex);
    if (fixed != nullptr && fixed->family == QX7_FAMILY_DMRE) {
        options.symbolRows = static_cast<int16_t>(fixed->rows);
        options.symbolColumns = static_cast<int16_t>(fixed->columns);
    }
    if (o.dmre) options.sizeSet = o.rectangular ? QX7_SIZES_RECTANGULAR_DMRE : QX7_SIZES_ALL;
    if (o.haveEci) {
        options.flags |= QX7_OPT_ECI;
        options.eci = o.eci;
    }
    if (o.utf8) options.flags |= QX7_OPT_UTF8_ECI;
    if (o.readerInit) options.flags |= QX7_OPT_READER_INIT;
    if (o.macro) options.flags |= QX7_OPT_MACRO;
    options.encodation = o.encodation;
    if (o.gs1) options.content = o.gs1Raw ? QX7_CONTENT_GS1_RAW : QX7_CONTENT_GS1;
    if (o.gs1GsSeparator) options.flags |= QX7_OPT_GS1_GS_SEPARATOR;
    if (o.gs1NoCheck) options.flags |= QX7_OPT_GS1_NO_CHECK;
    return options;
}

namespace {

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

// Right after the failing call: the detail text is the thread's last one.
int Refused(int32_t rc, const FailureContext& context, std::string& error) {
    error = ExplainResult(rc, context);
    return kExitRefused;
}

// Sizes in hundredths of an inch or millimetres depend on a resolution:
// the library judges that, as it would for any caller.
int32_t CheckUnits(const Options& o, const WriteParams& params, const WriteOptions& options) {
    if (o.units == UNITS_PIXELS) return RC_SUCCESS;
    WriteParams probe = params;
    probe.units = o.units;
    ImageDesc resolution = Resolution(o.dpi);
    return QX7WriteGetSizeEx(&resolution, &probe, &options, nullptr);
}

// The symbol with its quiet zone, in pixels at the resolution, as the
// library measures it (it refuses a side beyond 65535 pixels).
int SymbolPixels(const Options& o, const WriteParams& params, const WriteOptions& options,
                 FailureContext& context, Canvas& symbol, SymbolInfo& info, std::string& error) {
    WriteParams sized = params;
    ImageDesc resolution = Resolution(o.dpi);
    info = {};
    info.cbSize = sizeof info;
    int32_t rc = QX7WriteGetSizeEx(&resolution, &sized, &options, &info);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    symbol.width = info.extentWidth;
    symbol.height = info.extentHeight;
    context.symbolWidth = symbol.width;
    context.symbolHeight = symbol.height;
    return kExitOk;
}

using PixelDrawer = int32_t (*)(const Options&, const WriteParams&, const ImageDesc&, const Canvas&,
                                std::vector<uint8_t>&);

int Raster(const Options& o, const Plan& plan, WriteParams params, FailureContext& context,
           PixelDrawer draw, std::vector<uint8_t>& file, std::string& error) {
    const WriteOptions& options = *context.writeOptions;
    if (o.haveCanvas) {
        int32_t rc = CheckUnits(o, params, options);
        if (rc != RC_SUCCESS) return Refused(rc, context, error);
    }
    Canvas canvas;
    SymbolInfo info;
    int status = SymbolPixels(o, params, options, context, canvas, info, error);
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

// Pixels per inch of a vector file without a resolution: the library's
// SVG is then in CSS pixels, and EPS and PDF keep that size.
constexpr double kCssPixelsPerInch = 96;

int FromMatrix(const Options& o, const WriteParams& params, const FailureContext& context,
               MatrixWriter write, std::vector<uint8_t>& file, std::string& error) {
    ModuleMatrix matrix;
    int32_t rc = ReadModuleMatrix(params, *context.writeOptions, Resolution(o.dpi), matrix);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
    VectorStyle style;
    style.moduleMm = matrix.info.moduleWidth * 25.4 / (o.dpi > 0 ? o.dpi : kCssPixelsPerInch);
    style.foreColor = o.foreColor;
    style.backColor = o.backColor;
    style.transparent = o.transparent;
    file = write(matrix, style);
    return kExitOk;
}

int Svg(const Options& o, const WriteParams& params, const FailureContext& context,
        std::vector<uint8_t>& file, std::string& error) {
    int32_t rc = DrawSvg(o, params, Resolution(o.dpi), Canvas{}, file);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);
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
    WriteOptions options = BaseOptions(o);
    FailureContext context;
    context.options = &o;
    context.params = &params;
    context.writeOptions = &options;
    context.messageBytes = message.size();
    switch (o.format) {
        case Format::Png: return Raster(o, plan, params, context, DrawPng, file, error);
        case Format::Bmp: return Raster(o, plan, params, context, DrawBmp, file, error);
        case Format::Pbm:
        case Format::Pgm: return Raster(o, plan, params, context, DrawPnm, file, error);
        case Format::Svg: return Svg(o, params, context, file, error);
        case Format::Eps: return FromMatrix(o, params, context, WriteEps, file, error);
        case Format::Pdf: return FromMatrix(o, params, context, WritePdf, file, error);
        case Format::Txt: return FromMatrix(o, params, context, TextWriter, file, error);
        case Format::None: break;
    }
    error = "no output format was chosen: give --format.";
    return kExitUsage;
}

int Measure(const Options& o, const Plan& plan, const std::string& message, std::string& line,
            std::string& error) {
    if (EmptyRefused(o, message, error)) return kExitUsage;
    WriteParams params = BaseParams(o, plan, message);
    WriteOptions options = BaseOptions(o);
    FailureContext context;
    context.options = &o;
    context.params = &params;
    context.writeOptions = &options;
    context.messageBytes = message.size();
    int32_t rc = CheckUnits(o, params, options);
    if (rc != RC_SUCCESS) return Refused(rc, context, error);

    Canvas symbol;
    SymbolInfo info;
    int status = SymbolPixels(o, params, options, context, symbol, info, error);
    if (status != kExitOk) return status;
    if (plan.haveCanvas) {
        WriteParams m = params;
        m.rectWidth = plan.canvasWidth;
        m.rectHeight = plan.canvasHeight;
        context.canvasWidth = plan.canvasWidth;
        context.canvasHeight = plan.canvasHeight;
        ImageDesc resolution = Resolution(o.dpi);
        rc = QX7WriteGetSizeEx(&resolution, &m, &options, nullptr);
        if (rc != RC_SUCCESS) return Refused(rc, context, error);
    }
    // Vector files have the drawn module's size too: the same numbers,
    // counted in modules instead of pixels.
    const FormatRow* row = FindFormat(o.format);
    bool vector = row != nullptr && row->drawing == Drawing::Vector;
    std::string modules = std::to_string(info.columns + 2 * info.quietZone) + "x" +
                          std::to_string(info.rows + 2 * info.quietZone);
    if (o.units == UNITS_PIXELS) {
        line = "width=" + std::to_string(symbol.width) + " height=" + std::to_string(symbol.height) +
               " units=px" + (vector ? " modules=" + modules : std::string()) + "\n";
    } else {
        line = "width=" + Physical(symbol.width, o.units, o.dpi) +
               " height=" + Physical(symbol.height, o.units, o.dpi) + " units=" +
               UnitName(o.units) +
               (vector ? " modules=" + modules
                       : " pixels=" + std::to_string(symbol.width) + "x" + std::to_string(symbol.height)) +
               "\n";
    }
    return kExitOk;
}

}  // namespace qx::tool
