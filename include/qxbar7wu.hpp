// SPDX-License-Identifier: MIT
/* qxbar7wu.hpp -- C++17 interface of the Qxbar7wu library, header-only

  A thin layer over the extended C functions of qxbar7wu.h (it calls
  nothing else):

    qx::Options   a builder over WriteParams and WriteOptions: size by name,
                  number or dimensions (DMRE too), size set, module size
                  in mils, millimetres or pixels, resolution, colours,
                  alignment, target rectangle, quiet zone, rotation,
                  sizing, encodation, pixel format, Base 256, structured
                  append, ECI, reader programming, macros, GS1 element
                  strings.
    qx::measure   the size in pixels of the symbol with its quiet zone;
                  qx::symbol_info all that the library settled (size,
                  codewords, placement, micrometres).
    qx::draw      draws into a caller's pixel buffer, given as pointer and
                  length (or a std::span under C++20); the library checks
                  the length too (QX7WriteEx).
    qx::Image     owns its pixels: "give me a picture of this message".
    qx::matrix    the module matrix (QX7WriteMatrix).
    qx::svg       the library's SVG document (QX7WriteSVG).
    qx::sizes     the library's list of symbol sizes (QX7WriteGetSizes).

  Unlike the C API's original functions, every call here picks the truly
  smallest size that holds the message by default (QX7_SIZING_SMALLEST;
  Options::original_sizing() asks for the originals' choice), writes the
  fewest codewords (QX7_ENCODATION_MINIMAL; Options::encodation() gives the
  originals' look-ahead), writes "[)>" RS "05"/"06" ... messages as one
  macro codeword (QX7_OPT_MACRO; Options::macro(false)), draws opaque
  RGBA at 32 bits and grey levels at 4 and 8 bits (Options::pixel_format).

  Errors are std::error_code values of qx::category(), whose messages are
  QX7ResultText's sentences; qx::result names the codes. A failed
  qx::Result also keeps the library's detail text (detail(), message(),
  and the what() of the exception value() throws); after draw,
  qx::last_detail() gives it. Success too is a code of that category,
  result::success: every call that succeeds gives one that compares equal
  to it (and is false, as an error_code should). Nothing throws unless you
  ask a failed qx::Result for its value() with exceptions enabled; the
  header compiles and works with -fno-exceptions.

  Example:

    auto image = qx::Image::make("Hello", qx::Options().module_pixels(4));
    if (!image) std::cerr << image.error().message() << "\n";
    else save(image->data(), image->width(), image->height());

  Thread rules and the meaning of every option are those of qxbar7wu.h.
*/
#ifndef QXBAR7WU_HPP
#define QXBAR7WU_HPP

#if !defined(__cplusplus) || \
    (__cplusplus < 201703L && !(defined(_MSVC_LANG) && _MSVC_LANG >= 201703L))
#  error "qxbar7wu.hpp needs C++17 or later (-std=c++17, or cxx_std_17 in CMake); C programs include qxbar7wu.h"
#endif

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L && defined(__has_include)
#  if __has_include(<span>)
#    include <span>
#    define QX7_HPP_HAS_SPAN 1
#  endif
#endif

#include "qxbar7wu.h"

namespace qx {

// ---- errors -----------------------------------------------------------------

// The library's result codes, and two of this header's own.
enum class result : int32_t {
    success = RC_SUCCESS,
    no_params = RC_NO_PARAMS,
    no_image = RC_NO_IMAGE,
    bad_width = RC_BAD_WIDTH,
    bad_height = RC_BAD_HEIGHT,
    bad_stride = RC_BAD_STRIDE,
    no_data = RC_NO_DATA,
    bad_bits_per_pixel = RC_BAD_BITS_PER_PIXEL,
    bad_planes = RC_BAD_PLANES,
    no_resolution = RC_NO_RESOLUTION,
    bad_bitmap = RC_BAD_BITMAP,
    too_wide = RC_TOO_WIDE,
    too_high = RC_TOO_HIGH,
    data_too_long = RC_DATA_TOO_LONG,
    bad_structured_append = RC_BAD_STRUCTURED_APPEND,
    no_memory = RC_NO_MEMORY,
    bad_options = RC_BAD_OPTIONS,
    pixel_buffer_too_small = RC_BUFFER_TOO_SMALL,
    bad_value = RC_BAD_VALUE,
    output_too_small = RC_OUTPUT_TOO_SMALL,
    conflicting_options = RC_CONFLICTING_OPTIONS,
    bad_gs1 = RC_BAD_GS1,
    // Never returned by the library: found here before it is called.
    buffer_too_small = 1000,  // the buffer cannot hold the image its Layout describes
    bad_option = 1001,        // an option was given a value that means nothing
};

namespace detail {

class Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "qxbar7wu"; }
    std::string message(int code) const override {
        switch (static_cast<result>(code)) {
            case result::buffer_too_small:
                return "The pixel buffer is smaller than the image that its layout describes.";
            case result::bad_option:
                return "An option was given a value that names no symbol size, module size or alignment.";
            default: return QX7ResultText(code);
        }
    }
};

}  // namespace detail

