// SPDX-License-Identifier: MIT
// The extended entry points' part of the one request: the options record
// read into RequestOptions, and the checks that only they make (negative
// values, the pixel buffer's length, the pixel format against the depth).
#pragma once

#include <cstddef>
#include <cstdint>

#include "api/thread_context.h"
#include "qxbar7wu.h"

namespace qx {

// Sets context.options from the record (null: as the originals), marked
// extended. RC_BAD_OPTIONS with its detail for a record it does not know.
int ReadWriteOptions(ThreadContext& context, const WriteOptions* options);

// The first checks of every extended entry point, in order: the image
// record is there, the options, the values (when there is a WriteParams;
// its absence is reported where the original reports it). Clears the
// detail text first.
int BeginExtended(ThreadContext& context, const ImageDesc* image, const WriteParams* params,
                  const WriteOptions* options);

// After validation: the size the options name or the set they choose
// from, and the prefix rules (RC_CONFLICTING_OPTIONS).
int SettleOptions(ThreadContext& context);

// Negative rectangle values, module size and resolutions: RC_BAD_VALUE.
int CheckValues(ThreadContext& context, const WriteParams& params, const ImageDesc& image);

// After validation: the pixel format can be drawn at the image's depth.
int CheckPixelFormat(ThreadContext& context);

// The pixel memory holds height rows of stride bytes, the last one only
// as long as a row of width pixels, and a stride holds a row.
int CheckPixelBuffer(ThreadContext& context, uint32_t width, uint32_t height, int32_t stride,
                     uint16_t bitsPerPixel, size_t bufferBytes);

// The pixel values of the chosen format in place of the default ones.
void ApplyPixelFormat(ThreadContext& context);

}  // namespace qx
