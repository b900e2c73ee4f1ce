# SPDX-License-Identifier: MIT
"""Ordinary code a user writes with qxbar7wu: mypy and pyright must take it
as it is, against the package's stubs (the test command checks it)."""
import array
import warnings
from concurrent.futures import ProcessPoolExecutor
from typing import List, Sequence, Tuple

import numpy as np
import numpy.typing as npt

import qxbar7wu


def sizes(message: str, units: str) -> Tuple[float, float]:
    w, h = qxbar7wu.measure(message, units=units)
    return float(w), float(h)


def pixels(message: str) -> Tuple[int, int]:
    return qxbar7wu.measure(message, module=4)


def millimetres(message: bytes) -> Tuple[float, float]:
    return qxbar7wu.measure(message, units="mm", dpi=600)


def any_bytes_like() -> None:
    qxbar7wu.draw(np.frombuffer(b"numpy bytes", np.uint8))
    qxbar7wu.draw(array.array("B", b"array bytes"))
    qxbar7wu.draw(memoryview(b"view"), size="14X14")
    qxbar7wu.draw(bytearray(b"mutable"), append=[1, 2])


def numpy_numbers(canvas: npt.NDArray[np.uint8], lefts: npt.NDArray[np.int64]) -> None:
    for i, left in enumerate(lefts):
        qxbar7wu.draw_into(canvas, "label %d" % i, left=left, top=np.int32(4), module=np.int64(3),
                           rectangular=np.True_, align="center")


def options_from_config(config: dict[str, str]) -> npt.NDArray[np.uint8]:
    return qxbar7wu.draw(config["text"], mode=config["mode"], fg=config["fg"], module=config["module"])


def batch(labels: Sequence[str]) -> npt.NDArray[np.uint8]:
    return qxbar7wu.draw_many(labels, (64, 64), module=2, align="center")


def into_list(labels: List[bytes]) -> None:
    targets = [np.zeros((64, 64), np.uint8) for _ in labels]
    qxbar7wu.draw_many(labels, targets, module=2)


def image_and_svg(text: str) -> str:
    with warnings.catch_warnings():
        warnings.simplefilter("error", qxbar7wu.RoundingWarning)
        qxbar7wu.draw_image(text, module="0.5mm", dpi=600).save("label.png")
    return qxbar7wu.Symbol(text, module=3)._repr_svg_() + qxbar7wu.to_svg(text, fg=(13, 71, 161, 128))


def chunk(labels: List[str]) -> npt.NDArray[np.uint8]:
    return qxbar7wu.draw_many(labels, (48, 48), module=2)


def many_processes(labels: List[str]) -> int:
    chunks = [labels[i:i + 10000] for i in range(0, len(labels), 10000)]
    with ProcessPoolExecutor() as pool:
        return sum(len(done) for done in pool.map(chunk, chunks))


def refused(message: str) -> str:
    try:
        qxbar7wu.draw(message, size="10x10")
    except qxbar7wu.Error as e:
        return e.code + str(e.rc)
    return ""


def modules_and_geometry(message: str, turn: int) -> Tuple[int, int]:
    m: npt.NDArray[np.bool_] = qxbar7wu.matrix(message, quiet_zone=0, rotate=turn)
    qxbar7wu.draw_into(np.zeros((90, 90), np.uint8), message, quiet_zone=np.int64(4), rotate=270)
    return qxbar7wu.measure(message, quiet_zone=1, rotate=90)


def what_went_wrong(message: str) -> str:
    try:
        qxbar7wu.to_svg(message, size="10x10", quiet_zone=0)
    except qxbar7wu.Error as e:
        return e.detail
    return ""


def beyond_the_original(text: str, set_name: str, designator: int) -> npt.NDArray[np.uint8]:
    qxbar7wu.draw_into(np.zeros((90, 90), np.uint8), text, sizes=set_name, eci=np.int64(designator))
    qxbar7wu.to_svg(b"[)>\x1e05\x1d\x1e\x04", macro=False, reader_init=True, encodation="original")
    return qxbar7wu.draw(text, size="8x48", eci=None, reader_init=np.True_)


def gs1_label(gtin: str, batch: str) -> str:
    qxbar7wu.draw_into(np.zeros((90, 90), np.uint8), "(01)%s(10)%s" % (gtin, batch), gs1=True,
                       gs1_separator="gs", gs1_check=np.False_)
    qxbar7wu.measure("01" + gtin + "10" + batch, gs1="raw", units="mm")
    return qxbar7wu.to_svg("(01)" + gtin, gs1=True, gs1_check=False)
