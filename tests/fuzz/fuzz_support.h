// SPDX-License-Identifier: MIT
// What the fuzz targets share: caller memory fenced by inaccessible pages,
// an independent model of where a request may paint, and the checks that
// every target makes after each call.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "api/thread_context.h"
#include "ecc/placement.h"
#include "encode/symbol_size_table.h"
#include "fuzz/fuzz_inputs.h"
#include "platform/platform.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"
#include "raster/fill_rect.h"
#include "raster/render_symbol.h"
#include "raster/symbol_layout.h"

#if defined(__has_feature)
#  if __has_feature(address_sanitizer)
#    include <sanitizer/asan_interface.h>
#    define QXFUZZ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#    define QXFUZZ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#  endif
#endif
#ifndef QXFUZZ_POISON
#  define QXFUZZ_POISON(p, n) ((void)(p), (void)(n))
#  define QXFUZZ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace qxfuzz {

namespace pt = qx::platform::test;

// A finding: say what broke and abort, which libFuzzer records as a crash.
[[noreturn]] inline void Fail(const char* what, long a = 0, long b = 0) {
    std::fprintf(stderr, "\n*** qxfuzz finding: %s (%ld, %ld)\n", what, a, b);
    std::abort();
}
#define QXFUZZ_CHECK(cond, ...) \
    do { if (!(cond)) ::qxfuzz::Fail(__VA_ARGS__); } while (0)

struct Fault {
    bool armed = false;
    pt::Fault kind = pt::Fault::GlobalAlloc;
    int skip = 0;
};

inline Fault ChosenFault(const CallFields& c) {
    Fault f;
    switch (c.faultKind % 6) {
        case 1: f.kind = pt::Fault::GlobalAlloc; break;
        case 2: f.kind = pt::Fault::GlobalLock; break;
        case 3: f.kind = pt::Fault::WorkAlloc; break;
        case 4: f.kind = pt::Fault::BitmapGetObject; break;
        case 5: f.kind = pt::Fault::BitmapGetBits; break;
        default: return f;
    }
    f.armed = true;
    f.skip = c.faultSkip % 3;
    return f;
}

// True when the fault fires at the call of its kind numbered `index` (0-based).
inline bool FiresAt(const Fault& f, pt::Fault kind, int index) {
    return f.armed && f.kind == kind && f.skip == index;
}

// ---- fenced memory

inline size_t PageSize() {
    static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return page;
}

// `size` bytes that end right at an inaccessible page; the unused start of
// their first page is poisoned for AddressSanitizer and holds a pattern
// that is checked on release, and another inaccessible page comes before.
class Fenced {
public:
    Fenced() = default;
    explicit Fenced(size_t size) { Map(size); }
    Fenced(const Fenced&) = delete;
    Fenced& operator=(const Fenced&) = delete;
    ~Fenced() { Release(); }

