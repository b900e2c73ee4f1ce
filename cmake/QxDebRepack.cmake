# SPDX-License-Identifier: MIT
# Run by cpack after it has made the packages (CPACK_POST_BUILD_SCRIPTS),
# to mend what CPack cannot be told to do, taking each package apart with
# dpkg-deb and building it again:
# - the shared library's package: CPack gives a package with a library in
#   /usr/lib maintainer scripts that call ldconfig (or one's own scripts);
#   it needs none, since its triggers file has ldconfig run;
# - the -dbgsym packages: CPack's md5sums name the files by their absolute
#   paths in its staging directory, and the control file lacks the field
#   that marks a package of debug symbols made by the build; its
#   documentation directory is a link to that of its package, as Debian's
#   own -dbgsym packages have it.
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  get_filename_component(name "${deb}" NAME)
  set(library FALSE)
  set(debug FALSE)
  if(name MATCHES "^libqxbar7wu[0-9]+_")
    set(library TRUE)
  elseif(name MATCHES "-dbgsym_.*\\.ddeb$")
    set(debug TRUE)
  else()
    continue()
  endif()
  set(tree "${CPACK_TOPLEVEL_DIRECTORY}/qx-repack")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb -R "${deb}" "${tree}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -R ${deb} failed")
  endif()
  if(library)
    file(REMOVE "${tree}/DEBIAN/postinst" "${tree}/DEBIAN/postrm")
  endif()
  if(debug)
    # Its documentation is that of the package whose symbols it holds.
    string(REGEX REPLACE "-dbgsym_.*" "" of "${name}")
    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${of}" "${tree}/usr/share/doc/${of}-dbgsym" SYMBOLIC)
    file(GLOB_RECURSE files RELATIVE "${tree}" "${tree}/usr/*")
    list(SORT files)
    set(sums "")
    foreach(f IN LISTS files)
      if(NOT IS_SYMLINK "${tree}/${f}")
        file(MD5 "${tree}/${f}" sum)
        string(APPEND sums "${sum}  ${f}\n")
      endif()
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")
    file(READ "${tree}/DEBIAN/control" control)
    if(NOT control MATCHES "Auto-Built-Package:")
      string(REGEX REPLACE "\n*$" "\nAuto-Built-Package: debug-symbols\n" control "${control}")
      file(WRITE "${tree}/DEBIAN/control" "${control}")
    endif()
  endif()
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b "${tree}" "${deb}"
    OUTPUT_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dpkg-deb -b ${deb} failed")
  endif()
  file(REMOVE_RECURSE "${tree}")
endforeach()
