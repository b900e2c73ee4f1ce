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
void WorkMemFree(void* memory);

// Device-dependent bitmaps. GetObject fills a BITMAP-shaped description
// (type, width, height, row bytes, planes, bits per pixel, bits) of
// `bytes` bytes and returns the bytes written, 0 on failure. Its bits are
// the address of the top row when the pixels may be painted in place, in
// the rows described; null when they are reached only by GetBits and
// SetBits, which copy up to `bytes` pixel bytes, top row first, and return
// how many, 0 on failure.
int BitmapGetObject(Handle bitmap, int bytes, void* out);
long BitmapGetBits(Handle bitmap, long bytes, void* out);
long BitmapSetBits(Handle bitmap, long bytes, const void* in);

}  // namespace qx::platform

namespace qx {

// Notifications that the back end delivers to the library (defined in api/).
bool LibraryProcessAttach();
void LibraryThreadDetach();
void LibraryProcessDetach();

}  // namespace qx
