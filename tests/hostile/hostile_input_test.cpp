// SPDX-License-Identifier: MIT
// Requests at the edges of what the records can hold, each one an input
// that once made the library misbehave.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <climits>
#include <cstring>
#include <vector>

#include "qxbar7wu.h"

namespace {

// Readable zero bytes, mapped lazily: a message as long as dataLength can say.
class HugeMessage {
public:
    static constexpr size_t kBytes = size_t{1} << 31;
    HugeMessage() {
        void* m = mmap(nullptr, kBytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                       -1, 0);
        data_ = m == MAP_FAILED ? nullptr : m;
    }
    ~HugeMessage() {
        if (data_ != nullptr) munmap(data_, kBytes);
    }
    const void* data() const { return data_; }

private:
    void* data_;
};

// A Base 256 length within a few bytes of the largest dataLength wrapped
// the room check into a sum that "fitted", and the encoder then wrote far
// beyond its codeword buffer.
TEST(HostileInput, Base256LengthNearTheTopOfTheRangeDoesNotFit) {
    HugeMessage message;
    ASSERT_NE(message.data(), nullptr);
    struct Case {
        int32_t length;
        uint32_t flags;
        int16_t symbolNumber;
    };
    const Case cases[] = {
        {INT32_MAX, WF_BASE256, 30},          // fixed 16x48
        {INT32_MAX - 1, WF_BASE256, 1},       // fixed 10x10
        {INT32_MAX - 5, WF_BASE256 | WF_STRUCTURED_APPEND, 24},
        {INT32_MAX, WF_BASE256, -1},          // automatic square
        {INT32_MAX - 3, WF_BASE256 | WF_RECTANGULAR, -1},
        {INT32_MAX - 5, WF_BASE256 | WF_STRUCTURED_APPEND, -1},
        {INT32_MAX, 0, -1},                   // mixed modes: zeros until the symbol is full
    };
    std::vector<uint8_t> pixels(64 * 64, 0x3C);
    ImageDesc image{};
    image.width = image.height = 64;
    image.stride = 64;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = pixels.data();
    for (const Case& c : cases) {
        WriteParams p;
        QX7WriteInit(&p, sizeof p);
        p.data = message.data();
        p.dataLength = c.length;
        p.flags = c.flags;
        p.symbolNumber = c.symbolNumber;
        p.appendPosition = 1;
        p.appendCount = 2;
        p.appendFileId1 = p.appendFileId2 = 1;
        EXPECT_EQ(QX7WriteGetSize(&image, &p), RC_DATA_TOO_LONG) << c.length;
        EXPECT_EQ(p.rectWidth, 0);
        EXPECT_EQ(QX7Write(&image, &p), RC_DATA_TOO_LONG) << c.length;
    }
    EXPECT_EQ(pixels, std::vector<uint8_t>(64 * 64, 0x3C));
}

// Rows as far apart as a stride can put them, in either direction: every
// row address is formed in 64 bits. Pages are mapped lazily, so only the
// few that the symbol touches ever exist.
class FarApartRows {
public:
    static constexpr size_t kRows = 28;  // the 10x10 symbol with 2-pixel modules
    explicit FarApartRows(size_t rowBytes) : rowBytes_(rowBytes), bytes_(rowBytes * kRows) {
        void* m = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        base_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
        for (size_t r = 0; base_ != nullptr && r < kRows; ++r) {
            std::memset(row(r), kBefore, kRows);
            row(r)[kRows] = kSentinel;
        }
    }
    ~FarApartRows() {
        if (base_ != nullptr) munmap(base_, bytes_);
    }
    uint8_t* row(size_t r) { return base_ + r * rowBytes_; }  // in memory order
    bool mapped() const { return base_ != nullptr; }

    static constexpr uint8_t kBefore = 0xA5;
    static constexpr uint8_t kSentinel = 0xEE;

private:
    size_t rowBytes_;
    size_t bytes_;
    uint8_t* base_;
};

TEST(HostileInput, LargestStridesOfEitherSignDrawTheSamePicture) {
    constexpr int kSide = static_cast<int>(FarApartRows::kRows);
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = "AB";
    ImageDesc d{};
    d.width = d.height = kSide;
    d.planes = 1;
    d.bitsPerPixel = 8;
    std::vector<uint8_t> reference(kSide * kSide, FarApartRows::kBefore);
    d.stride = kSide;
    d.bits = reference.data();
    ASSERT_EQ(QX7Write(&d, &p), RC_SUCCESS);

    struct Case {
        const char* name;
        int32_t stride;
        bool dib;  // a 40-byte header whose row length is the largest a stride holds
    };
    const Case cases[] = {
        {"top-down, stride INT32_MAX", INT32_MAX, false},
        {"bottom-up, stride INT32_MIN", INT32_MIN, false},
        {"bottom-up DIB rows of 2147483644 bytes", 2147483644, true},
    };
    for (const Case& c : cases) {
        const bool bottomUp = c.stride < 0 || c.dib;
        FarApartRows rows(c.stride < 0 ? size_t{1} << 31 : static_cast<size_t>(c.stride));
        ASSERT_TRUE(rows.mapped()) << c.name;
        ImageDesc image = d;
        int rc;
        if (c.dib) {
            uint8_t header[40] = {};
            const uint32_t size = 40;
            const int32_t width = c.stride, height = kSide;
            const uint16_t planes = 1, bitCount = 8;  // so the width is the row length
            std::memcpy(header, &size, 4);
            std::memcpy(header + 4, &width, 4);
            std::memcpy(header + 8, &height, 4);
            std::memcpy(header + 12, &planes, 2);
            std::memcpy(header + 14, &bitCount, 2);
            std::vector<uint8_t> packed(header, header + 40);
            for (int i = 0; i < 256; ++i) {  // a grey ramp, so that black is index 0
                packed.insert(packed.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
            }
            image.bits = rows.row(0);
            rc = QX7WriteDIB(&image, &p, packed.data());
        } else {
            image.stride = c.stride;
            image.bits = bottomUp ? rows.row(kSide - 1) : rows.row(0);
            rc = QX7Write(&image, &p);
        }
        ASSERT_EQ(rc, RC_SUCCESS) << c.name;
        for (int y = 0; y < kSide; ++y) {
            uint8_t* row = rows.row(bottomUp ? kSide - 1 - y : y);
            EXPECT_EQ(std::memcmp(row, &reference[y * kSide], kSide), 0) << c.name << " row " << y;
            EXPECT_EQ(row[kSide], FarApartRows::kSentinel) << c.name << " row " << y;
        }
    }
}

}  // namespace
