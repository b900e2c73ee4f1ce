# SPDX-License-Identifier: MIT
"""A corpus of requests drawn through the module and through the C API
(QX7WriteEx with the module's defaults, smallest sizing and grey levels at
8 bits, called as a C program would, via ctypes): the same bytes."""
import numpy as np
import pytest

import qxbar7wu
from conftest import QX7_PIXELS_GREY

WF_STRUCTURED_APPEND, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER = 0x2, 0x10, 0x20
WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER = 0x40, 0x80
WF_BASE256, WF_COLORS, WF_TRANSPARENT, WF_RECTANGULAR = 0x100, 0x200, 0x400, 0x800

MIXED = b"ABCDEFGHIJ0123456789abcdefghij*>\r 12EDIFACT@@##\x00\x01\x1f" + bytes(range(120, 150))

# (id, message, module options, record fields for the same request in C,
#  resolution the C caller uses, target: (shape, dtype, bits per pixel))
CORPUS = [
    ("grey-8", b"Qxbar7wu", {"module": "20mil"}, {"moduleSize": 20}, 300, ((120, 130), np.uint8, 8)),
    ("grey-8-px", b"Qxbar7wu", {"module": 4}, {"moduleSize": 4}, 1000, ((80, 90), np.uint8, 8)),
    ("grey-8-px-at-300", b"Qxbar7wu", {"module": 3, "dpi": 300}, {"moduleSize": 10}, 300,
     ((60, 60), np.uint8, 8)),
    ("mil-at-600", MIXED, {"module": "9mil", "dpi": 600}, {"moduleSize": 9}, 600,
     ((200, 200), np.uint8, 8)),
    ("mixed-16", MIXED, {"module": 2}, {"moduleSize": 2}, 1000, ((90, 100), np.uint16, 16)),
    # uint32 defaults to opaque black on opaque white (R, G, B, A from the low byte).
    ("mixed-32", MIXED, {"module": 2}, {"moduleSize": 2, "flags": WF_COLORS, "foreColor": 0xFF000000,
                                        "backColor": 0xFFFFFFFF}, 1000, ((90, 100), np.uint32, 32)),
    ("fixed-size", b"12", {"module": 2, "size": "26x26"}, {"moduleSize": 2, "symbolNumber": 9},
     1000, ((70, 70), np.uint8, 8)),
    ("rectangular", b"LOT 4711-0815", {"module": 3, "rectangular": True},
     {"moduleSize": 3, "flags": WF_RECTANGULAR}, 1000, ((70, 170), np.uint8, 8)),
    ("base256", b"base 256 field", {"module": 2, "base256": True},
     {"moduleSize": 2, "flags": WF_BASE256 | WF_COLORS, "foreColor": 0xFF000000,
      "backColor": 0xFFFFFFFF}, 1000, ((60, 60), np.uint32, 32)),
    ("append", b"one of three", {"module": 2, "append": (2, 3, 7, 9)},
     {"moduleSize": 2, "flags": WF_STRUCTURED_APPEND, "appendPosition": 2, "appendCount": 3,
      "appendFileId1": 7, "appendFileId2": 9}, 1000, ((60, 60), np.uint8, 8)),
    ("centred", b"centre", {"module": 2, "left": 5, "top": 4, "width": 51, "height": 47,
                            "align": "center"},
     {"moduleSize": 2, "rectLeft": 5, "rectTop": 4, "rectWidth": 51, "rectHeight": 47,
      "flags": WF_ALIGN_HCENTER | WF_ALIGN_VCENTER}, 1000, ((70, 70), np.uint8, 8)),
    ("bottom-right", b"corner", {"module": 2, "align": "bottom-right"},
     {"moduleSize": 2, "flags": WF_ALIGN_RIGHT | WF_ALIGN_BOTTOM}, 1000, ((64, 73), np.uint16, 16)),
    ("right", b"right", {"module": 2, "align": "right"},
     {"moduleSize": 2, "flags": WF_ALIGN_RIGHT | WF_ALIGN_VCENTER}, 1000, ((64, 73), np.uint8, 8)),
    ("colours-32", b"colour", {"module": 2, "fg": 0x11223344, "bg": 0x55667788},
     {"moduleSize": 2, "flags": WF_COLORS, "foreColor": 0x11223344, "backColor": 0x55667788},
     1000, ((50, 50), np.uint32, 32)),
    ("transparent-32", b"clear", {"module": 2, "transparent": True},
     {"moduleSize": 2, "flags": WF_COLORS | WF_TRANSPARENT, "foreColor": 0xFF000000,
      "backColor": 0xFFFFFFFF}, 1000, ((50, 50), np.uint32, 32)),
    ("grey-levels-8", b"grey", {"module": 2, "fg": 0, "bg": 255}, {"moduleSize": 2}, 1000,
     ((50, 50), np.uint8, 8)),
    ("digits", b"0123456789" * 60, {"module": 2}, {"moduleSize": 2}, 1000, ((240, 240), np.uint8, 8)),
    ("largest", b"X" * 2000, {"module": 2}, {"moduleSize": 2}, 1000, ((300, 300), np.uint8, 8)),
]


@pytest.mark.parametrize("bottom_up", [False, True], ids=["top-down", "bottom-up"])
@pytest.mark.parametrize("name,message,options,fields,resolution,target", CORPUS,
                         ids=[c[0] for c in CORPUS])
def test_pixels_equal_the_c_api(native, name, message, options, fields, resolution, target,
                                bottom_up):
    shape, dtype, bits = target
    fill = np.random.default_rng(len(name)).integers(0, 255, size=shape, endpoint=True).astype(dtype)
    ours, theirs = fill.copy(), fill.copy()
    if bottom_up:
        ours, theirs = ours[::-1], theirs[::-1]
    qxbar7wu.draw_into(ours, message, **options)
    options = native.options(pixelFormat=QX7_PIXELS_GREY if bits == 8 else 0)
    assert native.write_ex(theirs, message, bits, resolution, options, **fields) == 0
    assert ours.tobytes() == theirs.tobytes()
    assert not np.array_equal(ours, fill[::-1] if bottom_up else fill)


def test_rgb_pixels_equal_the_c_api_at_24_bits(native):
    # The C caller hands over the colour word whose bytes land as R, G, B.
    ours = np.zeros((60, 60, 3), np.uint8)
    theirs = ours.copy()
    qxbar7wu.draw_into(ours, b"rgb", module=2, fg=(0x11, 0x22, 0x33), bg=(0xAA, 0xBB, 0xCC))
    assert native.write_ex(theirs, b"rgb", 24, 1000, native.options(), moduleSize=2, flags=WF_COLORS,
                           foreColor=0x112233, backColor=0xAABBCC) == 0
    assert ours.tobytes() == theirs.tobytes()
