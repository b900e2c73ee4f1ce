// The single gate every request passes before anything is encoded or drawn.
#pragma once

#include <cstdint>

#include "api/thread_context.h"
#include "qxbar7wu.h"

namespace qx {

// Fills the request fields of the context; locks and records the caller's
// handles. The caller runs ReleaseLockedHandles afterwards, whatever this returns.
int ValidateRequest(ThreadContext& context, const WriteParams* params, const ImageDesc* image);

// a * b / c rounded to nearest, halves away from zero; -1 when the result
// does not fit 32 bits. Wide arguments so that products of resolutions
// (x 10 for millimetres) never overflow before the division.
int32_t ScaleRounded(int64_t a, int64_t b, int64_t c);

}  // namespace qx
