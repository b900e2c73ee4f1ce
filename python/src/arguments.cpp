// SPDX-License-Identifier: MIT
// Keyword arguments into a WriteParams record: every value is checked
// against the field it lands in, so that nothing wraps silently.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "binding.h"

namespace qxpy {
namespace {

const char* const kKeywordNames[kwCount] = {
    "size", "rectangular", "base256", "append", "module", "dpi", "fg", "bg",
    "transparent", "mode", "left", "top", "width", "height", "align", "units", "allow_empty",
    "quiet_zone", "rotate", "sizes", "eci", "reader_init", "macro", "encodation",
    "gs1", "gs1_separator", "gs1_check",
};

// The sizes as the library lists them, in symbol-number order.
struct SizeTable {
    SizeInfo entries[64];
    int count;
    SizeTable() : entries{}, count(QX7WriteGetSizes(entries, 64)) {
        if (count > 64) count = 64;
    }
};

const SizeTable& Sizes() {
    static const SizeTable table;  // read-only once built: the library's table does not change
    return table;
}

struct AlignName {
    const char* name;
    uint32_t flags;
};
constexpr AlignName kAlignNames[] = {
    {"top-left", 0},
    {"top", WF_ALIGN_HCENTER},
    {"top-right", WF_ALIGN_RIGHT},
    {"left", WF_ALIGN_VCENTER},
    {"center", WF_ALIGN_HCENTER | WF_ALIGN_VCENTER},
    {"right", WF_ALIGN_RIGHT | WF_ALIGN_VCENTER},
    {"bottom-left", WF_ALIGN_BOTTOM},
    {"bottom", WF_ALIGN_BOTTOM | WF_ALIGN_HCENTER},
    {"bottom-right", WF_ALIGN_BOTTOM | WF_ALIGN_RIGHT},
};

constexpr int kMaxDpi = 0x1FFFFFFF;  // the library ignores bits 29 and 30

bool TypeError(const char* function, const char* name, const char* wanted, PyObject* got) {
    PyObject* type = PyObject_Type(got);
    PyObject* typeName = type ? PyObject_GetAttrString(type, "__name__") : nullptr;
    const char* shown = typeName ? PyUnicode_AsUTF8AndSize(typeName, nullptr) : nullptr;
    PyErr_Format(PyExc_TypeError, "%s(): %s must be %s, not %s", function, name, wanted,
                 shown ? shown : "?");
    Py_XDECREF(typeName);
    Py_XDECREF(type);
    return false;
}

bool ValueError(const char* function, const char* sentence) {
    PyErr_Format(PyExc_ValueError, "%s(): %s", function, sentence);
    return false;
}

// A Python integer (or anything with __index__, such as numpy's) within
// [lo, hi]; TypeError for other types, ValueError outside the range.
bool GetInt(const char* function, const char* name, PyObject* value, long long lo, long long hi,
            long long& out) {
    int overflow = 0;
    long long v = 0;
    if (PyLong_CheckExact(value)) {
        v = PyLong_AsLongLongAndOverflow(value, &overflow);
    } else {
        if (PyBool_Check(value) || !PyIndex_Check(value)) return TypeError(function, name, "an int", value);
        PyObject* index = PyNumber_Index(value);
        if (!index) return false;
        v = PyLong_AsLongLongAndOverflow(index, &overflow);
        Py_DECREF(index);
    }
    if (v == -1 && PyErr_Occurred()) return false;
    if (overflow != 0 || v < lo || v > hi) {
        PyErr_Format(PyExc_ValueError, "%s(): %s must lie in %lld to %lld", function, name, lo, hi);
        return false;
    }
    out = v;
    return true;
}

// numpy.bool_ is a flag as much as bool is.
bool IsNumpyBool(PyObject* value) {
    PyObject* type = PyObject_Type(value);
    PyObject* module = type ? PyObject_GetAttrString(type, "__module__") : nullptr;
    PyObject* name = module ? PyObject_GetAttrString(type, "__name__") : nullptr;
    bool is = name && PyUnicode_Check(module) && PyUnicode_Check(name) &&
              PyUnicode_CompareWithASCIIString(module, "numpy") == 0 &&
              (PyUnicode_CompareWithASCIIString(name, "bool_") == 0 ||
               PyUnicode_CompareWithASCIIString(name, "bool") == 0);
    Py_XDECREF(name);
    Py_XDECREF(module);
    Py_XDECREF(type);
    PyErr_Clear();
    return is;
}

bool GetBool(const char* function, const char* name, PyObject* value, bool& out) {
    if (PyBool_Check(value)) {
        out = value == Py_True;
        return true;
    }
    if (!IsNumpyBool(value)) return TypeError(function, name, "True or False", value);
    int truth = PyObject_IsTrue(value);
    if (truth < 0) return false;
    out = truth == 1;
    return true;
}

// The UTF-8 text of a str, or null with ValueError set when it holds a
// zero character: C string compares would stop there and take what is before.
const char* Utf8(const char* function, const char* name, PyObject* value) {
    Py_ssize_t length = 0;
    const char* text = PyUnicode_AsUTF8AndSize(value, &length);
    if (text && std::strlen(text) != static_cast<size_t>(length)) {
        PyErr_Format(PyExc_ValueError, "%s(): %s holds a zero character", function, name);
        return nullptr;
    }
    return text;
}

// The UTF-8 text of a str argument, or null with TypeError set.
const char* GetText(const char* function, const char* name, PyObject* value, const char* wanted) {
    if (!PyUnicode_Check(value)) {
        TypeError(function, name, wanted, value);
        return nullptr;
    }
    return Utf8(function, name, value);
}

// Names are compared without regard to case, as the tool does.
bool SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (x != y) return false;
    }
    return *a == *b;
}

