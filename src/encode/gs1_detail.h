// SPDX-License-Identifier: MIT
// The detail text of a refused GS1 string, written into the caller's
// buffer: truncated to fit, always NUL-terminated, never allocated.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace qx {

struct Gs1Detail {
    char* buffer;
    int bytes;

#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    bool
    Fail(const char* format, ...) {
        if (buffer && bytes > 0) {
            va_list args;
            va_start(args, format);
            std::vsnprintf(buffer, static_cast<size_t>(bytes), format, args);
            va_end(args);
        }
        return false;
    }
};

// A character as the detail text shows it: itself when printable, else \xNN.
struct Gs1ShownChar {
    char text[5];
    explicit Gs1ShownChar(unsigned value) {
        if (value >= 32 && value < 127) {
            text[0] = char(value);
            text[1] = 0;
        } else {
            std::snprintf(text, sizeof text, "\\x%02X", value & 0xFFu);
        }
    }
};

}  // namespace qx
