# SPDX-License-Identifier: MIT
"""One rule for every surface: what draw() takes and refuses, draw_into(),
draw_many(), measure() and to_svg() take and refuse alike; and the targets
other exporters make are drawn into or refused cleanly."""
import ctypes
import io
import warnings

import numpy as np
import pytest
from PIL import Image

import qxbar7wu
from conftest import assert_reads, read_zxing


def on_draw(message, **o):
    return qxbar7wu.draw(message, **o)


def on_draw_into(message, **o):
    mode = o.pop("mode", None)
    target = np.full((300, 400, 3) if mode else (300, 400), 200, np.uint8)
    qxbar7wu.draw_into(target, message, **o)
    return target


def on_draw_many(message, **o):
    mode = o.pop("mode", None)
    return qxbar7wu.draw_many([message], (300, 400, 3) if mode else (300, 400), **o)[0]


def on_measure(message, **o):
    o.pop("mode", None)
    for k in ("fg", "bg"):
        o.pop(k, None)
    return np.array(qxbar7wu.measure(message, **o))


def on_svg(message, **o):
    o.pop("mode", None)
    return qxbar7wu.to_svg(message, **o)


SURFACES = [on_draw, on_draw_into, on_draw_many, on_measure, on_svg]

# Two spellings of the same request: both are taken and give the same result.
SAME = [
    ("numpy-bool", {"rectangular": np.True_}, {"rectangular": True}),
    ("size-any-case", {"size": "14X14"}, {"size": "14x14"}),
    ("size-number-as-text", {"size": "3"}, {"size": "14x14"}),
    ("append-list", {"append": [1, 2]}, {"append": (1, 2)}),
    ("module-unit-any-case", {"module": "20MIL"}, {"module": "20mil"}),
    ("module-numpy-int", {"module": np.int64(3)}, {"module": 3}),
    ("dpi-numpy-int", {"dpi": np.int32(600), "module": "10mil"}, {"dpi": 600, "module": "10mil"}),
]

# Refused everywhere, with the same kind of error.
REFUSED = [
    ("size-nul", "A", {"size": "14x14\0junk"}, ValueError),
    ("module-nul", "A", {"module": "4px\0x"}, ValueError),
    ("fg-nul", "A", {"fg": "#000000\0zz"}, ValueError),
    ("module-zero-mil", "A", {"module": "0mil"}, ValueError),
    ("rectangular-and-fixed-size", "A", {"rectangular": True, "size": "14x14"}, ValueError),
    ("empty-message", "", {}, ValueError),
    ("fg-equals-bg", "A", {"fg": "#336699", "bg": "#336699"}, ValueError),
    ("append-three", "A", {"append": (1, 2, 3)}, ValueError),
    ("flag-int", "A", {"base256": 1}, TypeError),
]


@pytest.mark.parametrize("surface", SURFACES, ids=[s.__name__ for s in SURFACES])
@pytest.mark.parametrize("name,given,plain", SAME, ids=[c[0] for c in SAME])
def test_the_same_request_spelt_two_ways(surface, name, given, plain):
    a, b = surface("LOT 4711", **given), surface("LOT 4711", **plain)
    assert np.array_equal(a, b) if not isinstance(a, str) else a == b


@pytest.mark.parametrize("surface", SURFACES, ids=[s.__name__ for s in SURFACES])
@pytest.mark.parametrize("name,message,options,error", REFUSED, ids=[c[0] for c in REFUSED])
def test_refused_on_every_surface(surface, name, message, options, error):
    if surface is on_measure and "fg" in options:
        pytest.skip("measure() takes no colours")
    with pytest.raises(error) as caught:
        surface(message, **options)
    assert not isinstance(caught.value, qxbar7wu.Error)


@pytest.mark.parametrize("options", [{"mode": "L\0bogus"}, {"mode": "rgb"}])
def test_mode_names(options):
    if "\0" in options["mode"]:
        with pytest.raises(ValueError):
            qxbar7wu.draw("A", **options)
    else:
        assert np.array_equal(qxbar7wu.draw("A", **options), qxbar7wu.draw("A", mode="RGB"))


def test_align_with_nul_is_refused_and_any_case_taken():
    a = np.zeros((100, 100), np.uint8)
    with pytest.raises(ValueError):
        qxbar7wu.draw_into(a, "A", align="center\0x")
    b = a.copy()
    qxbar7wu.draw_into(a, "A", module=2, align="CENTER")
    qxbar7wu.draw_into(b, "A", module=2, align="center")
    assert np.array_equal(a, b)


def test_empty_message_when_allowed_everywhere():
    for surface in SURFACES:
        surface("", allow_empty=True)


# ---- pictures above the cap ---------------------------------------------------

@pytest.mark.parametrize("call", [
    lambda: qxbar7wu.draw("A", module=4681, mode="RGBA"),
    lambda: qxbar7wu.draw("A", module=2400),
    lambda: qxbar7wu.draw_many(["A"] * 300, (2000, 2000)),
], ids=["rgba-16-gib", "grey-1-gib-and-more", "batch"])
def test_pictures_above_one_gib_are_refused_before_allocating(call):
    with pytest.raises(ValueError, match="1 GiB"):
        call()