// The numbered sizes (square and the original rectangular ones) come
// first in the library's table; the DMRE sizes after them have no number.
int NumberedSizes(const SizeTable& sizes) {
    int n = 0;
    while (n < sizes.count && sizes.entries[n].family != QX7_FAMILY_DMRE) ++n;
    return n;
}

// None, 'auto', a symbol number (int or written out) or 'ROWSxCOLUMNS'.
// A numbered size goes into the symbol number, as the original functions
// take it; a DMRE size has none and goes into the options' rows and columns.
bool ParseSize(const char* function, PyObject* value, WriteParams& p, WriteOptions& o) {
    if (value == Py_None) return true;
    const SizeTable& sizes = Sizes();
    const int numbered = NumberedSizes(sizes);
    if (PyUnicode_Check(value)) {
        const char* text = Utf8(function, "size", value);
        if (!text) return false;
        if (SameName(text, "auto")) return true;
        // A symbol number written out, as the tool takes it, or rows x columns.
        char* end = nullptr;
        const bool digit = text[0] >= '1' && text[0] <= '9';
        const long first = digit ? std::strtol(text, &end, 10) : 0;
        if (digit && *end == '\0' && first <= numbered) {
            p.symbolNumber = static_cast<int16_t>(first);
            return true;
        }
        if (digit && (*end == 'x' || *end == 'X') && end[1] >= '1' && end[1] <= '9') {
            char* last = nullptr;
            const long second = std::strtol(end + 1, &last, 10);
            for (int i = 0; *last == '\0' && i < sizes.count; ++i) {
                if (sizes.entries[i].rows == first && sizes.entries[i].columns == second) {
                    if (i < numbered) {
                        p.symbolNumber = static_cast<int16_t>(i + 1);
                    } else {
                        o.symbolRows = static_cast<int16_t>(first);
                        o.symbolColumns = static_cast<int16_t>(second);
                    }
                    return true;
                }
            }
        }
        std::string names;
        for (int i = 0; i < sizes.count; ++i) {
            names += (i == 0 ? "" : i == numbered ? "; DMRE " : ", ") + std::to_string(sizes.entries[i].rows) +
                     "x" + std::to_string(sizes.entries[i].columns);
        }
        PyErr_Format(PyExc_ValueError,
                     "%s(): unknown size '%s': give rows x columns (%s), a symbol number 1 to "
                     "%d, or None",
                     function, text, names.c_str(), numbered);
        return false;
    }
    long long n = 0;
    if (PyBool_Check(value) || !PyIndex_Check(value)) {
        return TypeError(function, "size", "a name such as '14x14', a symbol number or None", value);
    }
    if (!GetInt(function, "size", value, 1, numbered, n)) return false;
    p.symbolNumber = static_cast<int16_t>(n);
    return true;
}

// (position, count) or (position, count, file_id1, file_id2). Values the
// record cannot hold are out of range for the library as well.
bool ParseAppend(State* state, const char* function, PyObject* value, WriteParams& p) {
    if (value == Py_None) return true;
    if (!PyTuple_Check(value) && !PyList_Check(value)) {
        return TypeError(function, "append", "a tuple or list (position, count) or "
                         "(position, count, file_id1, file_id2)", value);
    }
    const Py_ssize_t n = PySequence_Size(value);
    if (n != 2 && n != 4) {
        PyErr_Format(PyExc_ValueError,
                     "%s(): append holds %zd values; give (position, count) or (position, count, "
                     "file_id1, file_id2)",
                     function, n);
        return false;
    }
    long long v[4] = {0, 0, 1, 1};
    for (Py_ssize_t i = 0; i < n; ++i) {
        PyObject* item = PySequence_GetItem(value, i);
        if (!item) return false;
        bool ok = GetInt(function, "each append value", item, -(1LL << 62), 1LL << 62, v[i]);
        Py_DECREF(item);
        if (!ok) return false;
    }
    if (v[0] < -128 || v[0] > 127 || v[1] < -128 || v[1] > 127 || v[2] < 0 || v[2] > 255 ||
        v[3] < 0 || v[3] > 255) {
        RaiseResult(state, RC_BAD_STRUCTURED_APPEND);
        return false;
    }
    p.flags |= WF_STRUCTURED_APPEND;
    p.appendPosition = static_cast<int8_t>(v[0]);
    p.appendCount = static_cast<int8_t>(v[1]);
    p.appendFileId1 = static_cast<uint8_t>(v[2]);
    p.appendFileId2 = static_cast<uint8_t>(v[3]);
    return true;
}

