// SPDX-License-Identifier: MIT
// QX7WriteGetDetail: the calling thread's detail text, as GetLastError is
// fetched after a failure.
#include <cstring>

#include "platform/export_alias.h"
#include "api/thread_context.h"
#include "qxbar7wu.h"

using namespace qx;

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetDetail(char* buffer, int32_t bufferBytes) {
    ThreadContext* context = FetchThreadContext();
    const char* text = context != nullptr ? context->detail : "";
    const size_t length = strnlen(text, kDetailBytes);
    if (buffer != nullptr && bufferBytes > 0) {
        const size_t n = length < static_cast<size_t>(bufferBytes) ? length
                                                                   : static_cast<size_t>(bufferBytes) - 1;
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(length);
}

QX_EXPORT_ALIAS(int32_t, qxbarw_GetDetail, QX7WriteGetDetail, (char*, int32_t))
