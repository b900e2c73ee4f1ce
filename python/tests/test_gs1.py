# SPDX-License-Identifier: MIT
"""GS1 element strings: bracketed and raw input, FNC1 or GS between
elements, the library's checks and their detail texts, read back by
zxing-cpp (symbology identifier ]d2) and libdmtx's codewords."""
import numpy as np
import pytest

import qxbar7wu
from conftest import dmtx_codewords, read_zxing, zxing_reader
from test_beyond import every_surface

GS = "\x1d"

# (bracketed, the element string readers report: GS after each element
#  whose AI is not of predefined length, never after the last)
VALID = [
    ("(01)09506000134352(17)261231(10)ABC123(21)XYZ987", "01095060001343521726123110ABC123" + GS + "21XYZ987"),
    ("[01]09506000134352[10]LOT1", "010950600013435210LOT1"),
    ("(00)106141412345678908", "00106141412345678908"),
    ("(01)09506000134352(3103)000189(15)991231", "01095060001343523103000189" + "15991231"),
    ("(01)09506000134352(10)A\\(1\\)B(21)S-1/2", "010950600013435210A(1)B" + GS + "21S-1/2"),
    ("(01)09506000134352(10)1234567890(21)12345678901234567890", "0109506000134352101234567890" + GS +
     "2112345678901234567890"),
]


@pytest.mark.parametrize("bracketed,element_string", VALID, ids=[str(i) for i in range(len(VALID))])
def test_gs1_reads_back_as_its_element_string(bracketed, element_string):
    for surface, picture in every_surface(bracketed, gs1=True):
        assert read_zxing(picture) == element_string.encode(), surface
    picture = qxbar7wu.draw(bracketed, gs1=True, module=3)
    assert zxing_reader(picture)["Identifier"] == "]d2"
    assert dmtx_codewords(picture)[0] == 232  # FNC1 first
    # The raw form is the same symbol; so is either encodation's reading.
    assert np.array_equal(qxbar7wu.matrix(element_string, gs1="raw"), qxbar7wu.matrix(bracketed, gs1=True))
    assert read_zxing(qxbar7wu.draw(bracketed, gs1=True, module=3, encodation="original")) == \
        element_string.encode()
    assert qxbar7wu.matrix(bracketed, gs1=True).size <= qxbar7wu.matrix(bracketed, gs1=True,
                                                                          encodation="original").size


def test_gs_as_separator_reads_back_the_same():
    message = "(01)09506000134352(10)ABC123(21)XYZ987"
    fnc1 = qxbar7wu.draw(message, gs1=True, module=3)
    gs = qxbar7wu.draw(message, gs1=True, gs1_separator="gs", module=3)
    expected = ("010950600013435210ABC123" + GS + "21XYZ987").encode()
    assert read_zxing(fnc1) == read_zxing(gs) == expected
    assert 232 in dmtx_codewords(fnc1)[1:] and 30 not in dmtx_codewords(fnc1)
    assert 30 in dmtx_codewords(gs) and 232 not in dmtx_codewords(gs)[1:]
    assert np.array_equal(fnc1, qxbar7wu.draw(message, gs1=True, gs1_separator="FNC1", module=3))


def test_a_digital_link_is_plain_text():
    uri = "https://id.gs1.org/01/09506000134352/10/ABC123"
    picture = qxbar7wu.draw(uri, gs1=True, module=3)
    assert read_zxing(picture) == uri.encode()
    assert zxing_reader(picture)["Identifier"] == "]d1"


def test_gs1_check_false_keeps_the_syntax_only():
    picture = qxbar7wu.draw("(01)09506000134353", gs1=True, gs1_check=False, module=3)
    assert read_zxing(picture) == b"0109506000134353"
    with pytest.raises(qxbar7wu.Error, match="^RC_BAD_GS1: "):
        qxbar7wu.draw("(01)0950600013435", gs1=True, gs1_check=False)


# (message, options, code, detail): the library's words, nothing drawn.
REFUSED = [
    ("(01)09506000134353", {}, "RC_BAD_GS1", "AI (01): check digit is 3, should be 2"),
    ("(01)09506000134352", {"reader_init": True}, "RC_CONFLICTING_OPTIONS",
     "reader programming cannot be combined with GS1 data"),
    ("(01)09506000134352", {"eci": 3}, "RC_CONFLICTING_OPTIONS", "an ECI designator cannot be combined with GS1 data"),
]


# Without GS1 content the GS1 switches are the library's to refuse (their defaults are no-ops).
WITHOUT = [
    ({"gs1_separator": "gs"}, "RC_BAD_OPTIONS", "options: the GS1 flags need content GS1 or GS1_RAW"),
    ({"gs1_check": False}, "RC_BAD_OPTIONS", "options: the GS1 flags need content GS1 or GS1_RAW"),
    ({"gs1": True, "base256": True}, "RC_BAD_OPTIONS",
     "options: GS1 data cannot be written as Base 256 (WF_BASE256)"),
]


@pytest.mark.parametrize("options,code,detail", WITHOUT, ids=[str(i) for i in range(len(WITHOUT))])
def test_gs1_switches_need_gs1_content(options, code, detail):
    for call in (qxbar7wu.draw, qxbar7wu.matrix, qxbar7wu.to_svg):
        with pytest.raises(qxbar7wu.Error) as caught:
            call("(01)09506000134352", **options)
        assert (caught.value.code, caught.value.detail) == (code, detail)
    assert np.array_equal(qxbar7wu.matrix("(01)09506000134352", gs1_separator="fnc1", gs1_check=True),
                          qxbar7wu.matrix("(01)09506000134352"))


@pytest.mark.parametrize("message,options,code,detail", REFUSED, ids=[r[2] + str(i) for i, r in enumerate(REFUSED)])
def test_refusals_carry_the_librarys_detail(message, options, code, detail):
    for call in (qxbar7wu.draw, qxbar7wu.measure, qxbar7wu.to_svg, qxbar7wu.matrix, qxbar7wu.draw_image):
        with pytest.raises(qxbar7wu.Error) as caught:
            call(message, gs1=True, **options)
        assert (caught.value.code, caught.value.detail) == (code, detail), call.__name__
    target = np.full((100, 100), 9, np.uint8)
    with pytest.raises(qxbar7wu.Error):
        qxbar7wu.draw_into(target, message, gs1=True, **options)
    with pytest.raises(qxbar7wu.Error, match="^message 0: " + code):
        qxbar7wu.draw_many([message], [target], gs1=True, module=2, **options)
    assert (target == 9).all()


def test_gs1_refusals_match_the_c_api(native):
    # The same request in C: content GS1 (1) in the options record.
    rc, detail = native.svg(b"(17)261331", 300, native.options(content=1), moduleSize=20)
    with pytest.raises(qxbar7wu.Error) as caught:
        qxbar7wu.to_svg("(17)261331", gs1=True)
    assert (caught.value.rc, caught.value.detail) == (rc, detail) and rc == 70


@pytest.mark.parametrize("options,error,words", [
    ({"gs1": "bracketed"}, ValueError, "gs1 'bracketed' is not one of"),
    ({"gs1": 1}, TypeError, "gs1 must be True, False or 'raw'"),
    ({"gs1": True, "gs1_separator": "tab"}, ValueError, "is not one of 'fnc1', 'gs'"),
    ({"gs1": True, "gs1_check": "no"}, TypeError, "True or False"),
])
def test_bad_gs1_arguments(options, error, words):
    with pytest.raises(error, match=words) as caught:
        qxbar7wu.draw("(01)09506000134352", **options)
    assert not isinstance(caught.value, qxbar7wu.Error)
