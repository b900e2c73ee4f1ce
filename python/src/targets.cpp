// SPDX-License-Identifier: MIT
// What a target is in the library's terms: the address of its top row, the
// signed distance between rows and the depth. Buffers are drawn into where
// they lie; so are Pillow images whose rows lie evenly in one block, and
// any other Pillow image through a copy of its pixels.
#include <cstring>

#include "binding.h"

namespace qxpy {
namespace {

bool Fail(PyObject* type, const char* sentence) {
    PyErr_SetString(type, sentence);
    return false;
}

// The item size of a buffer's format, or 0 when it is not an unsigned
// integer type in this machine's byte order.
Py_ssize_t UnsignedItemSize(const char* format, Py_ssize_t itemsize) {
    if (!format) return itemsize == 1 ? 1 : 0;  // no format: plain bytes
    const char* f = format;
    const uint16_t one = 1;
    const bool little = *reinterpret_cast<const uint8_t*>(&one) == 1;
    if (*f == '@' || *f == '=' || (*f == '<' && little) || (*f == '>' && !little)) ++f;
    if (f[0] == '\0' || f[1] != '\0') return 0;
    switch (f[0]) {
        case 'B': return itemsize == 1 ? 1 : 0;
        case 'H': return itemsize == 2 ? 2 : 0;
        case 'I': case 'L': return itemsize == 4 ? 4 : 0;
        default: return 0;
    }
}

// The layout of a view from dimension `skip` on: a batch of pictures
// skips its first. `steps` are the view's strides, or those of rows lying
// one after another when the exporter gives none (ctypes among them).
bool Layout(const Py_buffer& v, int skip, Target& t, Py_ssize_t* batchStep, Py_ssize_t knownItem = 0) {
    Py_ssize_t item = knownItem ? knownItem : UnsignedItemSize(v.format, v.itemsize);
    if (item == 0) {
        PyErr_Format(PyExc_TypeError,
                     "draw_into(): a target of item format '%s' cannot be drawn into: give "
                     "uint8, uint16 or uint32 pixels",
                     v.format ? v.format : "?");
        return false;
    }
    const int ndim = v.ndim - skip;
    if (!v.shape || (ndim != 2 && ndim != 3)) {
        return Fail(PyExc_ValueError, skip ? "draw_many(): a target is N x H x W (uint8, uint16, uint32) "
                                             "or N x H x W x 3 or 4 (uint8)"
                                           : "draw_into(): a target is H x W (uint8, uint16, uint32) or "
                                             "H x W x 3 or 4 (uint8)");
    }
    for (int i = 0; i < v.ndim; ++i) {
        if (v.shape[i] < 0 || v.shape[i] > INT32_MAX) {
            return Fail(PyExc_ValueError, "draw_into(): the target has a negative or too large extent");
        }
    }
    Py_ssize_t all[4] = {0, 0, 0, 0};
    if (v.strides) {
        for (int i = 0; i < v.ndim; ++i) all[i] = v.strides[i];
    } else {
        Py_ssize_t step = item;
        for (int i = v.ndim - 1; i >= 0; --i) {
            all[i] = step;
            if (v.shape[i] > 0 && step > PY_SSIZE_T_MAX / v.shape[i]) {
                return Fail(PyExc_ValueError, "draw_into(): the target is too large to describe");
            }
            step *= v.shape[i];
        }
        // A contiguous exporter says how many bytes it holds: the rows must fit in them.
        if (step > v.len) return Fail(PyExc_ValueError, "draw_into(): the target holds fewer bytes than its shape says");
    }
    if (batchStep) *batchStep = all[0];
    const Py_ssize_t* shape = v.shape + skip;
    const Py_ssize_t* steps = all + skip;
    if (ndim == 2) {
        if (steps[1] != item) {
            return Fail(PyExc_ValueError, "draw_into(): the pixels of a row must lie side by side "
                                          "in memory (no column step, no reversed columns)");
        }
        t.bitsPerPixel = static_cast<uint16_t>(8 * item);
        t.kind = item == 1 ? PixelKind::Grey8 : item == 2 ? PixelKind::Word16 : PixelKind::Word32;
    } else {
        if (item != 1 || (shape[2] != 3 && shape[2] != 4)) {
            return Fail(PyExc_ValueError, "draw_into(): a target of three dimensions is H x W x 3 "
                                          "(RGB) or H x W x 4 (RGBA) uint8");
        }
        if (steps[2] != 1 || steps[1] != shape[2]) {
            return Fail(PyExc_ValueError, "draw_into(): the channels of a pixel and the pixels of "
                                          "a row must lie side by side in memory");
        }
        t.bitsPerPixel = shape[2] == 3 ? 24 : 32;
        t.kind = shape[2] == 3 ? PixelKind::Rgb24 : PixelKind::Rgba32;
    }
    if (steps[0] > INT32_MAX || steps[0] < -INT32_MAX) {
        return Fail(PyExc_ValueError, "draw_into(): the target is too large to describe");
    }
    t.top = static_cast<uint8_t*>(v.buf);
    t.stride = static_cast<int32_t>(steps[0]);
    t.height = static_cast<uint32_t>(shape[0]);
    t.width = static_cast<uint32_t>(shape[1]);
    return true;
}

bool GetWritableView(PyObject* object, Py_buffer& v) {
    if (PyObject_GetBuffer(object, &v, PyBUF_RECORDS) == 0) return true;
    // Tell a read-only buffer apart from one that cannot describe itself.
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    Py_buffer probe;
    if (PyObject_GetBuffer(object, &probe, PyBUF_RECORDS_RO) == 0) {
        PyBuffer_Release(&probe);
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(trace);
        return Fail(PyExc_TypeError, "draw_into(): the target is read-only; give a writable "
                                     "array or buffer");
    }
    PyErr_Clear();
    PyErr_Restore(type, value, trace);
    return false;
}

// The item size of a numpy array of uint8, uint16 or uint32 pixels, known
// from its dtype alone; 0 for anything else. numpy builds a view's format
// string anew for every view asked with one, most of what a view costs.
Py_ssize_t NumpyItemSize(State* state, PyObject* object) {
    if (!state->numpyTypes.checked) {
        // Looked for once numpy is in use; it is not imported for this.
        PyObject* modules = PyImport_GetModuleDict();
        PyObject* numpy = modules ? PyDict_GetItemString(modules, "numpy") : nullptr;
        if (!numpy) return 0;
        auto& n = state->numpyTypes;
        n.checked = true;
        n.dtypeName = PyUnicode_InternFromString("dtype");
        n.ndarray = PyObject_GetAttrString(numpy, "ndarray");
        PyObject* dtype = PyObject_GetAttrString(numpy, "dtype");
        const char* const names[3] = {"uint8", "uint16", "uint32"};
        for (int i = 0; i < 3; ++i) {
            n.dtypes[i] = dtype ? PyObject_CallFunction(dtype, "s", names[i]) : nullptr;
        }
        Py_XDECREF(dtype);
        PyErr_Clear();
    }
    const auto& n = state->numpyTypes;
    if (!n.ndarray || !n.dtypeName || reinterpret_cast<PyObject*>(Py_TYPE(object)) != n.ndarray) return 0;
    PyObject* dtype = PyObject_GetAttr(object, n.dtypeName);
    if (!dtype) {
        PyErr_Clear();
        return 0;
    }
    Py_ssize_t size = 0;
    for (int i = 0; i < 3; ++i) {
        if (dtype == n.dtypes[i]) size = Py_ssize_t{1} << i;
    }
    Py_DECREF(dtype);
    return size;
}

bool DescribeBuffer(State* state, PyObject* object, Target& t) {
    const Py_ssize_t item = NumpyItemSize(state, object);
    if (item == 0 || PyObject_GetBuffer(object, &t.view, PyBUF_STRIDES | PyBUF_WRITABLE) < 0) {
        PyErr_Clear();
        if (!GetWritableView(object, t.view)) return false;
        t.haveView = true;
        return Layout(t.view, 0, t, nullptr);
    }
    t.haveView = true;
    return Layout(t.view, 0, t, nullptr, item);
}

PyObject* PillowClass(State* state) {
    if (!state->pillowImage && !state->pillowMissing) {
        PyObject* module = PyImport_ImportModule("PIL.Image");
        if (module) {
            state->pillowImage = PyObject_GetAttrString(module, "Image");
            Py_DECREF(module);
        }
        if (!state->pillowImage) {
            PyErr_Clear();
            state->pillowMissing = true;
        }
    }
    return state->pillowImage;
}

PyObject* CallMethod(PyObject* object, const char* name, PyObject* argument = nullptr,
                     PyObject* second = nullptr) {
    PyObject* method = PyObject_GetAttrString(object, name);
    if (!method) return nullptr;
    PyObject* result = PyObject_CallFunctionObjArgs(method, argument, second, nullptr);
    Py_DECREF(method);
    return result;
}

bool LongAttribute(PyObject* object, const char* name, long long& out) {
    PyObject* value = PyObject_GetAttrString(object, name);
    if (!value) return false;
    out = PyLong_AsLongLong(value);
    Py_DECREF(value);
    return !(out == -1 && PyErr_Occurred());
}

// Pillow keeps a row-pointer table; rows lie evenly when the image fits
// one block of its allocator. Returns the top row, or null.
uint8_t* EvenRows(PyObject* core, uint32_t height, int32_t lineBytes) {
    PyObject* pointers = PyObject_GetAttrString(core, "unsafe_ptrs");
    if (!pointers) {
        PyErr_Clear();
        return nullptr;
    }
    uint8_t** rows = nullptr;
    Py_ssize_t n = PyTuple_Check(pointers) ? PyTuple_Size(pointers) : 0;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* pair = PyTuple_GetItem(pointers, i);
        PyObject* name = pair && PyTuple_Check(pair) && PyTuple_Size(pair) == 2 ? PyTuple_GetItem(pair, 0) : nullptr;
        if (name && PyUnicode_Check(name) && PyUnicode_CompareWithASCIIString(name, "image") == 0) {
            rows = static_cast<uint8_t**>(PyLong_AsVoidPtr(PyTuple_GetItem(pair, 1)));
        }
    }
    Py_DECREF(pointers);
    if (PyErr_Occurred()) PyErr_Clear();
    if (!rows || !rows[0]) return nullptr;
    for (uint32_t y = 1; y < height; ++y) {
        if (rows[y] != rows[0] + static_cast<ptrdiff_t>(y) * lineBytes) return nullptr;
    }
    return rows[0];
}

bool ReadPalette(PyObject* image, Target& t) {
    t.palette.assign(256 * 3, 0);
    PyObject* list = CallMethod(image, "getpalette");
    if (!list) return false;
    if (list == Py_None) {
        // No palette of its own: Pillow reads the indexes as grey levels.
        for (int i = 0; i < 256; ++i) t.palette[3 * i] = t.palette[3 * i + 1] = t.palette[3 * i + 2] = static_cast<uint8_t>(i);
        Py_DECREF(list);
        return true;
    }
    PyObject* seq = PySequence_Fast(list, "getpalette() gave no sequence");
    Py_DECREF(list);
    if (!seq) return false;
    Py_ssize_t n = PySequence_Size(seq);
    if (n > 768) n = 768;
    n -= n % 3;
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PySequence_GetItem(seq, i);
        long c = item ? PyLong_AsLong(item) : -1;
        Py_XDECREF(item);
        if (c == -1 && PyErr_Occurred()) {
            Py_DECREF(seq);
            return false;
        }
        t.palette[static_cast<size_t>(i)] = static_cast<uint8_t>(c);
    }
    Py_DECREF(seq);
    // Entries the palette does not have copy entry 0: equally near, never chosen before it.
    for (Py_ssize_t i = n; i < 768; ++i) t.palette[static_cast<size_t>(i)] = t.palette[static_cast<size_t>(i % 3)];
    return true;
}

