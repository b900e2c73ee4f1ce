#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The C sample of the README's "Calling it" section, compiled and run as
# written: it must succeed, draw the 54-pixel symbol in the middle (at 73,
# 23) and leave the rest of its 200 x 100 picture white.
#   readme-sample.sh README INCLUDE_DIR LIBRARY_FILE CC [EXTRA_FLAGS]
set -euo pipefail
readme=$1 include=$2 library=$3 cc=$4 extra=${5:-}
work=$(mktemp -d "${TMPDIR:-/tmp}/qx-readme-XXXXXX")
trap 'rm -rf "$work"' EXIT

sample=$(awk '/^## Calling it/ {section = 1; next}
              section && /^```c$/ {inside = 1; next}
              inside && /^```$/ {exit}
              inside {print}' "$readme")
[ -n "$sample" ] || { echo "FAIL: no C sample under '## Calling it'" >&2; exit 1; }
{
  printf '%s\n' "$sample" | grep '^#include'
  echo 'int main(void) {'
  printf '%s\n' "$sample" | grep -v '^#include'
  cat <<'CHECK'
  int x, y, dark = 0, stray = 0;
  for (y = 0; y < 100; ++y)
    for (x = 0; x < 200; ++x) {
      int inside = x >= 73 && x < 127 && y >= 23 && y < 77;
      if (pixels[y * 200 + x] == 0) dark += inside;
      if (!inside && pixels[y * 200 + x] != 255) ++stray;
    }
  if (rc != RC_SUCCESS || dark == 0 || stray != 0) {
    fprintf(stderr, "FAIL: rc %d, %d dark pixels in the symbol, %d not white outside it\n",
            (int)rc, dark, stray);
    return 1;
  }
  printf("the README's sample draws as it says\n");
  return 0;
}
CHECK
} >"$work/sample.c"
# shellcheck disable=SC2086
"$cc" -std=c99 -Wall -Wextra -Werror $extra -I"$include" -o "$work/sample" "$work/sample.c" "$library" \
  -Wl,-rpath,"$(dirname "$library")"
"$work/sample"
