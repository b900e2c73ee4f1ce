# SPDX-License-Identifier: MIT
"""DMRE sizes and size sets, ECI designators, reader programming and
macros, on every function, each read back by zxing-cpp (and by libdmtx
where it reads the size), and their bad values refused in the library's words."""
import io
import subprocess

import numpy as np
import pytest
from PIL import Image

import qxbar7wu
from conftest import dmtx_codewords, read_dmtx, read_zxing, read_zxing_text, zxing_reader

DMRE = ["8x48", "8x64", "8x80", "8x96", "8x120", "8x144", "12x64", "12x88", "16x64", "20x36", "20x44",
        "20x64", "22x48", "24x48", "24x64", "26x40", "26x48", "26x64"]


def rendered(svg):
    png = subprocess.run(["rsvg-convert", "--dpi-x", "96", "--dpi-y", "96", "-b", "white"],
                         input=svg.encode(), stdout=subprocess.PIPE, check=True).stdout
    return np.asarray(Image.open(io.BytesIO(png)).convert("L"))


def every_surface(message, **options):
    """The same symbol from each function that draws one: (name, picture)."""
    options.setdefault("module", 3)
    yield "draw", qxbar7wu.draw(message, **options)
    yield "draw_image", np.asarray(qxbar7wu.draw_image(message, mode="RGB", **options))
    w, h = qxbar7wu.measure(message, **options)
    canvas = np.full((h + 6, w + 9, 4), 255, np.uint8)
    qxbar7wu.draw_into(canvas, message, left=4, top=3, **options)
    yield "draw_into", canvas
    yield "draw_many", qxbar7wu.draw_many([message, message], (h, w), **options)[1]
    yield "to_svg", rendered(qxbar7wu.to_svg(message, dpi=96, **options))[:h, :w]
    yield "matrix", np.repeat(np.repeat(np.where(qxbar7wu.matrix(message, **options), 0, 255)
                                        .astype(np.uint8), 3, 0), 3, 1)


@pytest.mark.parametrize("name", DMRE)
def test_every_dmre_size_by_name_reads_back(name):
    rows, columns = map(int, name.split("x"))
    message = b"DMRE " + name.encode()
    assert qxbar7wu.matrix(message, size=name, quiet_zone=0).shape == (rows, columns)
    assert qxbar7wu.measure(message, size=name, module=2, quiet_zone=1) == (2 * columns + 4, 2 * rows + 4)
    picture = qxbar7wu.draw(message, size=name, module=3)
    assert read_zxing(picture) == message
    assert zxing_reader(picture)["Identifier"] == "]d7"


def test_dmre_on_every_surface_and_not_by_number():
    for surface, picture in every_surface("DMRE 26x40", size="26x40", rotate=90):
        assert read_zxing(picture) == b"DMRE 26x40", surface
    # libdmtx reads no DMRE size (a reader fact).
    assert dmtx_codewords(qxbar7wu.draw("DMRE 26x40", size="26x40", module=3)) == []
    with pytest.raises(ValueError, match="symbol number 1 to 30"):
        qxbar7wu.draw("A", size="31")


# (sizes, the family the automatic choice stays in)
SETS = [
    ("square", lambda r, c: r == c),
    ("rectangular", lambda r, c: f"{r}x{c}" in ("8x18", "8x32", "12x26", "12x36", "16x36", "16x48")),
    ("dmre", lambda r, c: r < c),
    ("all", lambda r, c: True),
]


@pytest.mark.parametrize("sizes,family", SETS, ids=[s[0] for s in SETS])
def test_a_size_set_chooses_among_its_sizes(sizes, family):
    areas = []
    for n in (1, 6, 20, 43, 80):
        message = b"X7" * n
        try:
            m = qxbar7wu.matrix(message, sizes=sizes, quiet_zone=0)
        except qxbar7wu.Error as e:
            assert e.code == "RC_DATA_TOO_LONG" and sizes == "rectangular" and n >= 43
            areas.append(None)
            continue
        assert family(*m.shape), (sizes, n, m.shape)
        assert read_zxing(qxbar7wu.draw(message, sizes=sizes, module=2)) == message
        areas.append(m.size)
    if sizes == "all":
        # The smallest footprint of all 48: never more than the square or rectangular choice.
        assert None not in areas
        for n, area in zip((1, 6, 20, 43, 80), areas):
            square = qxbar7wu.matrix(b"X7" * n, quiet_zone=0).size
            assert area <= square


def test_rectangular_true_is_the_rectangular_set():
    for message in ("A", "LOT 4711-0815", "y" * 40):
        assert np.array_equal(qxbar7wu.matrix(message, rectangular=True),
                              qxbar7wu.matrix(message, sizes="rectangular"))
        assert np.array_equal(qxbar7wu.matrix(message, rectangular=True, sizes="rectangular"),
                              qxbar7wu.matrix(message, sizes="RECTANGULAR"))
        assert np.array_equal(qxbar7wu.matrix(message, sizes="dmre"),
                              qxbar7wu.matrix(message, sizes="rectangular-dmre"))
    # 80 characters fit no original rectangle; with DMRE they do.
    picture = qxbar7wu.draw("y" * 80, sizes="dmre", module=2)
    assert read_zxing(picture) == b"y" * 80


