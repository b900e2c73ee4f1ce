# SPDX-License-Identifier: MIT
"""The extension module with the library compiled into it, so that the
wheel needs nothing else. From a checkout the library's sources lie beside
this directory; an sdist carries a copy of them in native/, with the
licence, so that it builds on a machine with a C++ compiler alone."""
import glob
import os
import re
import shutil

from setuptools import Extension, setup
from setuptools.command.sdist import sdist

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKOUT = os.path.dirname(HERE)
NATIVE = os.path.join(HERE, "native")
# What of the checkout the module is built from.
NATIVE_PARTS = ["CMakeLists.txt", "LICENSE", "include", "src", os.path.join("cmake", "qxbar7wu_version.h.in")]


def from_checkout():
    return os.path.isfile(os.path.join(CHECKOUT, "CMakeLists.txt")) and os.path.isdir(os.path.join(CHECKOUT, "src"))


ROOT = CHECKOUT if from_checkout() else NATIVE
if not os.path.isfile(os.path.join(ROOT, "CMakeLists.txt")):
    raise SystemExit("qxbar7wu: neither a checkout nor an sdist: no library sources beside setup.py")
if ROOT == CHECKOUT:
    # The licence belongs in the metadata of whatever is built here.
    shutil.copyfile(os.path.join(CHECKOUT, "LICENSE"), os.path.join(HERE, "LICENSE"))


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


class SelfContainedSdist(sdist):
    """An sdist with the library's sources in native/."""

    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        for part in NATIVE_PARTS:
            source, target = os.path.join(ROOT, part), os.path.join(base_dir, "native", part)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if os.path.isdir(source):
                shutil.copytree(source, target, dirs_exist_ok=True)
            else:
                shutil.copyfile(source, target)


library = []
for folder in ("api", "encode", "ecc", "raster", "platform/posix"):
    library += glob.glob(os.path.join(ROOT, "src", folder, "*.cpp"))

extension = Extension(
    "qxbar7wu._qxbar7wu",
    sources=relative(glob.glob(os.path.join(HERE, "src", "*.cpp")) + library),
    include_dirs=relative([os.path.join(ROOT, "include"), version_header(), os.path.join(ROOT, "src")]),
    define_macros=[("Py_LIMITED_API", "0x030B0000"), ("NDEBUG", None)],
    # A Release build, as CMake's: the interpreter's own flags say -O2 -g,
    # and the later flags win. The module is stripped when linked.
    extra_compile_args=["-std=c++17", "-fvisibility=hidden", "-Wall", "-Wextra", "-O3", "-g0"],
    extra_link_args=["-s", "-pthread"],
    language="c++",
    py_limited_api=True,
)

setup(
    version=version(),
    ext_modules=[extension],
    cmdclass={"sdist": SelfContainedSdist},
    options={"bdist_wheel": {"py_limited_api": "cp311"}},
)
