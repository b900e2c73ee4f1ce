// SPDX-License-Identifier: MIT
// The qxbar7wu extension module: what its files share. Everything here
// reaches the library through the public header only, and Python through
// the stable ABI of 3.11 (the first with the buffer protocol in it).
#pragma once

#ifndef Py_LIMITED_API
#define Py_LIMITED_API 0x030B0000
#endif
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qxbar7wu.h"

namespace qxpy {

// ---- module state ------------------------------------------------------

enum Keyword {
    kwSize, kwRectangular, kwBase256, kwAppend, kwModule, kwDpi, kwFg, kwBg,
    kwTransparent, kwMode, kwLeft, kwTop, kwWidth, kwHeight, kwAlign, kwUnits, kwAllowEmpty,
    kwQuietZone, kwRotate, kwSizes, kwEci, kwReaderInit, kwMacro, kwEncodation, kwGs1, kwGs1Separator, kwGs1Check,
    kwCount,
    // Not keywords: marks in the allowed mask of ParseArguments.
    kwMessages = 31,  // the message positional is a sequence, parsed one by one by the caller
};

struct State;  // below, with the request it keeps

State* GetState(PyObject* module);

// Raises qxbar7wu.Error for a result code other than RC_SUCCESS; `where`
// (say "message 3") comes first when given. The sentence is `sentence`
// when given (a detail text fetched on another thread), else the calling
// thread's detail text of its last extended call, else the code's sentence.
void RaiseResult(State* state, int32_t rc, const char* where = nullptr, const char* sentence = nullptr);

// The calling thread's detail text of its last extended call.
std::string DetailText();

// ---- arguments -----------------------------------------------------------

// A colour as the caller gave it: nothing, a number (grey level, palette
// index or raw pixel value, by target) or red, green, blue and alpha.
struct Color {
    enum Kind { None, Number, Rgb } kind = None;
    int64_t number = 0;
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// The bytes of one message. A str is written as UTF-8, or, with an ECI
// designator `eci` (-1: none), in that ECI's character set, into the new
// bytes object `encoded`; a bytes-like object is taken as it is, through
// `view`. False with an exception set.
struct MessageBytes {
    const char* data = "";
    Py_ssize_t length = 0;
    PyObject* encoded = nullptr;
    Py_buffer view{};
    bool haveView = false;
    bool text = false;
};
bool GetMessageBytes(const char* function, const char* name, PyObject* message, long long eci,
                     MessageBytes& out);
// The common kinds, which hold their own bytes: bytes, and a str written
// as UTF-8. 1: `data` and `length` are the message's (not checked against
// 2 GiB); 0: another kind, for GetMessageBytes; -1: an exception is set.
int BorrowMessageBytes(PyObject* message, long long eci, const char*& data, Py_ssize_t& length, bool& text);
void ReleaseMessageBytes(MessageBytes& m);

// The keyword arguments, converted and checked, with the message.
struct Request {
    MessageBytes message;

    WriteParams params{};          // symbol options, module and rectangle
    WriteOptions options{};        // smallest sizing, quiet zone, rotation; pixel format by target
    int32_t resolution = 300;      // given to the library with the module: dpi, or
    bool pixelDevice = false;      // 1000 when a module in pixels is no whole number of mils at dpi
    int dpi = 300;
    Color fg, bg;
    bool transparent = false;
    int mode = 0;   // draw(): 0 "L", 1 "1", 2 "RGB", 3 "RGBA"
    int units = 0;  // measure(): 0 px, 1 mm, 2 in
    bool allowEmpty = false;
};

// Parses a vectorcall argument list: the positionals named in `positional`
// (each one object, returned in `out`), then the keywords allowed by the
// mask. Returns false with a Python exception set.
bool ParseArguments(State* state, const char* function, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames, int positionalCount, PyObject** out, uint32_t allowed,
                    Request& request);

void ReleaseRequest(Request& request);

struct State {
    PyObject* error;                // qxbar7wu.Error
    PyObject* roundingWarning;      // qxbar7wu.RoundingWarning
    PyObject* keywords[kwCount];    // interned names, compared by identity first
    PyObject* numpyEmpty;           // numpy.empty, imported on the first draw()
    PyObject* numpyZeros;
    PyObject* pillowImage;          // PIL.Image.Image, imported when a target needs it
    // numpy.ndarray and the dtypes of uint8, uint16 and uint32, once numpy is in use.
    struct { PyObject* ndarray; PyObject* dtypes[3]; PyObject* dtypeName; bool checked; } numpyTypes;
    bool pillowMissing;
    class Pool* pool;               // draw_many's threads, started by its first batch
    // The library's answer for the last module seen (read and written
    // under the GIL): a module of `pixels` at `dpi` is `mils` (0: none is).
    struct { long long pixels, mils; int dpi; bool known; } lastModule;
    // And the pixels of the last module given in mils, for the rounding warning.
    struct { long long mils; int32_t pixels; int dpi; bool known; } lastMils;
    // The options parsed at the last calls of each function: its keyword
    // names and values (held, so that no other object takes their address)
    // and what they came to, without the message.
    struct Parsed {
        const char* function;
        PyObject* kwnames;
        PyObject* values[kwCount];
        Py_ssize_t count;
        Request request;
    } parsed[8];
    unsigned nextParsed;
    bool warned;  // a RoundingWarning was given while parsing
};

// Lets go of a remembered parse.
void ForgetParsed(State::Parsed& parsed);


// The keyword names, interned at import.
bool InternKeywords(State* state);

constexpr uint32_t Bit(Keyword k) { return 1u << k; }
constexpr uint32_t kSymbolKeywords = Bit(kwSize) | Bit(kwRectangular) | Bit(kwBase256) |
                                     Bit(kwAppend) | Bit(kwModule) | Bit(kwDpi) | Bit(kwAllowEmpty) |
                                     Bit(kwQuietZone) | Bit(kwRotate) | Bit(kwSizes) | Bit(kwEci) |
                                     Bit(kwReaderInit) | Bit(kwMacro) | Bit(kwEncodation) |
                                     Bit(kwGs1) | Bit(kwGs1Separator) | Bit(kwGs1Check);
constexpr uint32_t kColorKeywords = Bit(kwFg) | Bit(kwBg) | Bit(kwTransparent);
constexpr uint32_t kPlaceKeywords = Bit(kwLeft) | Bit(kwTop) | Bit(kwWidth) | Bit(kwHeight) |
                                    Bit(kwAlign);

// ---- targets ---------------------------------------------------------------

// How the pixels of a target hold a colour.
enum class PixelKind {
    Grey8,     // uint8 plane, Pillow "L": grey levels
    Bilevel8,  // Pillow "1": 0 or 255
    Palette8,  // Pillow "P": indexes into its palette
    Word16,    // uint16 plane: raw values
    Word32,    // uint32 plane: raw values, colours packed R, G, B, A from the low byte
    Rgb24,     // H x W x 3 uint8
    Rgba32,    // H x W x 4 uint8, Pillow "RGBA"
    Rgbx32,    // Pillow "RGB": four bytes a pixel, the fourth kept at 255
};

struct Target {
    uint8_t* top = nullptr;  // first byte of row 0
    int32_t stride = 0;      // bytes to the row below; negative: bottom-up
    uint32_t width = 0, height = 0;
    uint16_t bitsPerPixel = 8;
    PixelKind kind = PixelKind::Grey8;
    std::vector<uint8_t> palette;  // Palette8: 256 entries of R, G, B