# (message, eci, what a reader gives back as text, designator bytes libdmtx shows)
ECI = [
    ("Grüße, 東京 ✓", None, "Grüße, 東京 ✓", b"\x1a"),   # str: UTF-8 and ECI 26 by default
    ("été 2024", 3, "été 2024", b"\x03"),               # written in Latin-1
    ("Ελλάδα", 9, "Ελλάδα", b"\x09"),                    # ISO 8859-7
    ("Привет", 7, "Привет", b"\x07"),                    # ISO 8859-5
    (b"\xe9t\xe9", 3, "été", b"\x03"),                   # bytes as they are, marked
    ("été", 26, "été", b"\x1a"),
    ("plain", 3, "plain", b"\x03"),
]


@pytest.mark.parametrize("message,eci,text,designator", ECI, ids=[str(e[1]) + "-" + str(i) for i, e in
                                                                   enumerate(ECI)])
def test_eci_text_reads_back(message, eci, text, designator):
    options = {} if eci is None else {"eci": eci}
    for surface, picture in every_surface(message, **options):
        assert read_zxing_text(picture) == text, surface
    fields = zxing_reader(qxbar7wu.draw(message, module=3, **options))
    assert fields["Text"] == '"%s"' % text and fields["HasECI"] == "true"
    data = text.encode({None: "utf-8", 26: "utf-8", 3: "latin-1", 9: "iso8859-7", 7: "iso8859-5"}[eci])
    assert read_dmtx(qxbar7wu.draw(message, module=3, **options)) == designator + data


def test_bytes_and_ascii_are_not_marked():
    for message in (b"\xe9t\xe9", "ASCII only", bytearray(b"\xff\xfe")):
        fields = zxing_reader(qxbar7wu.draw(message, module=3))
        assert fields["HasECI"] == "false", message
    a = qxbar7wu.draw_many(["été", b"\xc3\xa9t\xc3\xa9"], (40, 40), module=2)
    assert read_dmtx(a[0]) == b"\x1a\xc3\xa9t\xc3\xa9" and read_dmtx(a[1]) == b"\xc3\xa9t\xc3\xa9"


def test_reader_programming_reads_back():
    for surface, picture in every_surface("PROGRAM 42", reader_init=True):
        assert zxing_reader(picture)["readerInit"], surface
        assert read_zxing(picture) == b"PROGRAM 42", surface
    picture = qxbar7wu.draw("PROGRAM 42", reader_init=True, module=3)
    assert dmtx_codewords(picture)[0] == 234
    assert not zxing_reader(qxbar7wu.draw("PROGRAM 42", module=3))["readerInit"]


MACROS = [("[)>\x1e05\x1d", 236), ("[)>\x1e06\x1d", 237)]


@pytest.mark.parametrize("header,codeword", MACROS, ids=["05", "06"])
def test_macros_are_written_short_and_expanded_by_readers(header, codeword):
    message = header + "1JUN043170523893\x1dP12345\x1e\x04"
    for surface, picture in every_surface(message):
        assert read_zxing(picture) == message.encode(), surface
    short = qxbar7wu.draw(message, module=3)
    plain = qxbar7wu.draw(message, module=3, macro=False)
    assert zxing_reader(short)["Content"] == "ISO15434"
    assert read_dmtx(short) == read_dmtx(plain) == message.encode()
    assert dmtx_codewords(short)[0] == codeword and dmtx_codewords(plain)[0] == ord("[") + 1
    assert short.size <= plain.size
    # Behind reader programming a macro stays plain data.
    both = qxbar7wu.draw(message, module=3, reader_init=True)
    assert dmtx_codewords(both)[:2] == [234, ord("[") + 1]


# Values the library refuses: its code and its detail text.
LIBRARY = [
    ("eci-too-large", "a", {"eci": 1000000}, "RC_BAD_OPTIONS", "options: eci 1,000,000 is outside 0..999,999"),
    ("eci-negative", b"a", {"eci": -1}, "RC_BAD_OPTIONS", "options: eci -1 is outside 0..999,999"),
    ("reader-init-with-append", "a", {"reader_init": True, "append": (1, 2)}, "RC_CONFLICTING_OPTIONS",
     "reader programming cannot be combined with structured append"),
    ("dmre-too-small", "x" * 40, {"size": "8x48"}, "RC_DATA_TOO_LONG", "needs 29 data codewords; 8x48 holds 18"),
]


