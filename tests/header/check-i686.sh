#!/bin/sh
# SPDX-License-Identifier: MIT
# Compiles the public header with the 32-bit Windows compiler, as C99, C11
# and C++17, so that its layout assertions are checked on the target that
# defines the layout.
set -eu
include_dir=$1
generated_dir=$2
cc=i686-w64-mingw32-gcc
cxx=i686-w64-mingw32-g++
for tool in "$cc" "$cxx"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is missing: install gcc-mingw-w64-i686 and g++-mingw-w64-i686 (the test command does)" >&2
    exit 1
  fi
done
probe='#include "qxbar7wu.h"
#include "qxbar7wu_version.h"
typedef char qx_is_32_bit[sizeof(void *) == 4 ? 1 : -1];
typedef char qx_params_56[sizeof(WriteParams) == 56 ? 1 : -1];
int layout_probe(void);
int layout_probe(void) { return (int)sizeof(qx_is_32_bit) + (int)sizeof(qx_params_56); }'
printf '%s\n' "$probe" | "$cc" -std=c99 -Wall -Wextra -pedantic -Werror -I"$include_dir" -I"$generated_dir" -fsyntax-only -x c -
printf '%s\n' "$probe" | "$cc" -std=c11 -Wall -Wextra -pedantic -Werror -I"$include_dir" -I"$generated_dir" -fsyntax-only -x c -
printf '%s\n' "$probe" | "$cxx" -std=c++17 -Wall -Wextra -pedantic -Werror -I"$include_dir" -I"$generated_dir" -fsyntax-only -x c++ -
# The C++ header over the stdcall declarations.
printf '#include "qxbar7wu.hpp"\nint hpp_probe(void) { return qx::Options().size("auto").error() ? 1 : 0; }\n' |
  "$cxx" -std=c++17 -Wall -Wextra -pedantic -Werror -I"$include_dir" -fsyntax-only -x c++ -
echo "layout assertions hold on i686-w64-mingw32 (C99, C11, C++17); qxbar7wu.hpp compiles there"
