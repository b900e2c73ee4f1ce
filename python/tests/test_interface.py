# SPDX-License-Identifier: MIT
"""What help() and type checkers see agrees with what the module does."""
import ast
import importlib.metadata
import inspect
import os
import re

import qxbar7wu

FUNCTIONS = ["draw", "draw_into", "draw_many", "matrix", "measure", "to_svg"]


def stub_signatures():
    path = os.path.join(os.path.dirname(qxbar7wu.__file__), "__init__.pyi")
    with open(path) as f:
        tree = ast.parse(f.read())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            a = node.args
            defaults = [None if d is None else ast.literal_eval(d) for d in a.kw_defaults]
            found.setdefault(node.name, (
                [p.arg for p in a.posonlyargs],
                dict(zip([p.arg for p in a.kwonlyargs], defaults)),
            ))
    return found


def test_signatures_of_help_and_of_the_stubs_agree():
    stubs = stub_signatures()
    for name in FUNCTIONS:
        signature = inspect.signature(getattr(qxbar7wu, name))
        positional = [p.name for p in signature.parameters.values()
                      if p.kind is inspect.Parameter.POSITIONAL_ONLY]
        keywords = {p.name: p.default for p in signature.parameters.values()
                    if p.kind is inspect.Parameter.KEYWORD_ONLY}
        stub_positional, stub_keywords = stubs[name]
        assert positional == stub_positional, name
        if name == "measure":
            stub_keywords["units"] = "px"  # the overloads differ only there
        assert keywords == stub_keywords, name


def test_the_documented_defaults_are_the_defaults():
    # draw() with every default spelt out draws what draw() draws.
    signature = inspect.signature(qxbar7wu.draw)
    spelt = {p.name: p.default for p in signature.parameters.values()
             if p.kind is inspect.Parameter.KEYWORD_ONLY}
    assert (qxbar7wu.draw("defaults", **spelt) == qxbar7wu.draw("defaults")).all()
    spelt = {p.name: p.default for p in inspect.signature(qxbar7wu.draw_into).parameters.values()
             if p.kind is inspect.Parameter.KEYWORD_ONLY}
    import numpy as np
    a, b = np.zeros((200, 200), np.uint8), np.zeros((200, 200), np.uint8)
    qxbar7wu.draw_into(a, "defaults", **spelt)
    qxbar7wu.draw_into(b, "defaults")
    assert (a == b).all()


def test_every_function_is_documented():
    for name in FUNCTIONS + ["Error", "RoundingWarning", "draw_image", "Symbol"]:
        doc = getattr(qxbar7wu, name).__doc__
        assert doc and len(doc) > 100, name
    assert "RC_DATA_TOO_LONG" in qxbar7wu.Error.__doc__
    assert issubclass(qxbar7wu.RoundingWarning, UserWarning)


def test_the_version_is_the_metadata_s():
    assert re.fullmatch(r"\d+\.\d+\.\d+", qxbar7wu.__version__)
    try:
        installed = importlib.metadata.version("qxbar7wu")
    except importlib.metadata.PackageNotFoundError:
        return  # a CMake build carries no metadata
    assert installed == qxbar7wu.__version__