    void Map(size_t size) {
        Release();
        const size_t page = PageSize();
        size_ = size;
        size_t body = (size + page - 1) / page * page;
        if (body == 0) body = page;
        mapSize_ = body + 2 * page;
        void* m = mmap(nullptr, mapSize_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (m == MAP_FAILED) Fail("mmap failed", static_cast<long>(mapSize_));
        map_ = static_cast<uint8_t*>(m);
        mprotect(map_, page, PROT_NONE);
        mprotect(map_ + mapSize_ - page, page, PROT_NONE);
        data_ = map_ + mapSize_ - page - size;
        slack_ = map_ + page;
        slackSize_ = static_cast<size_t>(data_ - slack_);
        std::memset(slack_, kSlackByte, slackSize_);
        QXFUZZ_POISON(slack_, slackSize_);
    }

    // After filling: the bytes become read-only, as the library must never write them.
    void Seal() { Protect(PROT_READ); }
    void Unseal() { Protect(PROT_READ | PROT_WRITE); }

    uint8_t* data() { return data_; }
    size_t size() const { return size_; }

    void Release() {
        if (map_ == nullptr) return;
        Unseal();
        QXFUZZ_UNPOISON(slack_, slackSize_);
        for (size_t i = 0; i < slackSize_; ++i)
            QXFUZZ_CHECK(slack_[i] == kSlackByte, "byte before caller memory changed",
                         static_cast<long>(slackSize_ - i));
        munmap(map_, mapSize_);
        map_ = nullptr;
    }

private:
    void Protect(int prot) {
        const size_t page = PageSize();
        if (map_ != nullptr) mprotect(map_ + page, mapSize_ - 2 * page, prot);
    }
    static constexpr uint8_t kSlackByte = 0x5A;
    uint8_t* map_ = nullptr;
    size_t mapSize_ = 0;
    uint8_t* data_ = nullptr;
    size_t size_ = 0;
    uint8_t* slack_ = nullptr;
    size_t slackSize_ = 0;
};

// Deterministic, varied initial pixels, so that a stray write of any value shows.
inline void FillPattern(uint8_t* p, size_t n, uint8_t seed) {
    uint64_t s = 0x9E3779B97F4A7C15ull * (seed + 1u);
    for (size_t i = 0; i < n; i += 8) {
        s ^= s << 13; s ^= s >> 7; s ^= s << 17;
        std::memcpy(p + i, &s, n - i < 8 ? n - i : 8);
    }
}

// The caller's pixel memory for one call: fenced pages (0), a movable
// handle (1) or none (2), filled with a pattern that is remembered.
class CallerPixels {
public:
    CallerPixels(int memory, size_t total, uint8_t fill) {
        if (memory == 0) {
            fenced_.Map(total);
            lowest_ = fenced_.data();
        } else if (memory == 1) {
            handle_ = qx::platform::GlobalMemAlloc(qx::platform::kGmemMoveable, total);
            if (handle_ == nullptr) Fail("image handle could not be allocated");
            lowest_ = static_cast<uint8_t*>(qx::platform::GlobalMemLock(handle_));
        }
        if (lowest_ != nullptr) {
            FillPattern(lowest_, total, fill);
            before_.assign(lowest_, lowest_ + total);
        }
        if (handle_ != nullptr) qx::platform::GlobalMemUnlock(handle_);
    }
    CallerPixels(const CallerPixels&) = delete;
    CallerPixels& operator=(const CallerPixels&) = delete;
    ~CallerPixels() {
        if (handle_ == nullptr) return;
        if (locked_) qx::platform::GlobalMemUnlock(handle_);
        qx::platform::GlobalMemFree(handle_);
    }

    uint8_t* lowest() const { return lowest_; }
    qx::platform::Handle handle() const { return handle_; }
    const std::vector<uint8_t>& before() const { return before_; }

