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


def test_the_interpreter_lock_is_released_while_drawing():
    # With a switch interval of minutes a thread keeps the lock until it
    # lets go of it. The counting thread is made to wait for the lock
    # before the call starts, and the call lasts milliseconds (a large
    # symbol); the counting thread runs its whole loop only if the call
    # lets go of the lock.
    import sys
    import time
    counter = [0]
    ready = threading.Event()
    steps = 100000
    message = "Z" * 2000
    w, h = qxbar7wu.measure(message, module=24)

    def count():
        ready.wait()
        for _ in range(steps):
            counter[0] += 1

    old = sys.getswitchinterval()
    sys.setswitchinterval(300)
    try:
        for call in (lambda: qxbar7wu.draw_into(np.zeros((h, w), np.uint8), message, module=24),
                     lambda: qxbar7wu.draw(message, module=24)):
            counter[0] = 0
            ready.clear()
            other = threading.Thread(target=count)
            other.start()
            ready.set()
            until = time.perf_counter() + 0.05
            while time.perf_counter() < until:
                pass  # holding the lock while the other thread wakes and waits for it
            before = counter[0]
            call()
            after = counter[0]
            other.join()
            assert (before, after) == (0, steps)
    finally:
        sys.setswitchinterval(old)


def test_threads_waiting_for_the_lock_do_not_wait_for_one_that_went_elsewhere():
    # The last thread to take the lock back is the one the others wait
    # for, until it lets go in its next call. Here it never calls again
    # while they draw: it waits on an event (lock released, but not by
    # us), and later it draws beside them. Every thread must get through,
    # each picture whole; there are more of them than wait awake, so some
    # wait asleep. The calls are long enough to be always let go.
    import time
    message = "Z" * 2000
    w, h = qxbar7wu.measure(message, module=17)
    alone = qxbar7wu.draw(message, module=17)
    drew, go_on = threading.Event(), threading.Event()
    done = []

    def elsewhere():
        target = np.zeros((h, w), np.uint8)
        qxbar7wu.draw_into(target, message, module=17)
        drew.set()
        go_on.wait()
        qxbar7wu.draw_into(target, message, module=17)
        done.append(np.array_equal(target, alone))

    def drawing():
        target = np.zeros((h, w), np.uint8)
        for _ in range(10):
            qxbar7wu.draw_into(target, message, module=17)
        done.append(np.array_equal(target, alone))

    # Daemons, and every wait bounded, so that a fault fails the test
    # rather than hanging the run.
    deadline = time.monotonic() + 60
    first = threading.Thread(target=elsewhere, daemon=True)
    first.start()
    assert drew.wait(60), "the first thread never came back from its call"
    others = [threading.Thread(target=drawing, daemon=True) for _ in range(16)]
    for t in others:
        t.start()
    for t in others:
        t.join(max(0.0, deadline - time.monotonic()))
    stuck = sum(t.is_alive() for t in others)
    go_on.set()
    first.join(max(0.0, deadline - time.monotonic()))
    assert stuck == 0 and not first.is_alive()
    assert done == [True] * 17


def test_batches_from_several_threads_at_once():
    # One batch has the pool; the others, drawn by their callers meanwhile,
    # come out the same. A refused message fails its own batch only.
    messages = ["batch %d" % i for i in range(400)]
    alone = qxbar7wu.draw_many(messages, (40, 40), module=2)
    results, refused = [], []
    start = threading.Barrier(6)

    def work(slot):
        start.wait()
        for _ in range(5):
            if slot == 5:
                try:
                    qxbar7wu.draw_many(messages[:200] + ["x" * 100] + messages[200:], (40, 40), module=2)
                except qxbar7wu.Error as e:
                    refused.append(str(e))
            else:
                results.append(qxbar7wu.draw_many(messages, (40, 40), module=2))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(6)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert len(results) == 25 and all(np.array_equal(r, alone) for r in results)
    assert len(refused) == 5 and all("message 200" in e for e in refused)


def test_a_batch_refused_while_its_messages_are_read_leaves_the_pool_drawing():
    # The pool's threads wait for messages still being read when the
    # reading fails near the end; they must let go, and the next batch
    # on the same threads must come out whole.
    import pytest
    messages = ["lot %d" % i for i in range(3000)]
    for bad, error in ((7, TypeError), ("", ValueError)):
        with pytest.raises(error, match="message 3000"):
            qxbar7wu.draw_many(messages + [bad], (40, 40), module=2)
    batch = qxbar7wu.draw_many(messages, (40, 40), module=2)
    for i in (0, 1234, 2999):
        alone = qxbar7wu.draw(messages[i], module=2)
        h, w = alone.shape
        assert np.array_equal(batch[i][:h, :w], alone)
        assert (batch[i][h:, :] == 255).all() and (batch[i][:, w:] == 255).all()
