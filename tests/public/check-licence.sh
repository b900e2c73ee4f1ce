#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file in the repository names its licence in one SPDX line
# near its top.
set -eu
root=$1
if ! git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  echo "not a git checkout: nothing to check"; exit 0
fi
missing=0
for f in $(git -C "$root" ls-files -- '*.c' '*.cpp' '*.h' '*.hpp' '*.h.in' '*.cmake' '*CMakeLists.txt' \
             '*.sh' '*.py' '*.pyi' '*.js' '*.mjs' '*.ts' '*.html' '*.css' '*.rc' '*.def' '*.map' \
             'tools/*' 'bench/run' 'bench/cli-batch' '.ci/run'); do
  case $f in */corpus/*|*/.keep|*.md|*.json|*.png|*.txt.expected) continue ;; esac
  [ -f "$root/$f" ] || continue
  if ! head -n 5 "$root/$f" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "no SPDX line: $f"; missing=1
  fi
done
exit $missing
