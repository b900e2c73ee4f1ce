#!/bin/sh
# SPDX-License-Identifier: MIT
# Reads Qxbar7wu.dll's tables without running it: it imports only system
# DLLs, exports exactly the undecorated names of tests/public/exported-names (each second name at
# its function's address), and its version resource says the project's
# version (MAJOR.MINOR.PATCH, given by CMake), QXBAR7WU.
set -eu
dll=$1
version=$2
major=${version%%.*}
rest=${version#*.}
minor=${rest%%.*}
patch=${rest#*.}
objdump=${QX_OBJDUMP:-i686-w64-mingw32-objdump}
windres=${QX_WINDRES:-i686-w64-mingw32-windres}
tables=$("$objdump" -p "$dll")
fail=0

# Imports: KERNEL32, GDI32 and the C runtime that Windows ships.
imports=$(printf '%s\n' "$tables" | awk '/DLL Name:/ {print $3}' | LC_ALL=C sort -u)
for name in $imports; do
  case $(printf '%s' "$name" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll|gdi32.dll|msvcrt.dll|ucrtbase.dll|api-ms-win-crt-*.dll) ;;
    *) echo "imports a non-system DLL: $name"; fail=1 ;;
  esac
done
printf '%s\n' "$imports" | grep -qi '^kernel32.dll$' || { echo "no KERNEL32 import"; fail=1; }
printf '%s\n' "$imports" | grep -qi '^gdi32.dll$' || { echo "no GDI32 import"; fail=1; }

# Exports: the name table and the address table, joined by ordinal index.
exports=$(printf '%s\n' "$tables" | awk '
  /^Export Address Table -- Ordinal Base/ {mode = "eat"; next}
  /^\[Ordinal\/Name Pointer\] Table/ {mode = "names"; next}
  /^$/ {mode = ""}
  mode == "eat" && /Export RVA/ {gsub(/[][]/, " "); rva[$1] = $(NF - 2)}
  mode == "names" && /^\t\[/ {gsub(/[][]/, " "); print $2, rva[$1]}
' | LC_ALL=C sort)
# Each line of the list: a function and its second name.
list=$(dirname "$0")/../public/exported-names
expected=$(tr ' ' '\n' < "$list" | LC_ALL=C sort)
names=$(printf '%s\n' "$exports" | awk '{print $1}')
if [ "$names" != "$expected" ]; then
  echo "exported names differ:"; printf '%s\n' "$exports"; fail=1
fi
rva_of() { printf '%s\n' "$exports" | awk -v n="$1" '$1 == n {print $2}'; }
rvas=""
while read -r a b; do
  ra=$(rva_of "$a"); rb=$(rva_of "$b")
  if [ -z "$ra" ] || [ "$ra" != "$rb" ]; then
    echo "$b is not at $a's address ($ra vs $rb)"; fail=1
  fi
  rvas="$rvas$ra
"
done < "$list"
functions=$(wc -l < "$list")
if [ "$(printf '%s' "$rvas" | sort -u | wc -l)" -ne "$functions" ]; then
  echo "the $functions functions do not have $functions addresses"; fail=1
fi

# Version resource.
resources=$("$windres" -J coff -O rc -i "$dll")
printf '%s\n' "$resources" | grep -q "FILEVERSION $major, $minor, $patch, 0" || { echo "FILEVERSION is not $version"; fail=1; }
printf '%s\n' "$resources" | grep -q "VALUE \"FileVersion\", \"$major.$minor\"" || { echo "FileVersion string is not $major.$minor"; fail=1; }
printf '%s\n' "$resources" | grep -q 'VALUE "InternalName", "QXBAR7WU"' || { echo "InternalName is not QXBAR7WU"; fail=1; }
printf '%s\n' "$resources" | grep -q 'VALUE "OriginalFilename", "Qxbar7wu.dll"' || { echo "OriginalFilename is not Qxbar7wu.dll"; fail=1; }

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "imports: $(printf '%s' "$imports" | tr '\n' ' ')"
echo "twelve undecorated exports; second names share their functions' addresses; version $major.$minor, QXBAR7WU"
