// SPDX-License-Identifier: MIT
// The two halves that every measuring and drawing request runs.
#pragma once

#include <cstdint>

#include "api/thread_context.h"

namespace qx {

// Encodes the context's message and settles the symbol size.
int EncodeMessage(ThreadContext& context);

// Checks that the symbol with its quiet zone fits the rectangle and aligns
// it there; on success the rectangle is the symbol's extent.
int FitSymbol(int32_t moduleWidth, int32_t moduleHeight, int symbolIndex, uint32_t flags,
              uint32_t& rectLeft, uint32_t& rectTop, uint32_t& rectWidth, uint32_t& rectHeight);

enum class SymbolPass {
    Measure,  // encode, choose the size and fit it into the rectangle
    Draw,     // and then add error correction and paint the symbol
};

int RunSymbolPass(ThreadContext& context, SymbolPass pass);

}  // namespace qx