    // What keeps the memory alive and how it goes back, when it is a copy.
    Py_buffer view{};
    bool haveView = false;
    PyObject* pillow = nullptr;      // the Pillow image, new reference
    PyObject* keepAlive = nullptr;   // its core object while we draw straight into it
    std::vector<uint8_t> copy;       // the pixels, when Pillow cannot lend them in one piece
    const char* rawMode = nullptr;   // how the copy goes back
};

// Describes any writable buffer or Pillow image; false with TypeError or
// ValueError set.
bool DescribeTarget(State* state, PyObject* object, Target& target);

// A batch of pictures in one buffer (N x H x W[ x C]): the first one's
// layout, how many and the bytes from one to the next; `first` holds the view.
bool DescribeBatch(PyObject* object, Target& first, Py_ssize_t& count, Py_ssize_t& step);

// Writes the copy back into the Pillow image (after a successful draw only).
bool FinishTarget(Target& target);
void ReleaseTarget(Target& target);

// ---- drawing ---------------------------------------------------------------

// Turns fg and bg into the colour words and the pixel format that make the
// library write the target's pixel values; false with an exception set.
bool ResolveColors(State* state, const Request& request, const Target& target, WriteParams& params,
                   WriteOptions& options);

// QX7WriteEx, with the GIL released when the request is large enough for
// that to pay: `pixels` is about how many it paints.
int32_t WriteUnlocked(const Target& target, const WriteParams& params, const WriteOptions& options,
                      int32_t resolution, uint64_t pixels = UINT64_MAX);

// Calls estimated below this keep the interpreter lock, whatever letting go
// would cost: class b (100 bytes, 5-7 us a call) gains little at 2-8
// threads, and every release costs one thread about 0.15 us.
#ifndef QXPY_RELEASE_NANOS  // -D to measure another choice
#define QXPY_RELEASE_NANOS 8000
#endif
constexpr uint64_t kReleaseFloorNanos = QXPY_RELEASE_NANOS;

// The cores this process may run on.
unsigned UsableCores();

// Runs call(context), whose estimated time is `estimate` nanoseconds:
// with the interpreter lock kept below the floor, released from 200 us,
// and in between as the process's threads have been measured to draw
// more (release.cpp says why).
int32_t CallReleasing(uint64_t estimate, int32_t (*call)(void*), void* context);

// QX7WriteEx as it is, for callers that released the GIL themselves.
int32_t WriteLocked(const Target& target, const WriteParams& params, const WriteOptions& options,
                    int32_t resolution);
// The same for a raster described by its top row, row step, extent and depth.
int32_t WriteRaster(uint8_t* top, int32_t stride, uint32_t width, uint32_t height, uint16_t bitsPerPixel,
                    const WriteParams& params, const WriteOptions& options, int32_t resolution);

// The largest picture draw() and draw_many() make, as the tool: 1 GiB.
constexpr uint64_t kMaxPictureBytes = uint64_t{1} << 30;

// What the symbol comes to without a target (QX7WriteGetSizeEx): its
// size, and the extent with its quiet zone in info.
int32_t MeasureSymbol(const Request& request, SymbolInfo& info);

// The symbol's extent in the picture's own physical units: millimetres
// (units 1) or inches (units 2), from what MeasureSymbol gave.
double PhysicalExtent(const Request& request, const SymbolInfo& info, bool height, int units);

// The dark modules, row by row, without the quiet zone (QX7WriteMatrix).
int32_t ModuleMatrix(const Request& request, SymbolInfo& info, std::vector<uint8_t>& dark);

// ---- the functions -------------------------------------------------------

PyObject* Draw(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* DrawInto(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* Measure(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* DrawMany(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* ToSvg(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);
PyObject* Matrix(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames);

}  // namespace qxpy
