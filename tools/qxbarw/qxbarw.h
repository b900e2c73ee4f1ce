// SPDX-License-Identifier: MIT
// qxbarw: the command-line face of the library. Everything here goes
// through the public header only, as any other program would.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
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

// The symbol sizes, as the library lists them (QX7WriteGetSizes): the 30
// numbered ones in symbol-number order, then the DMRE sizes, which have no
// number; each with its name as callers write it ("12x12").
struct NamedSize {
    std::string name;
    int rows;
    int columns;
    int dataCodewords;
    int family;  // QX7_FAMILY_*
};
const std::vector<NamedSize>& Sizes();  // read once, then only read
const NamedSize* SizeByNumber(int symbolNumber);  // 1..30; nullptr: none
const NamedSize* SizeByIndex(int index);          // into Sizes(); nullptr: none
int SizeIndexOf(int rows, int columns);           // into Sizes(); -1: no size
int NumberedSizes();                              // how many have a symbol number (30)
int LargestOf(int family);  // the index into Sizes() of the family's largest size
constexpr int kDefaultQuietModules = 2;  // what the library leaves without --quiet-zone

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
    int sizeIndex = -1;  // a fixed size, the index into Sizes(); -1 automatic
    bool rectangular = false;
    bool dmre = false;  // automatic choice takes the DMRE sizes too
    bool haveEci = false;
    int eci = 0;  // the library judges the range
    bool utf8 = false;
    bool readerInit = false;
    bool macro = true;
    bool gs1 = false;  // the message is a GS1 element string, bracketed "(01)..."
    bool gs1Raw = false;  // ... or as a reader reports it, GS after variable-length elements
    bool gs1GsSeparator = false;
    bool gs1NoCheck = false;
    int encodation = QX7_ENCODATION_MINIMAL;  // the fewest codewords; original: the C API's look-ahead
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
    int quietZone = -1;  // modules; -1: the library's default
    int rotation = 0;    // clockwise degrees: 0, 90, 180, 270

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
bool ParseSize(const std::string& text, int& sizeIndex);
bool ParseColor(const std::string& text, uint32_t& colorRef);
bool ParseModule(const std::string& text, ModuleSize& module);
bool ParseAlign(const std::string& text, uint32_t& flags);
bool ParseUnits(const std::string& text, int& units);
void PrintHelp(std::FILE* out);
const char* UnitName(int units);
std::string SizeList(const char* separator, const char* beforeRectangular, const char* beforeDmre);

// What the command line asks for, worked out once for every symbol drawn.
struct Plan {
    int mils = 0;          // the record's moduleSize
    int modulePixels = 0;  // what the library makes of it at the resolution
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
    const WriteOptions* writeOptions = nullptr;
    size_t messageBytes = 0;
    bool moreBytes = false;  // more than messageBytes: the reading stopped there
    int symbolWidth = 0;  // pixels, with quiet zone; 0 when not known
    int symbolHeight = 0;
    int canvasWidth = 0;  // pixels; 0 without a canvas
    int canvasHeight = 0;
};
// Reads the library's detail text of the calling thread's last extended
// call: call it right after the call that failed.
std::string ExplainResult(int32_t rc, const FailureContext& context);
std::string LibraryDetail();
// RC_DATA_TOO_LONG for a message longer than kMaxMessageBytes, not read whole.
std::string ExplainTooLongToRead(const Options& options);

// The extended options every request of this run carries: the smallest
// size, the quiet zone and the rotation from the command line.
WriteOptions BaseOptions(const Options& options);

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
int32_t DrawSvg(const Options& options, const WriteParams& params, const ImageDesc& resolution,
                const Canvas& canvas, std::vector<uint8_t>& file);

// The symbol's modules as the library gives them (QX7WriteMatrix), turned,
// quiet zone left out, row by row from the top, with what it settled.
struct ModuleMatrix {
    SymbolInfo info = {};
    std::vector<uint8_t> dark;  // info.rows * info.columns, 1 for a dark module
    int Rows() const { return info.rows; }
    int Columns() const { return info.columns; }
    bool At(int row, int column) const { return dark[static_cast<size_t>(row) * info.columns + column] != 0; }
};
int32_t ReadModuleMatrix(const WriteParams& params, const WriteOptions& options,
                         const ImageDesc& resolution, ModuleMatrix& matrix);

// EPS, PDF and text output of a matrix. moduleMm: the edge of one module,
// the library's module in pixels at the resolution (so the same printed
// size as its SVG and --measure).
struct VectorStyle {
    double moduleMm = 0;
    uint32_t foreColor = 0;  // COLORREF
    uint32_t backColor = 0xFFFFFF;
    bool transparent = false;
};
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

// Old files a batch replaces, held open across the rename and closed by
// threads of their own (release.cpp). Hold opens the name itself, not a
// link it may be (O_PATH), or gives -1 with errno: EAGAIN when no more may
// be held and the worker is to let go itself, else open's reason.
class OldFiles {
public:
    OldFiles() = default;
    ~OldFiles();
    OldFiles(const OldFiles&) = delete;
    OldFiles& operator=(const OldFiles&) = delete;
    int Hold(const std::string& path);
    void Release(std::vector<int>& fds);  // from Hold, renamed over; taken, and fds emptied
    void Drop(int fd);                    // from Hold, not renamed over: closed here
    void Finish();                        // every held file closed

private:
    void Run();
    std::atomic<size_t> open_{0};  // held, in fds not yet released or in held_
    std::mutex lock_;
    std::condition_variable ready_;
    std::deque<int> held_;
    std::vector<std::thread> threads_;
    bool finished_ = false;
};

// A batch's worker keeps an OutputState across its files.
struct OutputState {
    bool namesExist = false;  // one name existed: write under a temporary name, then rename
    OldFiles* oldFiles = nullptr;
    std::vector<int> replaced;  // old files held, passed to oldFiles a few at a time
};
// Written once, into an unnamed file linked in as a new name, or under a
// temporary name beside the real file and renamed over it; an existing
// file keeps its mode, a new one gets newFileMode. With followLinks (a
// name from the command line) symbolic links are followed to the file they
// name; without (a batch's names) a link is refused. FIFOs, character
// devices and sockets are written in place; anything else that is not a
// regular file is refused.
bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t newFileMode,
                 bool followLinks, std::string& error, OutputState* state = nullptr);

// Gives the unnamed file fd (O_TMPFILE) the name path; errno as linkat's.
bool LinkUnnamed(int fd, const char* path);

// Signals that end the run remove the temporaries still in flight.
// GuardTemporaries is called once, before any worker thread starts.
void GuardTemporaries();
// A new file at name ("dir/.qxbarw-XXXXXX", the X's replaced) with mode
// less the umask, open for writing, known to the guard; -1 with errno.
int CreateTemporary(std::vector<char>& name, mode_t mode);
// Links an unnamed file (O_TMPFILE) at name, "dir/.qxbarw-XXXXXX" with the
// X's replaced, known to the guard.
bool LinkTemporary(int fd, std::vector<char>& name);
bool RenameTemporary(const std::vector<char>& name, const std::string& target);  // removed if not
void DiscardTemporary(const std::vector<char>& name);
// Standard output's fate after printing: false, with `error`, if it failed.
bool FinishStandardOutput(std::string& error);

}  // namespace qx::tool
