// SPDX-License-Identifier: MIT
// draw, draw_into and measure: parse, describe the target, draw, and turn
// a result code other than RC_SUCCESS into qxbar7wu.Error.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>

#include <sched.h>
#include <unistd.h>

#include <deque>
#include <functional>

#include "binding.h"
#include "pool.h"

namespace qxpy {
namespace {

// Releases what a call holds, on every way out.
struct Held {
    Request request;
    Target target;
    ~Held() {
        ReleaseTarget(target);
        ReleaseRequest(request);
    }
};

bool Numpy(State* state) {
    if (state->numpyEmpty) return true;
    PyObject* numpy = PyImport_ImportModule("numpy");
    if (!numpy) return false;
    state->numpyEmpty = PyObject_GetAttrString(numpy, "empty");
    state->numpyZeros = state->numpyEmpty ? PyObject_GetAttrString(numpy, "zeros") : nullptr;
    Py_DECREF(numpy);
    if (!state->numpyZeros) {
        Py_CLEAR(state->numpyEmpty);
        return false;
    }
    return true;
}

// Refuses a picture above the cap before anything is allocated.
bool WithinCap(const char* function, uint64_t width, uint64_t height, uint64_t channels, uint64_t count = 1) {
    const uint64_t bytes = width * height * channels * count;
    if (bytes <= kMaxPictureBytes) return true;
    PyErr_Format(PyExc_ValueError,
                 "%s(): the picture%s of %llu x %llu pixels would take %llu MiB, and qxbar7wu "
                 "allows 1 GiB: make module smaller",
                 function, count > 1 ? "s" : "", static_cast<unsigned long long>(width),
                 static_cast<unsigned long long>(height), static_cast<unsigned long long>(bytes >> 20));
    return false;
}

// About how many pixels the library paints in a target: no more than its rectangle.
uint64_t PaintedPixels(const Target& t, const WriteParams& p) {
    uint64_t w = t.width, h = t.height;
    if (p.rectWidth > 0) w = std::min<uint64_t>(w, static_cast<uint64_t>(p.rectWidth));
    if (p.rectHeight > 0) h = std::min<uint64_t>(h, static_cast<uint64_t>(p.rectHeight));
    return w * h;
}

}  // namespace

PyObject* Draw(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Held h;
    PyObject* positional[1];
    if (!ParseArguments(state, "draw", args, nargs, kwnames, 1, positional,
                        kSymbolKeywords | kColorKeywords | Bit(kwMode), h.request)) {
        return nullptr;
    }
    const int mode = h.request.mode;
    if (h.request.transparent && mode != 3) {
        PyErr_SetString(PyExc_ValueError, "draw(): transparent=True needs mode='RGBA'; for other "
                                          "modes give bg, or draw_into() an image of your own");
        return nullptr;
    }
    SymbolInfo info;
    int32_t rc = MeasureSymbol(h.request, info);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    const int32_t width = info.extentWidth, height = info.extentHeight;
    const int channels = mode == 2 ? 3 : mode == 3 ? 4 : 1;
    if (!WithinCap("draw", static_cast<uint32_t>(width), static_cast<uint32_t>(height), channels)) return nullptr;
    if (!Numpy(state)) return nullptr;
    PyObject* shape = mode >= 2 ? Py_BuildValue("(iii)", height, width, mode == 2 ? 3 : 4)
                                : Py_BuildValue("(ii)", height, width);
    if (!shape) return nullptr;
    PyObject* dtype = PyUnicode_FromString("uint8");
    PyObject* array = dtype ? PyObject_CallFunctionObjArgs(
                                  h.request.transparent ? state->numpyZeros : state->numpyEmpty,
                                  shape, dtype, nullptr)
                            : nullptr;
    Py_XDECREF(dtype);
    Py_DECREF(shape);
    if (!array) return nullptr;
    if (!DescribeTarget(state, array, h.target)) {
        Py_DECREF(array);
        return nullptr;
    }
    if (mode == 1) h.target.kind = PixelKind::Bilevel8;
    WriteParams p = h.request.params;
    WriteOptions o = h.request.options;
    if (!ResolveColors(state, h.request, h.target, p, o)) {
        Py_DECREF(array);
        return nullptr;
    }
    rc = WriteUnlocked(h.target, p, o, h.request.resolution,
                       static_cast<uint64_t>(width) * static_cast<uint64_t>(height));
    if (rc != RC_SUCCESS) {
        Py_DECREF(array);
        RaiseResult(state, rc);
        return nullptr;
    }
    return array;
}

PyObject* DrawInto(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Held h;
    PyObject* positional[2];
    if (!ParseArguments(state, "draw_into", args, nargs, kwnames, 2, positional,
                        kSymbolKeywords | kColorKeywords | kPlaceKeywords, h.request) ||
        !DescribeTarget(state, positional[0], h.target)) {
        return nullptr;
    }
    WriteParams p = h.request.params;
    WriteOptions o = h.request.options;
    if (!ResolveColors(state, h.request, h.target, p, o)) return nullptr;
    int32_t rc = WriteUnlocked(h.target, p, o, h.request.resolution, PaintedPixels(h.target, p));
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    if (!FinishTarget(h.target)) return nullptr;
    Py_RETURN_NONE;
}

PyObject* Measure(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Held h;
    PyObject* positional[1];
    if (!ParseArguments(state, "measure", args, nargs, kwnames, 1, positional,
                        kSymbolKeywords | Bit(kwUnits), h.request)) {
        return nullptr;
    }
    SymbolInfo info;
    int32_t rc = MeasureSymbol(h.request, info);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    if (h.request.units == 0) return Py_BuildValue("(ii)", info.extentWidth, info.extentHeight);
    // The library's physical size of the pixels drawn: what to_svg states too.
    return Py_BuildValue("(dd)", PhysicalExtent(h.request, info, false, h.request.units),
                         PhysicalExtent(h.request, info, true, h.request.units));
}

PyObject* Matrix(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    Held h;
    PyObject* positional[1];
    if (!ParseArguments(state, "matrix", args, nargs, kwnames, 1, positional, kSymbolKeywords, h.request)) {
        return nullptr;
    }
    SymbolInfo info;
    std::vector<uint8_t> dark;
    int32_t rc = ModuleMatrix(h.request, info, dark);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    // With the quiet zone, light, as draw() paints it.
    const int q = info.quietZone;
    const int rows = info.rows + 2 * q, columns = info.columns + 2 * q;
    if (!Numpy(state)) return nullptr;
    PyObject* shape = Py_BuildValue("(ii)", rows, columns);
    PyObject* dtype = shape ? PyUnicode_FromString("bool") : nullptr;
    PyObject* array = dtype ? PyObject_CallFunctionObjArgs(state->numpyZeros, shape, dtype, nullptr) : nullptr;
    Py_XDECREF(dtype);
    Py_XDECREF(shape);
    if (!array) return nullptr;
    Py_buffer v;
    if (PyObject_GetBuffer(array, &v, PyBUF_CONTIG) < 0) {
        Py_DECREF(array);
        return nullptr;
    }
    uint8_t* out = static_cast<uint8_t*>(v.buf);
    for (int y = 0; y < info.rows; ++y) {
        std::memcpy(out + static_cast<size_t>(y + q) * columns + q,
                    dark.data() + static_cast<size_t>(y) * info.columns, static_cast<size_t>(info.columns));
    }
    PyBuffer_Release(&v);
    return array;
}

}  // namespace qxpy

