# SPDX-License-Identifier: MIT
"""draw_into: only the symbol's pixels change, and they are draw()'s
picture in the target's own pixel values, whatever the layout."""
import numpy as np
import pytest
from PIL import Image

import qxbar7wu
from conftest import assert_reads

MESSAGE = "LOT 4711-0815"
MODULE = 2
W, H = qxbar7wu.measure(MESSAGE, module=MODULE)
DARK = qxbar7wu.draw(MESSAGE, module=MODULE) == 0
RNG = np.random.default_rng(7)


def noise(shape, dtype=np.uint8):
    return RNG.integers(0, np.iinfo(dtype).max, size=shape, dtype=dtype, endpoint=True)


# Each kind: make(height, width) -> (target, observe), where observe()
# gives every pixel the caller owns (padding included), and a function
# from the observed array to the part the target covers; then the
# options and the pixel values expected for dark and light.
def array_kind(shape_tail, dtype, wrap=lambda a: a, pad=False):
    def make(h, w):
        base = noise((h + 7 * pad, w + 11 * pad) + shape_tail, dtype)
        target = wrap(base)
        return target, (lambda: base.copy()), (lambda observed: wrap(observed))
    return make


def padded(a):
    """Rows longer than the image: the image is a window of a larger array."""
    return a[3:-4, 5:-6]


def bottom_up(a):
    return a[::-1]


def pillow_kind(mode, palette=None):
    def make(h, w):
        if mode == "1":
            image = Image.fromarray(noise((h, w)) > 127).convert("1")
        elif mode in ("RGB", "RGBA"):
            image = Image.frombytes(mode, (w, h), noise((h, w, len(mode))).tobytes())
        elif mode == "P":
            image = Image.frombytes("P", (w, h), (noise((h, w)) % 4).tobytes())
            image.putpalette(palette)
        else:
            image = Image.frombytes("L", (w, h), noise((h, w)).tobytes())
        return image, (lambda: pillow_pixels(image)), (lambda observed: observed)
    return make


def pillow_pixels(image):
    if image.mode == "1":
        return np.frombuffer(image.tobytes("raw", "L"), np.uint8).reshape(image.height, image.width).copy()
    return np.array(image)


PALETTE = [200, 10, 10, 250, 250, 250, 20, 20, 30, 0, 90, 0]  # red, white, near-black, green

KINDS = [
    ("uint8", array_kind((), np.uint8), {}, 0, 255),
    ("uint8-grey-levels", array_kind((), np.uint8), {"fg": 30, "bg": 200}, 30, 200),
    ("uint8-colours-as-luma", array_kind((), np.uint8), {"fg": "#FF0000", "bg": (0, 255, 0)}, 76, 150),
    ("uint8-padded", array_kind((), np.uint8, padded, pad=True), {}, 0, 255),
    ("uint8-bottom-up", array_kind((), np.uint8, bottom_up), {"fg": 9}, 9, 255),
    ("uint8-padded-bottom-up", array_kind((), np.uint8, lambda a: padded(a)[::-1], pad=True), {}, 0, 255),
    ("uint16", array_kind((), np.uint16), {}, 0, 0xFFFF),
    ("uint16-values", array_kind((), np.uint16, padded, pad=True), {"fg": 1234, "bg": 54321}, 1234, 54321),
    # Opaque black on opaque white: R, G, B, A from the low byte.
    ("uint32", array_kind((), np.uint32), {}, 0xFF000000, 0xFFFFFFFF),
    ("uint32-colours", array_kind((), np.uint32, bottom_up), {"fg": "#102030", "bg": (1, 2, 3, 4)},
     0xFF302010, 0x04030201),
    ("rgb", array_kind((3,), np.uint8), {"fg": (1, 2, 3), "bg": "#FAFBFC"}, (1, 2, 3), (250, 251, 252)),
    ("rgb-padded-bottom-up", array_kind((3,), np.uint8, lambda a: padded(a)[::-1], pad=True), {},
     (0, 0, 0), (255, 255, 255)),
    ("rgba", array_kind((4,), np.uint8), {"fg": (1, 2, 3, 4)}, (1, 2, 3, 4), (255, 255, 255, 255)),
    ("rgba-bottom-up", array_kind((4,), np.uint8, bottom_up), {"bg": 128}, (0, 0, 0, 255),
     (128, 128, 128, 255)),
    ("pillow-1", pillow_kind("1"), {"fg": "#333333", "bg": 140}, 0, 255),
    ("pillow-L", pillow_kind("L"), {"fg": 17}, 17, 255),
    ("pillow-P-nearest", pillow_kind("P", PALETTE), {}, 2, 1),
    ("pillow-P-colours", pillow_kind("P", PALETTE), {"fg": "#00A000", "bg": (255, 0, 0)}, 3, 0),
    ("pillow-P-indexes", pillow_kind("P", PALETTE), {"fg": 0, "bg": 3}, 0, 3),
    ("pillow-RGB", pillow_kind("RGB"), {"fg": (5, 6, 7)}, (5, 6, 7), (255, 255, 255)),
    ("pillow-RGBA", pillow_kind("RGBA"), {"bg": (9, 8, 7, 6)}, (0, 0, 0, 255), (9, 8, 7, 6)),
]

