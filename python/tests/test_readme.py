# SPDX-License-Identifier: MIT
"""The README's five-line example runs and its PNG reads back."""
import os
import re

import numpy as np
from PIL import Image

from conftest import assert_reads, read_zxing, read_zxing_text, zxing_reader

README = os.path.join(os.path.dirname(__file__), "..", "..", "README.md")


def test_the_readme_example(tmp_path, monkeypatch):
    with open(README) as f:
        text = f.read()
    section = text[text.index("## From Python"):]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    assert len([line for line in code.splitlines() if line.strip()]) <= 5
    monkeypatch.chdir(tmp_path)
    exec(compile(code, "README.md", "exec"), {})
    saved = Image.open(tmp_path / "label.png")
    assert_reads(np.array(saved), b"LOT 4711-0815")


def test_the_readme_batch_and_notebook_example(tmp_path, monkeypatch):
    with open(README) as f:
        text = f.read()
    section = text[text.index("## From Python"):]
    code = re.findall(r"```python\n(.*?)```", section, re.S)[1]
    assert "draw_many" in code and "ProcessPoolExecutor" in code
    monkeypatch.chdir(tmp_path)
    exec(compile(code, "README.md", "exec"), {"__name__": "readme"})  # not the millions
    assert_reads(np.array(Image.open(tmp_path / "lot-42.png")), b"LOT 000042")
    saved = Image.open(tmp_path / "lot.png")
    assert tuple(round(d) for d in saved.info["dpi"]) == (600, 600)
    assert_reads(np.array(saved), b"LOT 4711")


def test_the_readme_gs1_and_text_example(tmp_path, monkeypatch):
    with open(README) as f:
        text = f.read()
    section = text[text.index("## From Python"):]
    code = re.findall(r"```python\n(.*?)```", section, re.S)[2]
    assert "gs1=True" in code
    monkeypatch.chdir(tmp_path)
    exec(compile(code, "README.md", "exec"), {})
    pack = np.array(Image.open(tmp_path / "pack.png"))
    assert read_zxing(pack) == b"01095060001343521726123110ABC123\x1d21XYZ987"
    assert zxing_reader(pack)["Identifier"] == "]d2"
    assert read_zxing_text(np.array(Image.open(tmp_path / "text.png"))) == "Grüße aus Köln"
