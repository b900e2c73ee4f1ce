// SPDX-License-Identifier: MIT
// qxbarw: the command-line face of the library. Everything here goes
// through the public header only, as any other program would.
#pragma once

#include <sys/types.h>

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
constexpr int kExitUsage = 2;    // the command line (or a message) cannot be carried out
constexpr int kExitFile = 3;     // reading the message or writing the picture failed
constexpr int kExitBatch = 4;    // some lines of a batch failed; the others were written

// More than any symbol holds, by far; a mistaken -i /dev/zero ends here.
constexpr size_t kMaxMessageBytes = size_t{1} << 20;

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
constexpr int kFirstRectangular = 25;    // symbol number of 8x18
constexpr int kLargestSquare = 24;       // symbol number of 144x144
constexpr int kLargestRectangular = 30;  // symbol number of 16x48
constexpr int kQuietModules = 2;         // on every side of the symbol

// The output formats. Each has one row in kFormats (formats.cpp), which
// drives the name and extension lookup, the option checks and the help.
enum class Format { None, Png, Bmp, Pbm, Pgm, Svg, Eps, Pdf, Txt };

enum class Drawing {
    Pixels,  // QX7Write into pixel memory
    Dib,     // QX7WriteDIB into a packed DIB
    Vector,  // shapes from the module matrix, at the module's physical size
    Matrix,  // the module matrix itself
};

struct FormatRow {
    Format id;
    const char* name;        // for --format
    const char* extensions;  // space-separated, without dots; the first is the usual one
    Drawing drawing;
    const char* drawnBy;  // how, in words, for the help
    bool colours;         // takes --fg and --bg
    bool transparency;    // takes --transparent
    bool depthOptions;    // takes --depth, --bit-order, --top-down
};
extern const FormatRow kFormats[8];

const FormatRow* FindFormat(Format id);
const FormatRow* FormatByName(const std::string& name);
Format FormatFromPath(const std::string& path);
std::string FormatNames(const char* separator);  // "png, bmp, ..." for sentences
bool IsPixelFormat(Format id);                   // drawn into pixels, so --canvas applies

// A module edge as given on the command line.
enum class ModuleUnit { Mil, Mm, Inch, Pixel };
struct ModuleSize {
    double value = 20;
    ModuleUnit unit = ModuleUnit::Mil;
};

struct Options {
    // Message
    std::string message;  // from the command line, or read from inputPath
    bool haveMessage = false;
    std::string inputPath;  // "-" for standard input
    bool haveInput = false;
    bool allowEmpty = false;

    // Batch
    std::string batchPath;  // "-" for standard input
    bool haveBatch = false;
    bool batchNul = false;
    bool batchNames = false;
    int jobs = 0;  // 0: one per core

