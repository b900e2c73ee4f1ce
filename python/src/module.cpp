// SPDX-License-Identifier: MIT
// The module itself: its functions, its Error type and its state.
#include "binding.h"
#include "docs.h"
#include "pool.h"
#include "qxbar7wu_version.h"

namespace qxpy {

State* GetState(PyObject* module) { return static_cast<State*>(PyModule_GetState(module)); }

std::string DetailText() {
    char text[512];
    const int32_t length = QX7WriteGetDetail(text, sizeof text);
    if (length < static_cast<int32_t>(sizeof text)) return text;
    std::string whole(static_cast<size_t>(length) + 1, '\0');
    QX7WriteGetDetail(&whole[0], length + 1);
    whole.resize(static_cast<size_t>(length));
    return whole;
}

void RaiseResult(State* state, int32_t rc, const char* where, const char* sentence) {
    std::string detail = sentence ? sentence : DetailText();
    if (detail.empty()) detail = QX7ResultText(rc);
    PyObject* message = where ? PyUnicode_FromFormat("%s: %s: %s", where, QX7ResultName(rc), detail.c_str())
                              : PyUnicode_FromFormat("%s: %s", QX7ResultName(rc), detail.c_str());
    PyObject* error = message ? PyObject_CallFunctionObjArgs(state->error, message, nullptr) : nullptr;
    Py_XDECREF(message);
    if (!error) return;
    PyObject* code = PyUnicode_FromString(QX7ResultName(rc));
    PyObject* number = PyLong_FromLong(rc);
    PyObject* text = PyUnicode_FromStringAndSize(detail.data(), static_cast<Py_ssize_t>(detail.size()));
    if (code && number && text && PyObject_SetAttrString(error, "code", code) == 0 &&
        PyObject_SetAttrString(error, "rc", number) == 0 &&
        PyObject_SetAttrString(error, "detail", text) == 0) {
        PyErr_SetObject(state->error, error);
    }
    Py_XDECREF(text);
    Py_XDECREF(code);
    Py_XDECREF(number);
    Py_DECREF(error);
}

namespace {

// The table wants the vectorcall shape behind a plain function pointer.
template <PyObject* (*F)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*)>
PyCFunction Fast() {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)(void)>(F));
}

PyMethodDef kMethods[] = {
    {"draw", Fast<Draw>(), METH_FASTCALL | METH_KEYWORDS, kDrawDoc},
    {"draw_into", Fast<DrawInto>(), METH_FASTCALL | METH_KEYWORDS, kDrawIntoDoc},
    {"draw_many", Fast<DrawMany>(), METH_FASTCALL | METH_KEYWORDS, kDrawManyDoc},
    {"measure", Fast<Measure>(), METH_FASTCALL | METH_KEYWORDS, kMeasureDoc},
    {"to_svg", Fast<ToSvg>(), METH_FASTCALL | METH_KEYWORDS, kToSvgDoc},
    {"matrix", Fast<Matrix>(), METH_FASTCALL | METH_KEYWORDS, kMatrixDoc},
    {nullptr, nullptr, 0, nullptr},
};

int Exec(PyObject* module) {
    State* state = GetState(module);
    state->error = PyErr_NewExceptionWithDoc("qxbar7wu.Error", kErrorDoc, PyExc_ValueError, nullptr);
    if (!state->error || !InternKeywords(state)) return -1;
    Py_INCREF(state->error);
    if (PyModule_AddObject(module, "Error", state->error) < 0) {
        Py_DECREF(state->error);
        return -1;
    }
    state->roundingWarning = PyErr_NewExceptionWithDoc("qxbar7wu.RoundingWarning", kRoundingWarningDoc,
                                                        PyExc_UserWarning, nullptr);
    if (!state->roundingWarning) return -1;
    Py_INCREF(state->roundingWarning);
    if (PyModule_AddObject(module, "RoundingWarning", state->roundingWarning) < 0) {
        Py_DECREF(state->roundingWarning);
        return -1;
    }
    // The package's version, as its metadata gives it: major.minor.patch.
    PyObject* version = PyUnicode_FromFormat("%d.%d.%d", QX7_VERSION_MAJOR, QX7_VERSION_MINOR, QX7_VERSION_PATCH);
    if (!version || PyModule_AddObject(module, "__version__", version) < 0) {
        Py_XDECREF(version);
        return -1;
    }
    return 0;
}

int Traverse(PyObject* module, visitproc visit, void* arg) {
    State* s = GetState(module);
    if (!s) return 0;
    Py_VISIT(s->error);
    Py_VISIT(s->roundingWarning);
    Py_VISIT(s->numpyEmpty);
    Py_VISIT(s->numpyZeros);
    Py_VISIT(s->pillowImage);
    Py_VISIT(s->numpyTypes.ndarray);
    for (PyObject* d : s->numpyTypes.dtypes) Py_VISIT(d);
    for (const State::Parsed& p : s->parsed) {
        Py_VISIT(p.kwnames);
        for (Py_ssize_t i = 0; i < p.count; ++i) Py_VISIT(p.values[i]);
    }
    return 0;
}

int Clear(PyObject* module) {
    State* s = GetState(module);
    if (!s) return 0;
    Py_CLEAR(s->error);
    Py_CLEAR(s->roundingWarning);
    for (PyObject*& k : s->keywords) Py_CLEAR(k);
    Py_CLEAR(s->numpyEmpty);
    Py_CLEAR(s->numpyZeros);
    Py_CLEAR(s->pillowImage);
    Py_CLEAR(s->numpyTypes.ndarray);
    for (PyObject*& d : s->numpyTypes.dtypes) Py_CLEAR(d);
    Py_CLEAR(s->numpyTypes.dtypeName);
    for (State::Parsed& p : s->parsed) ForgetParsed(p);
    return 0;
}

void Free(void* module) {
    Clear(static_cast<PyObject*>(module));
    State* s = GetState(static_cast<PyObject*>(module));
    if (s && s->pool) {
        Pool* pool = s->pool;
        s->pool = nullptr;
        delete pool;  // its threads never take the interpreter lock
    }
}

PyModuleDef_Slot kSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(Exec)},
    {0, nullptr},
};

PyModuleDef kModule = {
    PyModuleDef_HEAD_INIT, "qxbar7wu._qxbar7wu", kModuleDoc, sizeof(State), kMethods, kSlots,
    Traverse, Clear, Free,
};

}  // namespace
}  // namespace qxpy

PyMODINIT_FUNC PyInit__qxbar7wu(void) { return PyModuleDef_Init(&qxpy::kModule); }
