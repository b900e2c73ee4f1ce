// SPDX-License-Identifier: MIT
#include "qxbar7wu.h"

#include <type_traits>

static_assert(std::is_standard_layout<WriteParams>::value, "plain record");
static_assert(std::is_standard_layout<ImageDesc>::value, "plain record");
static_assert(std::is_same<decltype(&QX7WriteGetSize), decltype(&qxbarw_GetSize)>::value,
              "an alias takes the same arguments");
static_assert(std::is_same<decltype(&QX7WriteDIB), decltype(&qxbarw_WriteDib)>::value,
              "an alias takes the same arguments");

int qx_header_cxx_size() { return static_cast<int>(sizeof(WriteParams) + sizeof(ImageDesc)); }
