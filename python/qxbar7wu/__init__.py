# SPDX-License-Identifier: MIT
"""Data Matrix ECC 200 symbols drawn straight into numpy arrays, buffers and
Pillow images.

    draw(message, ...)              a new numpy array
    draw_into(target, message, ...) into an image of your own, without copies
    measure(message, ...)           (width, height)
    to_svg(message, ...)            SVG text

Errors of the library raise qxbar7wu.Error (a ValueError).
"""
from qxbar7wu._qxbar7wu import Error, __version__, draw, draw_into, measure, to_svg

__all__ = ["Error", "draw", "draw_into", "measure", "to_svg", "__version__"]