namespace qxpy {

// The cores this process may run on (taskset, a container's CPU set), not
// all the machine has: more threads than those only take turns.
unsigned UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return static_cast<unsigned>(CPU_COUNT(&set));
    }
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// One message of a batch, as the drawing threads read it.
struct Item {
    const char* data;
    int32_t length;
    bool text;
};

struct Batch {
    PyObject* messages = nullptr;  // a list or tuple of them, held while they are drawn
    std::vector<Item> items;
    std::deque<MessageBytes> held;  // the bytes of messages that are not bytes or UTF-8 str
    std::vector<Target> targets;    // one per picture
    PyObject* created = nullptr;    // the new array when given a shape
    ~Batch() {
        for (MessageBytes& t : held) ReleaseMessageBytes(t);
        for (Target& t : targets) ReleaseTarget(t);
        Py_XDECREF(messages);
        Py_XDECREF(created);
    }
};

// How far the reading of a batch's messages has come, for the threads that
// draw them meanwhile: they wait for more awake a moment, then asleep on
// `step`, which moves every 1,024 messages and at the end (a thread
// waiting awake for long took the core the reading needed, on a busy
// machine).
struct Reading {
    std::atomic<Py_ssize_t> ready{0};  // messages read
    std::atomic<uint32_t> step{0};
    std::atomic<int> asleep{0};
    std::atomic<bool> over{false};     // read to the end, or abandoned
    void Publish(Py_ssize_t read, bool last = false) {
        ready.store(read, std::memory_order_release);
        if ((read & 1023) != 0 && !last) return;
        if (last) over.store(true);
        step.fetch_add(1);
        if (asleep.load() > 0) WakeWaiters(step);
    }
    // Until `to` are read or the reading is over.
    void Await(Py_ssize_t to) {
        for (unsigned i = 0; ready.load(std::memory_order_acquire) < to && !over.load(); ++i) {
            if (i < 256) {
                Pause();
                continue;
            }
            asleep.fetch_add(1);
            const uint32_t seen = step.load();
            if (ready.load(std::memory_order_acquire) < to && !over.load()) WaitWhile(step, seen);
            asleep.fetch_sub(1);
        }
    }
};

