# SPDX-License-Identifier: MIT
# gzip -9n of one file, as Debian wants manual pages and changelogs: no
# name or time stamp inside, so the same text gives the same bytes.
#   cmake -DGZIP=... -DIN=... -DOUT=... -P QxCompress.cmake
execute_process(COMMAND "${GZIP}" -9nc "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip ${IN} failed")
endif()
