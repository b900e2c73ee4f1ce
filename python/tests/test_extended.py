# SPDX-License-Identifier: MIT
"""What the extended interface adds: the module matrix, quiet zones and
rotations, one physical size for measure() and to_svg(), the library's SVG
read back after rendering, and errors that carry the library's detail text."""
import io
import subprocess
import warnings

import numpy as np
import pytest
from PIL import Image

import qxbar7wu
from conftest import assert_reads, read_dmtx, read_zxing

SIZES = ["10x10", "12x12", "14x14", "16x16", "18x18", "20x20", "22x22", "24x24", "26x26", "32x32",
         "36x36", "40x40", "44x44", "48x48", "52x52", "64x64", "72x72", "80x80", "88x88", "96x96",
         "104x104", "120x120", "132x132", "144x144", "8x18", "8x32", "12x26", "12x36", "16x36", "16x48"]


@pytest.mark.parametrize("rotate", [0, 90, 180, 270])
def test_the_matrix_is_the_drawn_picture_module_for_module(rotate):
    for number, name in enumerate(SIZES, 1):
        for quiet in (0, 1, 3):
            options = {"size": number, "quiet_zone": quiet, "rotate": rotate}
            m = qxbar7wu.matrix("7", **options)
            rows, columns = map(int, name.split("x"))
            if rotate in (90, 270):
                rows, columns = columns, rows
            assert m.dtype == np.bool_ and m.shape == (rows + 2 * quiet, columns + 2 * quiet), name
            picture = qxbar7wu.draw("7", module=3, **options)
            assert np.array_equal(m, picture[1::3, 1::3] == 0), (name, quiet)
            assert not m[:quiet].any() and not m[:, :quiet].any()


def test_the_matrix_turns_clockwise():
    upright = qxbar7wu.matrix("turn me", quiet_zone=0, rectangular=True)
    for turns, rotate in enumerate([90, 180, 270], 1):
        assert np.array_equal(qxbar7wu.matrix("turn me", quiet_zone=0, rectangular=True, rotate=rotate),
                              np.rot90(upright, -turns))


# Quiet zone and rotation, on both readers, through every kind of target.
GEOMETRY = [(0, 0), (1, 90), (2, 180), (5, 270), (16, 0), (0, 270)]


@pytest.mark.parametrize("quiet,rotate", GEOMETRY)
def test_quiet_zones_and_rotations_read_back(quiet, rotate):
    message = b"LOT 4711 \xc3\xa9"
    options = {"module": 3, "quiet_zone": quiet, "rotate": rotate}
    for mode in ("L", "RGBA"):
        picture = qxbar7wu.draw(message, mode=mode, **options)
        assert picture.shape[:2] == tuple(reversed(qxbar7wu.measure(message, **options)))
        assert_reads(picture, message)
    w, h = qxbar7wu.measure(message, **options)
    canvas = np.full((h + 10, w + 20, 3), 255, np.uint8)
    qxbar7wu.draw_into(canvas, message, align="center", **options)
    assert_reads(canvas, message)
    image = Image.new("RGB", (w + 3, h + 3), "white")
    qxbar7wu.draw_into(image, message, **options)
    assert_reads(np.asarray(image), message)
    w, h = qxbar7wu.measure(b"two", **options)
    batch = qxbar7wu.draw_many([b"one", b"two"], (h, w), **options)
    assert [read_zxing(p) for p in batch] == [b"one", b"two"]


def test_quiet_zone_is_light_margin_of_that_many_modules():
    for quiet in (0, 4, 16):
        picture = qxbar7wu.draw("margin", module=2, quiet_zone=quiet)
        dark = np.argwhere(picture == 0)
        assert dark.min(axis=0).tolist() == [2 * quiet, 2 * quiet]
        assert (np.array(picture.shape) - 1 - dark.max(axis=0)).tolist() == [2 * quiet, 2 * quiet]


def test_automatic_size_is_the_smallest_that_holds_the_message():
    # The C API's original choice for ABCDEF is 14x14; 12x12 holds it.
    assert qxbar7wu.matrix("ABCDEF", quiet_zone=0).shape == (12, 12)
    assert qxbar7wu.measure("ABCDEF", module=2) == (32, 32)
    assert_reads(qxbar7wu.draw("ABCDEF", module=3), b"ABCDEF")


@pytest.mark.parametrize("options", [
    {"module": "15mil"}, {"module": "15mil", "rotate": 90, "rectangular": True},
    {"module": "0.3mm", "dpi": 600, "quiet_zone": 0}, {"module": 5, "dpi": 203, "quiet_zone": 7},
    {"module": "20mil", "dpi": 96},
])
def test_measure_and_to_svg_state_one_physical_size(options):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
        svg = qxbar7wu.to_svg("LOT 4711-0815", **options)
        mm = qxbar7wu.measure("LOT 4711-0815", units="mm", **options)
        inches = qxbar7wu.measure("LOT 4711-0815", units="in", **options)
        pixels = qxbar7wu.measure("LOT 4711-0815", **options)
    head = svg.split("\n")[0]
    width = float(head.split('width="')[1].split("mm")[0])
    height = float(head.split('height="')[1].split("mm")[0])
    assert mm == pytest.approx((width, height), abs=0.0006)
    assert inches == pytest.approx((width / 25.4, height / 25.4), abs=0.00003)
    # And it is the pixels draw() draws, at dpi.
    dpi = options.get("dpi", 300)
    assert mm == pytest.approx((pixels[0] * 25.4 / dpi, pixels[1] * 25.4 / dpi), abs=0.0006)