// The category of every error this header reports; a constant object.
inline const std::error_category& category() noexcept {
    static const detail::Category instance;
    return instance;
}

inline std::error_code make_error_code(result r) noexcept {
    return {static_cast<int>(r), category()};
}

// A library result code (RC_*) as an error code; RC_SUCCESS is no error.
inline std::error_code make_error_code(int32_t rc) noexcept { return {rc, category()}; }

// "RC_DATA_TOO_LONG" for the library's codes, "QX_BUFFER_TOO_SMALL" and
// "QX_BAD_OPTION" for this header's own.
inline const char* result_name(std::error_code ec) noexcept {
    if (ec.category() != category()) return "RC_UNKNOWN";
    switch (static_cast<result>(ec.value())) {
        case result::buffer_too_small: return "QX_BUFFER_TOO_SMALL";
        case result::bad_option: return "QX_BAD_OPTION";
        default: return QX7ResultName(ec.value());
    }
}

// The library's detail text of the calling thread's last extended call,
// such as "needs 9 data codewords; 10x10 holds 3"; empty after a success.
inline std::string last_detail() {
    char text[256];
    int32_t length = QX7WriteGetDetail(text, sizeof text);
    if (length < static_cast<int32_t>(sizeof text)) return std::string(text, length > 0 ? length : 0);
    std::string longer(static_cast<size_t>(length) + 1, '\0');
    QX7WriteGetDetail(&longer[0], length + 1);
    longer.resize(static_cast<size_t>(length));
    return longer;
}

}  // namespace qx

namespace std {
template <>
struct is_error_code_enum<qx::result> : true_type {};
}  // namespace std

namespace qx {

// A value or the error that prevented it.
template <class T>
class Result {
public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: implicit by design
    Result(std::error_code error) : error_(error) {}  // NOLINT
    Result(result error) : error_(make_error_code(error)) {}  // NOLINT
    // A failure with the library's words on it.
    Result(std::error_code error, std::string detail) : error_(error), detail_(std::move(detail)) {}

    bool ok() const noexcept { return !error_; }
    explicit operator bool() const noexcept { return ok(); }
    std::error_code error() const noexcept { return error_; }
    // The library's detail text of the failure ("" when it gave none).
    const std::string& detail() const noexcept { return detail_; }
    // The sentence of the code, and the detail after it.
    std::string message() const {
        return detail_.empty() ? error_.message() : error_.message() + " " + detail_ + ".";
    }

    // Unchecked access: only after ok() said yes.
    const T& operator*() const& noexcept { return value_; }
    T& operator*() & noexcept { return value_; }
    T&& operator*() && noexcept { return std::move(value_); }
    const T* operator->() const noexcept { return &value_; }
    T* operator->() noexcept { return &value_; }

    // Checked access: throws std::system_error on a failed result, or
    // aborts where exceptions are disabled.
    const T& value() const& {
        check();
        return value_;
    }
    T&& value() && {
        check();
        return std::move(value_);
    }

private:
    void check() const {
        if (ok()) return;
#if defined(__cpp_exceptions) || defined(__EXCEPTIONS) || defined(_CPPUNWIND)
        if (!detail_.empty()) throw std::system_error(error_, detail_);
        throw std::system_error(error_);
#else
        std::abort();
#endif
    }

    T value_{};
    std::error_code error_ = make_error_code(result::success);
    std::string detail_;
};


// ---- options ----------------------------------------------------------------

enum class Units : int32_t {
    pixels = UNITS_PIXELS,
    hundredths_of_inch = UNITS_HUNDREDTHS_OF_INCH,
    millimetres = UNITS_MILLIMETRES,
};

enum class HAlign { left, center, right };
enum class VAlign { top, middle, bottom };

// A colour by its components; colorref() is the 0x00BBGGRR word of the
// records.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    constexpr uint32_t colorref() const noexcept {
        return uint32_t{red} | (uint32_t{green} << 8) | (uint32_t{blue} << 16);
    }
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
};

enum class Family : int32_t {
    square = QX7_FAMILY_SQUARE,
    rectangular = QX7_FAMILY_RECTANGULAR,
    dmre = QX7_FAMILY_DMRE,
};