// A module edge as given: whole pixels, whole mils (which the library
// turns into pixels at the resolution), or a physical size.
struct ModuleArg {
    enum Kind { Pixels, Mils, Physical } kind = Mils;
    long long amount = 20;  // pixels or mils
    double inches = 0;      // Physical
};

// An int is pixels; a str is "<n>px", or "<x>mil", "<x>mm", "<x>in" with
// decimals allowed.
bool ParseModule(const char* function, PyObject* value, ModuleArg& m) {
    if (PyUnicode_Check(value)) {
        const char* text = Utf8(function, "module", value);
        if (!text) return false;
        size_t n = std::strlen(text), end = 0, dots = 0;
        while (end < n && ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
            dots += text[end] == '.';
            ++end;
        }
        const std::string number(text, end);
        std::string unit(text + end);
        for (char& c : unit) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        struct Unit { const char* name; double milsPerUnit; };
        static const Unit kUnits[] = {{"px", 0}, {"mil", 1}, {"mm", 1000 / 25.4}, {"in", 1000}};
        const Unit* u = nullptr;
        for (const Unit& candidate : kUnits) {
            if (unit == candidate.name) u = &candidate;
        }
        bool digits = number.find_first_of("0123456789") != std::string::npos;
        if (!u || !digits || dots > 1 || end > 12 || (u->milsPerUnit == 0 && dots > 0)) {
            PyErr_Format(PyExc_ValueError,
                         "%s(): module '%s' is not understood: give pixels as an int or "
                         "'<n>px', or a size such as '20mil', '0.5mm' or '0.02in'",
                         function, text);
            return false;
        }
        double v = std::strtod(number.c_str(), nullptr);
        if (u->milsPerUnit == 0) {
            m.kind = ModuleArg::Pixels;
            m.amount = static_cast<long long>(v);
        } else if (dots == 0 && u->milsPerUnit == 1) {
            m.kind = ModuleArg::Mils;
            m.amount = static_cast<long long>(v);
            if (m.amount < 1 || m.amount > 32767) {
                return ValueError(function, "a module is more than 0 and at most 32767 mil");
            }
            return true;
        } else {
            m.kind = ModuleArg::Physical;
            m.inches = v * u->milsPerUnit / 1000;
            if (!(m.inches > 0) || m.inches * 1000 > 32767) {
                return ValueError(function, "a module is more than 0 and at most 32767 mil");
            }
            return true;
        }
    } else {
        if (!GetInt(function, "module", value, -(1LL << 62), 1LL << 62, m.amount)) {
            if (PyErr_ExceptionMatches(PyExc_TypeError)) {
                PyErr_Clear();
                return TypeError(function, "module", "pixels as an int, or a str such as "
                                 "'20mil', '0.5mm' or '4px'", value);
            }
            return false;
        }
        m.kind = ModuleArg::Pixels;
    }
    if (m.amount < 2 || m.amount > 32767) return ValueError(function, "a module is 2 to 32767 pixels");
    return true;
}

// The whole pixels the library makes of a module of `mils` at `dpi`, as
// it reports them for a small fixed symbol; 0 when it would not draw one.
int32_t ModulePixels(long long mils, int dpi) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = "A";
    p.dataLength = 1;
    p.symbolNumber = 1;
    p.moduleSize = static_cast<int16_t>(mils);
    ImageDesc image{};
    image.xResolution = dpi;
    image.yResolution = dpi;
    SymbolInfo info{};
    info.cbSize = sizeof info;
    if (QX7WriteGetSizeEx(&image, &p, nullptr, &info) != RC_SUCCESS) return 0;
    return info.moduleWidth;
}

// A module of `pixels` at `dpi` in whole mils, so that the library draws
// those pixels and states their physical size at dpi; 0 when no whole
// number of mils comes to them (fine steps above 1000 dpi, or beyond the
// record's 32767 mils).
long long MilsForPixels(long long pixels, int dpi) {
    const long long guess = (pixels * 1000 + dpi / 2) / dpi;
    for (long long mils : {guess, guess - 1, guess + 1}) {
        if (mils >= 1 && mils <= 32767 && ModulePixels(mils, dpi) == pixels) return mils;
    }
    return 0;
}

