# SPDX-License-Identifier: MIT
"""Prints where the interpreter's site packages go for an install prefix,
relative to it: the interpreter's own when they lie inside the prefix, else
the prefix's lib/pythonX.Y/site-packages, so nothing is written outside."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
if prefix == "/usr" and "deb_system" in sysconfig.get_scheme_names():
    site = sysconfig.get_path("platlib", "deb_system", vars={"platbase": prefix, "base": prefix})
else:
    site = sysconfig.get_path("platlib")
site = os.path.normpath(site)
if not site.startswith(prefix.rstrip("/") + "/"):
    site = os.path.normpath(sysconfig.get_path("platlib", "posix_prefix",
                                               vars={"platbase": prefix, "base": prefix}))
print(os.path.relpath(site, prefix))