// One symbol size, as the library lists it.
struct SymbolSize {
    int rows = 0;
    int columns = 0;
    int data_codewords = 0;
    Family family = Family::square;
    std::string name() const { return std::to_string(rows) + "x" + std::to_string(columns); }
};

// The library's sizes: the 30 numbered ones in symbol-number order (entry i
// is symbol number i + 1), then the 18 DMRE sizes, which have no number.
inline std::vector<SymbolSize> sizes() {
    std::vector<SizeInfo> raw(static_cast<size_t>(QX7WriteGetSizes(nullptr, 0)));
    raw.resize(static_cast<size_t>(QX7WriteGetSizes(raw.data(), static_cast<int32_t>(raw.size()))));
    std::vector<SymbolSize> out;
    for (const SizeInfo& s : raw) out.push_back({s.rows, s.columns, s.dataCodewords, static_cast<Family>(s.family)});
    return out;
}

// How an automatic size is chosen.
enum class Sizing : int32_t {
    smallest = QX7_SIZING_SMALLEST,  // this header's default
    original = QX7_SIZING_ORIGINAL,  // as QX7Write chooses
};

// The sizes an automatic size is chosen from (QX7_SIZES_*).
enum class SizeSet : int32_t {
    as_params = QX7_SIZES_AS_PARAMS,  // square, or rectangular with rectangular()
    square = QX7_SIZES_SQUARE,
    rectangular = QX7_SIZES_RECTANGULAR,
    rectangular_dmre = QX7_SIZES_RECTANGULAR_DMRE,
    all = QX7_SIZES_ALL,
};

// How the message becomes codewords.
enum class Encodation : int32_t {
    minimal = QX7_ENCODATION_MINIMAL,    // this header's default: the fewest codewords
    original = QX7_ENCODATION_ORIGINAL,  // the look-ahead of the C API's original functions
};

// What the message is (QX7_CONTENT_*).
enum class Content : int32_t {
    bytes = QX7_CONTENT_BYTES,      // the bytes as they are (the default)
    gs1 = QX7_CONTENT_GS1,          // "(01)09506000134352(10)ABC123", "[01]...", or a Digital Link URI
    gs1_raw = QX7_CONTENT_GS1_RAW,  // "0109506000134352" "10ABC123" with GS after variable-length elements
};

// How colours become pixels. automatic: opaque RGBA at 32 bits, grey
// levels at 4 and 8 bits, the library's own way at the other depths.
enum class PixelFormat : int32_t {
    automatic = -1,
    native = QX7_PIXELS_NATIVE,
    rgba = QX7_PIXELS_RGBA,
    bgra = QX7_PIXELS_BGRA,
    grey = QX7_PIXELS_GREY,
};

// What to draw and how. Every setter returns the builder; a setter given a
// value that means nothing records result::bad_option, which measure and
// draw then report without calling the library. Defaults: those of
// QX7WriteInit (automatic square size, 2-pixel modules, black on white,
// top left of the whole image) at 300 dots per inch, with the smallest
// automatic size, the minimal encodation, macros recognised, a quiet zone
// of 2 modules, no rotation and the automatic pixel format.
class Options {
public:
    Options() noexcept {
        QX7WriteInit(&params_, sizeof params_);
        options_.cbSize = sizeof options_;
        options_.sizing = QX7_SIZING_SMALLEST;
        options_.encodation = QX7_ENCODATION_MINIMAL;
        options_.flags = QX7_OPT_MACRO;
    }