// Whole pixels change a physical module; say so when by more than a tenth.
bool WarnRounding(State* state, const char* function, PyObject* given, double inches, long long pixels,
                  int dpi) {
    const double used = static_cast<double>(pixels) / dpi;
    const double change = used / inches - 1;
    if (std::fabs(change) <= 0.10) return true;
    char text[320];
    std::snprintf(text, sizeof text,
                  "%s(): module %s comes to %lld whole pixels at %d dpi, that is %.3f mm, %.0f %% "
                  "%s; drawing with %lld-pixel modules. Give a higher dpi, or module in pixels.",
                  function, PyUnicode_AsUTF8AndSize(given, nullptr), pixels, dpi, used * 25.4,
                  std::fabs(change) * 100, change > 0 ? "larger" : "smaller", pixels);
    state->warned = true;  // a call that warns is not remembered: it warns every time
    return PyErr_WarnEx(state->roundingWarning, text, 2) == 0;
}

bool ParseColor(const char* function, const char* name, PyObject* value, Color& out) {
    out = Color{};
    if (value == Py_None) return true;
    if (PyUnicode_Check(value)) {
        const char* text = Utf8(function, name, value);
        if (!text) return false;
        size_t n = std::strlen(text);
        unsigned digits[8];
        bool ok = text[0] == '#' && (n == 7 || n == 9);
        for (size_t i = 1; ok && i < n; ++i) {
            char c = text[i];
            if (c >= '0' && c <= '9') digits[i - 1] = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') digits[i - 1] = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') digits[i - 1] = static_cast<unsigned>(c - 'A' + 10);
            else ok = false;
        }
        if (!ok) {
            PyErr_Format(PyExc_ValueError,
                         "%s(): %s '%s' is not a colour: give '#RRGGBB', '#RRGGBBAA', a tuple "
                         "(r, g, b) or (r, g, b, a), or an int",
                         function, name, text);
            return false;
        }
        out.kind = Color::Rgb;
        out.r = static_cast<uint8_t>(digits[0] * 16 + digits[1]);
        out.g = static_cast<uint8_t>(digits[2] * 16 + digits[3]);
        out.b = static_cast<uint8_t>(digits[4] * 16 + digits[5]);
        out.a = n == 9 ? static_cast<uint8_t>(digits[6] * 16 + digits[7]) : 255;
        return true;
    }
    if (PyTuple_Check(value)) {
        Py_ssize_t n = PyTuple_Size(value);
        if (n != 3 && n != 4) {
            return ValueError(function, "a colour tuple is (r, g, b) or (r, g, b, a)");
        }
        long long c[4] = {0, 0, 0, 255};
        for (Py_ssize_t i = 0; i < n; ++i) {
            PyObject* item = PyTuple_GetItem(value, i);
            if (!item || !GetInt(function, "each colour component", item, 0, 255, c[i])) return false;
        }
        out.kind = Color::Rgb;
        out.r = static_cast<uint8_t>(c[0]);
        out.g = static_cast<uint8_t>(c[1]);
        out.b = static_cast<uint8_t>(c[2]);
        out.a = static_cast<uint8_t>(c[3]);
        return true;
    }
    if (!PyBool_Check(value) && PyIndex_Check(value)) {
        long long v = 0;
        if (!GetInt(function, name, value, 0, 0xFFFFFFFFLL, v)) return false;
        out.kind = Color::Number;
        out.number = v;
        return true;
    }
    return TypeError(function, name, "a colour ('#RRGGBB', a tuple or an int) or None", value);
}

bool ParseChoice(const char* function, const char* name, PyObject* value,
                 const char* const* choices, int count, const char* list, int& out) {
    const char* text = GetText(function, name, value, "a str");
    if (!text) return false;
    for (int i = 0; i < count; ++i) {
        if (SameName(text, choices[i])) {
            out = i;
            return true;
        }
    }
    PyErr_Format(PyExc_ValueError, "%s(): %s '%s' is not one of %s", function, name, text, list);
    return false;
}

bool ParseMessage(const char* function, PyObject* message, long long eci, Request& r) {
    MessageBytes& m = r.message;
    if (!GetMessageBytes(function, "message", message, eci, m)) return false;
    r.params.data = m.data;
    r.params.dataLength = static_cast<int32_t>(m.length);
    return true;
}

// The ECIs whose character set Python can write a str in.
struct EciCodec {
    int eci;
    const char* codec;
};
constexpr EciCodec kEciCodecs[] = {
    {0, "cp437"}, {1, "latin-1"}, {2, "cp437"}, {3, "latin-1"}, {4, "iso8859-2"}, {5, "iso8859-3"},
    {6, "iso8859-4"}, {7, "iso8859-5"}, {8, "iso8859-6"}, {9, "iso8859-7"}, {10, "iso8859-8"},
    {11, "iso8859-9"}, {12, "iso8859-10"}, {13, "iso8859-11"}, {15, "iso8859-13"},
    {16, "iso8859-14"}, {17, "iso8859-15"}, {18, "iso8859-16"}, {20, "shift_jis"}, {21, "cp1250"},
    {22, "cp1251"}, {23, "cp1252"}, {24, "cp1256"}, {25, "utf-16-be"}, {26, "utf-8"}, {27, "ascii"},
    {28, "big5"}, {29, "gb2312"}, {30, "euc_kr"}, {31, "gbk"}, {32, "gb18030"}, {33, "utf-16-le"},
    {34, "utf-32-be"}, {35, "utf-32-le"}, {170, "ascii"},
};

}  // namespace

