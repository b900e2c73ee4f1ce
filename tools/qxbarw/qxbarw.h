// qxbarw: the command-line face of the library. Everything here goes
// through the public header only, as any other program would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "qxbar7wu.h"

namespace qx::tool {

// Exit statuses, so that scripts can tell the kinds of failure apart.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;  // the library returned a result code other than RC_SUCCESS
constexpr int kExitUsage = 2;    // the command line cannot be carried out
constexpr int kExitFile = 3;     // reading the message or writing the picture failed

enum class Format { None, Png, Bmp, Pbm, Pgm };

// The 30 sizes as callers name them (rows x columns), in symbol-number
// order, with the data codewords each holds: what a message must fit.
struct SizeInfo {
    const char* name;
    int rows;
    int columns;
    int dataCodewords;
};
constexpr SizeInfo kSizes[30] = {
    {"10x10", 10, 10, 3},        {"12x12", 12, 12, 5},        {"14x14", 14, 14, 8},
    {"16x16", 16, 16, 12},       {"18x18", 18, 18, 18},       {"20x20", 20, 20, 22},
    {"22x22", 22, 22, 30},       {"24x24", 24, 24, 36},       {"26x26", 26, 26, 44},
    {"32x32", 32, 32, 62},       {"36x36", 36, 36, 86},       {"40x40", 40, 40, 114},
    {"44x44", 44, 44, 144},      {"48x48", 48, 48, 174},      {"52x52", 52, 52, 204},
    {"64x64", 64, 64, 280},      {"72x72", 72, 72, 368},      {"80x80", 80, 80, 456},
    {"88x88", 88, 88, 576},      {"96x96", 96, 96, 696},      {"104x104", 104, 104, 816},
    {"120x120", 120, 120, 1050}, {"132x132", 132, 132, 1304}, {"144x144", 144, 144, 1558},
    {"8x18", 8, 18, 5},          {"8x32", 8, 32, 10},         {"12x26", 12, 26, 16},
    {"12x36", 12, 36, 22},       {"16x36", 16, 36, 32},       {"16x48", 16, 48, 49},
};
constexpr int kLargestSquare = 24;       // symbol number of 144x144
constexpr int kLargestRectangular = 30;  // symbol number of 16x48

struct Options {
    // Message
    std::string message;  // from the command line, or read from inputPath
    bool haveMessage = false;
    std::string inputPath;  // "-" for standard input
    bool haveInput = false;

    // Output
    std::string outputPath;  // "-" for standard output
    bool haveOutput = false;
    Format format = Format::None;
    bool measure = false;

    // Symbol
    int symbolNumber = -1;  // 1..30 fixed, -1 automatic
    bool rectangular = false;
    bool base256 = false;
    bool append = false;
    int appendPosition = 0;
    int appendCount = 0;
    int fileId1 = 1;
    int fileId2 = 1;
    bool haveFileId = false;

    // Geometry
    int moduleValue = 20;  // mils, or pixels when modulePixels
    bool modulePixels = false;
    int dpi = 300;
    int units = UNITS_PIXELS;
    bool haveCanvas = false;
    int canvasWidth = 0;  // in units
    int canvasHeight = 0;
    uint32_t alignFlags = 0;
    bool haveAlign = false;

    // Colours, as COLORREF words 0x00BBGGRR
    uint32_t foreColor = 0x000000u;
    uint32_t backColor = 0xFFFFFFu;
    bool haveColors = false;
    bool transparent = false;

    // BMP
    int depth = 0;  // 0: the format's default
    bool lsbFirst = false;
    bool haveBitOrder = false;
    bool topDown = false;

    bool help = false;
    bool version = false;
};

// Command line. On failure `error` holds a complete sentence or two.
bool ParseCommandLine(int argc, char** argv, Options& options, std::string& error);
bool ParseSize(const std::string& text, int& symbolNumber);
bool ParseColor(const std::string& text, uint32_t& colorRef);
bool ParseModule(const std::string& text, int& value, bool& pixels);
bool ParseAlign(const std::string& text, uint32_t& flags);
bool ParseUnits(const std::string& text, int& units);
Format FormatFromPath(const std::string& path);
void PrintHelp(std::FILE* out);
const char* UnitName(int units);

// The library's answers, in words.
const char* ResultName(int32_t rc);

// What the failing request was, for the sentence that says what to change.
struct FailureContext {
    const Options* options = nullptr;
    size_t messageBytes = 0;
    int symbolWidth = 0;  // pixels, with quiet zone; 0 when not known
    int symbolHeight = 0;
    int canvasWidth = 0;  // pixels; 0 without a canvas
    int canvasHeight = 0;
};
std::string ExplainResult(int32_t rc, const FailureContext& context);

// a * b / c rounded half away from zero, as the library rounds its units.
int64_t ScaleRounded(int64_t a, int64_t b, int64_t c);

// Drawing. Each returns a library result code; on RC_SUCCESS `file` holds
// the complete file. The parameters come ready from the caller.
struct Canvas {
    int width = 0;  // pixels
    int height = 0;
};
int32_t DrawPng(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);
int32_t DrawBmp(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);
int32_t DrawPnm(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);

// Files. On failure `error` holds the sentence to print.
bool ReadMessage(const std::string& path, std::string& message, std::string& error);
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace qx::tool
