// SPDX-License-Identifier: MIT
// Test-only controls of the POSIX platform layer: fault injection,
// counters and in-memory device-dependent bitmaps. Not exported from the
// shared library.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qx::platform::test {

enum class Fault {
    TlsAlloc,
    ContextAlloc,
    GlobalAlloc,
    GlobalLock,
    WorkAlloc,
    BitmapGetObject,
    BitmapGetBits,
};

// The call of that kind after `skip` successful ones fails, once. Faults are
// per thread, so tests on other threads are not disturbed.
void InjectFault(Fault fault, int skip = 0);
void ClearFaults();

int LiveContextCount();
int LiveGlobalHandles();
int GlobalLockCount(Handle handle);  // -1 for a handle that is not live

// Where a bitmap's pixels live: in memory that the library may paint in
// place, or, as a device's, reached only by copies (BitmapGetBits and
// BitmapSetBits).
enum class BitmapStore { Memory, Device };

// A device-dependent bitmap with rows padded to 16-bit words, zero-filled.
Handle CreateBitmap(uint32_t width, uint32_t height, uint16_t planes, uint16_t bitsPerPixel,
                    BitmapStore store = BitmapStore::Memory);
void DeleteBitmap(Handle bitmap);
uint8_t* BitmapBytes(Handle bitmap);
int32_t BitmapStride(Handle bitmap);

}  // namespace qx::platform::test
