// SPDX-License-Identifier: MIT
// The working DIB header, palette and pixel values of a drawing call.
#pragma once

#include <cstdint>

#include "api/thread_context.h"

namespace qx {

// Header zero-filled, then a top-down, uncompressed image of
// the context's depth and planes.
void BuildWorkingHeader(ThreadContext& context, uint32_t width, uint32_t heightField);

// Above 1 bit per pixel: the nearest entries to the colours in the default
// palette of the depth (4 and 8 bits), whatever the image really holds.
void SelectDefaultPixelValues(ThreadContext& context);

}  // namespace qx