# ---- rounding -------------------------------------------------------------------

@pytest.mark.parametrize("options,warns", [
    ({"module": "0.1mm", "dpi": 96}, True),
    ({"module": "15mil"}, True),
    ({"module": "1mil"}, True),
    ({"module": "0.5mm"}, False),
    ({"module": "20mil"}, False),
    ({"module": 2, "dpi": 96}, False),
])
def test_rounding_by_more_than_a_tenth_warns(options, warns):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        qxbar7wu.draw("ABCDEF", **options)
        qxbar7wu.to_svg("ABCDEF", **options)  # states the pixels drawn: warns as well
    found = [w for w in caught if issubclass(w.category, qxbar7wu.RoundingWarning)]
    assert len(found) == (2 if warns else 0), [str(w.message) for w in caught]
    if warns:
        assert "whole pixels" in str(found[0].message)



def test_a_call_site_repeated_takes_each_call_afresh():
    # One call site repeats its keyword objects, and the options parsed for
    # them are kept; the message (str or bytes, so ECI or not), other values
    # and the warning are still each call's own. draw_many, which marks each
    # message itself, gives the reference.
    calls = [("été", 0, 2), (b"\xc3\xa9t\xc3\xa9", 0, 2), ("été", 0, 2), ("x", 40, 2), ("x", 0, 3), ("x", 0, 3)]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        for message, fg, module in calls:
            picture = qxbar7wu.draw(message, module=module, fg=fg)
            alone = qxbar7wu.draw_many([message], picture.shape, module=module, fg=fg)[0]
            assert np.array_equal(picture, alone), message
        for _ in range(3):
            qxbar7wu.measure("ABCDEF", module="0.1mm", dpi=96)
    found = [w for w in caught if issubclass(w.category, qxbar7wu.RoundingWarning)]
    assert len(found) == 3

# ---- targets of other exporters ----------------------------------------------------

def test_ctypes_arrays_are_drawn_into_row_by_row():
    grey = (ctypes.c_uint8 * 60 * 50)()
    qxbar7wu.draw_into(grey, "A", module=2)
    picture = np.frombuffer(grey, np.uint8).reshape(50, 60)
    assert np.array_equal(picture[:28, :28], qxbar7wu.draw("A", module=2))
    rgba = (ctypes.c_uint8 * 4 * 40 * 40)()
    qxbar7wu.draw_into(rgba, "RGBA", module=2)
    assert_reads(np.frombuffer(rgba, np.uint8).reshape(40, 40, 4), b"RGBA")


@pytest.mark.parametrize("target,error", [
    (memoryview(bytearray(100)), ValueError),             # one dimension
    (memoryview(bytearray(1)).cast("B", shape=[]), ValueError),  # no shape at all
    ((ctypes.c_int8 * 40 * 40)(), TypeError),               # signed
    ((ctypes.c_uint8 * 5 * 40 * 40)(), ValueError),         # five channels
])
def test_buffers_without_a_picture_shape_are_refused(target, error):
    with pytest.raises(error):
        qxbar7wu.draw_into(target, "A", module=2)


def test_a_pillow_image_is_drawn_by_its_pixels_not_its_size_attribute():
    image = Image.new("L", (60, 60), 255)
    image._size = (6000, 6000)
    qxbar7wu.draw_into(image, "A", module=2)
    image._size = (60, 60)
    assert np.array_equal(np.asarray(image)[:28, :28], qxbar7wu.draw("A", module=2))
    image = Image.new("L", (20, 20), 255)
    image._size = (600, 600)
    with pytest.raises(qxbar7wu.Error):
        qxbar7wu.draw_into(image, "A", module=2)


# ---- right by default in every target -------------------------------------------------

@pytest.mark.parametrize("dtype,fill,options", [
    (np.uint32, 0xFFFFFFFF, {}),
    (np.uint16, 0xFFFF, {"fg": "#000000", "bg": "#FFFFFF"}),
    (np.uint8, 255, {}),
])
def test_defaults_are_opaque_black_on_opaque_white(dtype, fill, options):
    target = np.full((80, 80), fill, dtype)
    qxbar7wu.draw_into(target, "LOT", module=3, align="center", **options)
    if dtype is np.uint32:
        rgba = target.view(np.uint8).reshape(80, 80, 4)
        assert (rgba[..., 3] == 255).all()
        # Composited onto white, as a viewer would show it.
        picture = rgba[..., :3]
    else:
        picture = (target >> (8 * (np.dtype(dtype).itemsize - 1))).astype(np.uint8)
    assert_reads(picture, b"LOT")


# ---- batches, Pillow images out, notebooks ------------------------------------------------

