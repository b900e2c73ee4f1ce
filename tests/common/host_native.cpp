// SPDX-License-Identifier: MIT
// Natively the library's own platform layer plays the system: its handles,
// lock counts and in-memory bitmaps.
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "host.h"
#include "platform/platform.h"
#include "platform/posix/test_support.h"

namespace qxhost {
namespace {

namespace pf = qx::platform;

struct Description {  // the BITMAP shape on this target
    int32_t type, width, height, widthBytes;
    uint16_t planes, bitsPerPixel;
    void* bits;
};

size_t BitmapBytes(Handle bitmap) {
    Description d{};
    if (pf::BitmapGetObject(bitmap, static_cast<int>(sizeof d), &d) == 0) return 0;
    return static_cast<size_t>(d.widthBytes) * static_cast<size_t>(d.height);
}

int g_notABitmap;

}  // namespace

Handle MemAlloc(size_t bytes) { return pf::GlobalMemAlloc(pf::kGmemMoveable | pf::kGmemZeroInit, bytes); }
void* MemLock(Handle handle) { return pf::GlobalMemLock(handle); }
void MemUnlock(Handle handle) { pf::GlobalMemUnlock(handle); }
void MemFree(Handle handle) { pf::GlobalMemFree(handle); }
int MemLockCount(Handle handle) { return pf::test::GlobalLockCount(handle); }

// A freed block: the handle table no longer knows it, so locking fails.
Handle MemUnlockable() {
    Handle h = MemAlloc(16);
    MemFree(h);
    return h;
}
void MemFreeUnlockable(Handle) {}

// QX_TEST_BITMAPS=device: bitmaps that play a device's, drawn through
// copies, instead of those painted in place.
Handle BitmapCreate(int width, int height, int bitsPerPixel) {
    static const bool device = [] {
        const char* kind = std::getenv("QX_TEST_BITMAPS");
        return kind != nullptr && std::strcmp(kind, "device") == 0;
    }();
    return pf::test::CreateBitmap(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1,
                                  static_cast<uint16_t>(bitsPerPixel),
                                  device ? pf::test::BitmapStore::Device
                                         : pf::test::BitmapStore::Memory);
}

std::vector<uint8_t> BitmapRead(Handle bitmap) {
    std::vector<uint8_t> bytes(BitmapBytes(bitmap));
    if (!bytes.empty()) pf::BitmapGetBits(bitmap, static_cast<long>(bytes.size()), bytes.data());
    return bytes;
}

void BitmapWrite(Handle bitmap, const std::vector<uint8_t>& bytes) {
    pf::BitmapSetBits(bitmap, static_cast<long>(bytes.size()), bytes.data());
}

void BitmapDelete(Handle bitmap) { pf::test::DeleteBitmap(bitmap); }

Handle BitmapInvalid() { return &g_notABitmap; }

void RunOnThreads(int count, void (*body)(int, void*), void* arg) {
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) threads.emplace_back(body, i, arg);
    for (std::thread& t : threads) t.join();
}

}  // namespace qxhost