// The messages' bytes, in order, into b.items (sized already); false with
// an exception set. Bytes and str are read in place, without a name
// formatted for each, and published as they are read.
bool ReadMessages(Batch& b, Py_ssize_t count, long long eci, bool allowEmpty, Reading& reading) {
    const bool tuple = PyTuple_Check(b.messages);
    for (Py_ssize_t i = 0; i < count; ++i) {
        if ((i & 63) == 0) reading.Publish(i);
        PyObject* message = tuple ? PyTuple_GetItem(b.messages, i) : PyList_GetItem(b.messages, i);
        Item& item = b.items[static_cast<size_t>(i)];
        const char* data = nullptr;
        Py_ssize_t length = 0;
        int borrowed = BorrowMessageBytes(message, eci, data, length, item.text);
        if (borrowed < 0) return false;
        char name[40];
        if (borrowed == 0 || length > INT32_MAX) {
            std::snprintf(name, sizeof name, "message %zd", i);
            b.held.emplace_back();
            MessageBytes& m = b.held.back();
            if (!GetMessageBytes("draw_many", name, message, eci, m)) return false;
            data = m.data;
            length = m.length;
            item.text = m.text;
        }
        item.data = data;
        item.length = static_cast<int32_t>(length);
        if (length == 0 && !allowEmpty) {
            PyErr_Format(PyExc_ValueError, "draw_many(): message %zd is empty, and an empty symbol is most "
                         "likely a mistake upstream: give a message, or allow_empty=True", i);
            return false;
        }
    }
    return true;
}

// A shape (H, W) or (H, W, channels): a new white uint8 array of N of them.
PyObject* NewBatchArray(State* state, PyObject* shape, Py_ssize_t count) {
    const Py_ssize_t n = PyTuple_Size(shape);
    long long extent[3] = {0, 0, 1};
    if (n != 2 && n != 3) {
        PyErr_SetString(PyExc_ValueError, "draw_many(): a shape is (height, width) or (height, width, 3 or 4)");
        return nullptr;
    }
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PyTuple_GetItem(shape, i);
        if (PyBool_Check(item) || !PyIndex_Check(item)) {
            PyErr_SetString(PyExc_TypeError, "draw_many(): a shape holds ints");
            return nullptr;
        }
        extent[i] = PyLong_AsLongLong(item);
        if (extent[i] == -1 && PyErr_Occurred()) return nullptr;
        if (extent[i] < 1 || extent[i] > INT32_MAX) {
            PyErr_SetString(PyExc_ValueError, "draw_many(): a shape's extents are 1 or more");
            return nullptr;
        }
    }
    if (n == 3 && extent[2] != 3 && extent[2] != 4) {
        PyErr_SetString(PyExc_ValueError, "draw_many(): a shape is (height, width) or (height, width, 3 or 4)");
        return nullptr;
    }
    if (static_cast<double>(extent[0]) * static_cast<double>(extent[1]) * static_cast<double>(extent[2]) *
            static_cast<double>(count) > static_cast<double>(kMaxPictureBytes) ||
        !WithinCap("draw_many", static_cast<uint64_t>(extent[1]), static_cast<uint64_t>(extent[0]),
                   static_cast<uint64_t>(extent[2]), static_cast<uint64_t>(count))) {
        if (!PyErr_Occurred()) {
            PyErr_SetString(PyExc_ValueError, "draw_many(): the pictures would take more than 1 GiB, "
                                              "and qxbar7wu allows 1 GiB: draw fewer at once");
        }
        return nullptr;
    }
    if (!state->numpyEmpty) {
        PyObject* numpy = PyImport_ImportModule("numpy");
        if (!numpy) return nullptr;
        state->numpyEmpty = PyObject_GetAttrString(numpy, "empty");
        state->numpyZeros = state->numpyEmpty ? PyObject_GetAttrString(numpy, "zeros") : nullptr;
        Py_DECREF(numpy);
        if (!state->numpyZeros) return nullptr;
    }
    PyObject* full = n == 2 ? Py_BuildValue("(nLL)", count, extent[0], extent[1])
                            : Py_BuildValue("(nLLL)", count, extent[0], extent[1], extent[2]);
    PyObject* dtype = full ? PyUnicode_FromString("uint8") : nullptr;
    PyObject* array = dtype ? PyObject_CallFunctionObjArgs(state->numpyEmpty, full, dtype, nullptr) : nullptr;
    Py_XDECREF(dtype);
    Py_XDECREF(full);
    if (!array) return nullptr;
    Py_buffer v;
    if (PyObject_GetBuffer(array, &v, PyBUF_SIMPLE | PyBUF_WRITABLE) < 0) {
        Py_DECREF(array);
        return nullptr;
    }
    std::memset(v.buf, 255, static_cast<size_t>(v.len));  // white, and opaque
    PyBuffer_Release(&v);
    return array;
}

}  // namespace

