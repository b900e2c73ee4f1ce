# SPDX-License-Identifier: MIT
"""to_svg follows the shared SVG convention to the character."""
import re
import warnings

import numpy as np
import pytest

import qxbar7wu
from conftest import assert_reads

ROOT = re.compile(
    r'<svg xmlns="http://www\.w3\.org/2000/svg" version="1\.1" width="([0-9.]+)mm" '
    r'height="([0-9.]+)mm" viewBox="0 0 (\d+) (\d+)" shape-rendering="crispEdges">$')
RUN = re.compile(r"M(\d+) (\d+)h(\d+)v1h-(\d+)z")


def parse(svg):
    lines = svg.split("\n")
    root = ROOT.match(lines[0])
    assert root, lines[0]
    columns, rows = int(root.group(3)), int(root.group(4))
    body = lines[1:]
    rect = None
    if body[0].startswith("<rect"):
        rect = body.pop(0)
    path = re.fullmatch(r'<path fill="(#[0-9A-F]{6})" d="([^"]*)"/>', body[0])
    assert path, body[0]
    assert body[1:] == ["</svg>", ""]
    matrix = np.zeros((rows, columns), bool)
    runs = RUN.findall(path.group(2))
    assert "".join("M%s %sh%sv1h-%sz" % r for r in runs) == path.group(2)
    order = []
    for x, y, n, back in runs:
        x, y, n = int(x), int(y), int(n)
        assert int(back) == n and n > 0
        assert not matrix[y, x:x + n].any()
        matrix[y, x:x + n] = True
        order.append((y, x))
    assert order == sorted(order), "runs in row order, then column order"
    # Runs are maximal: no two touch.
    for (y, x), (x0, y0, n, _) in zip(order, runs):
        end = int(x0) + int(n)
        assert end == columns or not matrix[y, end]
    return root.group(1), root.group(2), columns, rows, rect, path.group(1), matrix


@pytest.mark.parametrize("message,options", [
    ("ABCDEF", {}), ("LOT 4711-0815", {"rectangular": True}), (bytes(range(200)), {"base256": True}),
    ("Z" * 1800, {}), ("part", {"append": (1, 2)}),
])
def test_the_path_is_the_module_matrix(message, options):
    width, height, columns, rows, rect, fg, matrix = parse(qxbar7wu.to_svg(message, **options))
    picture = qxbar7wu.draw(message, module=2, **options)
    assert (rows * 2, columns * 2) == picture.shape
    assert np.array_equal(matrix, picture[::2, ::2] == 0)
    assert rect == '<rect width="%d" height="%d" fill="#FFFFFF"/>' % (columns, rows)
    assert fg == "#000000"
    assert not matrix[:2].any() and not matrix[:, :2].any() and matrix[2, 2]
    assert qxbar7wu.to_svg(message, **options).split("d=\"")[1].startswith("M2 2h1v1h-1z")


@pytest.mark.parametrize("options,width", [
    ({}, "9.144"),                          # 18 modules of 20 mil: 0.508 mm
    ({"module": "10mil"}, "4.572"),
    ({"module": 4, "dpi": 254}, "7.2"),     # 0.4 mm: trailing zeros go
    ({"module": 3, "dpi": 300}, "4.572"),   # 0.254 mm
    ({"module": 2, "dpi": 97}, "9.4268"),   # 9.426804... mm: four decimals at most
    ({"module": 7, "dpi": 1000}, "3.2004"),
    # The pixels drawn, not the size asked for: as measure() says.
    ({"module": "25mil"}, "12.192"),        # 7.5 pixels: 8
    ({"module": "0.5mm"}, "9.144"),         # 5.9 pixels: 6
    ({"module": "0.02in", "dpi": 203}, "9.0089"),  # 4.06 pixels: 4
])
def test_size_in_millimetres(options, width):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
        w, h, columns, rows, *_ = parse(qxbar7wu.to_svg("ABCDEF", size="14x14", **options))
        measured = qxbar7wu.measure("ABCDEF", size="14x14", units="mm", **options)
    assert (columns, rows) == (18, 18)
    assert w == width and h == width
    # One physical size: measure() gives it to the micrometre.
    assert measured == (round(float(width), 3), round(float(width), 3))


def test_colours_and_transparency():
    svg = qxbar7wu.to_svg("colour", fg="#0d47a1", bg=(255, 248, 225))
    *_, rect, fg, _ = parse(svg)
    assert fg == "#0D47A1" and rect.endswith('fill="#FFF8E1"/>')
    *_, rect, fg, matrix = parse(qxbar7wu.to_svg("colour", transparent=True, fg=40))
    assert rect is None and fg == "#282828"
    assert qxbar7wu.to_svg("colour", transparent=True).split("\n")[1].startswith("<path")
    # Alpha is taken as draw() takes it: as the fill's opacity.
    assert 'fill="#FFFFFF" fill-opacity="0"' in qxbar7wu.to_svg("colour", bg=(255, 255, 255, 0))
    assert 'fill="#000000" fill-opacity="0.502"' in qxbar7wu.to_svg("colour", fg="#00000080")


def test_the_matrix_reads_back():
    *_, matrix = parse(qxbar7wu.to_svg(b"read me \x00\xff"))
    picture = np.where(np.kron(matrix, np.ones((3, 3), bool)), 0, 255).astype(np.uint8)
    assert_reads(picture, b"read me \x00\xff")