namespace {

bool ParseFully(State* state, const char* function, PyObject* const* args, Py_ssize_t nargs,
                PyObject* kwnames, int positionalCount, uint32_t allowed, Request& r) {
    PyObject* given[kwCount] = {};
    Py_ssize_t nkw = kwnames ? PyTuple_Size(kwnames) : 0;
    for (Py_ssize_t i = 0; i < nkw; ++i) {
        PyObject* name = PyTuple_GetItem(kwnames, i);
        int found = -1;
        for (int k = 0; k < kwCount && found < 0; ++k) {
            if (name == state->keywords[k]) found = k;
        }
        for (int k = 0; k < kwCount && found < 0; ++k) {
            if (PyUnicode_Compare(name, state->keywords[k]) == 0) found = k;
        }
        if (found < 0 || !(allowed & (1u << found))) {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function,
                         name);
            return false;
        }
        given[found] = args[nargs + i];
    }

    // The defaults, made once: the record as the library fills it, and the options.
    struct Defaults {
        WriteParams params{};
        WriteOptions options{};
    };
    static const Defaults kDefaults = [] {
        Defaults d;
        QX7WriteInit(&d.params, sizeof d.params);
        d.options.cbSize = sizeof d.options;
        d.options.sizing = QX7_SIZING_SMALLEST;
        // The fewest codewords, so the smallest symbol; the original look-ahead on request.
        d.options.encodation = QX7_ENCODATION_MINIMAL;
        // Macros are written short unless told otherwise, as other encoders do.
        d.options.flags |= QX7_OPT_MACRO;
        return d;
    }();
    WriteParams& p = r.params;
    p = kDefaults.params;
    WriteOptions& o = r.options;
    o = kDefaults.options;

    bool flag = false;
    long long v = 0;
    // An ECI designator: the library judges its range, in its detail text.
    long long eci = -1;
    if (given[kwEci] && given[kwEci] != Py_None) {
        if (!GetInt(function, "eci", given[kwEci], INT32_MIN, INT32_MAX, eci)) return false;
        o.flags |= QX7_OPT_ECI;
        o.eci = static_cast<int32_t>(eci);
    }
    if (!ParseMessage(function, args[positionalCount - 1], eci, r)) return false;
    // A str is text: UTF-8 marked as such when it is not plain ASCII.
    if (r.message.text && eci < 0) o.flags |= QX7_OPT_UTF8_ECI;

