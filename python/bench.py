#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Side by side in one process, interleaved: qxbar7wu.draw, qxbar7wu.draw_into
into a reused array, pylibdmtx.encode and zxingcpp.write_barcode on the
benchmark classes a-g, and QX7Write called from C in a plain loop; and
QX7WriteEx with the options draw_into gives it, whose difference from
draw_into is the binding's own cost per call.

    PYTHONPATH=build-python/python /usr/bin/python3 python/bench.py [--reps 5]

Every contestant's symbols are read back by zxing-cpp before any timing.
Needs a C compiler for the loop (cc) and the shared library that the
module loaded (or --library).
"""
import argparse
import ctypes
import os
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np
import zxingcpp
from PIL import Image
from pylibdmtx import pylibdmtx

HERE = os.path.dirname(os.path.abspath(__file__))
# The sources beside this script are not the built module.
sys.path = [p for p in sys.path if os.path.abspath(p or ".") != HERE]
import qxbar7wu  # noqa: E402
MODULE = 2  # pixels, as in the C benchmark

# ---- the corpus: the same bytes as bench/corpus.cpp ----------------------

MASK = (1 << 64) - 1


class Rng:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        s = self.state
        s ^= (s << 13) & MASK
        s ^= s >> 7
        s ^= (s << 17) & MASK
        self.state = s
        return (s >> 11) & 0xFFFFFFFF

    def below(self, n):
        return self.next() % n

    def pick(self, chars):
        return chars[self.below(len(chars))]


CAPITALS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
SMALL = "abcdefghijklmnopqrstuvwxyz"
DIGITS = "0123456789"
WORDS = ["Order", "QTY", "lot", "Ship-to:", "REF#", "batch", "(blue)", "N/A", "kg", "Box",
         "ID=", "date", "2024-06-30", "x", "SN:", "Widget"]


def part_number(r):
    return ("".join(r.pick(CAPITALS) for _ in range(3)) + "".join(r.pick(DIGITS) for _ in range(3))
            + "-" + "".join(r.pick(DIGITS) for _ in range(4)))


def mixed_text(r, length):
    s = ""
    while len(s) < length:
        k = r.below(4)
        if k == 0:
            s += WORDS[r.below(16)]
        elif k == 1:
            s += "".join(r.pick(DIGITS) for _ in range(1 + r.below(5)))
        elif k == 2:
            s += "".join(r.pick(SMALL) for _ in range(2 + r.below(6)))
        else:
            s += "".join(r.pick(CAPITALS) for _ in range(2 + r.below(4)))
        s += ", " if r.below(5) == 0 else " "
    return s[:length]


def lower_prose(r, length):
    s = ""
    while len(s) < length:
        s += "".join(r.pick(SMALL) for _ in range(1 + r.below(9)))
        p = r.below(12)
        s += ", " if p == 0 else ". " if p == 1 else " "
    return s[:length]


def digits(r, length):
    return "".join(r.pick(DIGITS) for _ in range(length))


def binary(r, length):
    return bytes(r.below(256) for _ in range(length))


def upper_text(r, length):
    s = ""
    while len(s) < length:
        s += "".join(r.pick(CAPITALS) for _ in range(2 + r.below(8))) + " "
    s = s[:length]
    return s[:-1] + "Z" if s.endswith(" ") else s


def alternating(rotation, length):
    return "".join("aA1!"[(i + rotation) % 4] for i in range(length))


CLASSES = [
    ("a", "part numbers, 11 B", lambda r, i: part_number(r)),
    ("b", "mixed text, 100 B", lambda r, i: mixed_text(r, 100)),
    ("c", "lower-case prose, 500 B", lambda r, i: lower_prose(r, 500)),
    ("d", "digits, 1000 B", lambda r, i: digits(r, 1000)),
    ("e", "binary, 300 B", lambda r, i: binary(r, 300)),
    ("f", "upper-case text, 2250 B", lambda r, i: upper_text(r, 2250)),
    ("g", "aA1! repeated, 600 B", lambda r, i: alternating(i % 4, 600)),
]


def corpus(class_id, make):
    r = Rng(0x9E3779B97F4A7C15 ^ ((ord(class_id) * 0x100000001B3) & MASK))
    messages = []
    for i in range(16):
        m = make(r, i)
        messages.append(m if isinstance(m, bytes) else m.encode("latin-1"))
    return messages


# ---- reading back ----------------------------------------------------------


def read(picture, scale=1):
    grey = np.asarray(picture.convert("L")) if isinstance(picture, Image.Image) else np.asarray(picture)
    if grey.ndim == 3:
        grey = grey[:, :, 0]
    if scale > 1:
        grey = np.kron(grey, np.ones((scale, scale), np.uint8))
    grey = np.pad(grey, 8, constant_values=255)
    result = zxingcpp.read_barcode(np.ascontiguousarray(grey), formats=zxingcpp.BarcodeFormat.DataMatrix)
    return result.bytes if result is not None and result.valid else None


def check(name, message, picture, scale=1):
    if read(picture, scale) != message:
        sys.exit("bench.py: %s drew a symbol that does not read back (%r...)" % (name, message[:20]))


def peer_reads_back(message, picture, scale=1):
    return read(picture, scale) == message


# ---- the native loop ---------------------------------------------------------


def library_path(given):
    if given:
        return given
    with open("/proc/self/maps") as maps:
        for line in maps:
            if "libqxbar7wu.so" in line:
                return line.split()[-1]
    sys.exit("bench.py: the module is not linked against libqxbar7wu.so; give --library")


def native_loop(library, workdir):
    include = os.path.join(os.path.dirname(HERE), "include")
    out = os.path.join(workdir, "bench_native.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-I", include,
                    os.path.join(HERE, "bench_native.c"), library, "-o", out], check=True)
    loop = ctypes.CDLL(out).qx_bench_loop
    loop.restype = ctypes.c_double
    loop.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_int32), ctypes.c_int32,
                     ctypes.c_int64, ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                     ctypes.c_int32, ctypes.c_uint16, ctypes.c_int16, ctypes.c_int32]
    extent = ctypes.CDLL(out).qx_bench_extent
    extent.restype = None
    extent.argtypes = [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_int32), ctypes.c_int32,
                       ctypes.c_int16, ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_int32)]
    loop.extent = extent
    return loop


# ---- contestants ----------------------------------------------------------------


def contestants(messages, loop):
    c_messages = (ctypes.c_char_p * len(messages))(*messages)
    c_lengths = (ctypes.c_int32 * len(messages))(*[len(m) for m in messages])
    # Room for QX7Write's own size choice as well as draw_into's smallest.
    width, height = ctypes.c_int32(), ctypes.c_int32()
    loop.extent(c_messages, c_lengths, len(messages), MODULE, ctypes.byref(width), ctypes.byref(height))
    w = max([width.value] + [qxbar7wu.measure(m, module=MODULE)[0] for m in messages])
    h = max([height.value] + [qxbar7wu.measure(m, module=MODULE)[1] for m in messages])
    grey = np.full((h, w), 255, np.uint8)
    words = np.full((h, w), 0xFFFFFFFF, np.uint32)
    texts = [m.decode("latin-1") for m in messages]
    draw, draw_into = qxbar7wu.draw, qxbar7wu.draw_into
    write, matrix = zxingcpp.write_barcode, zxingcpp.BarcodeFormat.DataMatrix
    # pylibdmtx's default (ASCII) cannot hold class f; its AutoBest is refused
    # by the Python binding, so C40, which suits capitals and spaces.
    scheme = {}
    try:
        for m in messages:
            pylibdmtx.encode(m)
    except pylibdmtx.PyLibDMTXError:
        scheme = {"scheme": "C40"}

    def encode(m):
        return pylibdmtx.encode(m, **scheme)

    def python_loop(one):
        def run(count):
            n = len(messages)
            start = time.perf_counter()
            for i in range(count):
                one(i % n)
            return time.perf_counter() - start
        return run

    def c_loop(target, bits, as_module=0):
        def run(count):
            seconds = loop(c_messages, c_lengths, len(messages), count, target.ctypes.data,
                           target.shape[1], target.shape[0], target.strides[0], bits, MODULE, as_module)
            if seconds < 0:
                sys.exit("bench.py: QX7Write returned %d" % -seconds)
            return seconds
        return run

    return {
        "draw": python_loop(lambda i: draw(messages[i], module=MODULE)),
        "draw_into": python_loop(lambda i: draw_into(grey, messages[i], module=MODULE)),
        "draw_into32": python_loop(lambda i: draw_into(words, messages[i], module=MODULE)),
        "QX7Write": c_loop(grey, 8),
        "QX7Write32": c_loop(words, 32),
        "QX7WriteEx": c_loop(grey, 8, 1),
        "QX7WriteEx32": c_loop(words, 32, 1),
        "zxingcpp": python_loop(lambda i: write(matrix, texts[i], 0, 0)),
        "pylibdmtx": python_loop(lambda i: encode(messages[i])),
    }, (grey, words, encode, scheme)


def read_everything_back(messages, runs, targets, loop):
    """Our symbols must read back; a peer's that do not are named."""
    unread = set()
    grey, words, encode, _ = targets
    for i, m in enumerate(messages):
        check("draw", m, qxbar7wu.draw(m, module=MODULE))
        for name, target in (("draw_into", grey), ("draw_into32", words)):
            target[...] = target.dtype.type(np.iinfo(target.dtype).max)
            qxbar7wu.draw_into(target, m, module=MODULE)
            check(name, m, (target & 0xFF).astype(np.uint8))
        if not peer_reads_back(m, zxingcpp.write_barcode(zxingcpp.BarcodeFormat.DataMatrix,
                                                         m.decode("latin-1"), 0, 0), scale=4):
            unread.add("zxingcpp")
        e = encode(m)
        if not peer_reads_back(m, Image.frombytes("RGB", (e.width, e.height), e.pixels)):
            unread.add("pylibdmtx")
    for name, target, bits, as_module in (("QX7Write", grey, 8, 0), ("QX7Write32", words, 32, 0),
                                          ("QX7WriteEx", grey, 8, 1), ("QX7WriteEx32", words, 32, 1)):
        for i, m in enumerate(messages):
            target[...] = target.dtype.type(np.iinfo(target.dtype).max)
            one = (ctypes.c_char_p * 1)(m)
            loop(one, (ctypes.c_int32 * 1)(len(m)), 1, 1, target.ctypes.data, target.shape[1],
                 target.shape[0], target.strides[0], bits, MODULE, as_module)
            check(name, m, (target & 0xFF).astype(np.uint8))
    return unread


