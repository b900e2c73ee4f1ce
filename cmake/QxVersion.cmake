# SPDX-License-Identifier: MIT
# The generated version header, shared by the native build and the
# WebAssembly build (which is a project of its own and reads the one
# version from the top-level CMakeLists.txt).

# Sets <out> to the version in project(Qxbar7wu VERSION x.y.z).
function(qx_read_project_version root out)
  file(STRINGS "${root}/CMakeLists.txt" line REGEX "^project\\(Qxbar7wu VERSION [0-9]+\\.[0-9]+\\.[0-9]+")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version "${line}")
  if(NOT version)
    message(FATAL_ERROR "no project version in ${root}/CMakeLists.txt")
  endif()
  set(${out} "${version}" PARENT_SCOPE)
endfunction()

# Writes <dir>/qxbar7wu_version.h for <version>; QX7_VERSION is
# (major << 16) | minor, what QX7WriteGetVersion returns.
function(qx_write_version_header root version dir)
  string(REPLACE "." ";" parts "${version}")
  list(GET parts 0 PROJECT_VERSION_MAJOR)
  list(GET parts 1 PROJECT_VERSION_MINOR)
  list(GET parts 2 PROJECT_VERSION_PATCH)
  math(EXPR QX_VERSION_WORD "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}"
    OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" QX_VERSION_WORD "${QX_VERSION_WORD}")
  string(TOUPPER "${QX_VERSION_WORD}" QX_VERSION_WORD)
  string(LENGTH "${QX_VERSION_WORD}" digits)
  while(digits LESS 8)
    string(PREPEND QX_VERSION_WORD "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  string(PREPEND QX_VERSION_WORD "0x")
  configure_file(${root}/cmake/qxbar7wu_version.h.in ${dir}/qxbar7wu_version.h @ONLY)
  set(QX_VERSION_WORD "${QX_VERSION_WORD}" PARENT_SCOPE)
endfunction()
