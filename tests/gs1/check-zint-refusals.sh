#!/bin/sh
# SPDX-License-Identifier: MIT
# Every string of the peer corpus that zint refuses (libzint, GS1 data,
# warnings as errors, as a black box) this library refuses too, except:
#   - AIs allocated after the AI table of the zint that Debian ships (2.11),
#     which that zint calls invalid: (03), (716), (4330)-(4333), (7011),
#     (7041), (7241)-(7259), (8014), (8030).
#   check-zint-refusals.sh QX_GS1_VERDICTS QX_GS1_ZINT_VERDICTS peer-corpus.txt
set -eu
tmp=${TMPDIR:-/tmp}/qx-gs1-zint.$$
trap 'rm -f "$tmp".*' EXIT
grep -v '^#' "$3" | cut -f2 >"$tmp.in"
"$1" <"$tmp.in" | cut -f1 >"$tmp.ours"
"$2" <"$tmp.in" | sed 's/\t/ /' >"$tmp.zint"
paste "$tmp.ours" "$tmp.zint" "$tmp.in" | awk -F '\t' '
  BEGIN { split("03 716 4330 4331 4332 4333 7011 7041 7241 7242 7250 7251 7252 7253 7254 7255 7256 7257 7258 7259 8014 8030", a, " ")
          for (i in a) newer["(" a[i] ")"] = 1 }
  { n++; z = $2
    if (z !~ /^bad/) next
    refused++
    if ($1 == "bad") { both++; next }
    if (match(z, /Invalid AI \([0-9]+\)/) && (substr(z, RSTART + 11, RLENGTH - 11) in newer)) { later++; next }
    wrong++; printf "zint refuses, we accept: %s (%s)\n", $3, z }
  END { printf "%d strings, zint refuses %d: we refuse %d, %d use AIs newer than its table; %d wrong\n",
               n, refused, both, later, wrong
        exit wrong > 0 }'
