#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes the strings of the peer corpus: for every row of the AI table (its first and last
# AI), one valid element string with the AIs it needs, and invalid ones that
# break one rule each (length, character set, check digit, date, a needed AI
# missing). peer-corpus.txt holds these strings with the verdict of bwip-js
# on each (compare-bwipjs.mjs --record prints it for new strings).
#   tests/gs1/make-peer-corpus.py > strings.txt
import re, sys

table = open(sys.argv[1] if len(sys.argv) > 1 else "src/encode/gs1_ai_table.cpp").read()
consts = dict(re.findall(r'constexpr const char\* (k\w+) = "([^"]*)";', table))
rows = []
for m in re.finditer(r'\{(\d+), (\d+), (\d), ([^,]+), "([^"]*)",\s*(\w+|"[^"]*"),\s*"([^"]*)"\}', table):
    first, last, digits, flags, fmt, req, ex = m.groups()
    req = consts[req] if not req.startswith('"') else req.strip('"')
    rows.append((int(first), int(last), int(digits), fmt, req, ex))

def ai_text(v, d): return str(v).zfill(d)

def csum(s):
    t = sum(int(c) * (3 if (len(s) - i) % 2 == 1 else 1) for i, c in enumerate(s))
    return str((10 - t % 10) % 10)

SAMPLE = {"yymmd0": "261231", "yymmdd": "261231", "yyyymmdd": "20261231", "yyyymmd0": "20261231",
          "hhmi": "2359", "hh": "23", "mi": "59", "ss": "59", "iso3166": "250", "iso3166999": "250",
          "iso4217": "978", "yesno": "1", "winding": "1", "zero": "0", "pieceoftotal": "0102",
          "latitude": "1000000000", "longitude": "2000000000", "iso5218": "1", "mediatype": "01",
          "iso3166alpha2": "FR", "hyphen": "-", "importeridx": "A", "posinseqslash": "1/2",
          "iban": "GB82WEST12345698765432", "csumalpha": "1987654Ad4X4bL5ttr2310c2K",
          "pcenc": "A%20B", "nozeroprefix": "120", "packagetype": "BX"}

def components(fmt):
    out = []
    for tok in fmt.split():
        opt = tok.startswith("[")
        tok = tok.strip("[]")
        parts = tok.split(",")
        m = re.match(r"([NXYZ])(\.\.)?(\d+)", parts[0])
        out.append((m.group(1), bool(m.group(2)), int(m.group(3)), parts[1:], opt))
    return out

def component_value(set_, var, n, checks):
    for c in checks:
        if c in SAMPLE and (var or len(SAMPLE[c]) == n):
            return SAMPLE[c][:n] if var else SAMPLE[c]
    length = min(n, 7) if var else n
    if set_ == "N":
        if "nonzero" in checks: return "0" * (length - 1) + "1"
        body = ("95201234567890123456")[:length - 1] if "csum" in checks else None
        if body is not None: return body + csum(body)
        return ("12345678901234567890")[:length]
    if set_ == "Y": return "1234#-/AB"[:length]
    if set_ == "Z": return "Ab-_09x"[:length]
    return "1234AB-cd"[:length]

def value(fmt):
    return "".join(component_value(s, v, n, c) for s, v, n, c, o in components(fmt) if not o)

def row_of(ai):
    for r in rows:
        if len(ai) == r[2] and r[0] <= int(ai) <= r[1]: return r
    return None

def expand(pattern):
    return pattern.replace("n", "0")

def with_needs(ai, seen=None):
    """The AI and the AIs its requirements pick (first workable alternative)."""
    seen = seen if seen is not None else []
    if ai in seen: return seen
    seen.append(ai)
    r = row_of(ai)
    for group in r[4].split():
        alternatives = group.split(",")
        if any(all(expand(p) in seen for p in alt.split("+")) for alt in alternatives): continue
        for alt in alternatives:
            parts = [expand(p) for p in alt.split("+")]
            if all(row_of(p) for p in parts) and not any(excludes(s, p) or excludes(p, s) for p in parts for s in seen):
                for p in parts: with_needs(p, seen)
                break
    return seen

def excludes(a, b):
    r = row_of(a)
    return a != b and any(re.fullmatch(x.replace("n", r"\d"), b) for x in r[5].split(",") if x)

def element_string(ais, override=None):
    return "".join("(%s)%s" % (a, (override or {}).get(a, value(row_of(a)[3]))) for a in ais)

lines = []
for first, last, digits, fmt, req, ex in rows:
    for v in sorted({first, last}):
        ai = ai_text(v, digits)
        ais = with_needs(ai)
        good = value(fmt)
        lines.append(element_string(ais))
        comps = components(fmt)
        s0, var0, n0, checks0, _ = comps[0]
        total = sum(c[2] for c in comps)
        full = "".join(component_value(s, v_, n, c) for s, v_, n, c, o in comps)
        long_value = full + ("1" if comps[-1][0] == "N" else "A") * (total - len(full) + 1)
        lines.append(element_string(ais, {ai: long_value}))
        bad_char = {"N": "A", "X": "#", "Y": "a", "Z": "+"}[s0]
        lines.append(element_string(ais, {ai: bad_char + good[1:]}))
        if "csum" in checks0 and not var0:
            d = good[n0 - 1]
            lines.append(element_string(ais, {ai: good[:n0 - 1] + str((int(d) + 1) % 10) + good[n0:]}))
        for k, (s, v_, n, c, o) in enumerate(comps):
            start = sum(x[2] for x in comps[:k])
            if any(x in c for x in ("yymmdd", "yymmd0")) and not o:
                lines.append(element_string(ais, {ai: good[:start + 2] + "13" + good[start + 4:]}))
                lines.append(element_string(ais, {ai: good[:start + 2] + "0230" + good[start + 6:]}))
        if req:
            lines.append(element_string([ai]))
print("\n".join(lines))
