// SPDX-License-Identifier: MIT
/* qxbar7wu.hpp -- C++17 interface of the Qxbar7wu library, header-only

  A thin layer over the C functions of qxbar7wu.h (it calls nothing else):

    qx::Options   a builder over WriteParams: size by name or number, module
                  size in mils, millimetres or pixels, resolution, colours,
                  alignment, target rectangle, Base 256, structured append.
    qx::measure   the size in pixels of the symbol with its quiet zone.
    qx::draw      draws into a caller's pixel buffer, given as pointer and
                  length (or a std::span under C++20), after checking that
                  the buffer holds the image that the Layout describes.
    qx::Image     owns its pixels: "give me a picture of this message".

  Errors are std::error_code values of qx::category(), whose messages are
  QX7ResultText's sentences; qx::result names the codes. Success too is a
  code of that category, result::success: every call that succeeds gives
  one that compares equal to it (and is false, as an error_code should). Nothing throws
  unless you ask a failed qx::Result for its value() with exceptions
  enabled; the header compiles and works with -fno-exceptions.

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

    bool ok() const noexcept { return !error_; }
    explicit operator bool() const noexcept { return ok(); }
    std::error_code error() const noexcept { return error_; }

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
        throw std::system_error(error_);
#else
        std::abort();
#endif
    }

    T value_{};
    std::error_code error_ = make_error_code(result::success);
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

// The 30 sizes by name, rows x columns, in symbol-number order (1..30).
inline constexpr const char* kSymbolSizeNames[30] = {
    "10x10", "12x12",   "14x14",   "16x16",   "18x18",   "20x20",   "22x22", "24x24",
    "26x26", "32x32",   "36x36",   "40x40",   "44x44",   "48x48",   "52x52", "64x64",
    "72x72", "80x80",   "88x88",   "96x96",   "104x104", "120x120", "132x132", "144x144",
    "8x18",  "8x32",    "12x26",   "12x36",   "16x36",   "16x48",
};

// What to draw and how. Every setter returns the builder; a setter given a
// value that means nothing records result::bad_option, which measure and
// draw then report without calling the library. Defaults: those of
// QX7WriteInit (automatic square size, 2-pixel modules, black on white,
// top left of the whole image) at 300 dots per inch.
class Options {
public:
    Options() noexcept { QX7WriteInit(&params_, sizeof params_); }

    // A fixed size by symbol number 1..30, or 0 for the automatic choice.
    Options& size(int symbolNumber) noexcept {
        if (symbolNumber == 0) {
            params_.symbolNumber = QX7_DEFAULT_SYMBOL_NUMBER;
        } else if (symbolNumber >= 1 && symbolNumber <= 30) {
            params_.symbolNumber = static_cast<int16_t>(symbolNumber);
        } else {
            fail();
        }
        return *this;
    }
    // A fixed size by name ("10x10" ... "144x144", "8x18" ... "16x48"), or
    // "auto".
    Options& size(std::string_view name) noexcept {
        if (name == "auto") return size(0);
        for (int i = 0; i < 30; ++i) {
            if (name == kSymbolSizeNames[i]) return size(i + 1);
        }
        fail();
        return *this;
    }
    // Automatic sizing among the rectangular sizes (no effect with a fixed size).
    Options& rectangular(bool on = true) noexcept { return flag(WF_RECTANGULAR, on); }
    // The whole message as one Base 256 field.
    Options& base256(bool on = true) noexcept { return flag(WF_BASE256, on); }

    // Module edge in 1/1000 inch (1..32767), in millimetres, or in pixels
    // (at least 2). Mils and millimetres are turned into pixels with the
    // resolution; pixels are turned into the mils that give exactly that
    // many pixels at the resolution, or bad_option where none does.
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
    Options& fail() noexcept {
        if (!error_) error_ = make_error_code(result::bad_option);
        return *this;
    }

    // The module size in mils that the library turns into exactly `pixels`
    // at `dpi` (it rounds mils * dpi / 1000 to the nearest pixel, halves up,
    // and never goes below 2), or -1 when there is none.
    static int MilsForPixels(int pixels, int32_t dpi) noexcept {
        const int64_t xDpi = int64_t{dpi} & 0x9FFFFFFF;
        if (xDpi == 0) return pixels == 2 ? 0 : -1;
        auto scaled = [xDpi](int64_t mils) {
            int64_t p = (mils * xDpi * 2 / 1000 + 1) >> 1;
            return p < 2 ? int64_t{2} : p;
        };
        int64_t guess = (int64_t{pixels} * 1000 + xDpi / 2) / xDpi;
        for (int64_t m = guess - 1; m <= guess + 1; ++m) {
            if (m >= 0 && m <= 32767 && scaled(m) == pixels) return static_cast<int>(m);
        }
        return -1;
    }

    WriteParams params_{};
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
inline Result<Size> measure(std::string_view message, const Options& options) noexcept {
    Result<WriteParams> p = options.params(message);
    if (!p) return p.error();
    WriteParams& params = *p;
    params.units = UNITS_PIXELS;
    params.rectLeft = params.rectTop = params.rectWidth = params.rectHeight = 0;
    ImageDesc image{};
    image.xResolution = options.x_dpi();
    image.yResolution = options.y_dpi();
    int32_t rc = QX7WriteGetSize(&image, &params);
    if (rc != RC_SUCCESS) return make_error_code(rc);
    return Size{params.rectWidth, params.rectHeight};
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

// Draws the symbol into `pixels`, `bytes` long, laid out as `layout`.
// Refuses (result::buffer_too_small) a buffer that is shorter than the
// layout needs, or rows that overlap, before the library is called; on any
// error the buffer is unchanged.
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
    return make_error_code(QX7Write(&image, &*p));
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
    // 1-bits; at 8 bits black and white are 0 and 255, the grey levels of
    // the default palette's ends.
    static Result<Image> make(std::string_view message, const Options& options = Options(),
                              uint16_t bitsPerPixel = 8) {
        Result<Size> size = measure(message, options);
        if (!size) return size.error();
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
        if (ec) return ec;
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