def per_symbol(run, min_time):
    """Seconds per symbol, over at least min_time."""
    count = 1
    while True:
        seconds = run(count)
        if seconds >= min_time:
            return seconds / count
        count = max(count * 2, int(count * min_time / max(seconds, 1e-9) * 1.2))


def thread_scaling(messages, threads, seconds=0.3):
    """Symbols per second of `threads` threads drawing at once, against one:
    the interpreter lock is released while the library draws."""
    import threading

    def rate(n):
        counts = [0] * n
        stop = time.perf_counter() + seconds
        start = threading.Barrier(n)

        def work(slot):
            w, h = qxbar7wu.measure(messages[0], module=MODULE)
            target = np.zeros((h + 64, w + 64), np.uint32)
            start.wait()
            k = 0
            while time.perf_counter() < stop:
                qxbar7wu.draw_into(target, messages[k % len(messages)], module=MODULE)
                k += 1
            counts[slot] = k

        pool = [threading.Thread(target=work, args=(i,)) for i in range(n)]
        for t in pool:
            t.start()
        for t in pool:
            t.join()
        return sum(counts)

    return rate(threads) / rate(1)


def python_work(target, message):
    """Pure Python of about a class-a call's length, for the threads line's
    yardstick: what the interpreter's own switching between threads costs."""
    total = 0
    for byte in message[:12]:
        total += byte
    target[0, 0] = total & 0xFF


