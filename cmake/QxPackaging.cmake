# SPDX-License-Identifier: MIT
# Debian packages, one per install component, built with
#   cpack -G DEB        (in a Release build configured with CMAKE_INSTALL_PREFIX=/usr)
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
  DESCRIPTION "Headers (C and C++), the static library, the link to the shared library,\na pkg-config file and a CMake package for Qxbar7wu.")
if(QX_BUILD_TOOLS)
  qx_debian_package(COMPONENT qxbarw NAME qxbarw SECTION graphics SHLIBDEPS
    DEPENDS "libqxbar7wu1 (= ${QX_DEB_VERSION})"
    SUMMARY "Draw Data Matrix ECC 200 symbols into PNG, BMP, PBM and PGM files"
    DESCRIPTION "qxbarw draws a message as a Data Matrix symbol into an image file, or\nmeasures the symbol, through the Qxbar7wu library.")
endif()

function(qx_finish_packaging)
  if(WIN32)
    return()
  endif()
  get_property(components GLOBAL PROPERTY QX_DEB_COMPONENTS)
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME qxbar7wu)
  set(CPACK_PACKAGE_VENDOR "Qxbar7wu")
  set(CPACK_PACKAGE_CONTACT "Qxbar7wu developers <qxbar7wu@users.noreply.invalid>")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL ${components})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_VERSION ${QX_DEB_VERSION})
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The shared library's package says which package provides its SONAME
  # and runs ldconfig.
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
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
