# SPDX-License-Identifier: MIT
import array
import mmap
import sys
from typing import Any, List, Literal, Optional, Sequence, SupportsIndex, Tuple, Union, overload

import numpy as np
import numpy.typing as npt
from PIL import Image  # type: ignore[import]  # Debian's Pillow has no stubs

__version__: str

class Error(ValueError):
    """The library refused the request."""
    code: str
    rc: int
    detail: str

class RoundingWarning(UserWarning):
    """Whole pixels change a module given as a size by more than 10 %."""

if sys.version_info >= (3, 12):
    from collections.abc import Buffer
    Message = Union[str, Buffer]
else:
    Message = Union[str, bytes, bytearray, memoryview, array.array[Any], mmap.mmap,
                    npt.NDArray[Any]]
Int = SupportsIndex
Flag = Union[bool, np.bool_]
Size = Union[None, Int, str]
Append = Union[None, Sequence[Int]]
Module = Union[Int, str]
Color = Union[None, Int, str, Tuple[Int, Int, Int], Tuple[Int, Int, Int, Int]]
# Names take any case: 'center', 'L', 'mm'.
Align = str
Mode = str
# 0, 90, 180 or 270
Rotation = Int
# 'square', 'rectangular', 'dmre' (rectangular with DMRE) or 'all', any case
Sizes = Optional[str]
# 'minimal' or 'original', any case
Encodation = str
# True: the bracketed form "(01)...(10)..."; 'raw': the element string with GS
Gs1 = Union[bool, np.bool_, str]

def draw(message: Message, /, *, size: Size = None, rectangular: Flag = False,
         base256: Flag = False, append: Append = None, module: Module = "20mil",
         dpi: Int = 300, allow_empty: Flag = False,
         quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None, bg: Color = None,
         transparent: Flag = False, mode: Mode = "L") -> npt.NDArray[np.uint8]:
    """Draw a Data Matrix symbol, quiet zone included, into a new numpy array."""

def draw_into(target: object, message: Message, /, *, left: Int = 0, top: Int = 0,
              width: Int = 0, height: Int = 0, align: Align = "top-left", size: Size = None,
              rectangular: Flag = False, base256: Flag = False, append: Append = None,
              module: Module = "20mil", dpi: Int = 300, allow_empty: Flag = False,
              quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True,
              fg: Color = None, bg: Color = None, transparent: Flag = False) -> None:
    """Draw a Data Matrix symbol into a writable array, buffer or Pillow image."""

@overload
def draw_many(messages: Sequence[Message], target: Tuple[Int, ...], /, *, left: Int = 0,
              top: Int = 0, width: Int = 0, height: Int = 0, align: Align = "top-left",
              size: Size = None, rectangular: Flag = False, base256: Flag = False,
              append: Append = None, module: Module = "20mil", dpi: Int = 300,
              allow_empty: Flag = False,
              quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None, bg: Color = None,
              transparent: Flag = False) -> npt.NDArray[np.uint8]: ...
@overload
def draw_many(messages: Sequence[Message], target: Union[npt.NDArray[Any], List[Any]], /, *,
              left: Int = 0, top: Int = 0, width: Int = 0, height: Int = 0,
              align: Align = "top-left", size: Size = None, rectangular: Flag = False,
              base256: Flag = False, append: Append = None, module: Module = "20mil",
              dpi: Int = 300, allow_empty: Flag = False,
              quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None, bg: Color = None,
              transparent: Flag = False) -> None: ...

@overload
def measure(message: Message, /, *, size: Size = None, rectangular: Flag = False,
            base256: Flag = False, append: Append = None, module: Module = "20mil",
            dpi: Int = 300, allow_empty: Flag = False,
            quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True,
            units: Literal["px"] = "px") -> Tuple[int, int]: ...
@overload
def measure(message: Message, /, *, size: Size = None, rectangular: Flag = False,
            base256: Flag = False, append: Append = None, module: Module = "20mil",
            dpi: Int = 300, allow_empty: Flag = False,
            quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True,
            units: Literal["mm", "in"]) -> Tuple[float, float]: ...
@overload
def measure(message: Message, /, *, size: Size = None, rectangular: Flag = False,
            base256: Flag = False, append: Append = None, module: Module = "20mil",
            dpi: Int = 300, allow_empty: Flag = False,
            quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True,
            units: str) -> Union[Tuple[int, int], Tuple[float, float]]: ...

def to_svg(message: Message, /, *, size: Size = None, rectangular: Flag = False,
           base256: Flag = False, append: Append = None, module: Module = "20mil",
           dpi: Int = 300, allow_empty: Flag = False,
           quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None, bg: Color = None,
           transparent: Flag = False) -> str:
    """The symbol as SVG text, sized in millimetres."""

def matrix(message: Message, /, *, size: Size = None, rectangular: Flag = False,
           base256: Flag = False, append: Append = None, module: Module = "20mil",
           dpi: Int = 300, allow_empty: Flag = False, quiet_zone: Int = 2,
           rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True) -> npt.NDArray[np.bool_]:
    """The modules as a 2-D bool array (True dark), quiet zone included."""

def draw_image(message: Message, /, *, dpi: Int = 300, mode: Mode = "L", size: Size = None,
               rectangular: Flag = False, base256: Flag = False, append: Append = None,
               module: Module = "20mil", allow_empty: Flag = False,
               quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None,
               bg: Color = None, transparent: Flag = False) -> Image.Image:
    """draw() as a Pillow image with its dpi set, saved with it."""

class Symbol:
    """Shows itself in a Jupyter notebook as SVG or PNG."""
    message: Message
    options: dict[str, Any]
    def __init__(self, message: Message, /, *, size: Size = None, rectangular: Flag = False,
                 base256: Flag = False, append: Append = None, module: Module = "20mil",
                 dpi: Int = 300, allow_empty: Flag = False,
                 quiet_zone: Int = 2, rotate: Rotation = 0,
         sizes: Sizes = None, eci: Optional[Int] = None, reader_init: Flag = False,
         macro: Flag = True, encodation: Encodation = "minimal", gs1: Gs1 = False,
         gs1_separator: str = "fnc1", gs1_check: Flag = True, fg: Color = None, bg: Color = None,
                 transparent: Flag = False, mode: Mode = "L") -> None: ...
    def _repr_svg_(self) -> str: ...
    def _repr_png_(self) -> bytes: ...
    def image(self) -> Image.Image: ...