@pytest.mark.parametrize("name,message,options,code,detail", LIBRARY, ids=[c[0] for c in LIBRARY])
def test_bad_values_give_the_librarys_detail(name, message, options, code, detail):
    for call in (qxbar7wu.draw, qxbar7wu.measure, qxbar7wu.to_svg, qxbar7wu.matrix, qxbar7wu.draw_image):
        with pytest.raises(qxbar7wu.Error) as caught:
            call(message, **options)
        assert (caught.value.code, caught.value.detail) == (code, detail), call.__name__
    target = np.full((200, 200), 7, np.uint8)
    with pytest.raises(qxbar7wu.Error):
        qxbar7wu.draw_into(target, message, **options)
    assert (target == 7).all()
    with pytest.raises(qxbar7wu.Error, match="^message 0: " + code):
        qxbar7wu.draw_many([message], [target], **options)
    assert (target == 7).all()


# Values the module refuses before the library sees them.
ARGUMENTS = [
    ("size-not-dmre", {"size": "8x40"}, ValueError, "unknown size '8x40'"),
    ("sizes-unknown", {"sizes": "wide"}, ValueError, "sizes 'wide' is not one of"),
    ("sizes-with-size", {"sizes": "dmre", "size": "8x48"}, ValueError, "size fixes it"),
    ("rectangular-with-all", {"sizes": "all", "rectangular": True}, ValueError, "sizes='rectangular'"),
    ("sizes-not-str", {"sizes": 3}, TypeError, "must be a str"),
    ("eci-float", {"eci": 3.0}, TypeError, "eci must be an int"),
    ("eci-bool", {"eci": True}, TypeError, "eci must be an int"),
    ("eci-no-charset", {"eci": 899}, ValueError, "no character set for ECI 899"),
    ("eci-cannot-write", {"eci": 3, "message": "東京"}, ValueError, "cannot write"),
    ("reader-init-not-bool", {"reader_init": 1}, TypeError, "True or False"),
    ("macro-not-bool", {"macro": "no"}, TypeError, "True or False"),
]


@pytest.mark.parametrize("name,options,error,words", ARGUMENTS, ids=[a[0] for a in ARGUMENTS])
def test_bad_arguments_are_refused(name, options, error, words):
    options = dict(options)
    message = options.pop("message", "text")
    with pytest.raises(error, match=words) as caught:
        qxbar7wu.draw(message, **options)
    assert not isinstance(caught.value, qxbar7wu.Error)
    with pytest.raises(error, match=words):
        qxbar7wu.draw_many([message], (40, 40), **options)
    # Bytes in any character set are the caller's: only a str needs one we know.
    if name == "eci-no-charset":
        assert read_zxing(qxbar7wu.draw(b"raw", eci=899, module=3)) == b"raw"


def test_the_detail_is_the_c_apis(native):
    record = native.options(flags=0x4, eci=1000000)
    rc, detail = native.svg(b"a", 300, record, moduleSize=20)
    with pytest.raises(qxbar7wu.Error) as caught:
        qxbar7wu.to_svg(b"a", eci=1000000)
    assert (caught.value.rc, caught.value.detail) == (rc, detail)


# The shortest encodation is the default; the original look-ahead on request.
ENCODATIONS = [
    # (message, side with the default, side with encodation='original')
    (b"AH0!EEeCgJ2B>", 16, 18),
    (b"371743170523893qlasshbcnisgh", 18, 18),
    (b"ABC123abc!!" * 4, None, None),
    (bytes(range(120, 200)), None, None),
    (b"[)>\x1e05\x1d" + b"0123456789" * 5 + b"\x1e\x04", None, None),
]


@pytest.mark.parametrize("message,minimal,original", ENCODATIONS, ids=[str(i) for i in range(len(ENCODATIONS))])
def test_the_shortest_encodation_reads_back_and_is_never_larger(message, minimal, original):
    short = qxbar7wu.matrix(message, quiet_zone=0)
    long = qxbar7wu.matrix(message, quiet_zone=0, encodation="original")
    assert short.size <= long.size
    if minimal:
        assert (short.shape[0], long.shape[0]) == (minimal, original)
    assert np.array_equal(short, qxbar7wu.matrix(message, quiet_zone=0, encodation="MINIMAL"))
    for encodation in ("minimal", "original"):
        for surface, picture in every_surface(message, encodation=encodation, sizes="all"):
            assert read_zxing(picture) == message, (encodation, surface)
        picture = qxbar7wu.draw(message, encodation=encodation, module=3)
        assert read_dmtx(picture) == message


@pytest.mark.parametrize("encodation,value", [("minimal", 1), ("original", 0)])
def test_each_encodation_is_the_c_apis(native, encodation, value):
    # The same request in C, with the options record's encodation field.
    for message in (b"371743170523893qlasshbcnisgh", b"LOT 4711-0815 \xe9", b"ab" * 300):
        record = native.options(encodation=value)
        assert qxbar7wu.to_svg(message, encodation=encodation) == native.svg(message, 300, record,
                                                                             moduleSize=20)


@pytest.mark.parametrize("value,error", [("shortest", ValueError), (1, TypeError), ("minimal\0x", ValueError)])
def test_bad_encodations_are_refused(value, error):
    with pytest.raises(error, match="encodation"):
        qxbar7wu.measure("a", encodation=value)