    // A fixed size by symbol number (1..30, the square and original
    // rectangular sizes in the order of sizes()), or 0 for the automatic
    // choice. DMRE sizes have no number: give them by name or dimensions.
    Options& size(int symbolNumber) noexcept {
        SizeInfo list[64];
        int32_t count = QX7WriteGetSizes(list, 64);
        if (symbolNumber == 0) {
            params_.symbolNumber = QX7_DEFAULT_SYMBOL_NUMBER;
        } else if (symbolNumber >= 1 && symbolNumber <= count && symbolNumber <= 64 &&
                   list[symbolNumber - 1].family != QX7_FAMILY_DMRE) {
            params_.symbolNumber = static_cast<int16_t>(symbolNumber);
        } else {
            return fail();
        }
        options_.symbolRows = options_.symbolColumns = 0;
        return *this;
    }
    // A fixed size by its rows and columns: any of the sizes(), DMRE ones
    // included.
    Options& size(int rows, int columns) noexcept {
        SizeInfo list[64];
        int32_t count = QX7WriteGetSizes(list, 64);
        for (int32_t i = 0; i < count && i < 64; ++i) {
            if (list[i].rows != rows || list[i].columns != columns) continue;
            if (list[i].family != QX7_FAMILY_DMRE) return size(static_cast<int>(i) + 1);
            params_.symbolNumber = QX7_DEFAULT_SYMBOL_NUMBER;
            options_.symbolRows = static_cast<int16_t>(rows);
            options_.symbolColumns = static_cast<int16_t>(columns);
            return *this;
        }
        return fail();
    }
    // A fixed size by name ("10x10" ... "144x144", "8x18" ... "16x48",
    // "8x48" ... "26x64"), or "auto".
    Options& size(std::string_view name) noexcept {
        if (name == "auto") return size(0);
        int rows = 0, columns = 0;
        size_t at = 0;
        auto number = [&](int& out) {
            size_t from = at;
            if (at < name.size() && name[at] == '0') return false;  // names have no leading zeros
            while (at < name.size() && name[at] >= '0' && name[at] <= '9' && at - from < 4) {
                out = out * 10 + (name[at++] - '0');
            }
            return at > from;
        };
        if (!number(rows) || at >= name.size() || name[at++] != 'x' || !number(columns) || at != name.size()) {
            return fail();
        }
        return size(rows, columns);
    }
    // How the automatic size is chosen; original_sizing() as QX7Write does.
    Options& sizing(Sizing how) noexcept {
        options_.sizing = static_cast<int32_t>(how);
        return *this;
    }
    Options& original_sizing() noexcept { return sizing(Sizing::original); }
    // Encodation::original writes the codewords the C API's original
    // functions write (which keep that look-ahead); the default, minimal,
    // the fewest that any way of switching modes gives.
    Options& encodation(Encodation how) noexcept {
        options_.encodation = static_cast<int32_t>(how);
        return *this;
    }

    // The sizes an automatic size is chosen from; dmre() lets the choice
    // take the DMRE sizes too: all 48, or with rectangular() the
    // rectangular ones and DMRE (SizeSet::rectangular_dmre). size_set()
    // wins over both.
    Options& size_set(SizeSet set) noexcept {
        sizeSet_ = static_cast<int32_t>(set);
        return *this;
    }
    Options& dmre(bool on = true) noexcept {
        dmre_ = on;
        return *this;
    }

    // The ECI designator (0..999999, the library checks it) in front of
    // the message: 3 Latin-1, 26 UTF-8.
    Options& eci(int32_t designator) noexcept {
        options_.flags |= QX7_OPT_ECI;
        options_.eci = designator;
        return *this;
    }
    Options& no_eci() noexcept {
        options_.flags &= ~QX7_OPT_ECI;
        options_.eci = 0;
        return *this;
    }
    // UTF-8 text: ECI 26 when a byte is above 127 (eci() wins).
    Options& utf8_eci(bool on = true) noexcept { return option(QX7_OPT_UTF8_ECI, on); }
    // What the message is. A GS1 element string is checked against every
    // Application Identifier's rules (result::bad_gs1 with the AI and the
    // rule in the detail) and written with FNC1 first and as separator;
    // readers report ]d2. gs1() is content(Content::gs1), or gs1_raw with
    // raw.
    Options& content(Content what) noexcept {
        options_.content = static_cast<int32_t>(what);
        return *this;
    }
    Options& gs1(bool raw = false) noexcept { return content(raw ? Content::gs1_raw : Content::gs1); }
    // GS1: the GS byte (29) instead of FNC1 between elements.
    Options& gs1_gs_separator(bool on = true) noexcept { return option(QX7_OPT_GS1_GS_SEPARATOR, on); }
    // GS1: the syntax only, not the AIs' contents (for test labels).
    Options& gs1_no_check(bool on = true) noexcept { return option(QX7_OPT_GS1_NO_CHECK, on); }
    // A reader-programming symbol (not with structured append:
    // result::conflicting_options).
    Options& reader_init(bool on = true) noexcept { return option(QX7_OPT_READER_INIT, on); }
    // "[)>" RS "05"/"06" GS ... RS EOT written as one macro codeword (the
    // default); macro(false) writes it byte for byte.
    Options& macro(bool on = true) noexcept { return option(QX7_OPT_MACRO, on); }

