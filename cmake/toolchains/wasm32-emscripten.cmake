# SPDX-License-Identifier: MIT
# WebAssembly build with Debian's emscripten (package emscripten), for the
# npm package in web/:
#   cmake -S web -B build-wasm -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/wasm32-emscripten.cmake
#   cmake --build build-wasm
# or, from web/, the same in one command: cmake --workflow --preset wasm
find_program(QX_EMCC emcc REQUIRED)
get_filename_component(QX_EMSCRIPTEN_ROOT "${QX_EMCC}" REALPATH)
get_filename_component(QX_EMSCRIPTEN_ROOT "${QX_EMSCRIPTEN_ROOT}" DIRECTORY)
include("${QX_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Debian's emcc finds the acorn package it ships with only through NODE_PATH;
# the launchers give it to every compile and link, not only to configuring.
set(QX_EM_NODE_PATH /usr/share/nodejs)
set(ENV{NODE_PATH} "${QX_EM_NODE_PATH}")
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=${QX_EM_NODE_PATH})
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=${QX_EM_NODE_PATH})
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=${QX_EM_NODE_PATH})
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=${QX_EM_NODE_PATH})
