// SPDX-License-Identifier: MIT
// The single gate every request passes before anything is encoded or drawn.
#pragma once

#include <cstdint>

#include "api/thread_context.h"
#include "qxbar7wu.h"

namespace qx {

// Fills the request fields of the context; locks and records the caller's
// handles. The caller runs ReleaseLockedHandles afterwards, whatever this returns.
// An original entry point's request is drawn as the originals draw; an
// extended one keeps the options that ReadWriteOptions set.
enum class RequestKind { Original, Extended };

int ValidateRequest(ThreadContext& context, const WriteParams* params, const ImageDesc* image,
                    RequestKind kind = RequestKind::Original);

// The same for a measuring request, in VirtualImage(image) without building
// it: the same fields and results.
int ValidateMeasureRequest(ThreadContext& context, const WriteParams* params,
                           const ImageDesc& image, RequestKind kind);

}  // namespace qx
