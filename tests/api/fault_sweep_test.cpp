// SPDX-License-Identifier: MIT
// Every allocation and every lock that an entry point makes is failed in
// turn: the call reports the code for that resource, leaves the image and
// the bitmap as they were, and unlocks and frees everything it took.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/test_support.h"
#include "qxbar7wu.h"

namespace {

namespace pf = qx::platform;
namespace pt = qx::platform::test;

// WriteBitmap: a bitmap that plays a device's, drawn through a copy;
// WriteBitmapInPlace: one in memory, painted in place. WriteExWide:
// QX7WriteEx with a 4-module quiet zone, whose outer two modules are painted
// apart from the symbol.
enum class Entry { GetSize, Write, WriteDib, WriteBitmap, WriteBitmapInPlace, WriteExWide };

constexpr int kSide = 40;         // pixels; the 10x10 symbol with 2-pixel modules takes 28
constexpr int kRowBytes = kSide;  // 8 bits per pixel, already a multiple of 4
constexpr size_t kPixelBytes = static_cast<size_t>(kRowBytes) * kSide;

// A 40-byte 8-bit DIB header with a grey ramp for its colour table.
std::vector<uint8_t> GreyDibHeader() {
    std::vector<uint8_t> h(40 + 4 * 256, 0);
    const int32_t width = kSide, height = -kSide, size = 40;
    const uint16_t planes = 1, bitCount = 8;
    std::memcpy(&h[0], &size, 4);
    std::memcpy(&h[4], &width, 4);
    std::memcpy(&h[8], &height, 4);
    std::memcpy(&h[12], &planes, 2);
    std::memcpy(&h[14], &bitCount, 2);
    for (int i = 0; i < 256; ++i) h[40 + 4 * i] = h[41 + 4 * i] = h[42 + 4 * i] = uint8_t(i);
    return h;
}

void FillPattern(uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>(i * 37 + 11);
}

// One request with its destination; every resource that can be given by
// handle is, so that every lock is exercised.
class Request {
public:
    explicit Request(Entry entry) : entry_(entry), header_(GreyDibHeader()) {
        QX7WriteInit(&params_, sizeof params_);
        message_ = pf::GlobalMemAlloc(pf::kGmemMoveable, sizeof kMessage);
        std::memcpy(pf::GlobalMemLock(message_), kMessage, sizeof kMessage);
        pf::GlobalMemUnlock(message_);
        params_.dataHandle = message_;
        image_.xResolution = 300;
        image_.planes = 1;
        if (entry == Entry::Write || entry == Entry::WriteDib || entry == Entry::WriteExWide) {
            pixels_ = pf::GlobalMemAlloc(pf::kGmemMoveable, kPixelBytes);
            image_.bitsHandle = pixels_;
            image_.width = kSide;
            image_.height = kSide;
            image_.stride = kRowBytes;
            image_.bitsPerPixel = 8;
        }
        if (entry == Entry::WriteBitmap)
            bitmap_ = pt::CreateBitmap(kSide, kSide, 1, 1, pt::BitmapStore::Device);
        if (entry == Entry::WriteBitmapInPlace) bitmap_ = pt::CreateBitmap(kSide, kSide, 1, 1);
        Reset();
    }
    ~Request() {
        pf::GlobalMemFree(message_);
        if (pixels_ != nullptr) pf::GlobalMemFree(pixels_);
        if (bitmap_ != nullptr) pt::DeleteBitmap(bitmap_);
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // The destination and the record as they were before any call.
    void Reset() {
        params_.rectWidth = params_.rectHeight = 0;
        if (pixels_ != nullptr) {
            FillPattern(static_cast<uint8_t*>(pf::GlobalMemLock(pixels_)), kPixelBytes);
            pf::GlobalMemUnlock(pixels_);
        }
        if (bitmap_ != nullptr) {
            FillPattern(pt::BitmapBytes(bitmap_),
                        static_cast<size_t>(pt::BitmapStride(bitmap_)) * kSide);
        }
    }

    int Call() {
        switch (entry_) {
            case Entry::GetSize: return QX7WriteGetSize(&image_, &params_);
            case Entry::Write: return QX7Write(&image_, &params_);
            case Entry::WriteDib: return QX7WriteDIB(&image_, &params_, header_.data());
            case Entry::WriteBitmap:
            case Entry::WriteBitmapInPlace: return QX7WriteBitmap(&image_, &params_, bitmap_);
            case Entry::WriteExWide: {
                WriteOptions wide{};
                wide.cbSize = sizeof wide;
                wide.flags = QX7_OPT_QUIET_ZONE;
                wide.quietZone = 4;  // 10x10 and 2 x 4 modules of 2 pixels: 36 of the 40
                return QX7WriteEx(&image_, &params_, &wide, kPixelBytes);
            }
        }
        return -1;
    }

    // Everything the caller can see: the record's size fields, the pixels, the bitmap.
    std::vector<uint8_t> Visible() const {
        std::vector<uint8_t> v;
        auto add = [&v](const void* p, size_t n) {
            const auto* b = static_cast<const uint8_t*>(p);
            v.insert(v.end(), b, b + n);
        };
        add(&params_.rectWidth, sizeof params_.rectWidth);
        add(&params_.rectHeight, sizeof params_.rectHeight);
        if (pixels_ != nullptr) {
            add(pf::GlobalMemLock(pixels_), kPixelBytes);
            pf::GlobalMemUnlock(pixels_);
        }
        if (bitmap_ != nullptr)
            add(pt::BitmapBytes(bitmap_), static_cast<size_t>(pt::BitmapStride(bitmap_)) * kSide);
        return v;
    }

    int MessageLocks() const { return pt::GlobalLockCount(message_); }
    int PixelLocks() const { return pixels_ != nullptr ? pt::GlobalLockCount(pixels_) : 0; }

private:
    static constexpr char kMessage[] = "AB";  // fits the 10x10 size
    Entry entry_;
    WriteParams params_;
    ImageDesc image_{};
    std::vector<uint8_t> header_;
    pf::Handle message_ = nullptr;
    pf::Handle pixels_ = nullptr;
    pf::Handle bitmap_ = nullptr;
};

struct Sweep {
    const char* name;
    Entry entry;
    pt::Fault fault;
    std::vector<int> codes;  // the result when the first, second, ... such call fails
};

class FaultSweep : public ::testing::TestWithParam<Sweep> {};

TEST_P(FaultSweep, EachFailureIsReportedAndLeavesNothingBehind) {
    const Sweep& s = GetParam();
    Request request(s.entry);
    ASSERT_EQ(request.Call(), RC_SUCCESS);
    const std::vector<uint8_t> drawn = request.Visible();
    request.Reset();
    const std::vector<uint8_t> untouched = request.Visible();
    const int liveHandles = pt::LiveGlobalHandles();

    // One more than the failures listed: that call must get through untouched by the fault.
    for (size_t skip = 0; skip <= s.codes.size(); ++skip) {
        SCOPED_TRACE("failing call number " + std::to_string(skip + 1));
        request.Reset();
        pt::InjectFault(s.fault, static_cast<int>(skip));
        const int rc = request.Call();
        pt::ClearFaults();
        EXPECT_EQ(request.MessageLocks(), 0);
        EXPECT_EQ(request.PixelLocks(), 0);
        EXPECT_EQ(pt::LiveGlobalHandles(), liveHandles);
        if (skip < s.codes.size()) {
            EXPECT_EQ(rc, s.codes[skip]);
            EXPECT_EQ(request.Visible(), untouched);
        } else {
            EXPECT_EQ(rc, RC_SUCCESS);
            EXPECT_EQ(request.Visible(), drawn);
        }
    }
}

// Locks come in the order image, then message; the bitmap's copy is
// allocated and locked before the message is. Painted in place, a bitmap
// takes no memory of its own and is not read before the drawing.
const Sweep kSweeps[] = {
    {"GetSize_lock", Entry::GetSize, pt::Fault::GlobalLock, {RC_NO_DATA}},
    {"GetSize_alloc", Entry::GetSize, pt::Fault::GlobalAlloc, {}},
    {"GetSize_work", Entry::GetSize, pt::Fault::WorkAlloc, {}},
    {"Write_lock", Entry::Write, pt::Fault::GlobalLock, {RC_NO_MEMORY, RC_NO_DATA}},
    {"Write_alloc", Entry::Write, pt::Fault::GlobalAlloc, {}},
    {"Write_matrix", Entry::Write, pt::Fault::WorkAlloc, {RC_NO_MEMORY}},
    {"WriteDib_lock", Entry::WriteDib, pt::Fault::GlobalLock, {RC_NO_MEMORY, RC_NO_DATA}},
    {"WriteDib_alloc", Entry::WriteDib, pt::Fault::GlobalAlloc, {}},
    {"WriteDib_matrix", Entry::WriteDib, pt::Fault::WorkAlloc, {RC_NO_MEMORY}},
    {"WriteBitmap_lock", Entry::WriteBitmap, pt::Fault::GlobalLock, {RC_NO_MEMORY, RC_NO_DATA}},
    {"WriteBitmap_alloc", Entry::WriteBitmap, pt::Fault::GlobalAlloc, {RC_NO_MEMORY}},
    {"WriteBitmap_matrix", Entry::WriteBitmap, pt::Fault::WorkAlloc, {RC_NO_MEMORY}},
    {"WriteExWide_matrix", Entry::WriteExWide, pt::Fault::WorkAlloc, {RC_NO_MEMORY}},
    {"WriteBitmap_describe", Entry::WriteBitmap, pt::Fault::BitmapGetObject, {RC_BAD_BITMAP}},
    {"WriteBitmap_read", Entry::WriteBitmap, pt::Fault::BitmapGetBits, {RC_BAD_BITMAP}},
    {"WriteBitmapInPlace_lock", Entry::WriteBitmapInPlace, pt::Fault::GlobalLock, {RC_NO_DATA}},
    {"WriteBitmapInPlace_alloc", Entry::WriteBitmapInPlace, pt::Fault::GlobalAlloc, {}},
    {"WriteBitmapInPlace_matrix", Entry::WriteBitmapInPlace, pt::Fault::WorkAlloc, {RC_NO_MEMORY}},
    {"WriteBitmapInPlace_describe", Entry::WriteBitmapInPlace, pt::Fault::BitmapGetObject,
     {RC_BAD_BITMAP}},
    {"WriteBitmapInPlace_read", Entry::WriteBitmapInPlace, pt::Fault::BitmapGetBits, {}},
};

INSTANTIATE_TEST_SUITE_P(Resources, FaultSweep, ::testing::ValuesIn(kSweeps),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             return std::string(info.param.name);
                         });

// A thread whose context cannot be created fails its first call without
// touching anything, and gets its context on the next call.
TEST(FaultSweepContext, FirstCallOfAThreadWithoutContext) {
    for (Entry entry : {Entry::GetSize, Entry::Write, Entry::WriteDib, Entry::WriteBitmap,
                        Entry::WriteBitmapInPlace}) {
        Request request(entry);
        const std::vector<uint8_t> untouched = request.Visible();
        int first = -1, second = -1;
        std::vector<uint8_t> afterFirst;
        std::thread t([&] {
            pt::InjectFault(pt::Fault::ContextAlloc);
            first = request.Call();
            afterFirst = request.Visible();
            second = request.Call();
            pt::ClearFaults();
        });
        t.join();
        EXPECT_EQ(first, RC_NO_MEMORY) << static_cast<int>(entry);
        EXPECT_EQ(afterFirst, untouched) << static_cast<int>(entry);
        EXPECT_EQ(second, RC_SUCCESS) << static_cast<int>(entry);
        EXPECT_EQ(request.MessageLocks(), 0);
        EXPECT_EQ(request.PixelLocks(), 0);
    }
}

// Failures without an injected fault after QX7WriteBitmap has made its
// copy, or has found the pixels to paint in place: the copy is freed all
// the same and the bitmap keeps its pixels.
TEST(FaultSweepBitmap, CopyIsFreedWhenALaterCheckFails) {
    static const char kTooLong[] = "TOO LONG FOR TEN BY TEN";
    for (pt::BitmapStore store : {pt::BitmapStore::Device, pt::BitmapStore::Memory})
    for (bool missingParams : {true, false}) {
        SCOPED_TRACE(missingParams ? "missing params" : "message too long");
        SCOPED_TRACE(store == pt::BitmapStore::Device ? "copied" : "in place");
        pf::Handle bitmap = pt::CreateBitmap(64, 64, 1, 8, store);
        const size_t bytes = static_cast<size_t>(pt::BitmapStride(bitmap)) * 64;
        std::memset(pt::BitmapBytes(bitmap), 0x33, bytes);
        const std::vector<uint8_t> before(pt::BitmapBytes(bitmap), pt::BitmapBytes(bitmap) + bytes);
        const int handles = pt::LiveGlobalHandles();
        WriteParams params;
        QX7WriteInit(&params, sizeof params);
        params.data = kTooLong;
        params.symbolNumber = 1;
        ImageDesc res{};
        EXPECT_EQ(QX7WriteBitmap(&res, missingParams ? nullptr : &params, bitmap),
                  missingParams ? RC_NO_PARAMS : RC_DATA_TOO_LONG);
        EXPECT_EQ(std::vector<uint8_t>(pt::BitmapBytes(bitmap), pt::BitmapBytes(bitmap) + bytes),
                  before);
        EXPECT_EQ(pt::LiveGlobalHandles(), handles);
        pt::DeleteBitmap(bitmap);
    }
}

}  // namespace
