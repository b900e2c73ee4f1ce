# SPDX-License-Identifier: MIT
"""Random messages, options and targets thrown at every function, bounded
in calls and in seconds: run under the sanitizers, it must end without a
crash or a report; a refusal is a TypeError or ValueError, nothing else.

    python3 hostile.py [--calls N] [--seconds S] [--seed K]
"""
import argparse
import array
import ctypes
import random
import sys
import time
import warnings

import numpy as np

import qxbar7wu

try:
    from PIL import Image
except ImportError:  # Pillow targets are left out
    Image = None

VALUES = {
    "size": [None, "auto", "10x10", "14X14", "8x18", "144x144", "8x48", "26X64", "8x40", "3", "31", "0", 30,
             31, 48, -1, 0, 2 ** 40,
             "14x14\0j", "", 1.5, True],
    "rectangular": [True, False, np.True_, 1, None, "yes"],
    "base256": [True, False, np.False_, 0],
    "append": [None, (1, 2), [2, 3, 17, 42], (1, 2, 3), (0, 0), (127, -128), (1, 2, 256, 0), [], "1/2", (1.0, 2)],
    "module": [2, 3, 1, 0, -3, 32767, 32768, 4681, "20mil", "0mil", "0.1mm", "4px", "4px\0", "1e3mm", "mm",
               ".5mm", "2.5px", "99999in", np.int64(3), 2.0, None],
    "dpi": [300, 96, 1, 0, -1, 2 ** 31, 0x1FFFFFFF, np.uint16(600), 300.0],
    "fg": [None, 0, 255, 256, -1, 0xFFFFFFFF, 2 ** 33, "#000000", "#12345678", "#12", "#zzzzzz", (1, 2, 3),
           (1, 2, 3, 4), (1, 2), (256, 0, 0), [0, 0, 0], "#000000\0"],
    "bg": [None, 255, "#FFFFFF", (255, 255, 255, 0), 7],
    "transparent": [True, False],
    "mode": ["L", "1", "RGB", "RGBA", "rgba", "CMYK", "", 3],
    "left": [0, 1, -5, 2 ** 31, 7, np.int64(9)],
    "top": [0, 3, -1, 2 ** 40],
    "width": [0, 1, 30, -1, 2 ** 31 - 1],
    "height": [0, 2, 40, -2],
    "align": ["center", "top-left", "BOTTOM-right", "middle", "center\0x", 0],
    "units": ["px", "mm", "in", "cm", None],
    "allow_empty": [True, False],
    "quiet_zone": [0, 1, 2, 16, 17, -1, 2 ** 31, 2 ** 40, np.int8(5), 3.0, "2", None, True],
    "rotate": [0, 90, 180, 270, 360, -90, 45, 2 ** 33, np.int32(90), 90.0, "90", None],
    "sizes": [None, "square", "rectangular", "dmre", "all", "ALL", "wide", "", "dmre\0x", 3, True],
    "eci": [None, 0, 3, 26, 899, 999999, 1000000, -1, 2 ** 40, np.int16(7), 3.0, "26", True],
    "reader_init": [True, False, np.True_, 1, None],
    "macro": [True, False, np.False_, 0, "no"],
    "encodation": ["minimal", "original", "ORIGINAL", "fast", "", 1, None],
    "gs1": [True, False, "raw", "RAW", "bracketed", 1, None, np.True_],
    "gs1_separator": ["fnc1", "gs", "GS", "tab", 29, None],
    "gs1_check": [True, False, np.False_, 0],
}


