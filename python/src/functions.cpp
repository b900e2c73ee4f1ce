// SPDX-License-Identifier: MIT
// draw, draw_into and measure: parse, describe the target, draw, and turn
// a result code other than RC_SUCCESS into qxbar7wu.Error.
#include "binding.h"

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
    int32_t width = 0, height = 0;
    int32_t rc = MeasurePixels(h.request, width, height);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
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
    if (!ResolveColors(state, h.request, h.target, p)) {
        Py_DECREF(array);
        return nullptr;
    }
    rc = WriteUnlocked(h.target, p, h.request.resolution);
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
    if (!ResolveColors(state, h.request, h.target, p)) return nullptr;
    int32_t rc = WriteUnlocked(h.target, p, h.request.resolution);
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
    int32_t width = 0, height = 0;
    int32_t rc = MeasurePixels(h.request, width, height);
    if (rc != RC_SUCCESS) {
        RaiseResult(state, rc);
        return nullptr;
    }
    if (h.request.units == 0) return Py_BuildValue("(ii)", width, height);
    // From the pixels actually drawn, so that the sizes agree with draw().
    double perPixel = (h.request.units == 1 ? 25.4 : 1.0) / h.request.dpi;
    return Py_BuildValue("(dd)", width * perPixel, height * perPixel);
}

}  // namespace qxpy
