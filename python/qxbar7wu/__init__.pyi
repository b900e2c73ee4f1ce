# SPDX-License-Identifier: MIT
from typing import Literal, Optional, Tuple, Union, overload

import numpy as np
import numpy.typing as npt

__version__: str

class Error(ValueError):
    """The library refused the request."""
    code: str
    rc: int

Message = Union[str, bytes, bytearray, memoryview]
Size = Union[None, int, str]
Append = Union[None, Tuple[int, int], Tuple[int, int, int, int]]
Module = Union[int, str]
Color = Union[None, int, str, Tuple[int, int, int], Tuple[int, int, int, int]]
Align = Literal["top-left", "top", "top-right", "left", "center", "right",
                "bottom-left", "bottom", "bottom-right"]

def draw(message: Message, /, *, size: Size = None, rectangular: bool = False,
         base256: bool = False, append: Append = None, module: Module = "20mil",
         dpi: int = 300, fg: Color = None, bg: Color = None, transparent: bool = False,
         mode: Literal["1", "L", "RGB", "RGBA"] = "L") -> npt.NDArray[np.uint8]:
    """Draw a Data Matrix symbol, quiet zone included, into a new numpy array."""

def draw_into(target: object, message: Message, /, *, left: int = 0, top: int = 0,
              width: int = 0, height: int = 0, align: Align = "top-left", size: Size = None,
              rectangular: bool = False, base256: bool = False, append: Append = None,
              module: Module = "20mil", dpi: int = 300, fg: Color = None, bg: Color = None,
              transparent: bool = False) -> None:
    """Draw a Data Matrix symbol into a writable array, buffer or Pillow image."""

@overload
def measure(message: Message, /, *, size: Size = None, rectangular: bool = False,
            base256: bool = False, append: Append = None, module: Module = "20mil",
            dpi: int = 300, units: Literal["px"] = "px") -> Tuple[int, int]: ...
@overload
def measure(message: Message, /, *, size: Size = None, rectangular: bool = False,
            base256: bool = False, append: Append = None, module: Module = "20mil",
            dpi: int = 300, units: Literal["mm", "in"]) -> Tuple[float, float]: ...

def to_svg(message: Message, /, *, size: Size = None, rectangular: bool = False,
           base256: bool = False, append: Append = None, module: Module = "20mil",
           dpi: int = 300, fg: Color = None, bg: Color = None,
           transparent: bool = False) -> str:
    """The symbol as SVG text, sized in millimetres."""
