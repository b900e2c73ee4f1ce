// SPDX-License-Identifier: MIT
// The operating-system services that the library relies on: a thread-local
// slot, the library's load/unload and thread-end notifications, movable
// global memory and device-dependent bitmaps. The Windows back end calls
// the real services; the POSIX back end provides its own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qx::platform {

using Handle = void*;

using TlsSlot = uint32_t;
constexpr TlsSlot kNoSlot = 0xFFFFFFFFu;

TlsSlot TlsSlotAlloc();              // kNoSlot when none is left
void* TlsSlotGet(TlsSlot slot);      // null when the thread stored nothing
bool TlsSlotSet(TlsSlot slot, void* value);
void TlsSlotFree(TlsSlot slot);

// Per-thread contexts: zero-filled, freed only by ContextFree.
void* ContextAlloc(size_t bytes);
void ContextFree(void* context);

// Movable global memory.
constexpr uint32_t kGmemMoveable = 0x0002;
constexpr uint32_t kGmemZeroInit = 0x0040;
Handle GlobalMemAlloc(uint32_t flags, size_t bytes);  // null on failure
void* GlobalMemLock(Handle handle);                   // null for a null, freed or failing handle
bool GlobalMemUnlock(Handle handle);                  // false once the lock count is 0
Handle GlobalMemFree(Handle handle);                  // null on success

// Fixed, zero-filled working memory that lives within one call.
void* WorkMemAlloc(size_t bytes);
// The same, not cleared: for storage that is written before it is read.
void* WorkMemAllocUncleared(size_t bytes);
void WorkMemFree(void* memory);  // either kind

// Pixels that may be painted where they are: the top row, and the step
// from one row to the next one down (negative for rows stored bottom-up).
struct BitmapRows {
    void* top;
    int32_t stride;
};

// Device-dependent bitmaps. GetObject fills a BITMAP-shaped description
// (type, width, height, row bytes, planes, bits per pixel, bits) of
// `bytes` bytes, its row bytes those of the copies that GetBits and SetBits
// make, and returns the bytes written, 0 on failure; `inPlace`, when
// given, receives the rows of pixels that may be painted in place, else a
// null top. GetBits and SetBits copy up to `bytes` pixel bytes, top row
// first, and return how many, 0 on failure.
int BitmapGetObject(Handle bitmap, int bytes, void* out, BitmapRows* inPlace = nullptr);
long BitmapGetBits(Handle bitmap, long bytes, void* out);
long BitmapSetBits(Handle bitmap, long bytes, const void* in);

}  // namespace qx::platform

namespace qx {

// Notifications that the back end delivers to the library (defined in api/).
bool LibraryProcessAttach();
void LibraryThreadDetach();
void LibraryProcessDetach();

}  // namespace qx