    if (given[kwSize] && !ParseSize(function, given[kwSize], p, o)) return false;
    const bool fixed = p.symbolNumber >= 1 || o.symbolRows != 0;
    if (given[kwRectangular]) {
        if (!GetBool(function, "rectangular", given[kwRectangular], flag)) return false;
        if (flag && fixed) {
            return ValueError(function, "rectangular=True chooses among the rectangular sizes when "
                                        "the size is automatic, and size fixes it: drop one of the two");
        }
        if (flag) p.flags |= WF_RECTANGULAR;
    }
    if (given[kwSizes] && given[kwSizes] != Py_None) {
        // 'rectangular-dmre' as the npm package names it.
        static const char* const sets[] = {"square", "rectangular", "dmre", "all", "rectangular-dmre"};
        int set = 0;
        if (!ParseChoice(function, "sizes", given[kwSizes], sets, 5,
                         "'square', 'rectangular', 'dmre' ('rectangular-dmre'), 'all'", set)) {
            return false;
        }
        if (set == 4) set = 2;
        if (fixed) {
            return ValueError(function, "sizes chooses among a set of sizes when the size is "
                                        "automatic, and size fixes it: drop one of the two");
        }
        if ((p.flags & WF_RECTANGULAR) && set != 1) {
            return ValueError(function, "rectangular=True is sizes='rectangular': give one of the two");
        }
        o.sizeSet = QX7_SIZES_SQUARE + set;
    }
    if (given[kwReaderInit]) {
        if (!GetBool(function, "reader_init", given[kwReaderInit], flag)) return false;
        if (flag) o.flags |= QX7_OPT_READER_INIT;
    }
    if (given[kwEncodation]) {
        static const char* const encodations[] = {"original", "minimal"};
        int e = 0;
        if (!ParseChoice(function, "encodation", given[kwEncodation], encodations, 2,
                         "'minimal', 'original'", e)) {
            return false;
        }
        o.encodation = e == 0 ? QX7_ENCODATION_ORIGINAL : QX7_ENCODATION_MINIMAL;
    }
    // GS1: the library checks the element string and says what is wrong,
    // and refuses the combinations one symbol cannot carry (the GS1 flags
    // without GS1 content among them).
    if (given[kwGs1] && given[kwGs1] != Py_False) {
        if (PyUnicode_Check(given[kwGs1])) {
            static const char* const kinds[] = {"raw"};
            int kind = 0;
            if (!ParseChoice(function, "gs1", given[kwGs1], kinds, 1, "True, False or 'raw'", kind)) {
                return false;
            }
            o.content = QX7_CONTENT_GS1_RAW;
        } else {
            if (!GetBool(function, "gs1", given[kwGs1], flag)) {
                PyErr_Clear();
                return TypeError(function, "gs1", "True, False or 'raw'", given[kwGs1]);
            }
            if (flag) o.content = QX7_CONTENT_GS1;
        }
    }
    if (given[kwGs1Separator]) {
        static const char* const separators[] = {"fnc1", "gs"};
        int separator = 0;
        if (!ParseChoice(function, "gs1_separator", given[kwGs1Separator], separators, 2,
                         "'fnc1', 'gs'", separator)) {
            return false;
        }
        if (separator == 1) o.flags |= QX7_OPT_GS1_GS_SEPARATOR;
    }
    if (given[kwGs1Check]) {
        if (!GetBool(function, "gs1_check", given[kwGs1Check], flag)) return false;
        if (!flag) o.flags |= QX7_OPT_GS1_NO_CHECK;
    }
    if (given[kwMacro]) {
        if (!GetBool(function, "macro", given[kwMacro], flag)) return false;
        if (!flag) o.flags &= ~QX7_OPT_MACRO;
    }
    bool allowEmpty = false;
    if (given[kwAllowEmpty] && !GetBool(function, "allow_empty", given[kwAllowEmpty], allowEmpty)) {
        return false;
    }
    if (r.message.length == 0 && !allowEmpty && !(allowed & Bit(kwMessages))) {
        return ValueError(function, "the message is empty, and an empty symbol is most likely a "
                                    "mistake upstream: give a message, or allow_empty=True");
    }
    r.allowEmpty = allowEmpty;
    if (given[kwBase256]) {
        if (!GetBool(function, "base256", given[kwBase256], flag)) return false;
        if (flag) p.flags |= WF_BASE256;
    }
    if (given[kwAppend] && !ParseAppend(state, function, given[kwAppend], p)) return false;

    long long dpi = 300;
    if (given[kwDpi] && !GetInt(function, "dpi", given[kwDpi], 1, kMaxDpi, dpi)) return false;
    r.dpi = static_cast<int>(dpi);
    ModuleArg module;
    if (given[kwModule] && !ParseModule(function, given[kwModule], module)) return false;
    r.resolution = r.dpi;
    if (module.kind == ModuleArg::Mils) {
        p.moduleSize = static_cast<int16_t>(module.amount);
        auto& last = state->lastMils;
        if (given[kwModule] && (!last.known || last.mils != module.amount || last.dpi != r.dpi)) {
            last.pixels = ModulePixels(module.amount, r.dpi);
            last.mils = module.amount;
            last.dpi = r.dpi;
            last.known = true;
        }
        const int32_t pixels = given[kwModule] ? last.pixels : 0;
        if (pixels > 0 &&
            !WarnRounding(state, function, given[kwModule], static_cast<double>(module.amount) / 1000,
                          pixels, r.dpi)) {
            return false;
        }
    } else {
        long long pixels = module.amount;
        if (module.kind == ModuleArg::Physical) {
            // The whole pixels nearest to the size asked for, 2 at least.
            pixels = std::llround(module.inches * static_cast<double>(dpi));
            if (pixels < 2) pixels = 2;
            if (pixels > 32767) return ValueError(function, "the module comes to more than 32767 pixels at this dpi");
            if (!WarnRounding(state, function, given[kwModule], module.inches, pixels, r.dpi)) return false;
        }
        // The library takes mils at a resolution: those that come to these
        // pixels at dpi, so that physical sizes are stated at dpi; else the
        // pixels as mils at 1000 dpi, and physical sizes worked out at dpi here.
        auto& last = state->lastModule;
        if (!last.known || last.pixels != pixels || last.dpi != r.dpi) {
            last.mils = MilsForPixels(pixels, r.dpi);
            last.pixels = pixels;
            last.dpi = r.dpi;
            last.known = true;
        }
        const long long mils = last.mils;
        if (mils > 0) {
            p.moduleSize = static_cast<int16_t>(mils);
        } else {
            p.moduleSize = static_cast<int16_t>(pixels);
            r.resolution = 1000;
            r.pixelDevice = true;
        }
    }

    // The geometry.
    if (given[kwQuietZone]) {
        // The library judges the range, and says so in its detail text.
        if (!GetInt(function, "quiet_zone", given[kwQuietZone], INT32_MIN, INT32_MAX, v)) return false;
        o.flags |= QX7_OPT_QUIET_ZONE;
        o.quietZone = static_cast<int32_t>(v);
    }
    if (given[kwRotate]) {
        if (!GetInt(function, "rotate", given[kwRotate], INT32_MIN, INT32_MAX, v)) return false;
        o.rotation = static_cast<int32_t>(v);
    }

