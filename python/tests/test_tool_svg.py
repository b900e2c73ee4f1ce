# SPDX-License-Identifier: MIT
"""to_svg and qxbarw -f svg write the same text for the same request."""
import os
import subprocess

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
]


@pytest.mark.skipif(not TOOL, reason="QXBARW names no qxbarw to compare with")
@pytest.mark.parametrize("arguments,options", CASES, ids=[" ".join(c[0]) or "defaults" for c in CASES])
def test_to_svg_is_the_tools_svg(arguments, options, tmp_path):
    for message in ("LOT 4711-0815", "\u00e9t\u00e9 2024"):
        out = tmp_path / "symbol.svg"
        subprocess.run([TOOL, "-o", str(out), *arguments, "--", message], check=True)
        assert qxbar7wu.to_svg(message, **options) == out.read_text(encoding="utf-8")
