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

// The same for an extent of modulesAcross by modulesDown modules, quiet
// zone included.
int FitExtent(int32_t moduleWidth, int32_t moduleHeight, int modulesAcross, int modulesDown,
              uint32_t flags, uint32_t& rectLeft, uint32_t& rectTop, uint32_t& rectWidth,
              uint32_t& rectHeight);

// After sizing: the symbol's modules across and down as drawn, turned and
// with the request's quiet zone.
int ModulesAcross(const ThreadContext& context);
int ModulesDown(const ThreadContext& context);

// After sizing: adds the error correction and fills the turned module
// matrix (TurnedRows x TurnedColumns bytes).
int BuildMatrix(ThreadContext& context, uint8_t* modules);

enum class SymbolPass {
    Measure,  // encode, choose the size and fit it into the rectangle
    Draw,     // and then add error correction and paint the symbol
};

int RunSymbolPass(ThreadContext& context, SymbolPass pass);

}  // namespace qx