def test_draw_many_draws_what_draw_into_draws():
    messages = ["label %03d" % i for i in range(200)] + [b"\x00bytes", bytearray(b"array")]
    batch = qxbar7wu.draw_many(messages, (60, 70), module=2, align="center")
    assert batch.shape == (len(messages), 60, 70)
    for i, m in enumerate(messages):
        one = np.full((60, 70), 255, np.uint8)
        qxbar7wu.draw_into(one, m, module=2, align="center")
        assert np.array_equal(batch[i], one), i
    assert read_zxing(batch[7]) == b"label 007"
    # Into an array of the caller's, bottom-up, and into a list of targets.
    rgb = np.zeros((3, 40, 40, 3), np.uint8)[:, ::-1]
    qxbar7wu.draw_many(["x", "y", "z"], rgb, module=2, fg="#0D47A1")
    assert_reads(rgb[2], b"z")
    targets = [np.zeros((40, 40), np.uint16), Image.new("RGB", (40, 40)), np.zeros((40, 40, 4), np.uint8)]
    qxbar7wu.draw_many(["p", "q", "r"], targets, module=2)
    assert_reads(np.asarray(targets[1]), b"q")
    assert_reads(targets[2], b"r")


@pytest.mark.parametrize("messages,target,error", [
    (["a", "b"], (40, 40, 5), ValueError),
    (["a", "b"], [np.zeros((40, 40), np.uint8)], ValueError),
    (["a", "b"], np.zeros((3, 40, 40), np.uint8), ValueError),
    ("ab", (40, 40), TypeError),
    (iter(["a"]), (40, 40), TypeError),
    ([], (40, 40, 5), ValueError),
    (["a", 7], (40, 40), TypeError),
    (["a", ""], (40, 40), ValueError),
])
def test_draw_many_refuses(messages, target, error):
    with pytest.raises(error):
        qxbar7wu.draw_many(messages, target, module=2)


def test_draw_many_names_the_message_the_library_refuses():
    with pytest.raises(qxbar7wu.Error, match="message 1"):
        qxbar7wu.draw_many(["a", "x" * 100, "c"], (40, 40), module=2)
    # The others are drawn all the same, before and after it.
    pictures = np.full((3, 40, 40), 255, np.uint8)
    with pytest.raises(qxbar7wu.Error, match="message 1"):
        qxbar7wu.draw_many(["a", "x" * 100, "c"], pictures, module=2)
    assert read_zxing(pictures[0]) == b"a" and read_zxing(pictures[2]) == b"c"


@pytest.mark.parametrize("mode", ["1", "L", "RGB", "RGBA"])
def test_draw_image_saves_its_dpi(mode):
    image = qxbar7wu.draw_image("LOT 4711", module="0.5mm", dpi=600, mode=mode)
    assert image.mode == mode
    out = io.BytesIO()
    image.save(out, "PNG")
    again = Image.open(io.BytesIO(out.getvalue()))
    assert tuple(round(d) for d in again.info["dpi"]) == (600, 600)
    assert_reads(np.asarray(again.convert("L")), b"LOT 4711")


def test_a_symbol_shows_itself_in_a_notebook():
    symbol = qxbar7wu.Symbol("notebook", module=3)
    assert symbol._repr_svg_() == qxbar7wu.to_svg("notebook", module=3)
    png = Image.open(io.BytesIO(symbol._repr_png_()))
    assert_reads(np.asarray(png.convert("L")), b"notebook")
    with pytest.raises(ValueError):
        qxbar7wu.Symbol("")
    coloured = qxbar7wu.Symbol("rgb", module=2, mode="RGB", fg="#0D47A1")
    assert "#0D47A1" in coloured._repr_svg_()
    assert Image.open(io.BytesIO(coloured._repr_png_())).mode == "RGB"


def _batch_in_a_child(messages):
    return qxbar7wu.draw_many(messages, (40, 40), module=2)


def test_draw_many_after_fork_and_in_processes():
    # The parent's threads are not in a forked child: it starts its own.
    from concurrent.futures import ProcessPoolExecutor
    import multiprocessing

    messages = ["lot %d" % i for i in range(300)]
    here = qxbar7wu.draw_many(messages, (40, 40), module=2)
    with ProcessPoolExecutor(2, mp_context=multiprocessing.get_context("fork")) as pool:
        chunks = list(pool.map(_batch_in_a_child, [messages[:150], messages[150:]]))
    assert np.array_equal(np.concatenate(chunks), here)


@pytest.mark.parametrize("call", [
    lambda: qxbar7wu.measure("x", module=443, size="144x144"),
    lambda: qxbar7wu.draw("x", module=5000),
], ids=["measure", "draw"])
def test_a_symbol_too_large_for_any_picture_says_so(call):
    # The library's detail text: the module, the symbol's width and the limit.
    with pytest.raises(qxbar7wu.Error, match=r"module [0-9,]+ px: the \d+x\d+ symbol would be [0-9,]+ px "
                                             r"wide, the rectangle 65,535") as caught:
        call()
    assert "target rectangle" not in str(caught.value)
