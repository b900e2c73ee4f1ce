// SPDX-License-Identifier: MIT
// On Windows the host services are the system's: movable global memory
// (GlobalFlags tells the lock count), GDI bitmaps and CreateThread.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

#include "host.h"

namespace qxhost {

Handle MemAlloc(size_t bytes) { return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes); }
void* MemLock(Handle handle) { return GlobalLock(handle); }
void MemUnlock(Handle handle) { GlobalUnlock(handle); }
void MemFree(Handle handle) { GlobalFree(handle); }
int MemLockCount(Handle handle) { return static_cast<int>(GlobalFlags(handle) & GMEM_LOCKCOUNT); }

// A movable block of no bytes is born discarded: it cannot be locked.
Handle MemUnlockable() { return GlobalAlloc(GMEM_MOVEABLE, 0); }
void MemFreeUnlockable(Handle handle) { GlobalFree(handle); }

Handle BitmapCreate(int width, int height, int bitsPerPixel) {
    HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bitsPerPixel), nullptr);
    if (bitmap == nullptr) return nullptr;
    std::vector<uint8_t> zeros(BitmapRead(bitmap).size(), 0);
    BitmapWrite(bitmap, zeros);
    return bitmap;
}

std::vector<uint8_t> BitmapRead(Handle bitmap) {
    BITMAP b;
    if (GetObjectA(bitmap, sizeof b, &b) == 0) return {};
    // GetBitmapBits pads rows to 16-bit words, also for a DIB section,
    // whose own description counts its 32-bit padded rows.
    const size_t rowBytes = (static_cast<size_t>(b.bmWidth) * b.bmBitsPixel * b.bmPlanes + 15) / 16 * 2;
    std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(b.bmHeight));
    if (!bytes.empty() &&
        GetBitmapBits(static_cast<HBITMAP>(bitmap), static_cast<LONG>(bytes.size()), bytes.data()) == 0)
        return {};
    return bytes;
}

void BitmapWrite(Handle bitmap, const std::vector<uint8_t>& bytes) {
    SetBitmapBits(static_cast<HBITMAP>(bitmap), static_cast<DWORD>(bytes.size()), bytes.data());
}

void BitmapDelete(Handle bitmap) { DeleteObject(bitmap); }

// A bitmap that has been deleted: GDI no longer knows its handle.
Handle BitmapInvalid() {
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, nullptr);
    DeleteObject(bitmap);
    return bitmap;
}

namespace {

struct ThreadStart {
    void (*body)(int, void*);
    int index;
    void* arg;
};

DWORD WINAPI ThreadMain(LPVOID p) {
    auto* start = static_cast<ThreadStart*>(p);
    start->body(start->index, start->arg);
    return 0;
}

}  // namespace

void RunOnThreads(int count, void (*body)(int, void*), void* arg) {
    std::vector<ThreadStart> starts(static_cast<size_t>(count));
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        starts[i] = ThreadStart{body, i, arg};
        HANDLE t = CreateThread(nullptr, 0, ThreadMain, &starts[i], 0, nullptr);
        if (t != nullptr) threads.push_back(t);
    }
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
}

}  // namespace qxhost