    // After the call: the handle must be unlocked again; the pixels as drawn.
    uint8_t* AfterCall() {
        if (handle_ != nullptr) {
            QXFUZZ_CHECK(pt::GlobalLockCount(handle_) == 0, "image handle left locked",
                         pt::GlobalLockCount(handle_));
            lowest_ = static_cast<uint8_t*>(qx::platform::GlobalMemLock(handle_));
            locked_ = true;
        }
        return lowest_;
    }

private:
    Fenced fenced_;
    qx::platform::Handle handle_ = nullptr;
    uint8_t* lowest_ = nullptr;
    std::vector<uint8_t> before_;
    bool locked_ = false;
};

// ---- the message

// A message given by handle is copied to the heap only when it does not
// reach far beyond the input's bytes.
constexpr size_t kMaxHeapMessageTail = 4096;

class Message {
public:
    // Builds the message of r from bytes and fills `params` data fields.
    Message(const RequestFields& r, const uint8_t* bytes, size_t n, WriteParams& params) {
        size_t mapped = n;
        int32_t length = static_cast<int32_t>(n > INT32_MAX ? INT32_MAX : n);
        bool terminate = false;
        switch (r.lengthMode % 3) {
            case kExactLength: break;
            case kZeroLength: length = 0; terminate = true; break;
            default:
                length = r.dataLength;
                if (length == 0) {
                    terminate = true;
                } else if (length > 0 && static_cast<size_t>(length) > n) {
                    mapped = static_cast<size_t>(length);
                }
                break;
        }
        if (length == 0) terminate = true;  // dataLength 0 reads up to a zero byte
        length_ = length;
        const size_t total = mapped + (terminate ? 1 : 0);
        // Long described messages stay in lazily mapped pages, not on the heap.
        if ((r.messageByHandle & 1) && mapped - n <= kMaxHeapMessageTail) {
            // Heap memory of exactly the message's size: AddressSanitizer guards it.
            handle_ = qx::platform::GlobalMemAlloc(qx::platform::kGmemMoveable, total);
            if (handle_ == nullptr) Fail("message handle could not be allocated");
            auto* p = static_cast<uint8_t*>(qx::platform::GlobalMemLock(handle_));
            if (n > 0) std::memcpy(p, bytes, n);
            std::memset(p + n, 0, total - n);
            qx::platform::GlobalMemUnlock(handle_);
            params.data = nullptr;
            params.dataHandle = handle_;
        } else {
            fenced_.Map(total);
            if (n > 0) std::memcpy(fenced_.data(), bytes, n);
            if (terminate) fenced_.data()[total - 1] = 0;  // the rest is zero already
            fenced_.Seal();
            params.data = fenced_.data();
            params.dataHandle = nullptr;
        }
        params.dataLength = length;
        // What the library will take as the message's length.
        if (length == 0) {
            effective_ = 0;
            const uint8_t* p = bytes;
            while (static_cast<size_t>(effective_) < n && p[effective_] != 0) ++effective_;
        } else {
            effective_ = length;
        }
    }
    ~Message() {
        if (handle_ != nullptr) {
            QXFUZZ_CHECK(pt::GlobalLockCount(handle_) == 0, "message handle left locked",
                         pt::GlobalLockCount(handle_));
            qx::platform::GlobalMemFree(handle_);
        }
    }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    qx::platform::Handle handle() const { return handle_; }
    bool byHandle() const { return handle_ != nullptr; }
    int32_t length() const { return length_; }        // as passed in dataLength
    int32_t effective() const { return effective_; }  // as the library must measure it

private:
    Fenced fenced_;
    qx::platform::Handle handle_ = nullptr;
    int32_t length_ = 0;
    int32_t effective_ = 0;
};

inline WriteParams ParamsOf(const RequestFields& r) {
    WriteParams p;
    std::memset(&p, 0, sizeof p);
    p.size = sizeof p;
    p.units = r.units;
    p.rectLeft = r.rectLeft;
    p.rectTop = r.rectTop;
    p.rectWidth = r.rectWidth;
    p.rectHeight = r.rectHeight;
    p.flags = r.flags;
    p.appendPosition = r.appendPosition;
    p.appendCount = r.appendCount;
    p.appendFileId1 = r.appendFileId1;
    p.appendFileId2 = r.appendFileId2;
    p.symbolNumber = r.symbolNumber;
    p.moduleSize = r.moduleSize;
    p.foreColor = r.foreColor;
    p.backColor = r.backColor;
    return p;
}

// A record placed in fenced, read-only memory: the library reads it and
// must neither write it nor read past it.
template <typename T>
class SealedRecord {
public:
    explicit SealedRecord(const T& value) : fenced_(sizeof(T)) {
        std::memcpy(fenced_.data(), &value, sizeof(T));
        fenced_.Seal();
    }
    const T* get() { return reinterpret_cast<const T*>(fenced_.data()); }

private:
    Fenced fenced_;
};

// ---- the model: an independent account of the library's rules

inline int32_t ScaleRoundedRef(int64_t a, int64_t b, int64_t c) {
    if (c == 0) return -1;
    __int128 q = static_cast<__int128>(a) * b * 2 / c;
    if (q > 0) q += 1;
    q = q >= 0 ? q / 2 : -((-q + 1) / 2);  // halve, rounding toward minus infinity
    if (q < INT32_MIN || q > INT32_MAX) return -1;
    return static_cast<int32_t>(q);
}

inline bool ValidDepth(uint32_t bpp) {
    return bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
}

inline bool StructuredAppendOk(const WriteParams& p) {
    if (!(p.flags & WF_STRUCTURED_APPEND)) return true;
    return p.appendCount >= 2 && p.appendCount <= 16 && p.appendPosition >= 1 &&
           p.appendPosition <= p.appendCount && p.appendFileId1 >= 1 &&
           p.appendFileId1 <= 254 && p.appendFileId2 >= 1 && p.appendFileId2 <= 254;
}

// The symbol that the library chose for a request, in modules, found by a
// measuring call that cannot fail on geometry.
struct Probe {
    int rc = RC_SUCCESS;   // RC_SUCCESS, or the message/encoding failure
    int columns = 0;       // with the quiet zone
    int rows = 0;
};

inline bool IsTableSize(int columns, int rows, int first, int end) {
    for (int i = first; i < end; ++i) {
        if (qx::WithQuietZone(qx::SymbolSizeTable[i].symbolColumns) == columns &&
            qx::WithQuietZone(qx::SymbolSizeTable[i].symbolRows) == rows)
            return true;
    }
    return false;
}

// Measures r's symbol with 2-pixel modules over the whole placeholder.
inline Probe ProbeSymbol(const WriteParams& params, int32_t xResolution, int32_t yResolution) {
    WriteParams p = params;
    p.units = UNITS_PIXELS;
    p.rectLeft = p.rectTop = p.rectWidth = p.rectHeight = 0;
    p.moduleSize = 0;
    ImageDesc image{};
    image.xResolution = xResolution;
    image.yResolution = yResolution;
    Probe probe;
    probe.rc = QX7WriteGetSize(&image, &p);
    QXFUZZ_CHECK(probe.rc == RC_SUCCESS || probe.rc == RC_BAD_STRUCTURED_APPEND ||
                     probe.rc == RC_NO_DATA || probe.rc == RC_DATA_TOO_LONG,
                 "measuring call: unexpected code", probe.rc);
    if (probe.rc != RC_SUCCESS) return probe;
    QXFUZZ_CHECK(p.rectWidth % 2 == 0 && p.rectHeight % 2 == 0, "odd size with 2-pixel modules",
                 p.rectWidth, p.rectHeight);
    probe.columns = p.rectWidth / 2;
    probe.rows = p.rectHeight / 2;
    const int index = params.symbolNumber - 1;
    if (index >= 0 && index < qx::kSymbolCount) {
        QXFUZZ_CHECK(IsTableSize(probe.columns, probe.rows, index, index + 1),
                     "fixed size not honoured", probe.columns, probe.rows);
    } else if (params.flags & WF_RECTANGULAR) {
        QXFUZZ_CHECK(IsTableSize(probe.columns, probe.rows, qx::kSquareCount, qx::kSymbolCount),
                     "automatic rectangular size is not rectangular", probe.columns, probe.rows);
    } else {
        QXFUZZ_CHECK(IsTableSize(probe.columns, probe.rows, 0, qx::kSquareCount),
                     "automatic square size is not square", probe.columns, probe.rows);
    }
    return probe;
}

// Where a successful request paints, in picture coordinates (half-open).
struct Extent {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// The geometry half of validation and the sizing pass, for an image that
// passed the memory and format checks: the code they give, and the extent.
struct Placement {
    int rc = RC_SUCCESS;
    Extent extent;
    uint32_t width = 0, height = 0;  // the symbol with its quiet zone, in pixels
};

inline Placement PlaceSymbol(const WriteParams& p, const Probe& probe, uint32_t imageWidth,
                             uint32_t imageHeight, int32_t xResolutionField,
                             int32_t yResolutionField) {
    Placement out;
    const int32_t xr = static_cast<int32_t>(static_cast<uint32_t>(xResolutionField) & 0x9FFFFFFFu);
    const int32_t yr = yResolutionField != 0 ? yResolutionField : xr;
    int32_t left = p.rectLeft, top = p.rectTop, width = p.rectWidth, height = p.rectHeight;
    if (p.units == UNITS_HUNDREDTHS_OF_INCH || p.units == UNITS_MILLIMETRES) {
        if (xr == 0) { out.rc = RC_NO_RESOLUTION; return out; }
        const int64_t xs = p.units == UNITS_HUNDREDTHS_OF_INCH ? xr : int64_t{xr} * 10;
        const int64_t ys = p.units == UNITS_HUNDREDTHS_OF_INCH ? yr : int64_t{yr} * 10;
        const int64_t d = p.units == UNITS_HUNDREDTHS_OF_INCH ? 100 : 254;
        left = ScaleRoundedRef(left, xs, d);
        width = ScaleRoundedRef(width, xs, d);
        top = ScaleRoundedRef(top, ys, d);
        height = ScaleRoundedRef(height, ys, d);
    }
    uint32_t rl = static_cast<uint32_t>(left), rt = static_cast<uint32_t>(top);
    uint32_t rw = static_cast<uint32_t>(width), rh = static_cast<uint32_t>(height);
    if (rl >= imageWidth) { out.rc = RC_TOO_WIDE; return out; }
    if (rt >= imageHeight) { out.rc = RC_TOO_HIGH; return out; }
    if (rw == 0 || rw > imageWidth - rl) rw = imageWidth - rl;
    if (rh == 0 || rh > imageHeight - rt) rh = imageHeight - rt;
    if (probe.rc != RC_SUCCESS) { out.rc = probe.rc; return out; }

    int32_t module = ScaleRoundedRef(p.moduleSize, xr, 1000);
    // A module too wide for 32 bits is wider than any rectangle, not the smallest one.
    if (module < 0 && p.moduleSize > 0 && xr > 0) module = INT32_MAX;
    if (module < 2) module = 2;
    const uint64_t w = static_cast<uint64_t>(probe.columns) * static_cast<uint32_t>(module);
    const uint64_t h = static_cast<uint64_t>(probe.rows) * static_cast<uint32_t>(module);
    if (w > rw) { out.rc = RC_TOO_WIDE; return out; }
    if (h > rh) { out.rc = RC_TOO_HIGH; return out; }
    uint64_t x = rl, y = rt;
    if (p.flags & WF_ALIGN_BOTTOM) y += rh - h;
    else if (p.flags & WF_ALIGN_VCENTER) y += (rh - h) / 2;
    if (p.flags & WF_ALIGN_RIGHT) x += rw - w;
    else if (p.flags & WF_ALIGN_HCENTER) x += (rw - w) / 2;
    out.width = static_cast<uint32_t>(w);
    out.height = static_cast<uint32_t>(h);
    out.extent = Extent{static_cast<int64_t>(x), static_cast<int64_t>(y),
                        static_cast<int64_t>(x + w), static_cast<int64_t>(y + h)};
    return out;
}

// A drawing call that succeeded painted the symbol of the size that the
// measuring call reports for the same request, wherever that call can
// measure it (its placeholder image is 65535 pixels square).
inline void CheckMeasuredSize(const WriteParams& p, int32_t xResolution, int32_t yResolution,
                              const Placement& place) {
    WriteParams q = p;
    ImageDesc image{};
    image.xResolution = xResolution;
    image.yResolution = yResolution;
    if (QX7WriteGetSize(&image, &q) != RC_SUCCESS) return;
    const int32_t xr = static_cast<int32_t>(static_cast<uint32_t>(xResolution) & 0x9FFFFFFFu);
    const int32_t yr = yResolution != 0 ? yResolution : xr;
    int32_t w = static_cast<int32_t>(place.width), h = static_cast<int32_t>(place.height);
    if (p.units == UNITS_HUNDREDTHS_OF_INCH) {
        w = ScaleRoundedRef(place.width, 100, xr);
        h = ScaleRoundedRef(place.height, 100, yr);
    } else if (p.units == UNITS_MILLIMETRES) {
        w = ScaleRoundedRef(place.width, 254, int64_t{xr} * 10);
        h = ScaleRoundedRef(place.height, 254, int64_t{yr} * 10);
    }
    QXFUZZ_CHECK(q.rectWidth == w && q.rectHeight == h,
                 "drawn symbol differs from the measured size", q.rectWidth, w);
}

// The message half of validation, in its place in the order.
inline int MessageCheck(const WriteParams& p, const Message& m, bool dataLockFails) {
    if (!StructuredAppendOk(p)) return RC_BAD_STRUCTURED_APPEND;
    if (m.byHandle() && dataLockFails) return RC_NO_DATA;
    if (m.length() < 0) return RC_NO_DATA;
    return RC_SUCCESS;
}

// ---- pixels

// Caller pixel memory as rows of rowBytes bytes from its lowest address.
struct PixelMemory {
    const uint8_t* before;
    const uint8_t* after;
    size_t rowBytes;
    size_t rows;
    int bitsPerPixel;
    bool lsbFirst;
    bool flipped;  // picture row y is memory row rows - 1 - y
};

inline bool Inside(const Extent& e, int64_t x, int64_t y) {
    return x >= e.left && x < e.right && y >= e.top && y < e.bottom;
}

// Every changed bit must belong to a pixel inside the extent.
inline void CheckChangesInside(const PixelMemory& m, const Extent* extent, const char* what) {
    const size_t total = m.rowBytes * m.rows;
    if (std::memcmp(m.before, m.after, total) == 0) return;
    QXFUZZ_CHECK(extent != nullptr, what);
    for (size_t i = 0; i < total; ++i) {
        const uint8_t diff = m.before[i] ^ m.after[i];
        if (diff == 0) continue;
        const size_t r = i / m.rowBytes;
        const int64_t byte = static_cast<int64_t>(i % m.rowBytes);
        const int64_t y = static_cast<int64_t>(m.flipped ? m.rows - 1 - r : r);
        for (int bit = 0; bit < 8; ++bit) {
            if (!(diff & (1u << bit))) continue;
            int64_t x;
            switch (m.bitsPerPixel) {
                case 1: x = byte * 8 + (m.lsbFirst ? bit : 7 - bit); break;
                case 4: x = byte * 2 + ((bit >= 4) == m.lsbFirst ? 1 : 0); break;
                default: x = byte / (m.bitsPerPixel / 8); break;
            }
            // Pixels that only partly fit the row do not exist.
            const bool whole = m.bitsPerPixel < 8 ||
                               (x + 1) * (m.bitsPerPixel / 8) <= static_cast<int64_t>(m.rowBytes);
            QXFUZZ_CHECK(whole && Inside(*extent, x, y), what, static_cast<long>(x),
                         static_cast<long>(y));
        }
    }
}

// The calling thread's context right after a drawing call, before any
// other call reuses it.
inline qx::ThreadContext ContextAfterCall() {
    const qx::ThreadContext* c = qx::FetchThreadContext();
    QXFUZZ_CHECK(c != nullptr, "no context after a call");
    return *c;
}

// The picture that one rectangle fill per module paints for the request
// that context c held after a successful drawing call; whatever faster way
// the renderer takes must paint the same pixels. `before` holds the
// destination's bytes before the call, `after` after it; the top row lay
// topOffset bytes into them.
inline void CheckAgainstRectangleFills(const qx::ThreadContext& c, ptrdiff_t topOffset,
                                       const std::vector<uint8_t>& before, const uint8_t* after) {
    QXFUZZ_CHECK(c.symbolIndex >= 0 && c.symbolIndex < qx::kSymbolCount,
                 "no symbol in the context after a drawing call", c.symbolIndex);
    std::vector<uint8_t> expected = before;
    uint8_t* top = expected.data() + topOffset;
    const qx::RasterTarget t{top, c.stride, c.imageHeight, c.bitsPerPixel, c.lsbFirst};
    const qx::SymbolSize& size = qx::SymbolSizeTable[c.symbolIndex];
    const int64_t left = c.rectLeft, upper = c.rectTop;
    if (!c.noBackground) {
        const int64_t width = int64_t{c.moduleWidth} * qx::WithQuietZone(size.symbolColumns);
        const int64_t height = int64_t{c.moduleHeight} * qx::WithQuietZone(size.symbolRows);
        qx::FillRect(left, upper, left + width, upper + height, c.backPixel, top, c.stride,
                     c.imageHeight, c.bitsPerPixel, c.lsbFirst);
    }
    std::vector<int32_t> matrix(static_cast<size_t>(size.mappingRows) * size.mappingColumns);
    qx::PlaceModules(size.mappingRows, size.mappingColumns, matrix.data());
    qx::PaintModules(t, c.forePixel, c.codewords, matrix.data(), left, upper, c.moduleWidth,
                     c.moduleHeight, size);
    if (std::memcmp(expected.data(), after, expected.size()) == 0) return;
    size_t i = 0;
    while (expected[i] == after[i]) ++i;
    Fail("pixels differ from one fill per module", static_cast<long>(i), c.bitsPerPixel);
}

// ---- result codes

inline bool OneOf(int rc, std::initializer_list<int> codes) {
    for (int c : codes)
        if (rc == c) return true;
    return false;
}

// Codes that a drawing entry point can return for a request it validates.
inline bool DrawingCode(int rc) {
    return OneOf(rc, {RC_SUCCESS, RC_NO_PARAMS, RC_BAD_WIDTH, RC_BAD_HEIGHT, RC_BAD_STRIDE,
                      RC_NO_DATA, RC_BAD_BITS_PER_PIXEL, RC_BAD_PLANES, RC_NO_RESOLUTION,
                      RC_TOO_WIDE, RC_TOO_HIGH, RC_DATA_TOO_LONG, RC_BAD_STRUCTURED_APPEND,
                      RC_NO_MEMORY});
}

// QXFUZZ_TRACE=1 prints each call's result: what a corpus reaches.
inline void CheckCode(int rc, int expected, bool known, const char* entry) {
    static const bool trace = std::getenv("QXFUZZ_TRACE") != nullptr;
    if (trace) std::fprintf(stderr, "qxfuzz: %s %d\n", entry, rc);
    if (!known) {
        std::fprintf(stderr, "%s returned %d, a code it has no reason to return\n", entry, rc);
        Fail("result code outside the entry point's set", rc, expected);
    }
    if (rc != expected) {
        std::fprintf(stderr, "%s returned %d, expected %d\n", entry, rc, expected);
        Fail("result code differs from the order of the checks", rc, expected);
    }
}

// Every live global handle that the call allocated is gone again.
class HandleBalance {
public:
    HandleBalance() : live_(pt::LiveGlobalHandles()) {}
    void Check() const {
        QXFUZZ_CHECK(pt::LiveGlobalHandles() == live_, "global memory handle leaked",
                     pt::LiveGlobalHandles(), live_);
    }

private:
    int live_;
};

// Caps on what one input may make the harness allocate.
constexpr size_t kMaxImageBytes = size_t{1} << 18;

}  // namespace qxfuzz
