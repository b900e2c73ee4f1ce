# SPDX-License-Identifier: MIT
# Debian packages, one per install component, built with
#   cpack -G DEB        (in a Release build configured with CMAKE_INSTALL_PREFIX=/usr;
#                        cpack refuses any other prefix)
#
# A component becomes a package by one call, from any CMakeLists.txt:
#   qx_debian_package(COMPONENT python NAME python3-qxbar7wu SECTION python
#     SUMMARY "..." DESCRIPTION "..." DEPENDS "libqxbar7wu1 (= ${QX_DEB_VERSION}), python3"
#     [SHLIBDEPS])
# and install rules that name that COMPONENT. SHLIBDEPS adds what
# dpkg-shlibdeps finds for the package's ELF files to DEPENDS. The build
# directory counts as a private one for it, so libqxbar7wu.so.1, which
# belongs to no installed package yet, is passed over with a warning: a
# package whose programs link it names libqxbar7wu1 in DEPENDS.
# qx_finish_packaging(), at the end of the top CMakeLists.txt, hands every
# declared package to CPack.

set(QX_DEB_VERSION ${PROJECT_VERSION})
set(QX_DEB_MAINTAINER "Qxbar7wu developers <dev@qxbar7wu.example>")
find_program(QX_GZIP gzip)

# Manual pages and changelogs go compressed where gzip is found.
function(qx_gzip_at_configure in out)
  if(QX_GZIP)
    execute_process(COMMAND ${CMAKE_COMMAND} -DGZIP=${QX_GZIP} -DIN=${in} -DOUT=${out}
      -P ${PROJECT_SOURCE_DIR}/cmake/QxCompress.cmake)
  else()
    configure_file(${in} ${out} COPYONLY)
  endif()
endfunction()

function(qx_debian_package)
  if(WIN32)
    return()  # Debian packages hold the POSIX build only
  endif()
  cmake_parse_arguments(QX "SHLIBDEPS" "COMPONENT;NAME;SECTION;SUMMARY;DESCRIPTION;DEPENDS" "" ${ARGN})
  foreach(field COMPONENT NAME SECTION SUMMARY)
    if(NOT QX_${field})
      message(FATAL_ERROR "qx_debian_package: ${field} is missing")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY QX_DEB_COMPONENTS ${QX_COMPONENT})
  # Every package carries the licence where Debian looks for it.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QX_NAME}
    RENAME copyright COMPONENT ${QX_COMPONENT})
  # And a changelog in Debian's form, as a native package has it.
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(dir ${PROJECT_BINARY_DIR}/debian/${QX_NAME})
  file(WRITE ${dir}/changelog
    "qxbar7wu (${QX_DEB_VERSION}) unstable; urgency=medium\n\n"
    "  * Qxbar7wu ${QX_DEB_VERSION}; the README says what each version brought.\n\n"
    " -- ${QX_DEB_MAINTAINER}  ${date}\n")
  set(changelog changelog)
  if(QX_GZIP)
    set(changelog changelog.gz)
  endif()
  qx_gzip_at_configure(${dir}/changelog ${dir}/${changelog})
  install(FILES ${dir}/${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QX_NAME}
    COMPONENT ${QX_COMPONENT})
  foreach(field NAME SECTION SUMMARY DESCRIPTION DEPENDS SHLIBDEPS)
    set_property(GLOBAL PROPERTY QX_DEB_${QX_COMPONENT}_${field} "${QX_${field}}")
  endforeach()
endfunction()

# The packages of this project's own components. DESCRIPTION lines are
# separated by \n; a line of "." separates paragraphs.
qx_debian_package(COMPONENT runtime NAME libqxbar7wu1 SECTION libs SHLIBDEPS
  SUMMARY "Data Matrix ECC 200 symbols drawn into caller-owned images"
  DESCRIPTION "Qxbar7wu encodes messages as Data Matrix ECC 200 symbols and paints them\nstraight into the caller's pixel memory at 1 to 32 bits per pixel.\n.\nThis package holds the shared library.")
