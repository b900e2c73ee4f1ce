// SPDX-License-Identifier: MIT
// The Windows back end: every service is the system's own. The DLL entry
// point turns the loader's notifications into the library's.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/platform.h"
#include "qxbar7wu.h"

// QX7WriteBitmap lets GetObjectA fill the head of an ImageDesc directly.
static_assert(sizeof(BITMAP) == offsetof(ImageDesc, bits) + sizeof(void*),
              "ImageDesc begins with a BITMAP");
static_assert(offsetof(BITMAP, bmType) == offsetof(ImageDesc, type), "bmType");
static_assert(offsetof(BITMAP, bmWidth) == offsetof(ImageDesc, width), "bmWidth");
static_assert(offsetof(BITMAP, bmHeight) == offsetof(ImageDesc, height), "bmHeight");
static_assert(offsetof(BITMAP, bmWidthBytes) == offsetof(ImageDesc, stride), "bmWidthBytes");
static_assert(offsetof(BITMAP, bmPlanes) == offsetof(ImageDesc, planes), "bmPlanes");
static_assert(offsetof(BITMAP, bmBitsPixel) == offsetof(ImageDesc, bitsPerPixel), "bmBitsPixel");
static_assert(offsetof(BITMAP, bmBits) == offsetof(ImageDesc, bits), "bmBits");

static_assert(qx::platform::kNoSlot == TLS_OUT_OF_INDEXES, "no-slot mark");
static_assert(qx::platform::kGmemMoveable == GMEM_MOVEABLE, "GMEM_MOVEABLE");
static_assert(qx::platform::kGmemZeroInit == GMEM_ZEROINIT, "GMEM_ZEROINIT");
static_assert(sizeof(qx::platform::Handle) == sizeof(HGLOBAL), "handle width");

namespace qx::platform {

TlsSlot TlsSlotAlloc() { return TlsAlloc(); }

void* TlsSlotGet(TlsSlot slot) {
    if (slot == kNoSlot) return nullptr;
    return TlsGetValue(slot);
}

bool TlsSlotSet(TlsSlot slot, void* value) {
    if (slot == kNoSlot) return false;
    return TlsSetValue(slot, value) != FALSE;
}

void TlsSlotFree(TlsSlot slot) {
    if (slot != kNoSlot) TlsFree(slot);
}

void* ContextAlloc(size_t bytes) {
    return HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes);
}

void ContextFree(void* context) {
    if (context != nullptr) HeapFree(GetProcessHeap(), 0, context);
}

Handle GlobalMemAlloc(uint32_t flags, size_t bytes) { return GlobalAlloc(flags, bytes); }

void* GlobalMemLock(Handle handle) {
    if (handle == nullptr) return nullptr;
    return GlobalLock(handle);
}

bool GlobalMemUnlock(Handle handle) {
    if (handle == nullptr) return false;
    return GlobalUnlock(handle) != FALSE;
}

Handle GlobalMemFree(Handle handle) {
    if (handle == nullptr) return nullptr;
    return GlobalFree(handle);
}

// Fixed global memory: the handle is the address.
void* WorkMemAlloc(size_t bytes) { return GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, bytes ? bytes : 1); }
void* WorkMemAllocUncleared(size_t bytes) { return GlobalAlloc(GMEM_FIXED, bytes ? bytes : 1); }

void WorkMemFree(void* memory) {
    if (memory != nullptr) GlobalFree(memory);
}

namespace {

// A DIB section's pixels are the process's own memory: painted in place
// when its rows hold the very bytes that GetBitmapBits would copy, in the
// order it copies them. Sections stored top-down, with bit fields or
// compressed are copied: GetBitmapBits need not read them as they lie.
BitmapRows SectionRows(const DIBSECTION& section) {
    const BITMAP& b = section.dsBm;
    const BITMAPINFOHEADER& h = section.dsBmih;
    const int bpp = h.biBitCount;
    const bool depth = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
    const int64_t height = h.biHeight;
    if (b.bmBits == nullptr || h.biCompression != BI_RGB || !depth || bpp != b.bmBitsPixel ||
        h.biPlanes != 1 || b.bmPlanes != 1 || h.biWidth <= 0 || h.biWidth != b.bmWidth ||
        height <= 0 || height != b.bmHeight) {
        return BitmapRows{nullptr, 0};
    }
    const int64_t stride = (int64_t{h.biWidth} * bpp + 31) / 32 * 4;
    if (stride > INT32_MAX / 2) return BitmapRows{nullptr, 0};
    GdiFlush();  // drawing that GDI still holds back lands before ours
    auto* last = static_cast<uint8_t*>(b.bmBits) + stride * (height - 1);  // the top row
    return BitmapRows{last, -static_cast<int32_t>(stride)};
}

}  // namespace

int BitmapGetObject(Handle bitmap, int bytes, void* out, BitmapRows* inPlace) {
    if (inPlace != nullptr) *inPlace = BitmapRows{nullptr, 0};
    if (out == nullptr || bytes < static_cast<int>(sizeof(BITMAP))) {
        return GetObjectA(static_cast<HGDIOBJ>(bitmap), bytes, out);
    }
    // Only a bitmap is asked for a section's description: any other object
    // is read as before, as far as a BITMAP goes.
    DIBSECTION section;
    const bool anyBitmap = GetObjectType(static_cast<HGDIOBJ>(bitmap)) == OBJ_BITMAP;
    const int written = GetObjectA(static_cast<HGDIOBJ>(bitmap),
                                   anyBitmap ? sizeof section : sizeof(BITMAP), &section);
    const bool isSection = anyBitmap && written == static_cast<int>(sizeof section);
    if (written != static_cast<int>(sizeof(BITMAP)) && !isSection) return 0;
    BITMAP& description = section.dsBm;
    if (isSection && inPlace != nullptr) *inPlace = SectionRows(section);
    // GetBitmapBits delivers rows padded to 16-bit words; a DIB section
    // describes its own rows padded to 32 bits. Report the rows as they
    // will arrive, so that the copy is read with the right stride.
    int64_t rowBits = int64_t{description.bmWidth} * description.bmBitsPixel * description.bmPlanes;
    if (rowBits > 0 && rowBits <= INT32_MAX - 15) {
        description.bmWidthBytes = static_cast<LONG>((rowBits + 15) / 16 * 2);
    }
    // Those rows are the copy's; a section's own are given apart.
    description.bmBits = nullptr;
    std::memcpy(out, &description, sizeof description);
    return static_cast<int>(sizeof description);
}

long BitmapGetBits(Handle bitmap, long bytes, void* out) {
    return GetBitmapBits(static_cast<HBITMAP>(bitmap), bytes, out);
}

long BitmapSetBits(Handle bitmap, long bytes, const void* in) {
    if (bytes <= 0) return 0;
    return SetBitmapBits(static_cast<HBITMAP>(bitmap), static_cast<DWORD>(bytes), in);
}

}  // namespace qx::platform

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            return qx::LibraryProcessAttach() ? TRUE : FALSE;
        case DLL_THREAD_DETACH:
            qx::LibraryThreadDetach();
            break;
        case DLL_PROCESS_DETACH:
            qx::LibraryProcessDetach();
            break;
        default:  // DLL_THREAD_ATTACH: contexts are made on first use
            break;
    }
    return TRUE;
}
