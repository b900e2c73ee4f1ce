# SPDX-License-Identifier: MIT
# Cross build for 32-bit Windows with mingw-w64 (Debian g++-mingw-w64-i686):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-w64-mingw32.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

# The DLL uses the compiler's Win32 thread model, which needs no threading
# runtime at all; QX_MINGW_THREADS=posix picks the POSIX-model compilers
# (std::mutex and friends) for the test programs.
set(QX_MINGW_PREFIX i686-w64-mingw32)
if(NOT QX_MINGW_THREADS)
  set(QX_MINGW_THREADS win32)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QX_MINGW_THREADS)
set(CMAKE_C_COMPILER ${QX_MINGW_PREFIX}-gcc-${QX_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${QX_MINGW_PREFIX}-g++-${QX_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${QX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

