# SPDX-License-Identifier: MIT
"""No call keeps a reference to its arguments, on success or on failure:
every buffer is given back."""
import sys

import numpy as np
import pytest
from PIL import Image

import qxbar7wu


def calls():
    array = np.zeros((80, 80), np.uint8)
    rgb = np.zeros((80, 80, 3), np.uint8)[::-1]
    image = Image.new("P", (80, 80))
    small = np.zeros((10, 10), np.uint32)
    message = bytearray(b"references")
    view = memoryview(b"view of bytes")
    return [
        ("draw_into array", lambda: qxbar7wu.draw_into(array, message, module=2), [array, message]),
        ("draw_into rgb", lambda: qxbar7wu.draw_into(rgb, view, module=2, fg=(1, 2, 3)), [rgb, view]),
        ("draw_into pillow", lambda: qxbar7wu.draw_into(image, message, module=2, fg="#FF0000"),
         [image, message]),
        ("too small", lambda: qxbar7wu.draw_into(small, message, module=2), [small, message]),
        ("bad keyword", lambda: qxbar7wu.draw_into(array, message, colour=1), [array, message]),
        ("draw", lambda: qxbar7wu.draw(message, module=2, mode="RGBA"), [message]),
        ("to_svg", lambda: qxbar7wu.to_svg(view), [view]),
        ("measure refused", lambda: qxbar7wu.measure(message, size=1), [message]),
    ]


@pytest.mark.parametrize("index", range(8))
def test_calls_hold_no_references(index):
    name, call, arguments = calls()[index]
    for _ in range(3):  # warm up: imports, caches
        try:
            call()
        except (qxbar7wu.Error, TypeError):
            pass
    before = [sys.getrefcount(a) for a in arguments]
    for _ in range(200):
        try:
            call()
        except (qxbar7wu.Error, TypeError):
            pass
    assert [sys.getrefcount(a) for a in arguments] == before, name
    # A numpy array that still lends its memory cannot be resized.
    for a in arguments:
        if isinstance(a, np.ndarray) and a.base is None:
            a.resize((81, 81), refcheck=False)
        if isinstance(a, bytearray):
            a.append(0)  # nor can a bytearray grow
            del a[-1]
