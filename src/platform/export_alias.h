// SPDX-License-Identifier: MIT
// Every exported function has a second name for the same code.
#pragma once

#if defined(_WIN32)
// The module-definition file gives the second names.
#  define QX_EXPORT_ALIAS(ret, second, target, params)
#else
#  define QX_EXPORT_ALIAS(ret, second, target, params) \
     extern "C" QX7_API ret QX7_CALL second params __attribute__((alias(#target)));
#endif
