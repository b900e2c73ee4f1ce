// SPDX-License-Identifier: MIT
// The pixel values of a drawing call into memory the library describes
// itself (QX7Write, QX7WriteBitmap); QX7WriteDIB reads its caller's table.
#pragma once

#include <cstdint>

#include "api/thread_context.h"

namespace qx {

// Above 1 bit per pixel: the nearest entries to the colours in the default
// palette of the depth (4 and 8 bits), whatever the image really holds.
void SelectDefaultPixelValues(ThreadContext& context);

}  // namespace qx