    // The light margin on every side, in modules, 0..16 (default 2).
    Options& quiet_zone(int modules) noexcept {
        if (modules < 0 || modules > 16) return fail();
        options_.flags |= QX7_OPT_QUIET_ZONE;
        options_.quietZone = modules;
        return *this;
    }
    // The symbol turned clockwise by 0, 90, 180 or 270 degrees.
    Options& rotate(int degrees) noexcept {
        if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270) return fail();
        options_.rotation = degrees;
        return *this;
    }
    // How colours become pixels (default PixelFormat::automatic); with
    // alpha, RGBA and BGRA take the colours' high byte as alpha.
    Options& pixel_format(PixelFormat format, bool alpha = false) noexcept {
        pixelFormat_ = format;
        options_.flags = alpha ? (options_.flags | QX7_OPT_ALPHA) : (options_.flags & ~QX7_OPT_ALPHA);
        return *this;
    }
    // Automatic sizing among the rectangular sizes (no effect with a fixed size).
    Options& rectangular(bool on = true) noexcept { return flag(WF_RECTANGULAR, on); }
    // The whole message as one Base 256 field.
    Options& base256(bool on = true) noexcept { return flag(WF_BASE256, on); }

    // Module edge in 1/1000 inch (1..32767), in millimetres, or in pixels
    // (at least 2). Mils and millimetres are turned into pixels with the
    // resolution; pixels are turned into the mils that give exactly that
    // many pixels at the resolution (the library is asked), or bad_option
    // where none does.
    Options& module_mils(int mils) noexcept {
        if (mils < 1 || mils > 32767) return fail();
        moduleKind_ = ModuleKind::mils;
        moduleValue_ = mils;
        return *this;
    }
    Options& module_mm(double mm) noexcept {
        double mils = mm * 1000.0 / 25.4 + 0.5;
        if (!(mils >= 1.0 && mils < 32768.0)) return fail();
        return module_mils(static_cast<int>(mils));
    }
    Options& module_pixels(int pixels) noexcept {
        if (pixels < 2 || pixels > 32767) return fail();
        moduleKind_ = ModuleKind::pixels;
        moduleValue_ = pixels;
        return *this;
    }

    // Dots per inch of the image: for module sizes in mils or millimetres
    // and rectangles in inches or millimetres. yDpi 0 means the same as xDpi.
    Options& dpi(int32_t xDpi, int32_t yDpi = 0) noexcept {
        if (xDpi < 0 || yDpi < 0) return fail();
        xDpi_ = xDpi;
        yDpi_ = yDpi;
        return *this;
    }

    // Colours of the dark modules and of the light modules with the quiet
    // zone (no effect at 1 bit per pixel).
    Options& colors(Rgb fore, Rgb back) noexcept {
        params_.flags |= WF_COLORS;
        params_.foreColor = fore.colorref();
        params_.backColor = back.colorref();
        return *this;
    }
    // Paint only the dark modules (no effect at 1 bit per pixel).
    Options& transparent(bool on = true) noexcept { return flag(WF_TRANSPARENT, on); }

    // The symbol's place in the target rectangle.
    Options& align(HAlign h, VAlign v = VAlign::top) noexcept {
        params_.flags &= ~(WF_ALIGN_RIGHT | WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM | WF_ALIGN_VCENTER);
        if (h == HAlign::right) params_.flags |= WF_ALIGN_RIGHT;
        if (h == HAlign::center) params_.flags |= WF_ALIGN_HCENTER;
        if (v == VAlign::bottom) params_.flags |= WF_ALIGN_BOTTOM;
        if (v == VAlign::middle) params_.flags |= WF_ALIGN_VCENTER;
        return *this;
    }
    // The target rectangle in the image, in the given units; width and
    // height 0 reach the image's edges. Default: the whole image.
    Options& rectangle(int32_t left, int32_t top, int32_t width = 0, int32_t height = 0,
                       Units units = Units::pixels) noexcept {
        params_.units = static_cast<int32_t>(units);
        params_.rectLeft = left;
        params_.rectTop = top;
        params_.rectWidth = width;
        params_.rectHeight = height;
        return *this;
    }

    // Symbol `position` (1..count) of a structured-append sequence of
    // `count` (2..16) symbols, with the file identification (each 1..254).
    // The library checks the ranges (result::bad_structured_append).
    Options& structured_append(int position, int count, uint8_t fileId1 = 1,
                               uint8_t fileId2 = 1) noexcept {
        if (position < -128 || position > 127 || count < -128 || count > 127) return fail();
        params_.flags |= WF_STRUCTURED_APPEND;
        params_.appendPosition = static_cast<int8_t>(position);
        params_.appendCount = static_cast<int8_t>(count);
        params_.appendFileId1 = fileId1;
        params_.appendFileId2 = fileId2;
        return *this;
    }

    // The first invalid option given, or result::success.
    std::error_code error() const noexcept { return error_; }
    int32_t x_dpi() const noexcept { return xDpi_; }
    int32_t y_dpi() const noexcept { return yDpi_; }

    // The options record for an image of this depth (0: no image, as for
    // measuring, the matrix and SVG).
    WriteOptions write_options(uint16_t bitsPerPixel = 0) const noexcept {
        WriteOptions o = options_;
        PixelFormat f = pixelFormat_;
        if (f == PixelFormat::automatic) {
            f = bitsPerPixel == 32                         ? PixelFormat::rgba
                : (bitsPerPixel == 8 || bitsPerPixel == 4) ? PixelFormat::grey
                                                           : PixelFormat::native;
        }
        o.pixelFormat = static_cast<int32_t>(f);
        if (sizeSet_ >= 0) {
            o.sizeSet = sizeSet_;
        } else if (dmre_) {
            o.sizeSet = (params_.flags & WF_RECTANGULAR) != 0 ? QX7_SIZES_RECTANGULAR_DMRE : QX7_SIZES_ALL;
        }
        return o;
    }

    // The record for the C functions, with the message and the module size
    // filled in for the resolution; bad_option when the options are invalid
    // or no module size in mils gives the pixels asked for.
    Result<WriteParams> params(std::string_view message) const noexcept {
        if (error_) return error_;
        if (message.size() > static_cast<size_t>(INT32_MAX)) return result::data_too_long;
        WriteParams p = params_;
        // An empty view may point nowhere, and dataLength 0 means "up to the
        // first zero byte": give the library an empty string of its own.
        static constexpr char kEmpty[1] = {0};
        p.data = message.empty() ? kEmpty : message.data();
        p.dataLength = static_cast<int32_t>(message.size());
        if (moduleKind_ == ModuleKind::mils) {
            p.moduleSize = static_cast<int16_t>(moduleValue_);
        } else if (moduleKind_ == ModuleKind::pixels) {
            int mils = MilsForPixels(moduleValue_, xDpi_);
            if (mils < 0) return result::bad_option;
            p.moduleSize = static_cast<int16_t>(mils);
        }
        return p;
    }