qx_debian_package(COMPONENT development NAME libqxbar7wu-dev SECTION libdevel
  DEPENDS "libqxbar7wu1 (= ${QX_DEB_VERSION})"
  SUMMARY "Data Matrix ECC 200 writer library - development files"
  DESCRIPTION "Headers (C and C++), the static library, the link to the shared library,\na pkg-config file and a CMake package for Qxbar7wu, the manual pages of\nsection 3 (qxbar7wu(3) and one per function) and example programs.")
if(QX_BUILD_TOOLS)
  qx_debian_package(COMPONENT qxbarw NAME qxbarw SECTION graphics SHLIBDEPS
    DEPENDS "libqxbar7wu1 (= ${QX_DEB_VERSION})"
    SUMMARY "Draw Data Matrix ECC 200 symbols into image and print files"
    DESCRIPTION "qxbarw draws a message as a Data Matrix symbol, or many from a batch\nfile on all cores, through the Qxbar7wu library, or measures the symbol.\nIt writes PNG, BMP, PBM and PGM pixels, SVG, EPS and PDF for print, and\ntext matrices (txt) of the modules.")
endif()

function(qx_finish_packaging)
  if(WIN32)
    return()
  endif()
  get_property(components GLOBAL PROPERTY QX_DEB_COMPONENTS)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME qxbar7wu)
  set(CPACK_PACKAGE_VENDOR "Qxbar7wu")
  set(CPACK_PACKAGE_CONTACT "${QX_DEB_MAINTAINER}")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL ${components})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${QX_DEB_VERSION})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QxCPackCheck.cmake.in ${PROJECT_BINARY_DIR}/QxCPackCheck.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/QxCPackCheck.cmake)
  # Installed programs and libraries are stripped; a build that keeps debug
  # information puts it into -dbgsym packages beside them.
  # (CPackDeb strips what it moves into -dbgsym itself.)
  if(CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Debug)$")
    set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
  else()
    set(CPACK_STRIP_FILES ON)
  endif()
  # The shared library's package says which package provides its SONAME
  # (shlibs) and has ldconfig run through its trigger, not by scripts.
  set(control ${PROJECT_BINARY_DIR}/debian/control-runtime)
  file(WRITE ${control}/shlibs "libqxbar7wu ${PROJECT_VERSION_MAJOR} libqxbar7wu${PROJECT_VERSION_MAJOR} (>= ${QX_DEB_VERSION})\n")
  file(WRITE ${control}/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA "${control}/shlibs;${control}/triggers")
  # CPack adds scripts that call ldconfig all the same: they are taken out.
  find_program(QX_DPKG_DEB dpkg-deb)
  if(QX_DPKG_DEB)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/QxDebRepack.cmake)
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
  foreach(component IN LISTS components)
    string(TOUPPER ${component} C)
    foreach(field NAME SECTION SUMMARY DESCRIPTION DEPENDS SHLIBDEPS)
      get_property(${field} GLOBAL PROPERTY QX_DEB_${component}_${field})
    endforeach()
    set(CPACK_DEBIAN_${C}_PACKAGE_NAME ${NAME})
    set(CPACK_DEBIAN_${C}_PACKAGE_SECTION ${SECTION})
    set(CPACK_COMPONENT_${C}_DESCRIPTION "${SUMMARY}\n${DESCRIPTION}")
    set(CPACK_DEBIAN_${C}_DESCRIPTION "${SUMMARY}\n${DESCRIPTION}")
    set(CPACK_DEBIAN_${C}_PACKAGE_DEPENDS "${DEPENDS}")
    set(CPACK_DEBIAN_${C}_PACKAGE_SHLIBDEPS ${SHLIBDEPS})
  endforeach()
  include(CPack)
endfunction()
