# SPDX-License-Identifier: MIT
"""Readers used as oracles, and the native C API reached through ctypes
for byte-for-byte comparisons."""
import ctypes
import os
import subprocess
import sys
import tempfile

# Run from inside python/, the source folder (which holds no built module)
# would shadow the installed package: the suite is for the built one.
_source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path[:] = [p for p in sys.path if os.path.abspath(p or os.curdir) != _source]

import numpy as np
import pytest
import zxingcpp
from PIL import Image
from pylibdmtx import pylibdmtx

import qxbar7wu


def grey(pixels):
    """Any picture the module draws as a 2-D uint8 array of luma."""
    a = np.asarray(pixels)
    if a.ndim == 3:
        rgb = a[:, :, :3].astype(np.uint32)
        a = ((299 * rgb[:, :, 0] + 587 * rgb[:, :, 1] + 114 * rgb[:, :, 2] + 500) // 1000)
    return np.ascontiguousarray(a.astype(np.uint8))


def framed(pixels, margin=8):
    """The picture on a white margin, so that readers find the quiet zone."""
    return np.pad(grey(pixels), margin, constant_values=255)


def read_zxing(pixels):
    result = zxingcpp.read_barcode(framed(pixels), formats=zxingcpp.BarcodeFormat.DataMatrix)
    assert result is not None and result.valid, "zxing-cpp found no symbol"
    return result.bytes


def read_zxing_text(pixels):
    """The text zxing-cpp makes of the symbol, in the character set its ECI names."""
    result = zxingcpp.read_barcode(framed(pixels), formats=zxingcpp.BarcodeFormat.DataMatrix)
    assert result is not None and result.valid, "zxing-cpp found no symbol"
    return result.text


def read_dmtx(pixels):
    found = pylibdmtx.decode(Image.fromarray(framed(pixels)), max_count=1, timeout=5000)
    assert found, "libdmtx found no symbol"
    return found[0].data


def assert_reads(pixels, expected, dmtx=True):
    """zxing-cpp reads exactly `expected`; so does libdmtx, whose Python
    binding ends the message at its first zero byte."""
    assert read_zxing(pixels) == expected
    if dmtx:
        assert read_dmtx(pixels) == expected.split(b"\0")[0]


def _png(pixels, directory):
    path = os.path.join(directory, "symbol.png")
    Image.fromarray(framed(pixels)).save(path)
    return path


def zxing_reader(pixels):
    """Debian's ZXingReader on the picture: its fields ('Text', 'Identifier',
    'Content', 'HasECI', ...) and whether it saw reader programming."""
    with tempfile.TemporaryDirectory() as directory:
        out = subprocess.run(["ZXingReader", _png(pixels, directory)], stdout=subprocess.PIPE,
                             check=True, text=True).stdout
    fields = {}
    for line in out.splitlines():
        name, colon, value = line.partition(":")
        if colon:
            fields[name.strip()] = value.strip()
    fields["readerInit"] = "Reader Initialisation/Programming" in out
    return fields


def dmtx_codewords(pixels):
    """The data codewords libdmtx's dmtxread -c finds (empty when it reads nothing)."""
    with tempfile.TemporaryDirectory() as directory:
        out = subprocess.run(["dmtxread", "-c", "-m", "5000", _png(pixels, directory)],
                             stdout=subprocess.PIPE, text=True).stdout
    return [int(line[2:]) for line in out.split() if line.startswith("d:")]


# ---- the native C API ---------------------------------------------------


class WriteParams(ctypes.Structure):
    _fields_ = [
        ("size", ctypes.c_uint32), ("units", ctypes.c_int32),
        ("rectLeft", ctypes.c_int32), ("rectTop", ctypes.c_int32),
        ("rectWidth", ctypes.c_int32), ("rectHeight", ctypes.c_int32),
        ("flags", ctypes.c_uint32), ("data", ctypes.c_void_p), ("dataHandle", ctypes.c_void_p),
        ("dataLength", ctypes.c_int32), ("appendPosition", ctypes.c_int8),
        ("appendCount", ctypes.c_int8), ("appendFileId1", ctypes.c_uint8),
        ("appendFileId2", ctypes.c_uint8), ("symbolNumber", ctypes.c_int16),
        ("moduleSize", ctypes.c_int16), ("foreColor", ctypes.c_uint32),
        ("backColor", ctypes.c_uint32),
    ]


class ImageDesc(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int32), ("width", ctypes.c_uint32), ("height", ctypes.c_uint32),
        ("stride", ctypes.c_int32), ("planes", ctypes.c_uint16),
        ("bitsPerPixel", ctypes.c_uint16), ("bits", ctypes.c_void_p),
        ("defaultHeight", ctypes.c_uint32), ("xResolution", ctypes.c_int32),
        ("yResolution", ctypes.c_int32), ("size", ctypes.c_uint32),
        ("bitsHandle", ctypes.c_void_p), ("lsbFirst", ctypes.c_uint8),
        ("oneIsLight", ctypes.c_uint8),
    ]


class WriteOptions(ctypes.Structure):
    _fields_ = [
        ("cbSize", ctypes.c_uint32), ("flags", ctypes.c_uint32), ("sizing", ctypes.c_int32),
        ("encodation", ctypes.c_int32), ("sizeSet", ctypes.c_int32),
        ("symbolRows", ctypes.c_int16), ("symbolColumns", ctypes.c_int16),
        ("quietZone", ctypes.c_int32), ("rotation", ctypes.c_int32),
        ("pixelFormat", ctypes.c_int32), ("content", ctypes.c_int32), ("eci", ctypes.c_int32),
        ("reserved", ctypes.c_uint32 * 4),
    ]


