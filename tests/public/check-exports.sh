#!/bin/sh
# The shared library exports exactly the six functions and their aliases.
set -eu
lib=$1
expected="QX7Write
QX7WriteBitmap
QX7WriteDIB
QX7WriteGetSize
QX7WriteGetVersion
QX7WriteInit
qxbarw_GetSize
qxbarw_GetVersion
qxbarw_Init
qxbarw_Write
qxbarw_WriteBitmap
qxbarw_WriteDib"
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbRrVvi]$/ {print $3}' | sed 's/@.*//' | LC_ALL=C sort -u)
if [ "$actual" != "$expected" ]; then
  echo "exported names differ:"; echo "$actual"; exit 1
fi
# An alias is the same code under a second name, not a copy.
for pair in QX7WriteInit:qxbarw_Init QX7Write:qxbarw_Write QX7WriteBitmap:qxbarw_WriteBitmap \
            QX7WriteDIB:qxbarw_WriteDib QX7WriteGetSize:qxbarw_GetSize QX7WriteGetVersion:qxbarw_GetVersion; do
  a=${pair%%:*}; b=${pair##*:}
  addr_a=$(nm -D --defined-only "$lib" | awk -v n="$a" '$3 == n {print $1}')
  addr_b=$(nm -D --defined-only "$lib" | awk -v n="$b" '$3 == n {print $1}')
  if [ -z "$addr_a" ] || [ "$addr_a" != "$addr_b" ]; then
    echo "$b is not an alias of $a ($addr_a vs $addr_b)"; exit 1
  fi
done
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libqxbar7wu.so.1" ] || { echo "SONAME is '$soname'"; exit 1; }
echo "twelve names exported; aliases share their code; SONAME $soname"
