// SPDX-License-Identifier: MIT
// What a calling program gets from its system: movable global memory with
// observable lock counts, device-dependent bitmaps and threads. Natively the
// library's own stand-ins, on Windows the real services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxhost {

using Handle = void*;

// Movable, zero-filled global memory.
Handle MemAlloc(size_t bytes);
void* MemLock(Handle handle);
void MemUnlock(Handle handle);
void MemFree(Handle handle);
int MemLockCount(Handle handle);
// A handle that the library cannot lock; MemFreeUnlockable releases it.
Handle MemUnlockable();
void MemFreeUnlockable(Handle handle);

// A zero-filled device-dependent bitmap; its bytes come in rows padded to
// 16-bit words, as the bitmap's own description says.
Handle BitmapCreate(int width, int height, int bitsPerPixel);
std::vector<uint8_t> BitmapRead(Handle bitmap);
void BitmapWrite(Handle bitmap, const std::vector<uint8_t>& bytes);
void BitmapDelete(Handle bitmap);
// A value that no bitmap has.
Handle BitmapInvalid();

// Runs body(0) .. body(count - 1) on `count` threads at once and waits.
void RunOnThreads(int count, void (*body)(int index, void* arg), void* arg);

}  // namespace qxhost
