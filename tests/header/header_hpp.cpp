// SPDX-License-Identifier: MIT
// The C++ header compiles on its own, warning-free and without exceptions.
#include "qxbar7wu.hpp"

#include <system_error>
#include <type_traits>

static_assert(std::is_error_code_enum<qx::result>::value, "qx::result converts to std::error_code");
static_assert(qx::Rgb{0x11, 0x22, 0x33}.colorref() == 0x00332211u, "COLORREF is 0x00BBGGRR");

int qx_header_hpp_use() {
    qx::Options options = qx::Options().size("12x12").module_pixels(3).align(qx::HAlign::center);
    return options.error() ? 1 : 0;
}
