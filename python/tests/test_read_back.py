# SPDX-License-Identifier: MIT
"""Every option and mode, read back exactly by zxing-cpp and libdmtx."""
import contextlib

import numpy as np
import pytest

import qxbar7wu
from conftest import assert_reads, read_dmtx, read_zxing

HIGH_AND_ZERO = bytes([0, 1, 127, 128, 200, 255, 0]) + b"tail\x00"

# (id, message, options, expected (rows, columns) or None, modules in pixels)
CASES = [
    ("auto-square", "ABC123-4567", {}, (14, 14), 6),
    ("fixed-by-name", "ABC", {"size": "20x20"}, (20, 20), 6),
    ("fixed-by-number", "ABC", {"size": 3}, (14, 14), 6),
    ("fixed-rectangular", "LOT 4711", {"size": "12x26"}, (12, 26), 6),
    ("auto-rectangular", "ABCDEF", {"rectangular": True}, (8, 18), 6),  # the C API's original: 8x32
    ("base256", b"Base 256 all the way", {"base256": True}, None, 6),
    ("append-first", "part one", {"append": (1, 3)}, None, 6),
    ("append-ids", "part two", {"append": (2, 3, 17, 254)}, None, 6),
    ("module-pixels", "px", {"module": 3}, None, 3),
    ("module-px-text", "px", {"module": "5px"}, None, 5),
    ("module-mil", "mil", {"module": "10mil", "dpi": 600}, None, 6),
    ("module-mil-rounds", "mil", {"module": "15mil", "dpi": 300}, None, 5),
    ("module-below-two", "mil", {"module": "1mil", "dpi": 300}, None, 2),
    ("module-mm", "mm", {"module": "0.5mm", "dpi": 300}, None, 6),       # 5.9 pixels
    ("module-inch", "in", {"module": "0.01in", "dpi": 600}, None, 6),
    ("module-decimal-mil", "mil", {"module": "12.5mil", "dpi": 300}, None, 4),  # 3.75
    ("module-tiny-mm", "mm", {"module": "0.05mm", "dpi": 300}, None, 2),
    ("high-bytes-and-zeros", HIGH_AND_ZERO, {"module": 2}, None, 2),
    ("edifact", "ABC>DEF@GHI^JKL?MN", {"module": 2}, None, 2),
    ("digits-1000", "7" * 1000, {"module": 2}, (88, 88), 2),
]


ROUNDED = {"module-mil-rounds", "module-below-two", "module-tiny-mm"}


@pytest.mark.parametrize("name,message,options,size,module", CASES, ids=[c[0] for c in CASES])
@pytest.mark.parametrize("mode", ["1", "L", "RGB", "RGBA"])
def test_every_option_reads_back(name, message, options, size, module, mode):
    # Those whose whole pixels are more than 10 % off say so.
    with pytest.warns(qxbar7wu.RoundingWarning) if name in ROUNDED else contextlib.nullcontext():
        picture = qxbar7wu.draw(message, mode=mode, **options)
        measured = qxbar7wu.measure(message, **options)
    expected = message.encode() if isinstance(message, str) else message
    # libdmtx does not interpret structured append.
    assert_reads(picture, expected, dmtx="append" not in options)
    h, w = picture.shape[:2]
    assert h % module == 0 and w % module == 0
    if size is not None:
        assert (h // module, w // module) == (size[0] + 4, size[1] + 4)
    assert picture.shape[2:] == {"1": (), "L": (), "RGB": (3,), "RGBA": (4,)}[mode]
    assert measured == (w, h)


def test_largest_square_reads_back_with_zxing():
    # libdmtx does not read the 144x144 interleaving.
    message = ("DATA MATRIX " * 200)[:2000]
    picture = qxbar7wu.draw(message, module=2)
    assert picture.shape == (148 * 2, 148 * 2)
    assert read_zxing(picture) == message.encode()


def test_str_is_utf8_marked_as_such_when_beyond_ascii():
    text = "Grüße, 東京 ✓"
    a = qxbar7wu.draw(text, module=2)
    assert np.array_equal(a, qxbar7wu.draw(text.encode("utf-8"), module=2, eci=26))
    assert not np.array_equal(a, qxbar7wu.draw(text.encode("utf-8"), module=2))
    assert read_zxing(a) == text.encode("utf-8")
    assert read_dmtx(a) == b"\x1a" + text.encode("utf-8")  # libdmtx gives the designator as a byte
    # Plain ASCII needs no designator: the str is its bytes.
    assert np.array_equal(qxbar7wu.draw("LOT 4711", module=2), qxbar7wu.draw(b"LOT 4711", module=2))


@pytest.mark.parametrize("kind", [bytes, bytearray, memoryview, np.frombuffer])
def test_any_bytes_like_message(kind):
    raw = bytes(range(256))
    message = kind(raw) if kind is not np.frombuffer else np.frombuffer(raw, np.uint8)
    picture = qxbar7wu.draw(message, module=2)
    assert np.array_equal(picture, qxbar7wu.draw(raw, module=2))
    assert_reads(picture, raw)


def test_empty_message_draws_the_smallest_symbol_when_allowed():
    assert qxbar7wu.measure(b"", module=2, allow_empty=True) == (28, 28)
    assert qxbar7wu.measure(memoryview(b"x")[1:], module=2, allow_empty=True) == (28, 28)
    assert_reads(qxbar7wu.draw("", module=2, allow_empty=True), b"", dmtx=False)


@pytest.mark.parametrize("fg,bg", [
    ("#0D47A1", "#FFF8E1"), ((128, 0, 0), (250, 250, 210)), (64, 230),
])
def test_colours(fg, bg):
    picture = qxbar7wu.draw("Blue on cream", module=3, fg=fg, bg=bg, mode="RGB")
    assert_reads(picture, b"Blue on cream")
    def rgb(c):
        return (c, c, c) if isinstance(c, int) else tuple(int(c[i:i + 2], 16) for i in (1, 3, 5)) if isinstance(c, str) else c
    assert tuple(picture[0, 0]) == rgb(bg)          # quiet zone
    assert tuple(picture[6, 6]) == rgb(fg)          # the finder's corner


def test_transparent_rgba_leaves_light_pixels_clear():
    picture = qxbar7wu.draw("clear", module=2, mode="RGBA", transparent=True, fg=(0, 0, 80, 200))
    alpha = picture[:, :, 3]
    assert set(np.unique(alpha)) == {0, 200}
    assert (picture[alpha == 0] == 0).all()
    on_white = np.where(alpha[:, :, None] == 0, 255, picture[:, :, :3]).astype(np.uint8)
    assert_reads(on_white, b"clear")


def test_bilevel_mode_makes_colours_black_or_white():
    picture = qxbar7wu.draw("bw", module=2, mode="1", fg="#303030", bg=(200, 200, 200))
    assert set(np.unique(picture)) == {0, 255}
    assert np.array_equal(picture, qxbar7wu.draw("bw", module=2))