struct PillowMode {
    const char* mode;
    PixelKind kind;
    uint16_t bitsPerPixel;
    int bytesPerPixel;        // in Pillow's memory
    const char* packMode;     // raw mode of the copy, out of the image
    const char* unpackMode;   // and back in
};
constexpr PillowMode kPillowModes[] = {
    {"1", PixelKind::Bilevel8, 8, 1, "L", "1;8"},
    {"L", PixelKind::Grey8, 8, 1, "L", "L"},
    {"P", PixelKind::Palette8, 8, 1, "P", "P"},
    {"RGB", PixelKind::Rgbx32, 32, 4, "RGBX", "RGBX"},
    {"RGBA", PixelKind::Rgba32, 32, 4, "RGBA", "RGBA"},
};

bool DescribePillow(PyObject* image, Target& t) {
    // Load a lazily opened file, and make a shared read-only image private
    // before writing, as Pillow's own drawing does.
    PyObject* loaded = CallMethod(image, "load");
    if (!loaded) return false;
    Py_DECREF(loaded);
    long long readOnly = 0;
    if (PyObject_HasAttrString(image, "readonly") && !LongAttribute(image, "readonly", readOnly)) {
        return false;
    }
    if (readOnly) {
        const char* name = PyObject_HasAttrString(image, "_ensure_mutable") ? "_ensure_mutable" : "_copy";
        PyObject* done = CallMethod(image, name);
        if (!done) return false;
        Py_DECREF(done);
    }

    // Mode and size come from the image's core, which owns the pixels: the
    // Python attributes can be changed to anything.
    Py_INCREF(image);
    t.pillow = image;
    t.keepAlive = PyObject_GetAttrString(image, "im");
    if (!t.keepAlive) return false;
    PyObject* modeObject = PyObject_GetAttrString(t.keepAlive, "mode");
    if (!modeObject) return false;
    const char* mode = PyUnicode_Check(modeObject) ? PyUnicode_AsUTF8AndSize(modeObject, nullptr) : nullptr;
    const PillowMode* m = nullptr;
    for (const PillowMode& candidate : kPillowModes) {
        if (mode && std::strcmp(mode, candidate.mode) == 0) m = &candidate;
    }
    if (!m) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError,
                     "draw_into(): a Pillow image of mode '%s' cannot be drawn into: convert it "
                     "to '1', 'L', 'P', 'RGB' or 'RGBA'",
                     mode ? mode : "?");
        Py_DECREF(modeObject);
        return false;
    }
    Py_DECREF(modeObject);

    PyObject* size = PyObject_GetAttrString(t.keepAlive, "size");
    if (!size) return false;
    long long width = -1, height = -1;
    if (PyTuple_Check(size) && PyTuple_Size(size) == 2) {
        width = PyLong_AsLongLong(PyTuple_GetItem(size, 0));
        height = PyLong_AsLongLong(PyTuple_GetItem(size, 1));
    }
    Py_DECREF(size);
    if (PyErr_Occurred()) return false;
    if (width < 0 || height < 0 || width * m->bytesPerPixel > INT32_MAX || height > INT32_MAX) {
        return Fail(PyExc_ValueError, "draw_into(): the Pillow image is too large to describe");
    }
    t.width = static_cast<uint32_t>(width);
    t.height = static_cast<uint32_t>(height);
    t.kind = m->kind;
    t.bitsPerPixel = m->bitsPerPixel;
    t.stride = static_cast<int32_t>(width * m->bytesPerPixel);
    if (m->kind == PixelKind::Palette8 && !ReadPalette(image, t)) return false;
    if (width > 0 && height > 0) t.top = EvenRows(t.keepAlive, t.height, t.stride);
    if (t.top || width == 0 || height == 0) return true;

    PyObject* decoder = PyUnicode_FromString("raw");
    PyObject* rawMode = PyUnicode_FromString(m->packMode);
    PyObject* bytes = decoder && rawMode ? CallMethod(image, "tobytes", decoder, rawMode) : nullptr;
    Py_XDECREF(decoder);
    Py_XDECREF(rawMode);
    if (!bytes) return false;
    char* data = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(bytes, &data, &length) < 0 ||
        length != static_cast<Py_ssize_t>(t.stride) * static_cast<Py_ssize_t>(t.height)) {
        Py_DECREF(bytes);
        if (!PyErr_Occurred()) Fail(PyExc_ValueError, "draw_into(): Pillow gave pixels of an unexpected size");
        return false;
    }
    t.copy.assign(data, data + length);
    Py_DECREF(bytes);
    t.top = t.copy.data();
    t.rawMode = m->unpackMode;
    return true;
}

}  // namespace

