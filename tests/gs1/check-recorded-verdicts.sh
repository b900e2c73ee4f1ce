#!/bin/sh
# SPDX-License-Identifier: MIT
# This library's verdict on every string of the peer corpus must be the one
# recorded from bwip-js, or its opposite where the line names the GS1 rule
# by which we differ.
#   check-recorded-verdicts.sh QX_GS1_VERDICTS peer-corpus.txt
set -eu
verdicts=$1
corpus=$2
tmp=${TMPDIR:-/tmp}/qx-gs1-verdicts.$$
trap 'rm -f "$tmp".*' EXIT
grep -v '^#' "$corpus" | cut -f2 >"$tmp.in"
"$verdicts" <"$tmp.in" >"$tmp.out"
grep -v '^#' "$corpus" | paste "$tmp.out" - | awk -F '\t' '
  { ours = $1; detail = ($1 == "ok") ? "" : $2; off = ($1 == "ok") ? 1 : 2
    recorded = $(off + 1); string = $(off + 2); note = $(off + 3)
    expected = recorded
    if (note ~ /^differs: /) expected = (recorded == "ok") ? "bad" : "ok"
    n++
    if (ours != expected) { bad++; printf "%s: ours %s (%s), expected %s %s\n", string, ours, detail, expected, note }
    if (note ~ /^differs: /) differs++ }
  END { printf "%d strings, %d where we differ from bwip-js by a named rule, %d wrong\n", n, differs, bad
        exit bad > 0 }'
