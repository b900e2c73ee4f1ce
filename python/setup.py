# SPDX-License-Identifier: MIT
"""The extension module with the library compiled into it, so that the
wheel needs nothing else. Built from a checkout: the library's sources
lie beside this directory."""
import glob
import os
import re

from setuptools import Extension, setup

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def relative(paths):
    return sorted(os.path.relpath(p, HERE) for p in paths)


def version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        return re.search(r"project\(Qxbar7wu VERSION (\d+\.\d+\.\d+)", f.read()).group(1)


def version_header():
    """qxbar7wu_version.h, which CMake makes from the same template."""
    major, minor, patch = version().split(".")
    values = {
        "PROJECT_VERSION_MAJOR": major, "PROJECT_VERSION_MINOR": minor,
        "PROJECT_VERSION_PATCH": patch,
        "QX_VERSION_WORD": "0x%08X" % ((int(major) << 16) | int(minor)),
    }
    with open(os.path.join(ROOT, "cmake", "qxbar7wu_version.h.in")) as f:
        text = re.sub(r"@(\w+)@", lambda m: values[m.group(1)], f.read())
    folder = os.path.join(HERE, "build", "generated")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "qxbar7wu_version.h"), "w") as f:
        f.write(text)
    return folder


library = []
for folder in ("api", "encode", "ecc", "raster", "platform/posix"):
    library += glob.glob(os.path.join(ROOT, "src", folder, "*.cpp"))

extension = Extension(
    "qxbar7wu._qxbar7wu",
    sources=relative(glob.glob(os.path.join(HERE, "src", "*.cpp")) + library),
    include_dirs=relative([os.path.join(ROOT, "include"), version_header(), os.path.join(ROOT, "src")]),
    define_macros=[("Py_LIMITED_API", "0x030B0000")],
    extra_compile_args=["-std=c++17", "-fvisibility=hidden", "-Wall", "-Wextra"],
    libraries=["pthread"],
    language="c++",
    py_limited_api=True,
)

setup(
    version=version(),
    ext_modules=[extension],
    options={"bdist_wheel": {"py_limited_api": "cp311"}},
)