private:
    enum class ModuleKind { library_default, mils, pixels };

    Options& flag(uint32_t bit, bool on) noexcept {
        params_.flags = on ? (params_.flags | bit) : (params_.flags & ~bit);
        return *this;
    }
    Options& option(uint32_t bit, bool on) noexcept {
        options_.flags = on ? (options_.flags | bit) : (options_.flags & ~bit);
        return *this;
    }
    Options& fail() noexcept {
        if (!error_) error_ = make_error_code(result::bad_option);
        return *this;
    }

    // The module the library draws for `mils` at `dpi`, in pixels (0 when
    // it cannot say).
    static int64_t ModulePixels(int64_t mils, int32_t dpi) noexcept {
        WriteParams p;
        QX7WriteInit(&p, sizeof p);
        p.data = "0";
        p.moduleSize = static_cast<int16_t>(mils);
        ImageDesc image{};
        image.xResolution = dpi;
        image.yResolution = dpi;
        WriteOptions o{};
        o.cbSize = sizeof o;
        o.flags = QX7_OPT_QUIET_ZONE;  // none: the largest module that can be asked for
        SymbolInfo info{};
        info.cbSize = sizeof info;
        if (QX7WriteMatrix(&image, &p, &o, nullptr, 0, &info) != RC_SUCCESS) return 0;
        return info.moduleWidth;
    }
    // The module size in mils that the library turns into exactly `pixels`
    // at `dpi`, or -1 when there is none.
    static int MilsForPixels(int pixels, int32_t dpi) noexcept {
        if (ModulePixels(0, dpi) == pixels) return 0;
        if (dpi <= 0) return -1;
        int64_t guess = (int64_t{pixels} * 1000 + dpi / 2) / dpi;
        for (int64_t m = guess - 2; m <= guess + 2; ++m) {
            if (m >= 1 && m <= 32767 && ModulePixels(m, dpi) == pixels) return static_cast<int>(m);
        }
        return -1;
    }

    WriteParams params_{};
    WriteOptions options_{};
    PixelFormat pixelFormat_ = PixelFormat::automatic;
    int32_t sizeSet_ = -1;  // -1: from rectangular() and dmre()
    bool dmre_ = false;
    ModuleKind moduleKind_ = ModuleKind::library_default;
    int moduleValue_ = 0;
    int32_t xDpi_ = 300;
    int32_t yDpi_ = 0;
    std::error_code error_ = make_error_code(result::success);
};

// ---- measuring and drawing ---------------------------------------------------

