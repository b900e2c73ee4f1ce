# SPDX-License-Identifier: MIT
"""Data Matrix ECC 200 symbols drawn straight into numpy arrays, buffers and
Pillow images.

    draw(message, ...)              a new numpy array
    draw_into(target, message, ...) into an image of your own, without copies
    draw_many(messages, target)     a batch, on all cores
    draw_image(message, ...)        a Pillow image that saves with its dpi
    measure(message, ...)           (width, height)
    to_svg(message, ...)            SVG text
    matrix(message, ...)            the modules as a 2-D bool array
    Symbol(message, ...)            shows itself in a Jupyter notebook

Errors of the library raise qxbar7wu.Error (a ValueError); a module size
that whole pixels change by more than 10 % warns with RoundingWarning.
"""
import io as _io

from qxbar7wu._qxbar7wu import (Error, RoundingWarning, __version__, draw, draw_into,
                                draw_many, matrix, measure, to_svg)

__all__ = ["Error", "RoundingWarning", "Symbol", "draw", "draw_image", "draw_into",
           "draw_many", "matrix", "measure", "to_svg", "__version__"]


def _image_class():
    from PIL import Image

    class DpiImage(Image.Image):
        """A Pillow image whose save() writes its resolution unless told otherwise."""

        def save(self, fp, format=None, **params):
            if "dpi" not in params and "dpi" in self.info:
                params["dpi"] = self.info["dpi"]
            return super().save(fp, format, **params)

    return DpiImage


_dpi_image = None


def draw_image(message, /, *, dpi=300, mode="L", **options):
    """draw() as a Pillow image of mode '1', 'L', 'RGB' or 'RGBA', with its dpi
    set, so that image.save('label.png') writes the resolution."""
    global _dpi_image
    from PIL import Image

    pixels = draw(message, dpi=dpi, mode=mode, **options)
    image = Image.fromarray(pixels)
    if image.mode != mode:
        image = image.convert(mode)
    if _dpi_image is None:
        _dpi_image = _image_class()
    image.__class__ = _dpi_image
    image.info["dpi"] = (dpi, dpi)
    return image


class Symbol:
    """A symbol that a Jupyter notebook shows as SVG (or PNG): the message
    and the options of draw() and to_svg(), drawn when shown."""

    def __init__(self, message, /, **options):
        self.message = message
        self.options = options
        self._repr_svg_()  # refuse what cannot be drawn now, not when shown

    def __repr__(self):
        return "Symbol(%r%s)" % (self.message, "".join(", %s=%r" % kv for kv in self.options.items()))

    def _repr_svg_(self):
        return to_svg(self.message, **{k: v for k, v in self.options.items() if k != "mode"})

    def _repr_png_(self):
        options = {k: v for k, v in self.options.items() if k != "mode"}
        out = _io.BytesIO()
        draw_image(self.message, mode=self.options.get("mode", "L"), **options).save(out, "PNG")
        return out.getvalue()

    def image(self):
        return draw_image(self.message, **self.options)