PyObject* DrawMany(PyObject* module, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
    State* state = GetState(module);
    if (nargs != 2) {
        PyErr_Format(PyExc_TypeError, "draw_many() takes 2 positional arguments but %zd were given", nargs);
        return nullptr;
    }
    // The options are read once, with an empty stand-in for the messages.
    const Py_ssize_t nkw = kwnames ? PyTuple_Size(kwnames) : 0;
    std::vector<PyObject*> parsed(static_cast<size_t>(2 + nkw));
    PyObject* placeholder = PyBytes_FromStringAndSize("", 0);
    if (!placeholder) return nullptr;
    parsed[0] = args[1];
    parsed[1] = placeholder;
    for (Py_ssize_t i = 0; i < nkw; ++i) parsed[static_cast<size_t>(2 + i)] = args[2 + i];
    Request request;
    PyObject* positional[2];
    bool ok = ParseArguments(state, "draw_many", parsed.data(), 2, kwnames, 2, positional,
                             kSymbolKeywords | kColorKeywords | kPlaceKeywords | Bit(kwMessages), request);
    ReleaseRequest(request);
    Py_DECREF(placeholder);
    if (!ok) return nullptr;
    const long long eci = (request.options.flags & QX7_OPT_ECI) ? request.options.eci : -1;

    Batch b;
    if (!PySequence_Check(args[0])) {
        PyErr_SetString(PyExc_TypeError, "draw_many(): messages must be a sequence (a list or tuple) of messages");
        return nullptr;
    }
    if (PyUnicode_Check(args[0]) || PyBytes_Check(args[0])) {
        PyErr_SetString(PyExc_TypeError, "draw_many(): messages is a sequence of messages, not one message: "
                                         "give [message] or use draw()");
        return nullptr;
    }
    // A tuple cannot change while the lock is let go; anything else is copied into a list.
    if (PyTuple_CheckExact(args[0])) {
        Py_INCREF(args[0]);
        b.messages = args[0];
    } else {
        b.messages = PySequence_List(args[0]);
    }
    if (!b.messages) return nullptr;
    const Py_ssize_t count = PyTuple_Check(b.messages) ? PyTuple_Size(b.messages) : PyList_Size(b.messages);

    // The pictures: one buffer of N, a list of N, or a new array.
    PyObject* target = args[1];
    Py_ssize_t step = 0;
    bool shared = false;  // every picture has the first one's layout
    if (PyTuple_Check(target)) {
        b.created = NewBatchArray(state, target, count);
        if (!b.created) return nullptr;
        target = b.created;
    }
    if (PyList_Check(target)) {
        if (PyList_Size(target) != count) {
            PyErr_Format(PyExc_ValueError, "draw_many(): %zd messages but %zd targets", count, PyList_Size(target));
            return nullptr;
        }
        b.targets.resize(static_cast<size_t>(count));
        for (Py_ssize_t i = 0; i < count; ++i) {
            if (!DescribeTarget(state, PyList_GetItem(target, i), b.targets[static_cast<size_t>(i)])) return nullptr;
        }
    } else if (PyObject_CheckBuffer(target)) {
        b.targets.resize(1);
        Py_ssize_t pictures = 0;
        if (!DescribeBatch(target, b.targets[0], pictures, step)) return nullptr;
        if (pictures != count) {
            PyErr_Format(PyExc_ValueError, "draw_many(): %zd messages but %zd pictures in the target", count, pictures);
            return nullptr;
        }
        shared = true;
    } else {
        PyErr_SetString(PyExc_TypeError, "draw_many(): target must be an array of N pictures, a list of N "
                                         "targets, or a shape (height, width[, channels])");
        return nullptr;
    }

    // Colours by target; a shared layout resolves them once.
    std::vector<WriteParams> params(shared ? 1 : static_cast<size_t>(count), request.params);
    std::vector<WriteOptions> options(params.size(), request.options);
    for (size_t i = 0; i < params.size(); ++i) {
        if (!ResolveColors(state, request, b.targets[i], params[i], options[i])) return nullptr;
    }

    const int32_t resolution = request.resolution;
    auto drawOne = [&](Py_ssize_t i) {
        const size_t k = static_cast<size_t>(i);
        const Target& own = shared ? b.targets[0] : b.targets[k];
        WriteParams p = params[shared ? 0 : k];
        const Item& item = b.items[k];
        p.data = item.data;
        p.dataLength = item.length;
        WriteOptions o = options[shared ? 0 : k];
        // As for one message: a str is UTF-8 text, marked when not ASCII.
        if (item.text && !(o.flags & QX7_OPT_ECI)) o.flags |= QX7_OPT_UTF8_ECI;
        return WriteRaster(shared ? own.top + i * step : own.top, own.stride, own.width, own.height,
                           own.bitsPerPixel, p, o, resolution);
    };
    // The first message refused; the others are drawn all the same.
    std::atomic<Py_ssize_t> failed{count};
    std::atomic<Py_ssize_t> next{0};
    // The threads draw the messages read so far while this one reads the rest.
    Reading reading;
    std::atomic<bool> abandoned{false};
    // A few dozen small pictures cost more to hand out than to draw; above
    // that every core takes part, as large pictures take long however few.
    const unsigned workers = count > 64 ? UsableCores() : 1;
    // Pictures taken at once: up to 16, fewer towards the end, so that the
    // threads finish together.
    const Py_ssize_t most = std::max<Py_ssize_t>(1, std::min<Py_ssize_t>(16, count / (4 * Py_ssize_t{workers})));
    auto work = [&] {
        for (;;) {
            // Messages are taken once they are read, so that a thread
            // preempted while it waits holds none back.
            Py_ssize_t from = next.load(std::memory_order_relaxed);
            Py_ssize_t to = 0;
            for (;;) {
                if (from >= count) return;
                const Py_ssize_t chunk =
                    std::min(most, std::max<Py_ssize_t>(1, (count - from) / (2 * Py_ssize_t{workers})));
                to = std::min(count, from + chunk);
                if (reading.ready.load(std::memory_order_acquire) >= to) {
                    if (next.compare_exchange_weak(from, to, std::memory_order_relaxed)) break;
                    continue;  // another thread took them: `from` is the next ones
                }
                if (abandoned.load(std::memory_order_relaxed)) return;
                reading.Await(to);
                from = next.load(std::memory_order_relaxed);
            }
            for (Py_ssize_t i = from; i < to; ++i) {
                if (drawOne(i) == RC_SUCCESS) continue;
                Py_ssize_t seen = failed.load();
                while (i < seen && !failed.compare_exchange_weak(seen, i)) {
                }
            }
        }
    };
    if (state->pool && state->pool->Owner() != getpid()) {
        state->pool = nullptr;  // a forked child's copy has no threads behind it: left as it is
    }
    if (workers > 1 && !state->pool) {
        try {
            state->pool = new Pool(workers - 1);
        } catch (...) {
            state->pool = nullptr;  // drawn on this thread alone
        }
    }
    b.items.resize(static_cast<size_t>(count));
    const std::function<void()> job = work;
    // Another batch on the pool (from another thread) leaves this one to its caller.
    Pool* pool = workers > 1 && state->pool && state->pool->Start(workers - 1, job) ? state->pool : nullptr;
    const bool read = ReadMessages(b, count, eci, request.allowEmpty, reading);
    if (!read) abandoned.store(true);
    reading.Publish(read ? count : reading.ready.load(), true);
    if (!read) {
        if (pool) pool->Finish();  // its threads never take the interpreter lock
        return nullptr;
    }
    Py_BEGIN_ALLOW_THREADS
    job();
    if (pool) pool->Finish();
    Py_END_ALLOW_THREADS

    const Py_ssize_t refused = failed.load();
    if (refused < count) {
        char where[48];
        std::snprintf(where, sizeof where, "message %zd", refused);
        // Its detail text was left on the thread that drew it: the refused
        // call again here (it draws nothing) leaves it on this one.
        const int32_t rc = drawOne(refused);
        RaiseResult(state, rc, where);
        return nullptr;
    }
    if (!shared) {
        for (Target& t : b.targets) {
            if (!FinishTarget(t)) return nullptr;
        }
    }
    if (b.created) {
        PyObject* created = b.created;
        b.created = nullptr;
        return created;
    }
    Py_RETURN_NONE;
}

}  // namespace qxpy