// The width and height in pixels of the symbol with its quiet zone, as the
// options would draw it. The options' target rectangle is not consulted:
// it matters only where a symbol is drawn.
// All that the library settled for the message: the size, the codewords,
// the module in pixels, the extent and its physical size in micrometres
// (QX7WriteGetSizeEx). Like measure, it ignores the target rectangle.
inline Result<SymbolInfo> symbol_info(std::string_view message, const Options& options) {
    Result<WriteParams> p = options.params(message);
    if (!p) return p.error();
    WriteParams& params = *p;
    params.units = UNITS_PIXELS;
    params.rectLeft = params.rectTop = params.rectWidth = params.rectHeight = 0;
    ImageDesc image{};
    image.xResolution = options.x_dpi();
    image.yResolution = options.y_dpi();
    const WriteOptions o = options.write_options();
    SymbolInfo info{};
    info.cbSize = sizeof info;
    int32_t rc = QX7WriteGetSizeEx(&image, &params, &o, &info);
    if (rc != RC_SUCCESS) return {make_error_code(rc), last_detail()};
    return info;
}

// The width and height in pixels of the symbol with its quiet zone, as the
// options would draw it.
inline Result<Size> measure(std::string_view message, const Options& options) {
    Result<SymbolInfo> info = symbol_info(message, options);
    if (!info) return {info.error(), info.detail()};
    return Size{info->extentWidth, info->extentHeight};
}

// The symbol as modules, turned, without the quiet zone.
struct Matrix {
    SymbolInfo info{};
    std::vector<uint8_t> modules;  // rows() * columns(), 1 for a dark module
    int rows() const noexcept { return info.rows; }
    int columns() const noexcept { return info.columns; }
    bool dark(int row, int column) const noexcept {
        return modules[static_cast<size_t>(row) * static_cast<size_t>(info.columns) + static_cast<size_t>(column)] != 0;
    }
};

inline Result<Matrix> matrix(std::string_view message, const Options& options) {
    Result<WriteParams> p = options.params(message);
    if (!p) return p.error();
    p->units = UNITS_PIXELS;
    p->rectLeft = p->rectTop = p->rectWidth = p->rectHeight = 0;
    ImageDesc image{};  // width 0: a virtual image
    image.xResolution = options.x_dpi();
    image.yResolution = options.y_dpi();
    const WriteOptions o = options.write_options();
    Matrix m;
    m.info.cbSize = sizeof m.info;
    int32_t rc = QX7WriteMatrix(&image, &*p, &o, nullptr, 0, &m.info);
    if (rc != RC_SUCCESS) return {make_error_code(rc), last_detail()};
    m.modules.resize(static_cast<size_t>(m.info.rows) * static_cast<size_t>(m.info.columns));
    rc = QX7WriteMatrix(&image, &*p, &o, m.modules.data(), m.modules.size(), &m.info);
    if (rc != RC_SUCCESS) return {make_error_code(rc), last_detail()};
    return m;
}

// The library's SVG document: millimetres at the options' resolution (in
// pixels at 0 dpi), the options' colours and transparency; with
// pixel_format(RGBA or BGRA, true) a colour's alpha is its fill-opacity.
inline Result<std::string> svg(std::string_view message, const Options& options) {
    Result<WriteParams> p = options.params(message);
    if (!p) return p.error();
    ImageDesc image{};
    image.xResolution = options.x_dpi();
    image.yResolution = options.y_dpi();
    const WriteOptions o = options.write_options();
    size_t length = 0;
    int32_t rc = QX7WriteSVG(&image, &*p, &o, nullptr, 0, &length);
    if (rc != RC_OUTPUT_TOO_SMALL) return {make_error_code(rc == RC_SUCCESS ? RC_NO_MEMORY : rc), last_detail()};
    std::string text(length + 1, '\0');
    rc = QX7WriteSVG(&image, &*p, &o, &text[0], text.size(), &length);
    if (rc != RC_SUCCESS) return {make_error_code(rc), last_detail()};
    text.resize(length);
    return text;
}

// How the pixels of a caller's buffer are laid out.
struct Layout {
    uint32_t width = 0;           // pixels
    uint32_t height = 0;          // rows
    uint16_t bits_per_pixel = 8;  // 1, 4, 8, 16, 24 or 32
    int32_t stride = 0;           // bytes from row to row (sign ignored: see bottom_up); 0: packed rows
    bool bottom_up = false;       // the buffer's first row is the picture's bottom row
    bool lsb_first = false;       // at 1 and 4 bits: leftmost pixel in the low bits
    bool one_is_light = false;    // at 1 bit: pixel value 1 is light

    // The bytes of one row's pixels, without padding.
    uint64_t row_bytes() const noexcept { return (uint64_t{width} * bits_per_pixel + 7) / 8; }
    // The step from one row to the next in memory.
    uint64_t row_step() const noexcept {
        return stride != 0 ? static_cast<uint64_t>(stride < 0 ? -int64_t{stride} : int64_t{stride})
                           : row_bytes();
    }
    // The bytes that a buffer must hold: every row but the last at its full
    // step, and the last row's pixels.
    uint64_t bytes_needed() const noexcept {
        return height == 0 ? 0 : row_step() * (uint64_t{height} - 1) + row_bytes();
    }
};

