// SPDX-License-Identifier: MIT
#include "api/detail_text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qxbar7wu.h"

namespace qx {

Grouped::Grouped(int64_t value) {
    char digits[24];
    const bool negative = value < 0;
    uint64_t v = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    int k = 0;
    if (negative) text[k++] = '-';
    for (int i = n - 1; i >= 0; --i) {
        text[k++] = digits[i];
        if (i > 0 && i % 3 == 0) text[k++] = ',';
    }
    text[k] = '\0';
}

int Fail(ThreadContext& c, int rc, const char* format, ...) {
    if (!c.options.extended) return rc;
    va_list args;
    va_start(args, format);
    std::vsnprintf(c.detail, sizeof c.detail, format, args);
    va_end(args);
    return rc;
}

void EnsureDetail(ThreadContext& c, int rc) {
    if (rc == RC_SUCCESS || c.detail[0] != '\0') return;
    std::snprintf(c.detail, sizeof c.detail, "%s", QX7ResultText(rc));
}

}  // namespace qx