def thread_counts():
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    return tuple(sorted({1, 2, 4, 8, cores}))


def threads_and_batches(messages, reps, counts=None, seconds=0.2, python_too=False):
    """draw_into into uint8 arrays, each thread its own share of the
    messages and its own array, at each count of threads (up to one per
    core); and draw_many on `batch` of them at once. Symbols per second, the
    median of `reps` rounds, each round measuring every count and the batch
    in turn, and one thread again at its end, so that the machine's load
    changes them alike. With
    `python_too`, the same threads running python_work instead."""
    import threading

    counts = counts or thread_counts()
    w, h = qxbar7wu.measure(messages[0], module=MODULE)
    # 10,000 small pictures; fewer large ones, in about 32 MB.
    batch = 10000 if w * h <= 4096 else max(200, (32 << 20) // (w * h))

    def rate(n, python=False):
        counts_done = [0] * n
        start = threading.Barrier(n + 1)
        stop = [0.0]

        def work(slot):
            target = np.zeros((h, w), np.uint8)
            share = messages[slot::n] or messages
            clock = time.perf_counter
            start.wait()
            k = 0
            if python:
                while clock() < stop[0]:
                    python_work(target, share[k % len(share)])
                    k += 1
            else:
                draw_into = qxbar7wu.draw_into
                while clock() < stop[0]:
                    draw_into(target, share[k % len(share)], module=MODULE)
                    k += 1
            counts_done[slot] = k

        pool = [threading.Thread(target=work, args=(i,)) for i in range(n)]
        for t in pool:
            t.start()
        stop[0] = time.perf_counter() + seconds
        start.wait()
        for t in pool:
            t.join()
        return sum(counts_done) / seconds

    many = (messages * (batch // len(messages) + 1))[:batch]
    out = np.empty((batch, h, w), np.uint8)
    qxbar7wu.draw_many(many, out, module=MODULE)  # the pool's threads started

    def batch_rate():
        best = float("inf")
        for _ in range(5):
            t0 = time.perf_counter()
            qxbar7wu.draw_many(many, out, module=MODULE)
            best = min(best, time.perf_counter() - t0)
        return batch / best

    rates = {n: [] for n in counts}
    python = {n: [] for n in counts}
    batches = []
    for _ in range(reps):
        for n in counts:
            rates[n].append(rate(n))
            if python_too:
                python[n].append(rate(n, python=True))
        batches.append(batch_rate())
        # One thread once more at the round's end, so that the machine's
        # drift during the round moves the one-thread rate as it moves the
        # others: the mean of the two is the round's.
        if 1 in rates:
            rates[1][-1] = (rates[1][-1] + rate(1)) / 2
            if python_too:
                python[1][-1] = (python[1][-1] + rate(1, python=True)) / 2
    median = statistics.median
    return ({n: median(v) for n, v in rates.items()}, median(batches), batch,
            {n: median(v) for n, v in python.items()} if python_too else None)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--reps", type=int, default=5, help="interleaved repetitions (median)")
    parser.add_argument("--classes", default="abcdefg")
    parser.add_argument("--min-time", type=float, default=0.05, help="seconds per measurement")
    parser.add_argument("--library", help="libqxbar7wu.so.1 for the C loop")
    parser.add_argument("--threads", type=int, default=4,
                        help="threads for the scaling line on class c (0: none)")
    parser.add_argument("--no-batches", dest="batches", action="store_false",
                        help="leave out the threads and draw_many lines")
    parser.add_argument("--thread-classes", default="acf",
                        help="the classes with threads and draw_many lines (default acf)")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as workdir:
        loop = native_loop(library_path(args.library), workdir)
        print("qxbar7wu %s, %d-pixel modules, median of %d interleaved repetitions; "
              "symbols per second" % (qxbar7wu.__version__, MODULE, args.reps))
        header = ("class", "size", "draw", "draw_into", "into32", "zxingcpp", "pylibdmtx",
                  "into/zx", "into/dmtx", "into32/zx", "into32/dmtx", "cost/call")
        print("%-5s %-9s %10s %10s %10s %10s %10s %8s %9s %9s %11s %10s" % header)
        for class_id, name, make in CLASSES:
            if class_id not in args.classes:
                continue
            messages = corpus(class_id, make)
            runs, targets = contestants(messages, loop)
            unread = read_everything_back(messages, runs, targets, loop)
            times = {k: [] for k in runs}
            ratios = {"into/zx": [], "into/dmtx": [], "into32/zx": [], "into32/dmtx": [],
                      "cost": [], "cost32": []}
            for _ in range(args.reps):
                t = {k: per_symbol(run, args.min_time) for k, run in runs.items()}
                for k, v in t.items():
                    times[k].append(v)
                ratios["into/zx"].append(t["zxingcpp"] / t["draw_into"])
                ratios["into/dmtx"].append(t["pylibdmtx"] / t["draw_into"])
                ratios["into32/zx"].append(t["zxingcpp"] / t["draw_into32"])
                ratios["into32/dmtx"].append(t["pylibdmtx"] / t["draw_into32"])
                ratios["cost"].append(t["draw_into"] - t["QX7WriteEx"])
                ratios["cost32"].append(t["draw_into32"] - t["QX7WriteEx32"])
            med = {k: statistics.median(v) for k, v in times.items()}
            r = {k: statistics.median(v) for k, v in ratios.items()}
            w, h = qxbar7wu.measure(messages[0], module=MODULE)
            size = "%dx%d" % (h // MODULE - 4, w // MODULE - 4)
            print("%-5s %-9s %10.0f %10.0f %10.0f %10.0f %10.0f %7.1fx %8.0fx %8.1fx %10.0fx %7.0f ns" % (
                class_id, size, 1 / med["draw"], 1 / med["draw_into"], 1 / med["draw_into32"],
                1 / med["zxingcpp"], 1 / med["pylibdmtx"], r["into/zx"], r["into/dmtx"],
                r["into32/zx"], r["into32/dmtx"], r["cost"] * 1e9))
            if targets[3]:
                print("      pylibdmtx: scheme C40 (its default cannot hold these messages)")
            for peer in sorted(unread):
                print("      %s: some of its symbols do not read back with zxing-cpp" % peer)
            sys.stdout.flush()
            if class_id == "a":
                print("      binding's cost per call on class a: %.0f ns into uint8 (QX7WriteEx as "
                      "draw_into calls it at 8 bits: %.0f ns; QX7Write: %.0f ns), %.0f ns into uint32 "
                      "(QX7WriteEx at 32 bits: %.0f ns; QX7Write: %.0f ns)" % (
                          r["cost"] * 1e9, med["QX7WriteEx"] * 1e9, med["QX7Write"] * 1e9,
                          r["cost32"] * 1e9, med["QX7WriteEx32"] * 1e9, med["QX7Write32"] * 1e9))
            if class_id in args.thread_classes and args.batches:
                rates, many, batch, python = threads_and_batches(messages, args.reps, python_too=class_id == "a")
                cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
                print("      draw_into, uint8, each thread its own share: %s; draw_many of %d: "
                      "%.0f (%.2f x cores x one thread, %d cores; load %.1f)" % (
                          ", ".join("%d thread%s %.0f (%.2fx)" % (n, "s" if n > 1 else "", r, r / rates[1])
                                    for n, r in rates.items()),
                          batch, many, many / (cores * rates[1]), cores, os.getloadavg()[0]))
                if python:
                    print("      the same threads in a pure-Python loop of about that length: %s" % (
                        ", ".join("%d: %.2fx" % (n, r / python[1]) for n, r in python.items())))
            if class_id == "c" and args.threads > 1:
                print("      %d threads drawing at once into uint32 arrays: %.1fx the symbols of one"
                      % (args.threads, thread_scaling(messages, args.threads)))


if __name__ == "__main__":
    main()