    if (given[kwFg] && !ParseColor(function, "fg", given[kwFg], r.fg)) return false;
    if (given[kwBg] && !ParseColor(function, "bg", given[kwBg], r.bg)) return false;
    if (given[kwTransparent] && !GetBool(function, "transparent", given[kwTransparent], r.transparent)) {
        return false;
    }
    if (r.transparent) p.flags |= WF_TRANSPARENT;

    if (given[kwMode]) {
        static const char* const modes[] = {"L", "1", "RGB", "RGBA"};
        if (!ParseChoice(function, "mode", given[kwMode], modes, 4, "'1', 'L', 'RGB', 'RGBA'", r.mode)) {
            return false;
        }
    }
    if (given[kwUnits]) {
        static const char* const units[] = {"px", "mm", "in"};
        if (!ParseChoice(function, "units", given[kwUnits], units, 3, "'px', 'mm', 'in'", r.units)) {
            return false;
        }
    }

    // The rectangle, in pixels. Negative edges are the library's to refuse;
    // a negative extent would read as "to the edge", so it is refused here.
    if (given[kwLeft]) {
        if (!GetInt(function, "left", given[kwLeft], 0, INT32_MAX, v)) return false;
        p.rectLeft = static_cast<int32_t>(v);
    }
    if (given[kwTop]) {
        if (!GetInt(function, "top", given[kwTop], 0, INT32_MAX, v)) return false;
        p.rectTop = static_cast<int32_t>(v);
    }
    if (given[kwWidth]) {
        if (!GetInt(function, "width", given[kwWidth], 0, INT32_MAX, v)) return false;
        p.rectWidth = static_cast<int32_t>(v);
    }
    if (given[kwHeight]) {
        if (!GetInt(function, "height", given[kwHeight], 0, INT32_MAX, v)) return false;
        p.rectHeight = static_cast<int32_t>(v);
    }
    if (given[kwAlign]) {
        const char* text = GetText(function, "align", given[kwAlign], "a str");
        if (!text) return false;
        bool ok = false;
        for (const AlignName& a : kAlignNames) {
            if (SameName(text, a.name)) {
                p.flags |= a.flags;
                ok = true;
            }
        }
        if (!ok) {
            PyErr_Format(PyExc_ValueError,
                         "%s(): align '%s' is not one of 'top-left', 'top', 'top-right', 'left', "
                         "'center', 'right', 'bottom-left', 'bottom', 'bottom-right'",
                         function, text);
            return false;
        }
    }
    return true;
}

// Keyword values whose identity is their value while they are held.
bool Immutable(PyObject* value) {
    return value == Py_None || PyBool_Check(value) || PyLong_CheckExact(value) || PyUnicode_CheckExact(value) ||
           PyFloat_CheckExact(value);
}

}  // namespace

bool ParseArguments(State* state, const char* function, PyObject* const* args, Py_ssize_t nargs,
                    PyObject* kwnames, int positionalCount, PyObject** out, uint32_t allowed,
                    Request& r) {
    if (nargs != positionalCount) {
        PyErr_Format(PyExc_TypeError, "%s() takes %d positional argument%s but %zd were given",
                     function, positionalCount, positionalCount == 1 ? "" : "s", nargs);
        return false;
    }
    for (int i = 0; i < positionalCount; ++i) out[i] = args[i];
    // A call site repeats its keyword names (one tuple) and mostly its
    // values (small ints, constant strings): the same objects as last time
    // give the same options, read without parsing them again.
    const Py_ssize_t nkw = kwnames ? PyTuple_Size(kwnames) : 0;
    State::Parsed* slot = nullptr;
    for (State::Parsed& c : state->parsed) {
        if (c.function == function || (!slot && !c.function)) slot = &c;
    }
    if (slot && slot->function == function && slot->kwnames == kwnames && slot->count == nkw) {
        bool same = true;
        for (Py_ssize_t i = 0; same && i < nkw; ++i) same = slot->values[i] == args[nargs + i];
        if (same) {
            r = slot->request;
            WriteOptions& o = r.options;
            const long long eci = (o.flags & QX7_OPT_ECI) ? o.eci : -1;
            if (!ParseMessage(function, args[positionalCount - 1], eci, r)) return false;
            if (r.message.text && eci < 0) o.flags |= QX7_OPT_UTF8_ECI;
            if (r.message.length == 0 && !r.allowEmpty && !(allowed & Bit(kwMessages))) {
                return ValueError(function, "the message is empty, and an empty symbol is most likely a "
                                            "mistake upstream: give a message, or allow_empty=True");
            }
            return true;
        }
    }
    state->warned = false;
    if (!ParseFully(state, function, args, nargs, kwnames, positionalCount, allowed, r)) return false;
    bool keep = !state->warned && nkw <= kwCount;
    for (Py_ssize_t i = 0; keep && i < nkw; ++i) keep = Immutable(args[nargs + i]);
    if (!keep) return true;
    if (!slot) slot = &state->parsed[state->nextParsed++ % (sizeof state->parsed / sizeof state->parsed[0])];
    ForgetParsed(*slot);
    slot->function = function;
    Py_XINCREF(kwnames);
    slot->kwnames = kwnames;
    slot->count = nkw;
    for (Py_ssize_t i = 0; i < nkw; ++i) {
        Py_INCREF(args[nargs + i]);
        slot->values[i] = args[nargs + i];
    }
    // The options alone: the message is the caller's each time.
    slot->request = r;
    slot->request.message = MessageBytes{};
    slot->request.params.data = nullptr;
    slot->request.params.dataLength = 0;
    slot->request.options.flags &= ~QX7_OPT_UTF8_ECI;
    return true;
}