QX7_SIZING_SMALLEST, QX7_OPT_QUIET_ZONE, QX7_PIXELS_GREY = 1, 0x1, 3
QX7_OPT_MACRO, QX7_ENCODATION_MINIMAL = 0x20, 1


def library_path():
    """QX_LIBRARY, or the libqxbar7wu that the extension module loaded."""
    if os.environ.get("QX_LIBRARY"):
        return os.environ["QX_LIBRARY"]
    with open("/proc/self/maps") as maps:
        for line in maps:
            if "libqxbar7wu.so" in line:
                return line.split()[-1]
    return None


class Native:
    """QX7Write into a numpy array, as a C caller would call it."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.lib.QX7WriteInit.argtypes = [ctypes.POINTER(WriteParams), ctypes.c_uint32]
        self.lib.QX7Write.argtypes = [ctypes.POINTER(ImageDesc), ctypes.POINTER(WriteParams)]
        self.lib.QX7Write.restype = ctypes.c_int32
        self.lib.QX7WriteEx.argtypes = [ctypes.POINTER(ImageDesc), ctypes.POINTER(WriteParams),
                                        ctypes.POINTER(WriteOptions), ctypes.c_size_t]
        self.lib.QX7WriteEx.restype = ctypes.c_int32
        self.lib.QX7WriteSVG.argtypes = [ctypes.POINTER(ImageDesc), ctypes.POINTER(WriteParams),
                                         ctypes.POINTER(WriteOptions), ctypes.c_char_p,
                                         ctypes.c_size_t, ctypes.POINTER(ctypes.c_size_t)]
        self.lib.QX7WriteSVG.restype = ctypes.c_int32
        self.lib.QX7WriteGetDetail.argtypes = [ctypes.c_char_p, ctypes.c_int32]
        self.lib.QX7WriteGetDetail.restype = ctypes.c_int32

    @staticmethod
    def options(**fields):
        """The module's defaults (smallest sizing, the shortest encodation,
        macros written short), with the given fields."""
        o = WriteOptions()
        o.cbSize = ctypes.sizeof(o)
        o.sizing = QX7_SIZING_SMALLEST
        o.encodation = QX7_ENCODATION_MINIMAL
        o.flags = QX7_OPT_MACRO
        for name, value in fields.items():
            setattr(o, name, value)
        return o

    def params(self, message, **fields):
        p = WriteParams()
        self.lib.QX7WriteInit(ctypes.byref(p), ctypes.sizeof(p))
        keep = ctypes.create_string_buffer(message, len(message) + 1)
        p.data = ctypes.cast(keep, ctypes.c_void_p)
        p.dataLength = len(message)
        for name, value in fields.items():
            setattr(p, name, value)
        return p, keep

    def write(self, array, message, bits_per_pixel, x_resolution, **fields):
        p, keep = self.params(message, **fields)
        image = ImageDesc()
        image.width = array.shape[1]
        image.height = array.shape[0]
        image.stride = array.strides[0]
        image.planes = 1
        image.bitsPerPixel = bits_per_pixel
        image.bits = array.ctypes.data
        image.xResolution = x_resolution
        rc = self.lib.QX7Write(ctypes.byref(image), ctypes.byref(p))
        del keep
        return rc

    def write_ex(self, array, message, bits_per_pixel, x_resolution, options, **fields):
        """QX7WriteEx with the options record, into the whole of `array`."""
        p, keep = self.params(message, **fields)
        image = ImageDesc()
        image.width = array.shape[1]
        image.height = array.shape[0]
        image.stride = array.strides[0]
        image.planes = 1
        image.bitsPerPixel = bits_per_pixel
        image.bits = array.ctypes.data
        image.xResolution = image.yResolution = x_resolution
        length = (array.shape[0] - 1) * abs(array.strides[0]) + array.shape[1] * bits_per_pixel // 8
        rc = self.lib.QX7WriteEx(ctypes.byref(image), ctypes.byref(p), ctypes.byref(options), length)
        del keep
        return rc

    def svg(self, message, x_resolution, options, **fields):
        """QX7WriteSVG's text, or the result code and detail text when refused."""
        p, keep = self.params(message, **fields)
        image = ImageDesc()
        image.xResolution = image.yResolution = x_resolution
        length = ctypes.c_size_t(0)
        self.lib.QX7WriteSVG(ctypes.byref(image), ctypes.byref(p), ctypes.byref(options), None, 0,
                             ctypes.byref(length))
        out = ctypes.create_string_buffer(length.value + 1)
        rc = self.lib.QX7WriteSVG(ctypes.byref(image), ctypes.byref(p), ctypes.byref(options), out,
                                  len(out), ctypes.byref(length))
        del keep
        return out.value.decode() if rc == 0 else (rc, self.detail())

    def detail(self):
        out = ctypes.create_string_buffer(512)
        self.lib.QX7WriteGetDetail(out, len(out))
        return out.value.decode()


@pytest.fixture(scope="session")
def native():
    qxbar7wu.measure("load")  # the extension, and with it the library, is loaded
    path = library_path()
    if path is None:
        pytest.skip("the module is linked statically and QX_LIBRARY is not set")
    return Native(path)