# (id, image size beyond the symbol, options, where the symbol's top left lands)
PLACES = [
    ("top-left", (0, 0), {}, (0, 0)),
    ("offset", (15, 12), {"left": 7, "top": 3}, (7, 3)),
    ("centred-in-rectangle", (15, 12), {"left": 4, "top": 2, "width": W + 9, "height": H + 5,
                                        "align": "center"}, (8, 4)),
    ("bottom-right", (15, 12), {"align": "bottom-right"}, (15, 12)),
    ("bottom-centre-in-rectangle", (15, 12), {"top": 1, "height": H + 6, "align": "bottom"}, (7, 7)),
]


def expected_symbol(dark_value, light_value, dtype, channels):
    out = np.empty((H, W) + ((channels,) if channels else ()), dtype)
    out[DARK] = dark_value
    out[~DARK] = light_value
    return out


@pytest.mark.parametrize("place", PLACES, ids=[p[0] for p in PLACES])
@pytest.mark.parametrize("kind", KINDS, ids=[k[0] for k in KINDS])
def test_only_the_symbol_changes(kind, place):
    _, make, options, dark_value, light_value = kind
    _, (extra_w, extra_h), where, (x, y) = place
    target, observe, covered = make(H + extra_h, W + extra_w)
    before = observe()
    qxbar7wu.draw_into(target, MESSAGE, module=MODULE, **options, **where)
    after = observe()
    view_before, view_after = covered(before), covered(after)
    symbol = (slice(y, y + H), slice(x, x + W))
    channels = view_after.shape[2] if view_after.ndim == 3 else 0
    assert np.array_equal(view_after[symbol],
                          expected_symbol(dark_value, light_value, view_after.dtype, channels))
    view_after[symbol] = view_before[symbol]
    assert np.array_equal(after, before), "a pixel outside the symbol changed"


@pytest.mark.parametrize("kind", [k for k in KINDS if k[0] in ("uint8", "rgb", "pillow-L", "pillow-RGBA")],
                         ids=lambda k: k[0])
def test_transparent_changes_only_dark_pixels(kind):
    _, make, options, dark_value, _ = kind
    target, observe, covered = make(H + 4, W + 4)
    before = covered(observe())
    qxbar7wu.draw_into(target, MESSAGE, module=MODULE, left=2, top=1, transparent=True, **options)
    after = covered(observe())
    dark = np.zeros(after.shape[:2], bool)
    dark[1:1 + H, 2:2 + W] = DARK
    assert (after[dark] == dark_value).all()
    assert np.array_equal(after[~dark], before[~dark])