// Draws the symbol into `pixels`, `bytes` long, laid out as `layout`
// (QX7WriteEx, given the length too). Refuses (result::buffer_too_small) a
// buffer that is shorter than the layout needs, or rows that overlap,
// before the library is called; on any error the buffer is unchanged, and
// qx::last_detail() says what the library found wrong.
inline std::error_code draw(void* pixels, size_t bytes, const Layout& layout,
                            std::string_view message, const Options& options) noexcept {
    Result<WriteParams> p = options.params(message);
    if (!p) return p.error();
    const uint64_t step = layout.row_step();
    if (step < layout.row_bytes() || step > static_cast<uint64_t>(INT32_MAX) ||
        layout.bytes_needed() > bytes) {
        return result::buffer_too_small;
    }
    ImageDesc image{};
    image.width = layout.width;
    image.height = layout.height;
    image.stride = static_cast<int32_t>(step);
    image.planes = 1;
    image.bitsPerPixel = layout.bits_per_pixel;
    image.bits = pixels;
    if (layout.bottom_up && layout.height > 0 && pixels != nullptr) {
        image.bits = static_cast<unsigned char*>(pixels) + step * (layout.height - 1);
        image.stride = -image.stride;
    }
    image.xResolution = options.x_dpi();
    image.yResolution = options.y_dpi();
    image.size = 46;
    image.lsbFirst = layout.lsb_first ? 1 : 0;
    image.oneIsLight = layout.one_is_light ? 1 : 0;
    const WriteOptions o = options.write_options(layout.bits_per_pixel);
    // The library measures the buffer from its lowest address: `pixels`,
    // either way round.
    return make_error_code(QX7WriteEx(&image, &*p, &o, bytes));
}

#ifdef QX7_HPP_HAS_SPAN
template <class T, std::size_t N>
std::error_code draw(std::span<T, N> pixels, const Layout& layout, std::string_view message,
                     const Options& options) noexcept {
    static_assert(!std::is_const_v<T> && std::is_trivially_copyable_v<T>,
                  "pixels are written: a span of writable plain values");
    return draw(pixels.data(), pixels.size_bytes(), layout, message, options);
}
#endif

// A picture of its own: exactly the symbol with its quiet zone, rows packed
// to whole bytes, top row first.
class Image {
public:
    Image() = default;

    // Measures, allocates and draws. At 1 bit per pixel dark modules are
    // 1-bits; at 4 and 8 bits pixels are grey levels (black 0, white 255 at
    // 8 bits), at 32 opaque RGBA, unless the options say otherwise.
    static Result<Image> make(std::string_view message, const Options& options = Options(),
                              uint16_t bitsPerPixel = 8) {
        Result<Size> size = measure(message, options);
        if (!size) return {size.error(), size.detail()};
        Image image;
        image.layout_.width = static_cast<uint32_t>(size->width);
        image.layout_.height = static_cast<uint32_t>(size->height);
        image.layout_.bits_per_pixel = bitsPerPixel;
        if (image.layout_.row_bytes() == 0 || image.layout_.row_bytes() > INT32_MAX)
            return result::bad_bits_per_pixel;
        image.layout_.stride = static_cast<int32_t>(image.layout_.row_bytes());
        image.pixels_.resize(static_cast<size_t>(image.layout_.bytes_needed()));
        // The whole image is the symbol: draw at its top left corner.
        Options whole = options;
        whole.rectangle(0, 0);
        std::error_code ec = draw(image.pixels_.data(), image.pixels_.size(), image.layout_,
                                  message, whole);
        if (ec) return {ec, last_detail()};
        return image;
    }

    uint32_t width() const noexcept { return layout_.width; }
    uint32_t height() const noexcept { return layout_.height; }
    int32_t stride() const noexcept { return layout_.stride; }
    uint16_t bits_per_pixel() const noexcept { return layout_.bits_per_pixel; }
    const Layout& layout() const noexcept { return layout_; }
    const uint8_t* data() const noexcept { return pixels_.data(); }
    const std::vector<uint8_t>& pixels() const noexcept { return pixels_; }
    std::vector<uint8_t> release() noexcept { return std::move(pixels_); }

private:
    Layout layout_;
    std::vector<uint8_t> pixels_;
};

// The loaded library's version, as QX7WriteGetVersion gives it.
struct Version {
    int major;
    int minor;
};
inline Version version() noexcept {
    const int32_t v = QX7WriteGetVersion();
    return {static_cast<int>(v >> 16), static_cast<int>(v & 0xFFFF)};
}

}  // namespace qx

#endif  // QXBAR7WU_HPP