def message(rng):
    n = rng.choice([0, 1, 3, 11, 40, 200, 1600, 3200])
    kind = rng.randrange(6)
    raw = bytes(rng.randrange(256) for _ in range(min(n, 64))) * (n // 64 + 1)
    raw = raw[:n]
    if kind == 0:
        return raw.decode("latin-1")
    if kind == 1:
        return bytearray(raw)
    if kind == 2:
        return memoryview(raw)[rng.randrange(max(1, n)):]
    if kind == 3:
        return np.frombuffer(raw, np.uint8) if raw else np.zeros(0, np.uint8)
    if kind == 4:
        return array.array("B", raw)
    return rng.choice([raw, 12, None, [1, 2], "x" * 10, "[)>\x1e05\x1d" + "A" * n + "\x1e\x04",
                       b"[)>\x1e06\x1d\x1e\x04", "東京 " * (n // 4 + 1),
                       "(01)09506000134352(17)261231(10)" + "A" * (n % 25) + "(21)X\\(",
                       "[01]0950600013435" + str(n % 10), "010950600013435210AB\x1d21" + "9" * n,
                       "https://id.gs1.org/01/09506000134352/10/" + "x" * n, "(", "(99X)", "()"])


def target(rng):
    h, w = rng.choice([0, 1, 10, 30, 64]), rng.choice([0, 1, 10, 30, 64])
    kind = rng.randrange(10)
    if kind == 0:
        return np.zeros((h, w), rng.choice([np.uint8, np.uint16, np.uint32, np.int8, np.float32]))
    if kind == 1:
        return np.zeros((h, w, rng.choice([1, 3, 4, 5])), np.uint8)
    if kind == 2:
        a = np.zeros((h + 1, w + 2, 3), np.uint8)
        return a[::-1, ::rng.choice([1, -1, 2])]
    if kind == 3:
        return (ctypes.c_uint8 * max(w, 1) * max(h, 1))()
    if kind == 4:
        return (ctypes.c_uint32 * max(w, 1) * max(h, 1))()
    if kind == 5:
        return bytearray(h * w)
    if kind == 6:
        return memoryview(bytearray(max(h * w, 1))).cast("B", shape=[]) if rng.random() < 0.5 else b"read only"
    if kind == 7 and Image is not None:
        image = Image.new(rng.choice(["1", "L", "P", "RGB", "RGBA", "I", "LA"]), (w, h))
        if rng.random() < 0.3:
            image._size = (rng.choice([0, 5, 100, 1000]), rng.choice([0, 5, 100, 1000]))
        return image
    if kind == 8:
        return np.zeros((h, w), np.uint8).T
    return rng.choice([None, 3, "target", np.zeros(4, np.uint8), np.zeros((2, 2, 2, 2), np.uint8)])


def options(rng, names):
    chosen = rng.sample(names, rng.randrange(min(5, len(names)) + 1))
    return {k: rng.choice(VALUES[k]) for k in chosen}


SYMBOL = ["size", "rectangular", "base256", "append", "module", "dpi", "allow_empty", "quiet_zone",
          "rotate", "sizes", "eci", "reader_init", "macro", "encodation", "gs1", "gs1_separator",
          "gs1_check"]
COLOUR = ["fg", "bg", "transparent"]
PLACE = ["left", "top", "width", "height", "align"]


def one_call(rng):
    which = rng.randrange(7)
    if which == 0:
        return qxbar7wu.draw(message(rng), **options(rng, SYMBOL + COLOUR + ["mode"]))
    if which == 1:
        return qxbar7wu.draw_into(target(rng), message(rng), **options(rng, SYMBOL + COLOUR + PLACE))
    if which == 2:
        return qxbar7wu.measure(message(rng), **options(rng, SYMBOL + ["units"]))
    if which == 3:
        return qxbar7wu.to_svg(message(rng), **options(rng, SYMBOL + COLOUR))
    if which == 4:
        # Now and then enough for the pool's threads, which draw while the
        # rest is read (and stop when a message is refused).
        n = rng.randrange(65, 160) if rng.randrange(8) == 0 else rng.randrange(1, 40)
        messages = [message(rng) for _ in range(n)]
        where = rng.choice([(30, 30), (64, 64, 3), (0, 5), (30,), np.zeros((n, 30, 30), np.uint8),
                            [target(rng) for _ in range(n)], np.zeros((n + 1, 30, 30), np.uint8)])
        return qxbar7wu.draw_many(messages, where, **options(rng, SYMBOL + COLOUR + PLACE))
    if which == 5:
        return qxbar7wu.matrix(message(rng), **options(rng, SYMBOL))
    return qxbar7wu.draw_image(message(rng), **options(rng, SYMBOL + COLOUR + ["mode", "dpi"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--calls", type=int, default=20000)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--seed", type=int, default=26)
    a = parser.parse_args()
    rng = random.Random(a.seed)
    warnings.simplefilter("ignore", qxbar7wu.RoundingWarning)
    end = time.monotonic() + a.seconds
    done = refused = 0
    while done < a.calls and time.monotonic() < end:
        try:
            one_call(rng)
        except (TypeError, ValueError):  # qxbar7wu.Error is a ValueError
            refused += 1
        done += 1
    print("hostile: %d calls, %d refused" % (done, refused))
    return 0 if done else 1


if __name__ == "__main__":
    sys.exit(main())
