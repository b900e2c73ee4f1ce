# SPDX-License-Identifier: MIT
"""Threads drawing at once draw what one thread draws alone."""
import threading

import numpy as np

import qxbar7wu

REQUESTS = [
    ("part %04d" % i, {"module": 2 + i % 3, "rectangular": i % 4 == 1,
                       "fg": (i % 256, 0, 0) if i % 5 == 0 else None})
    for i in range(48)
] + [("Z" * 1500, {"module": 3}), (bytes(range(256)) * 3, {"module": 2, "base256": True})]


def draw_all():
    pictures = []
    for message, options in REQUESTS:
        target = np.zeros((400, 500, 3), np.uint8)
        qxbar7wu.draw_into(target, message, left=3, top=5, **options)
        pictures.append(target)
        pictures.append(qxbar7wu.draw(message, mode="L", **options))
    return pictures


def test_threads_draw_what_one_thread_draws():
    alone = draw_all()
    results = [None] * 8
    start = threading.Barrier(len(results))

    def work(slot):
        start.wait()
        results[slot] = [draw_all() for _ in range(3)]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(results))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for runs in results:
        for pictures in runs:
            assert len(pictures) == len(alone)
            for a, b in zip(pictures, alone):
                assert np.array_equal(a, b)


def test_threads_draw_into_one_shared_image_in_separate_places():
    # Each thread owns a column band of the same array.
    canvas = np.full((200, 8 * 60), 128, np.uint8)
    messages = ["band %d" % i for i in range(8)]

    def work(i):
        for _ in range(200):
            qxbar7wu.draw_into(canvas, messages[i], left=60 * i, width=60, module=2)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i, message in enumerate(messages):
        picture = qxbar7wu.draw(message, module=2)
        h, w = picture.shape
        assert np.array_equal(canvas[:h, 60 * i:60 * i + w], picture)
        assert (canvas[h:, 60 * i:60 * (i + 1)] == 128).all()
