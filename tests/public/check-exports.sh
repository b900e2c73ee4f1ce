#!/bin/sh
# SPDX-License-Identifier: MIT
# The shared library exports exactly the functions of exported-names and their aliases.
set -eu
lib=$1
# Each line: a function and its second name.
names=$(dirname "$0")/exported-names
expected=$(tr ' ' '\n' < "$names" | LC_ALL=C sort)
actual=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWwDdBbRrVvi]$/ {print $3}' | sed 's/@.*//' | LC_ALL=C sort -u)
if [ "$actual" != "$expected" ]; then
  echo "exported names differ:"; echo "$actual"; exit 1
fi
# An alias is the same code under a second name, not a copy.
while read -r a b; do
  addr_a=$(nm -D --defined-only "$lib" | awk -v n="$a" '$3 == n {print $1}')
  addr_b=$(nm -D --defined-only "$lib" | awk -v n="$b" '$3 == n {print $1}')
  if [ -z "$addr_a" ] || [ "$addr_a" != "$addr_b" ]; then
    echo "$b is not an alias of $a ($addr_a vs $addr_b)"; exit 1
  fi
done < "$names"
soname=$(objdump -p "$lib" | awk '$1 == "SONAME" {print $2}')
[ "$soname" = "libqxbar7wu.so.1" ] || { echo "SONAME is '$soname'"; exit 1; }
echo "$(wc -l < "$names") functions exported under two names each; aliases share their code; SONAME $soname"
