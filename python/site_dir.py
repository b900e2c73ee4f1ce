# SPDX-License-Identifier: MIT
"""Prints where the interpreter's site packages go for an install prefix:
relative to the prefix when they lie inside it, absolute otherwise."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
if prefix == "/usr" and "deb_system" in sysconfig.get_scheme_names():
    site = sysconfig.get_path("platlib", "deb_system", vars={"platbase": prefix, "base": prefix})
else:
    site = sysconfig.get_path("platlib")
site = os.path.normpath(site)
print(os.path.relpath(site, prefix) if site.startswith(prefix.rstrip("/") + "/") else site)
