#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, checks what landed there and
# builds a small C program against it twice: through pkg-config and through
# find_package(Qxbar7wu). Both programs and the installed qxbarw must run.
#   install-and-consume.sh BUILD_DIR CONSUMER_SOURCE_DIR CMAKE CC [EXTRA_FLAGS]
set -euo pipefail
build=$1 consumer=$2 cmake=$3 cc=$4 extra=${5:-}

work=$(mktemp -d "${TMPDIR:-/tmp}/qx-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }

pc=$(find "$prefix" -name qxbar7wu.pc -path '*/pkgconfig/*' | head -n 1)
[ -n "$pc" ] || fail "no qxbar7wu.pc under the prefix"
libdir=$(dirname "$(dirname "$pc")")

[ -f "$prefix/include/qxbar7wu.h" ] || fail "header not installed"
[ -L "$libdir/libqxbar7wu.so.1" ] || fail "no SONAME link libqxbar7wu.so.1"
[ -L "$libdir/libqxbar7wu.so" ] || fail "no development link libqxbar7wu.so"
[ -f "$(readlink -f "$libdir/libqxbar7wu.so.1")" ] || fail "SONAME link leads nowhere"
soname=$(objdump -p "$libdir/libqxbar7wu.so.1" | awk '/SONAME/ {print $2}')
[ "$soname" = libqxbar7wu.so.1 ] || fail "SONAME is '$soname'"
[ -f "$libdir/cmake/Qxbar7wu/Qxbar7wuConfig.cmake" ] || fail "no CMake package"
[ -x "$prefix/bin/qxbarw" ] || fail "qxbarw not installed"
# (compressed where the build found gzip)
[ -f "$prefix/share/man/man1/qxbarw.1.gz" ] || [ -f "$prefix/share/man/man1/qxbarw.1" ] || fail "qxbarw's man page not installed"
[ -f "$prefix/share/man/man3/qxbar7wu.3.gz" ] || [ -f "$prefix/share/man/man3/qxbar7wu.3" ] || fail "qxbar7wu(3) not installed"
[ -f "$prefix/share/doc/libqxbar7wu-dev/examples/write_pgm.c" ] || fail "the examples not installed"
[ -f "$prefix/share/bash-completion/completions/qxbarw" ] || fail "qxbarw's bash completion not installed"
if find "$prefix" -name '*qxbar7wu_internal*' | grep -q .; then fail "the static test library was installed"; fi

# pkg-config
export PKG_CONFIG_PATH=$libdir/pkgconfig
[ "$(pkg-config --modversion qxbar7wu)" = 1.15.0 ] || fail "pkg-config version"
# shellcheck disable=SC2046,SC2086
"$cc" $extra -o "$work/by-pkg-config" "$consumer/consumer.c" $(pkg-config --cflags --libs qxbar7wu) \
  -Wl,-rpath,"$(pkg-config --variable=libdir qxbar7wu)" || fail "build through pkg-config"
"$work/by-pkg-config" || fail "the pkg-config build does not run"

# find_package
"$cmake" -S "$consumer" -B "$work/by-cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" >"$work/cmake.log" 2>&1 \
  || { cat "$work/cmake.log"; fail "configure through find_package"; }
"$cmake" --build "$work/by-cmake" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build through find_package"; }
"$work/by-cmake/consumer" || fail "the find_package build does not run"

# The installed tool finds the installed library on its own.
[ "$("$prefix/bin/qxbarw" --version)" = "qxbarw 1.15" ] || fail "installed qxbarw --version"
"$prefix/bin/qxbarw" -o "$work/s.png" "installed" || fail "installed qxbarw draws"
echo "installed and consumed: pkg-config, find_package, qxbarw"