def test_every_byte_value_lands_exactly():
    # Grey levels reach an 8-bit target unchanged, all 256 of them.
    target = np.zeros((H, W), np.uint8)
    for v in range(256):
        qxbar7wu.draw_into(target, MESSAGE, module=MODULE, fg=v, bg=255 - v)
        assert np.array_equal(target, np.where(DARK, v, 255 - v).astype(np.uint8)), v


def test_a_palette_picks_the_nearest_entry_lowest_index_first():
    palette = [0, 0, 0] * 256
    palette[3 * 5:3 * 5 + 3] = [100, 100, 100]
    palette[3 * 9:3 * 9 + 3] = [100, 100, 100]   # the same colour again: 5 wins
    palette[3 * 7:3 * 7 + 3] = [240, 240, 240]
    image = Image.new("P", (W, H), 0)
    image.putpalette(palette)
    qxbar7wu.draw_into(image, MESSAGE, module=MODULE, fg=(110, 90, 100), bg="#FFFFFF")
    assert np.array_equal(np.array(image), np.where(DARK, 5, 7))


def test_pillow_images_drawn_the_same_as_arrays_and_readable():
    for mode in ("1", "L", "RGB", "RGBA", "P"):
        image = Image.new(mode, (W + 30, H + 30), "white" if mode != "P" else 0)
        if mode == "P":
            image.putpalette([255, 255, 255, 0, 0, 0])
        qxbar7wu.draw_into(image, MESSAGE, module=MODULE, left=15, top=15)
        assert_reads(np.array(image.convert("L")), MESSAGE.encode())


@pytest.fixture
def small_pillow_blocks():
    # Pillow then keeps the rows of one image in many blocks.
    from PIL import Image as module
    old = module.core.get_block_size()
    module.core.set_block_size(4096)
    yield
    module.core.set_block_size(old)


def rows_evenly_spaced(image):
    import ctypes
    table = dict(image.im.unsafe_ptrs)["image"]
    rows = (ctypes.c_void_p * image.height).from_address(table)
    return len({rows[y + 1] - rows[y] for y in range(image.height - 1)}) == 1


@pytest.mark.parametrize("mode", ["1", "L", "P", "RGB", "RGBA"])
def test_pillow_image_in_many_blocks(small_pillow_blocks, mode):
    _, make, options, dark_value, light_value = next(
        k for k in KINDS if k[0].startswith("pillow-" + mode))
    image, observe, _ = make(H + 60, W + 9)
    assert not rows_evenly_spaced(image), "the fixture should have split the rows"
    before = observe()
    qxbar7wu.draw_into(image, MESSAGE, module=MODULE, left=4, top=50, **options)
    after = observe()
    symbol = (slice(50, 50 + H), slice(4, 4 + W))
    channels = after.shape[2] if after.ndim == 3 else 0
    assert np.array_equal(after[symbol], expected_symbol(dark_value, light_value, after.dtype, channels))
    after[symbol] = before[symbol]
    assert np.array_equal(after, before)


def test_a_read_only_pillow_image_is_copied_before_drawing():
    source = bytes(range(256)) * ((W * H) // 256 + 1)
    source = source[:W * H]
    image = Image.frombuffer("L", (W, H), source, "raw", "L", 0, 1)
    assert image.readonly
    qxbar7wu.draw_into(image, MESSAGE, module=MODULE)
    assert source == (bytes(range(256)) * ((W * H) // 256 + 1))[:W * H]
    assert np.array_equal(np.array(image), np.where(DARK, 0, 255))


def test_a_bytearray_seen_as_rows():
    memory = bytearray(b"\x7f" * (H * (W + 3)))
    rows = memoryview(memory).cast("B", (H, W + 3))
    qxbar7wu.draw_into(rows, MESSAGE, module=MODULE)
    picture = np.frombuffer(memory, np.uint8).reshape(H, W + 3)
    assert np.array_equal(picture[:, :W], np.where(DARK, 0, 255))
    assert (picture[:, W:] == 0x7F).all()
