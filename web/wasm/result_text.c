// SPDX-License-Identifier: MIT
// The header's result names and sentences, reachable from JavaScript so
// that the package never carries a copy of them.
#include "qxbar7wu.h"

const char *qx7js_result_name(int32_t rc) { return QX7ResultName(rc); }
const char *qx7js_result_text(int32_t rc) { return QX7ResultText(rc); }
