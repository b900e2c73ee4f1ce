// SPDX-License-Identifier: MIT
// The detail text of the extended entry points: one sentence with the
// numbers of what was wrong, kept in the calling thread's context until its
// next extended call (fetched with QX7WriteGetDetail).
#pragma once

#include <cstdint>

#include "api/thread_context.h"

namespace qx {

// A number with thousands separated by commas ("1,612"), into out.
struct Grouped {
    char text[32];
    explicit Grouped(int64_t value);
};

// Sets the text (printf-style) when the request came through an extended
// entry point; returns rc, so that a failure reads `return Fail(c, rc, ...)`.
int Fail(ThreadContext& context, int rc, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Clears the text at the start of an extended call.
inline void ClearDetail(ThreadContext& context) { context.detail[0] = '\0'; }

// After a failed extended call: the code's own sentence when nothing more
// precise was said.
void EnsureDetail(ThreadContext& context, int rc);

}  // namespace qx