void ForgetParsed(State::Parsed& c) {
    for (Py_ssize_t i = 0; i < c.count; ++i) Py_CLEAR(c.values[i]);
    Py_CLEAR(c.kwnames);
    c.count = 0;
    c.function = nullptr;
}

int BorrowMessageBytes(PyObject* message, long long eci, const char*& data, Py_ssize_t& length, bool& text) {
    if (PyBytes_Check(message)) {
        char* bytes = nullptr;
        if (PyBytes_AsStringAndSize(message, &bytes, &length) < 0) return -1;
        data = bytes;
        text = false;
    } else if (PyUnicode_Check(message) && (eci < 0 || eci == 26 || eci > 999999)) {
        // Outside 0..999999 the library refuses the designator, in its own words.
        data = PyUnicode_AsUTF8AndSize(message, &length);
        if (!data) return -1;
        text = true;
    } else {
        return 0;
    }
    // Length 0 would mean "up to the first zero byte": give an empty string then.
    if (length == 0) data = "";
    return 1;
}

namespace {

// A str in another ECI's character set, or any other bytes-like object:
// a new bytes object or a buffer view holds the bytes.
bool HoldMessageBytes(const char* function, const char* name, PyObject* message, long long eci,
                      MessageBytes& m) {
    if (PyUnicode_Check(message)) {
        m.text = true;
        const EciCodec* codec = nullptr;
        for (const EciCodec& c : kEciCodecs) {
            if (c.eci == eci) codec = &c;
        }
        if (!codec) {
            PyErr_Format(PyExc_ValueError,
                         "%s(): %s is a str, and qxbar7wu knows no character set for ECI %lld: give "
                         "bytes in that character set",
                         function, name, eci);
            return false;
        }
        m.encoded = PyUnicode_AsEncodedString(message, codec->codec, "strict");
        if (!m.encoded) {
            if (!PyErr_ExceptionMatches(PyExc_UnicodeError)) return false;
            PyErr_Clear();
            PyErr_Format(PyExc_ValueError,
                         "%s(): %s holds characters that ECI %lld (%s) cannot write: give "
                         "another eci, or none (UTF-8)",
                         function, name, eci, codec->codec);
            return false;
        }
        char* data = nullptr;
        if (PyBytes_AsStringAndSize(m.encoded, &data, &m.length) < 0) return false;
        m.data = data;
    } else if (PyObject_CheckBuffer(message)) {
        if (PyObject_GetBuffer(message, &m.view, PyBUF_SIMPLE) < 0) return false;
        m.haveView = true;
        m.data = static_cast<const char*>(m.view.buf);
        m.length = m.view.len;
    } else {
        return TypeError(function, name, "str or a bytes-like object", message);
    }
    if (m.length == 0) m.data = "";
    return true;
}

}  // namespace

bool GetMessageBytes(const char* function, const char* name, PyObject* message, long long eci,
                     MessageBytes& m) {
    const int borrowed = BorrowMessageBytes(message, eci, m.data, m.length, m.text);
    if (borrowed < 0) return false;
    if (borrowed == 0 && !HoldMessageBytes(function, name, message, eci, m)) return false;
    if (m.length > INT32_MAX) {
        PyErr_Format(PyExc_ValueError, "%s(): %s is longer than 2 GiB", function, name);
        return false;
    }
    return true;
}

void ReleaseMessageBytes(MessageBytes& m) {
    if (m.haveView) {
        PyBuffer_Release(&m.view);
        m.haveView = false;
    }
    Py_CLEAR(m.encoded);
}

void ReleaseRequest(Request& r) { ReleaseMessageBytes(r.message); }

// Interned once, so that keyword names from call sites compare by identity.
bool InternKeywords(State* state) {
    for (int k = 0; k < kwCount; ++k) {
        state->keywords[k] = PyUnicode_InternFromString(kKeywordNames[k]);
        if (!state->keywords[k]) return false;
    }
    return true;
}

}  // namespace qxpy
