# SPDX-License-Identifier: MIT
"""to_svg and qxbarw -f svg write the same text for the same request, and
to_svg is the library's own SVG (QX7WriteSVG through ctypes)."""
import os
import subprocess
import warnings

import pytest

import qxbar7wu

TOOL = os.environ.get("QXBARW")

# (tool arguments, module options)
CASES = [
    ([], {}),
    (["--fg", "#0D47A1", "--bg", "#FFF8E1"], {"fg": "#0D47A1", "bg": "#FFF8E1"}),
    (["--transparent"], {"transparent": True}),
    (["--module", "15mil"], {"module": "15mil"}),
    (["--module", "4px", "--dpi", "600"], {"module": 4, "dpi": 600}),
    (["--module", "3px", "--dpi", "97"], {"module": "3px", "dpi": 97}),
    (["--module", "0.5mm"], {"module": "0.5mm"}),
    (["--module", "0.02in"], {"module": "0.02in"}),
    (["--module", "12.5mil", "--dpi", "600"], {"module": "12.5mil", "dpi": 600}),
    (["-r"], {"rectangular": True}),
    (["--base256"], {"base256": True}),
    (["--size", "32x32"], {"size": "32x32"}),
    (["--append", "2/3", "--file-id", "7,9"], {"append": (2, 3, 7, 9)}),
    (["--size", "8x48"], {"size": "8x48"}),
    (["--dmre"], {"sizes": "all"}),
    (["-r", "--dmre"], {"sizes": "dmre"}),
    (["--eci", "3"], {"eci": 3}),
    (["--reader-init"], {"reader_init": True}),
    (["--encodation", "original"], {"encodation": "original"}),
]


@pytest.mark.skipif(not TOOL, reason="QXBARW names no qxbarw to compare with")
@pytest.mark.parametrize("arguments,options", CASES, ids=[" ".join(c[0]) or "defaults" for c in CASES])
def test_to_svg_is_the_tools_svg(arguments, options, tmp_path):
    for message in ("LOT 4711-0815", "\u00e9t\u00e9 2024"):
        out = tmp_path / "symbol.svg"
        subprocess.run([TOOL, "-o", str(out), *arguments, "--", message], check=True)
        tool = out.read_text(encoding="utf-8")
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
            # The tool takes its argument's bytes as they are: so do bytes here
            # (a str with letters beyond ASCII is marked as UTF-8).
            ours = qxbar7wu.to_svg(message.encode(), **options)
        assert ours == tool
    # A str is the tool's --utf8: UTF-8, marked as ECI 26 beyond ASCII.
    if "--eci" not in arguments:
        message = "\u00e9t\u00e9 2024"
        subprocess.run([TOOL, "-o", str(out), "--utf8", *arguments, "--", message], check=True)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
            assert qxbar7wu.to_svg(message, **options) == out.read_text(encoding="utf-8")


@pytest.mark.skipif(not TOOL, reason="QXBARW names no qxbarw to compare with")
@pytest.mark.parametrize("macro", [True, False])
def test_macros_are_the_tools(macro, tmp_path):
    message = "[)>\x1e05\x1dLOT 4711\x1e\x04"
    out = tmp_path / "symbol.svg"
    subprocess.run([TOOL, "-o", str(out), *([] if macro else ["--no-macro"]), "--", message], check=True)
    assert qxbar7wu.to_svg(message, macro=macro) == out.read_text(encoding="utf-8")


# (module options, record fields for the same request in C, resolution)
LIBRARY_CASES = [
    ({}, {"moduleSize": 20}, 300),
    ({"module": "15mil"}, {"moduleSize": 15}, 300),
    ({"module": 4, "dpi": 600}, {"moduleSize": 7}, 600),  # 7 mil at 600 dpi: 4 pixels
    ({"module": "0.5mm"}, {"moduleSize": 20}, 300),       # 6 pixels
    ({"rectangular": True, "quiet_zone": 0}, {"moduleSize": 20, "flags": 0x800}, 300),
    ({"rotate": 90, "quiet_zone": 5}, {"moduleSize": 20}, 300),
    ({"fg": "#0D47A1", "bg": "#FFF8E1"}, {"moduleSize": 20, "flags": 0x200, "foreColor": 0xA1470D,
                                          "backColor": 0xE1F8FF}, 300),
]


@pytest.mark.parametrize("options,fields,resolution", LIBRARY_CASES)
def test_to_svg_is_the_librarys_svg(native, options, fields, resolution):
    quiet = options.get("quiet_zone")
    record = native.options(rotation=options.get("rotate", 0),
                            flags=0x20 if quiet is None else 0x21, quietZone=quiet or 0)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
        ours = qxbar7wu.to_svg("LOT 4711-0815", **options)
    assert ours == native.svg(b"LOT 4711-0815", resolution, record, **fields)


GS1_CASES = [
    (["--gs1"], "(01)09506000134352(17)261231(10)ABC123(21)XYZ987", {"gs1": True}),
    (["--gs1", "--raw"], "010950600013435210ABC123\x1d21XYZ987", {"gs1": "raw"}),
    (["--gs1", "--gssep"], "[01]09506000134352[10]A\\(1\\)[21]S1", {"gs1": True, "gs1_separator": "gs"}),
    (["--gs1", "--gs1-no-check"], "(01)09506000134353", {"gs1": True, "gs1_check": False}),
    (["--gs1", "--encodation", "original"], "(01)09506000134352(10)LOT1", {"gs1": True, "encodation": "original"}),
]


@pytest.mark.skipif(not TOOL, reason="QXBARW names no qxbarw to compare with")
@pytest.mark.parametrize("arguments,message,options", GS1_CASES, ids=[" ".join(c[0]) for c in GS1_CASES])
def test_gs1_is_the_tools(arguments, message, options, tmp_path):
    out = tmp_path / "symbol.svg"
    subprocess.run([TOOL, "-o", str(out), *arguments, "--", message], check=True)
    assert qxbar7wu.to_svg(message, **options) == out.read_text(encoding="utf-8")
