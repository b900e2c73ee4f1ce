// SPDX-License-Identifier: MIT
// What the extended measuring and matrix calls report: the SymbolInfo of a
// sized request, and the virtual image they measure in.
#pragma once

#include "api/thread_context.h"
#include "qxbar7wu.h"

namespace qx {

// A 1-bit image of 65535 by 65535 pixels that only the resolutions tie to
// the caller's; nothing is ever written through its bits.
constexpr uint32_t kVirtualImageSide = 65535;
constexpr int32_t kVirtualImageStride = 8192;
ImageDesc VirtualImage(const ImageDesc& image);

// RC_BAD_OPTIONS unless info is null (when allowed) or its cbSize is known.
int CheckSymbolInfo(ThreadContext& context, const SymbolInfo* info, bool mayBeNull);

// After sizing and fitting: fills everything but cbSize.
void FillSymbolInfo(const ThreadContext& context, SymbolInfo& info);

}  // namespace qx