    // Output
    std::string outputPath;  // "-" for standard output; a template in a batch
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
    ModuleSize module;
    int dpi = 300;
    int units = UNITS_PIXELS;
    bool haveCanvas = false;
    double canvasWidth = 0;  // in units
    double canvasHeight = 0;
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
bool ParseModule(const std::string& text, ModuleSize& module);
bool ParseAlign(const std::string& text, uint32_t& flags);
bool ParseUnits(const std::string& text, int& units);
void PrintHelp(std::FILE* out);
const char* UnitName(int units);
std::string SizeList(const char* separator, const char* beforeRectangular);

// What the command line asks for, worked out once for every symbol drawn.
struct Plan {
    int mils = 0;          // the record's moduleSize
    int modulePixels = 0;  // what the library makes of it at the resolution
    double moduleMm = 0;   // the module edge of vector output
    bool haveCanvas = false;
    int canvasWidth = 0;  // pixels
    int canvasHeight = 0;
    std::string warning;  // for standard error, once; empty: none
    mode_t newFileMode = 0644;
};
// Returns kExitOk, or an exit status with `error` set.
int MakePlan(const Options& options, Plan& plan, std::string& error);

// One symbol, from its message to the bytes of its file. Returns kExitOk,
// or an exit status with `error` set.
int Produce(const Options& options, const Plan& plan, const std::string& message,
            std::vector<uint8_t>& file, std::string& error);

// The size --measure prints, newline included.
int Measure(const Options& options, const Plan& plan, const std::string& message,
            std::string& line, std::string& error);

// Many symbols, one per line of the batch, on all cores.
int RunBatch(const Options& options, const Plan& plan);

// The library's answers, in words.
struct FailureContext {
    const Options* options = nullptr;
    const WriteParams* params = nullptr;  // the request that failed, for trying other sizes
    size_t messageBytes = 0;
    bool moreBytes = false;  // more than messageBytes: the reading stopped there
    int symbolWidth = 0;  // pixels, with quiet zone; 0 when not known
    int symbolHeight = 0;
    int canvasWidth = 0;  // pixels; 0 without a canvas
    int canvasHeight = 0;
};
std::string ExplainResult(int32_t rc, const FailureContext& context);
// RC_DATA_TOO_LONG for a message longer than kMaxMessageBytes, not read whole.
std::string ExplainTooLongToRead(const Options& options);

// a * b / c rounded half away from zero, as the library rounds its units.
int64_t ScaleRounded(int64_t a, int64_t b, int64_t c);

// Drawing into pixels. Each returns a library result code; on RC_SUCCESS
// `file` holds the complete file. The parameters come ready from the caller.
struct Canvas {
    int width = 0;  // pixels
    int height = 0;
};
uint64_t PictureBytes(const Canvas& canvas);  // the largest buffer drawn
int32_t DrawPng(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);
int32_t DrawBmp(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);
int32_t DrawPnm(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);

// The symbol's modules, quiet zone left out, row by row from the top.
struct ModuleMatrix {
    int rows = 0;
    int columns = 0;
    std::vector<uint8_t> dark;  // rows * columns, 1 for a dark module
    bool At(int row, int column) const { return dark[static_cast<size_t>(row) * columns + column] != 0; }
};
// Obtained by drawing through the public API; returns its result code.
int32_t ReadModuleMatrix(const WriteParams& params, ModuleMatrix& matrix);

// Vector and text output of a matrix. moduleMm: edge of one module.
struct VectorStyle {
    double moduleMm = 0;
    uint32_t foreColor = 0;  // COLORREF
    uint32_t backColor = 0xFFFFFF;
    bool transparent = false;
};
std::vector<uint8_t> WriteSvg(const ModuleMatrix& matrix, const VectorStyle& style);
std::vector<uint8_t> WriteEps(const ModuleMatrix& matrix, const VectorStyle& style);
std::vector<uint8_t> WritePdf(const ModuleMatrix& matrix, const VectorStyle& style);
std::vector<uint8_t> WriteText(const ModuleMatrix& matrix);
std::string Decimal(double value, int places);  // trailing zeros trimmed

// Files. On failure `error` holds the sentence to print.
// False with tooLong (and no error) for a message beyond kMaxMessageBytes.
bool ReadMessage(const std::string& path, std::string& message, bool& tooLong, std::string& error);
std::string InputName(const std::string& path);  // "standard input" for "-", else quoted

// The records of a batch, read as a stream: Next gives one at a time, its
// end byte removed; a record beyond kMaxMessageBytes comes back empty
// with tooLong.
class RecordReader {
public:
    enum Status { Record, End, Failed };
    RecordReader() = default;
    ~RecordReader();
    RecordReader(const RecordReader&) = delete;
    RecordReader& operator=(const RecordReader&) = delete;
    bool Open(const std::string& path, char end, std::string& error);
    Status Next(std::string& record, bool& tooLong, std::string& error);
    // For sentences: "the batch 'lines.txt'", "the batch from standard input".
    const std::string& Name() const { return name_; }

private:
    bool Fill(std::string& error);
    int fd_ = -1;
    char end_ = '\n';
    std::string name_;
    char buffer_[65536];
    size_t at_ = 0;
    size_t size_ = 0;
    bool eof_ = false;
};

// Written under a temporary name beside the real file and renamed; an
// existing file keeps its mode, a new one gets newFileMode. With
// followLinks (a name from the command line) symbolic links are followed
// to the file they name; without (a batch's names) a link is refused.
// FIFOs, character devices and sockets are written in place; anything
// else that is not a regular file is refused.
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t newFileMode,
                 bool followLinks, std::string& error);

// Signals that end the run remove the temporaries still in flight.
// GuardTemporaries is called once, before any worker thread starts.
void GuardTemporaries();
int CreateTemporary(std::vector<char>& name);  // mkstemp, known to the guard
bool RenameTemporary(const std::vector<char>& name, const std::string& target);  // removed if not
void DiscardTemporary(const std::vector<char>& name);
// Standard output's fate after printing: false, with `error`, if it failed.
bool FinishStandardOutput(std::string& error);

}  // namespace qx::tool