def test_15_mil_is_the_same_size_everywhere():
    # 15 mil at 300 dpi is 4.5 pixels, drawn as 5: 0.4233 mm a module.
    with pytest.warns(qxbar7wu.RoundingWarning):
        mm = qxbar7wu.measure("ABCDEF", module="15mil", units="mm")
    with pytest.warns(qxbar7wu.RoundingWarning):
        svg = qxbar7wu.to_svg("ABCDEF", module="15mil")
    assert mm == (6.773, 6.773)
    assert 'width="6.7733mm" height="6.7733mm"' in svg


@pytest.mark.parametrize("quiet,rotate", GEOMETRY[:4])
def test_svg_rendered_reads_back(quiet, rotate):
    message = "SVG \u00e9t\u00e9 4711"
    svg = qxbar7wu.to_svg(message, module=3, dpi=96, quiet_zone=quiet, rotate=rotate,
                          fg="#0D47A1", bg="#FFF8E1")
    png = subprocess.run(["rsvg-convert", "--dpi-x", "96", "--dpi-y", "96", "-b", "white"],
                         input=svg.encode(), stdout=subprocess.PIPE, check=True).stdout
    picture = np.asarray(Image.open(io.BytesIO(png)).convert("RGB"))
    # rsvg-convert draws the millimetres at 96 dpi: the pixels draw() draws
    # (and may round a last column up).
    w, h = qxbar7wu.measure(message, module=3, dpi=96, quiet_zone=quiet, rotate=rotate)
    assert picture.shape[0] in (h, h + 1) and picture.shape[1] in (w, w + 1)
    picture = picture[:h, :w]
    # A str beyond ASCII is UTF-8 under ECI 26, which libdmtx hands back as a byte.
    assert_reads(picture, message.encode(), dmtx=False)
    assert read_dmtx(picture) == b"\x1a" + message.encode()
    drawn = qxbar7wu.draw(message, module=3, dpi=96, quiet_zone=quiet, rotate=rotate)
    assert np.array_equal(picture.min(axis=2) < 128, drawn == 0)


# The misleading errors of the original interface, now in the library's words.
DETAILS = [
    ("measure", lambda: qxbar7wu.measure("x", module=443, size="144x144"), "RC_TOO_WIDE",
     r"^module 443 px: the 144x144 symbol would be 65,564 px wide, the rectangle 65,535$"),
    ("draw", lambda: qxbar7wu.draw("x", module=5000), "RC_TOO_WIDE",
     r"^module 5,000 px: the 10x10 symbol would be 70,000 px wide"),
    ("too-long-fixed", lambda: qxbar7wu.draw("ABCDEFGHIJ", size="10x10"), "RC_DATA_TOO_LONG",
     r"^needs 9 data codewords; 10x10 holds 3$"),
    ("too-long-any", lambda: qxbar7wu.to_svg("x" * 3200), "RC_DATA_TOO_LONG",
     r"^needs (at least )?[0-9,]+ data codewords; 144x144 holds 1,558$"),
    ("draw-into-small", lambda: qxbar7wu.draw_into(np.zeros((40, 40), np.uint8), "ABCDEF", module=3),
     "RC_TOO_WIDE", r"px"),
    ("quiet-zone", lambda: qxbar7wu.matrix("a", quiet_zone=17), "RC_BAD_OPTIONS", r"17"),
    ("rotation", lambda: qxbar7wu.draw("a", rotate=45), "RC_BAD_OPTIONS", r"45"),
]


@pytest.mark.parametrize("name,call,code,detail", DETAILS, ids=[d[0] for d in DETAILS])
def test_errors_carry_the_librarys_detail_text(name, call, code, detail):
    with pytest.raises(qxbar7wu.Error, match=detail.replace("^", "^" + code + ": ")
                       if detail.startswith("^") else detail) as caught:
        call()
    e = caught.value
    assert e.code == code
    assert str(e) == code + ": " + e.detail
    assert "target rectangle starts" not in str(e)


@pytest.mark.parametrize("message,fields,record", [
    (b"ABCDEFGHIJ", {"symbolNumber": 1, "moduleSize": 20}, {}),
    (b"x" * 3200, {"moduleSize": 20}, {}),
    (b"x", {"moduleSize": 20}, {"flags": 0x21, "quietZone": 17}),
    (b"x", {"moduleSize": 20}, {"rotation": 45}),
])
def test_the_detail_text_is_the_c_apis(native, message, fields, record):
    rc, detail = native.svg(message, 300, native.options(**record), **fields)
    options = {"size": fields.get("symbolNumber"), "quiet_zone": record.get("quietZone"),
               "rotate": record.get("rotation")}
    options = {k: v for k, v in options.items() if v is not None}
    for call in (qxbar7wu.draw, qxbar7wu.measure, qxbar7wu.to_svg, qxbar7wu.matrix):
        with pytest.raises(qxbar7wu.Error) as caught:
            call(message, **options)
        assert (caught.value.rc, caught.value.detail) == (rc, detail), call.__name__


def test_a_batch_names_the_message_and_its_detail():
    with pytest.raises(qxbar7wu.Error) as caught:
        qxbar7wu.draw_many(["fits", "x" * 3200, "fits"] * 30, (60, 60), module=2)
    assert str(caught.value).startswith("message 1: RC_DATA_TOO_LONG: needs ")
    assert caught.value.detail.endswith("144x144 holds 1,558")
