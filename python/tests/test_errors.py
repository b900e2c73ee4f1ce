# SPDX-License-Identifier: MIT
"""Refusals: the library's codes as qxbar7wu.Error, wrong types as
TypeError, bad values as ValueError, and never a pixel changed."""
import numpy as np
import pytest
from PIL import Image

import qxbar7wu

LIBRARY_REFUSALS = [
    ("too-long-for-size", "ABCDEFGHIJ", {"size": "10x10"}, "RC_DATA_TOO_LONG", 47),
    ("too-long-for-any", "x" * 3200, {}, "RC_DATA_TOO_LONG", 47),
    ("too-long-rectangular", "y" * 80, {"rectangular": True}, "RC_DATA_TOO_LONG", 47),
    ("append-count-1", "a", {"append": (1, 1)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-count-17", "a", {"append": (1, 17)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-position-0", "a", {"append": (0, 3)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-position-past-count", "a", {"append": (3, 2)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-file-id-0", "a", {"append": (1, 2, 0, 1)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-file-id-255", "a", {"append": (1, 2, 1, 255)}, "RC_BAD_STRUCTURED_APPEND", 53),
    # Values that would wrap into range in the record's bytes.
    ("append-count-wraps", "a", {"append": (1, 258)}, "RC_BAD_STRUCTURED_APPEND", 53),
    ("append-id-wraps", "a", {"append": (1, 2, 257, 1)}, "RC_BAD_STRUCTURED_APPEND", 53),
]


@pytest.mark.parametrize("name,message,options,code,rc", LIBRARY_REFUSALS,
                         ids=[c[0] for c in LIBRARY_REFUSALS])
def test_library_refusals_raise_error_with_code(name, message, options, code, rc):
    for call in (qxbar7wu.draw, qxbar7wu.measure, qxbar7wu.to_svg):
        with pytest.raises(qxbar7wu.Error) as caught:
            call(message, **options)
        assert caught.value.code == code and caught.value.rc == rc
        assert str(caught.value).startswith(code + ": ") and len(str(caught.value)) > len(code) + 10
    target = np.full((400, 400), 77, np.uint8)
    with pytest.raises(qxbar7wu.Error):
        qxbar7wu.draw_into(target, message, **options)
    assert (target == 77).all()


def test_error_is_a_value_error():
    assert issubclass(qxbar7wu.Error, ValueError)
    with pytest.raises(ValueError):
        qxbar7wu.draw("ABCDEFGHIJ", size=1)


FITS = [
    ("too-narrow", (100, 30), {}, "RC_TOO_WIDE"),
    ("too-low", (30, 100), {}, "RC_TOO_HIGH"),
    ("rectangle-too-narrow", (100, 100), {"width": 31}, "RC_TOO_WIDE"),
    ("left-beyond-the-image", (100, 100), {"left": 100}, "RC_TOO_WIDE"),
    ("top-beyond-the-image", (100, 100), {"top": 100}, "RC_TOO_HIGH"),
    ("pushed-off-the-right", (100, 100), {"left": 70}, "RC_TOO_WIDE"),
]


@pytest.mark.parametrize("name,shape,options,code", FITS, ids=[f[0] for f in FITS])
def test_a_target_too_small_changes_nothing(name, shape, options, code):
    # ABCDEF at 2-pixel modules: 12x12, 32 x 32 pixels.
    for target in (np.full(shape, 5, np.uint8), Image.new("RGB", shape[::-1], (1, 2, 3))):
        before = np.array(target).copy()
        with pytest.raises(qxbar7wu.Error) as caught:
            qxbar7wu.draw_into(target, "ABCDEF", module=2, **options)
        assert caught.value.code == code
        assert np.array_equal(np.array(target), before)


def read_only_array():
    a = np.full((50, 50), 9, np.uint8)
    a.setflags(write=False)
    return a


BAD_TARGETS = [
    ("read-only-array", read_only_array, TypeError, "read-only"),
    ("read-only-memory", lambda: memoryview(bytes(2500)).cast("B", (50, 50)), TypeError, "read-only"),
    ("float-pixels", lambda: np.zeros((50, 50), np.float32), TypeError, "uint8, uint16 or uint32"),
    ("signed-pixels", lambda: np.zeros((50, 50), np.int16), TypeError, "uint8, uint16 or uint32"),
    ("signed-bytes-view", lambda: np.zeros((50, 50), np.uint8).view(np.int8), TypeError, "uint8, uint16 or uint32"),
    ("big-endian-pixels", lambda: np.zeros((50, 50), ">u2"), TypeError, "uint8, uint16 or uint32"),
    ("one-dimension", lambda: np.zeros(2500, np.uint8), ValueError, "H x W"),
    ("two-channels", lambda: np.zeros((50, 50, 2), np.uint8), ValueError, "H x W x 3"),
    ("wide-channels", lambda: np.zeros((50, 50, 3), np.uint16), ValueError, "H x W x 3"),
    ("column-step", lambda: np.zeros((50, 100), np.uint8)[:, ::2], ValueError, "side by side"),
    ("reversed-columns", lambda: np.zeros((50, 50), np.uint8)[:, ::-1], ValueError, "side by side"),
    ("planar-channels", lambda: np.zeros((3, 50, 50), np.uint8).transpose(1, 2, 0), ValueError,
     "side by side"),
    ("a-list", lambda: [[0] * 50] * 50, TypeError, "Pillow image"),
    ("pillow-mode-I", lambda: Image.new("I", (50, 50)), TypeError, "mode 'I'"),
]


@pytest.mark.parametrize("name,make,error,words", BAD_TARGETS, ids=[b[0] for b in BAD_TARGETS])
def test_unusable_targets_are_refused_unchanged(name, make, error, words):
    target = make()
    before = np.array(target).copy()
    with pytest.raises(error, match=words):
        qxbar7wu.draw_into(target, "A", module=2)
    assert np.array_equal(np.array(target), before)


BAD_ARGUMENTS = [
    ("message-int", (12345,), {}, TypeError),
    ("message-none", (None,), {}, TypeError),
    ("two-messages", ("a", "b"), {}, TypeError),
    ("no-message", (), {}, TypeError),
    ("unknown-keyword", ("a",), {"colour": "red"}, TypeError),
    ("place-keyword-to-draw", ("a",), {"left": 3}, TypeError),
    ("size-float", ("a",), {"size": 3.0}, TypeError),
    ("size-unknown", ("a",), {"size": "11x11"}, ValueError),
    ("size-number-31", ("a",), {"size": 31}, ValueError),
    ("rectangular-not-bool", ("a",), {"rectangular": "yes"}, TypeError),
    ("append-set", ("a",), {"append": {1, 2}}, TypeError),
    ("append-three", ("a",), {"append": (1, 2, 3)}, ValueError),
    ("module-float", ("a",), {"module": 2.5}, TypeError),
    ("module-one-pixel", ("a",), {"module": 1}, ValueError),
    ("module-unit", ("a",), {"module": "3cm"}, ValueError),
    ("module-huge", ("a",), {"module": "40000mil"}, ValueError),
    ("module-huge-mm", ("a",), {"module": "900mm"}, ValueError),
    ("module-zero-mm", ("a",), {"module": "0mm"}, ValueError),
    ("module-two-points", ("a",), {"module": "0.5.1mm"}, ValueError),
    ("module-pixel-fraction", ("a",), {"module": "2.5px"}, ValueError),
    ("module-no-number", ("a",), {"module": "mm"}, ValueError),
    ("dpi-zero", ("a",), {"dpi": 0}, ValueError),
    ("dpi-float", ("a",), {"dpi": 300.0}, TypeError),
    ("mode-unknown", ("a",), {"mode": "CMYK"}, ValueError),
    ("fg-bad-hex", ("a",), {"fg": "#12345"}, ValueError),
    ("fg-name", ("a",), {"fg": "red"}, ValueError),
    ("fg-component", ("a",), {"fg": (0, 0, 256)}, ValueError),
    ("fg-list", ("a",), {"fg": [0, 0, 0]}, TypeError),
    ("fg-grey-too-large", ("a",), {"fg": 256}, ValueError),
    ("transparent-without-alpha", ("a",), {"transparent": True}, ValueError),
]


@pytest.mark.parametrize("name,args,options,error", BAD_ARGUMENTS, ids=[b[0] for b in BAD_ARGUMENTS])
def test_bad_arguments(name, args, options, error):
    with pytest.raises(error) as caught:
        qxbar7wu.draw(*args, **options)
    assert not isinstance(caught.value, qxbar7wu.Error)


@pytest.mark.parametrize("options,error", [
    ({"width": -1}, ValueError), ({"align": "middle"}, ValueError), ({"align": 3}, TypeError),
    ({"left": 2 ** 40}, ValueError), ({"units": "px"}, TypeError),
    ({"left": -5}, ValueError), ({"top": -1}, ValueError),
    ({"fg": "#0000FF", "bg": "#0000FF"}, ValueError), ({"fg": 7, "bg": 7}, ValueError),
])
def test_bad_placement_arguments_change_nothing(options, error):
    target = np.full((60, 60), 3, np.uint16)
    with pytest.raises(error):
        qxbar7wu.draw_into(target, "A", module=2, **options)
    assert (target == 3).all()


def test_measure_units_are_checked():
    with pytest.raises(ValueError):
        qxbar7wu.measure("a", units="cm")
    with pytest.raises(TypeError):
        qxbar7wu.measure("a", mode="L")