bool DescribeBatch(PyObject* object, Target& first, Py_ssize_t& count, Py_ssize_t& step) {
    if (!GetWritableView(object, first.view)) return false;
    first.haveView = true;
    if (!Layout(first.view, 1, first, &step)) return false;
    count = first.view.shape[0];
    return true;
}

bool DescribeTarget(State* state, PyObject* object, Target& t) {
    if (PyObject_CheckBuffer(object)) return DescribeBuffer(state, object, t);
    PyObject* pillow = PillowClass(state);
    if (pillow) {
        int is = PyObject_IsInstance(object, pillow);
        if (is < 0) return false;
        if (is) return DescribePillow(object, t);
    }
    PyObject* type = PyObject_Type(object);
    PyObject* name = type ? PyObject_GetAttrString(type, "__name__") : nullptr;
    PyErr_Format(PyExc_TypeError,
                 "draw_into(): target must be a writable array or buffer, or a Pillow image, "
                 "not %U",
                 name ? name : Py_None);
    Py_XDECREF(name);
    Py_XDECREF(type);
    return false;
}

bool FinishTarget(Target& t) {
    if (!t.rawMode) return true;
    PyObject* bytes = PyBytes_FromStringAndSize(reinterpret_cast<const char*>(t.copy.data()),
                                                static_cast<Py_ssize_t>(t.copy.size()));
    PyObject* decoder = PyUnicode_FromString("raw");
    PyObject* rawMode = PyUnicode_FromString(t.rawMode);
    PyObject* method = PyObject_GetAttrString(t.pillow, "frombytes");
    PyObject* done = bytes && decoder && rawMode && method
                         ? PyObject_CallFunctionObjArgs(method, bytes, decoder, rawMode, nullptr)
                         : nullptr;
    Py_XDECREF(method);
    Py_XDECREF(rawMode);
    Py_XDECREF(decoder);
    Py_XDECREF(bytes);
    if (!done) return false;
    Py_DECREF(done);
    return true;
}

void ReleaseTarget(Target& t) {
    if (t.haveView) {
        PyBuffer_Release(&t.view);
        t.haveView = false;
    }
    Py_CLEAR(t.keepAlive);
    Py_CLEAR(t.pillow);
}

}  // namespace qxpy
