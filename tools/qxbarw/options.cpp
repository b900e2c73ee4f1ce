// SPDX-License-Identifier: MIT
// The command line: options, their values and the combinations that make
// sense. Every refusal says what to type instead.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "qxbarw.h"

namespace qx::tool {
namespace {

std::string Lower(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A whole decimal number within [lo, hi]; no sign games, no trailing text.
bool ParseInt(const std::string& text, long lo, long hi, int& out) {
    if (text.empty()) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k) {
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    }
    errno = 0;
    long v = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

// A plain decimal number such as 12, 0.5 or 23.33: no sign, no exponent.
bool ParseDecimal(const std::string& text, double& out) {
    if (text.empty() || text.size() > 20) return false;
    int dots = 0, digits = 0;
    for (char ch : text) {
        if (ch == '.') ++dots;
        else if (std::isdigit(static_cast<unsigned char>(ch))) ++digits;
        else return false;
    }
    if (dots > 1 || digits == 0) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

// "AxB" or "A,B" or "A/B" with the separator given.
bool ParsePair(const std::string& text, char separator, long lo, long hi, int& a, int& b) {
    size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    return ParseInt(text.substr(0, at), lo, hi, a) && ParseInt(text.substr(at + 1), lo, hi, b);
}

enum class Opt {
    Input, Output, Format, Measure, Size, Rectangular, Dmre, Base256, Append, FileId, Eci, Utf8,
    ReaderInit, NoMacro, Encodation, Gs1, Raw, Gs1GsSeparator, Gs1NoCheck, Module, Dpi,
    Units, Canvas, Align, QuietZone, Rotate, Fg, Bg, Transparent, Depth, BitOrder, TopDown, Help,
    Version, AllowEmpty, Batch, BatchNul, BatchNames, Jobs,
};

// One row per option: parsing, the help (in this order, under its group)
// and the tests that hold the man page and the completion to it read
// this table. A help text may hold {sizes} or {formats}, filled in from
// the library's size list and the format table.
struct OptionName {
    const char* longName;
    char shortName;  // 0: none
    const char* value;  // the value's name in the help; nullptr: takes none
    Opt id;
    const char* group;
    const char* help;
};

constexpr const char* kMessage = "Message and output";
constexpr const char* kBatch = "Batch";
constexpr const char* kSymbol = "Symbol";
constexpr const char* kGs1 = "GS1";
constexpr const char* kGeometry = "Geometry";
constexpr const char* kColours = "Colours";
constexpr const char* kBmp = "BMP files";
constexpr const char* kOther = "";

constexpr OptionName kOptionNames[] = {
    {"input", 'i', "FILE", Opt::Input, kMessage,
     "read the message from FILE, every byte 0-255 as it is (zero bytes too); -i - reads standard input"},
    {"allow-empty", 0, nullptr, Opt::AllowEmpty, kMessage, "draw an empty message instead of refusing it"},
    {"output", 'o', "FILE", Opt::Output, kMessage, "write the picture to FILE; -o - writes standard output"},
    {"format", 'f', "FMT", Opt::Format, kMessage,
     "one of {formats}; default: from the extension of FILE, png for -o -"},
    {"measure", 0, nullptr, Opt::Measure, kMessage,
     "print the width and height of the symbol with its quiet zone in --units (and in pixels) "
     "instead of drawing it"},
    {"batch", 0, "FILE", Opt::Batch, kBatch,
     "one message per line of FILE (- for standard input), each drawn with every option given, on "
     "all cores; -o is then a template: %n the line number, %04n zero-padded, %s the name "
     "(--batch-names), %% a percent sign"},
    {"batch-nul", 0, nullptr, Opt::BatchNul, kBatch,
     "messages end at zero bytes instead of newlines (binary messages)"},
    {"batch-names", 0, nullptr, Opt::BatchNames, kBatch,
     "each line is NAME<TAB>MESSAGE; %s in the template is NAME"},
    {"jobs", 'j', "N", Opt::Jobs, kBatch, "draw on N threads (default 0: one per core)"},
    {"size", 's', "SIZE", Opt::Size, kSymbol,
     "fixed size, rows x columns: {sizes}; or a symbol number 1-30 in that order (the DMRE sizes "
     "have none); or auto (default: the smallest that holds the message)"},
    {"rectangular", 'r', nullptr, Opt::Rectangular, kSymbol, "choose the size among the rectangular ones"},
    {"dmre", 0, nullptr, Opt::Dmre, kSymbol,
     "let the automatic choice take the DMRE sizes (8x48 to 26x64) too: among all sizes, or with -r among "
     "the rectangular ones and DMRE; the smallest area that holds the message wins. libdmtx reads no DMRE "
     "symbol, zxing-cpp does"},
    {"encodation", 0, "HOW", Opt::Encodation, kSymbol,
     "minimal (default): the fewest codewords any way of switching modes gives, so the smallest symbol; "
     "original: the look-ahead of the C API's original functions, for their symbols"},
    {"base256", 0, nullptr, Opt::Base256, kSymbol, "encode the whole message as one Base 256 field"},
    {"append", 0, "POS/COUNT", Opt::Append, kSymbol,
     "symbol POS of a structured-append sequence of COUNT symbols (2-16)"},
    {"file-id", 0, "ID1,ID2", Opt::FileId, kSymbol,
     "file identification of the sequence, each 1-254 (default 1,1)"},
    {"eci", 0, "N", Opt::Eci, kSymbol,
     "write the ECI designator N (0-999999) in front of the message: how the reader should read its "
     "bytes, such as 3 for Latin-1 or 26 for UTF-8"},
    {"utf8", 0, nullptr, Opt::Utf8, kSymbol,
     "the message is UTF-8 text: mark it with ECI 26 when it holds a byte above 127 (--eci wins)"},
    {"reader-init", 0, nullptr, Opt::ReaderInit, kSymbol,
     "make a reader-programming symbol (not with --append)"},
    {"no-macro", 0, nullptr, Opt::NoMacro, kSymbol,
     "write a message of the form [)> RS 05 GS ... RS EOT (or 06) byte for byte; by default it is written "
     "as one macro codeword and its inner part, which readers expand back"},
    {"gs1", 0, nullptr, Opt::Gs1, kGs1,
     "the message is a GS1 element string, (01)09506000134352(17)261231(10)ABC123 or with [ ]; \\( \\) \\[ "
     "\\] \\\\ are literal in data. Every AI is checked (length, characters, check digit, date, pairs); "
     "readers report ]d2. One that starts with https:// is a GS1 Digital Link, written as plain text"},
    {"raw", 0, nullptr, Opt::Raw, kGs1,
     "with --gs1: the element string as a reader reports it, 0109506000134352... with the GS byte (29) "
     "after each element of variable length"},
    {"gs1-gs-separator", 0, nullptr, Opt::Gs1GsSeparator, kGs1,
     "with --gs1: separate the elements by the GS byte instead of FNC1, as some pharmaceutical schemes want"},
    {"gssep", 0, nullptr, Opt::Gs1GsSeparator, kGs1, "the same as --gs1-gs-separator"},
    {"gs1-no-check", 0, nullptr, Opt::Gs1NoCheck, kGs1,
     "with --gs1: check the syntax only, not the AIs' contents (for test labels)"},
    {"module", 'm', "SIZE", Opt::Module, kGeometry,
     "edge of one module: N or Nmil in 1/1000 inch, Nmm, Nin, or Npx in pixels (2px at least); "
     "default 20mil. It is rounded to whole pixels at the --dpi resolution, for vector files too (their printed "
     "size is the drawn one), with a warning when that changes it by more than 10 %"},
    {"dpi", 'd', "N", Opt::Dpi, kGeometry,
     "resolution in dots per inch (default 300); with 0 every module is 2 pixels, only pixel units "
     "work and vector files are sized at 96 pixels per inch"},
    {"units", 0, "UNIT", Opt::Units, kGeometry,
     "px (default), hin (1/100 inch) or mm: of --canvas and of what --measure prints"},
    {"canvas", 0, "WxH", Opt::Canvas, kGeometry,
     "picture size in --units, decimals allowed; default: the symbol with its quiet zone and nothing more"},
    {"align", 0, "WHERE", Opt::Align, kGeometry,
     "the symbol's place in the canvas: top-left (default), top, top-right, left, center, right, "
     "bottom-left, bottom, bottom-right"},
    {"quiet-zone", 0, "N", Opt::QuietZone, kGeometry,
     "the light margin around the symbol, in modules, 0-16 (default 2)"},
    {"rotate", 0, "DEGREES", Opt::Rotate, kGeometry,
     "turn the symbol clockwise by 90, 180 or 270 degrees (default 0)"},
    {"fg", 0, "#RRGGBB", Opt::Fg, kColours, "dark modules (default #000000)"},
    {"bg", 0, "#RRGGBB", Opt::Bg, kColours, "light modules, quiet zone and canvas (default #FFFFFF)"},
    {"transparent", 0, nullptr, Opt::Transparent, kColours,
     "leave light modules, quiet zone and canvas unpainted (PNG keeps the --bg colour in them at alpha 0)"},
    {"depth", 0, "N", Opt::Depth, kBmp,
     "bits per pixel: 1, 4, 8, 24 or 32 (default 1, or 24 with --fg or --bg)"},
    {"bit-order", 0, "ORDER", Opt::BitOrder, kBmp,
     "msb (default) or lsb: where the leftmost pixel lies in a byte at 1 and 4 bits; BMP readers expect msb"},
    {"top-down", 0, nullptr, Opt::TopDown, kBmp, "store the rows from the top (negative height)"},
    {"help", 'h', nullptr, Opt::Help, kOther, "this text"},
    {"version", 'V', nullptr, Opt::Version, kOther, "the library's version"},
};

const OptionName* FindLong(const std::string& name) {
    for (const OptionName& o : kOptionNames) {
        if (name == o.longName) return &o;
    }
    return nullptr;
}

const OptionName* FindShort(char name) {
    for (const OptionName& o : kOptionNames) {
        if (o.shortName != 0 && o.shortName == name) return &o;
    }
    return nullptr;
}

std::string Upper(const char* s) {
    std::string u = s;
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
}

// The formats that take an option, for the sentence that refuses it.
std::string FormatsWith(bool FormatRow::*property) {
    std::string s;
    for (const FormatRow& row : kFormats) {
        if (!(row.*property)) continue;
        if (!s.empty()) s += ", ";
        s += Upper(row.name);
    }
    return s;
}

bool Apply(const OptionName& o, const std::string& shown, const std::string& value, Options& opt,
           std::string& error) {
    switch (o.id) {
        case Opt::Input:
            opt.inputPath = value;
            opt.haveInput = true;
            return true;
        case Opt::Output:
            opt.outputPath = value;
            opt.haveOutput = true;
            return true;
        case Opt::Format: {
            const FormatRow* row = FormatByName(value);
            if (row == nullptr) {
                error = "unknown format '" + value + "': use one of " + FormatNames(", ") + ".";
                return false;
            }
            opt.format = row->id;
            return true;
        }
        case Opt::Measure: opt.measure = true; return true;
        case Opt::Size:
            if (!ParseSize(value, opt.sizeIndex)) {
                error = "unknown symbol size '" + value + "': use one of " + SizeList(", ", "; rectangular ", "; DMRE ") +
                        " (rows x columns), a symbol number 1 to " + std::to_string(NumberedSizes()) +
                        ", or auto.";
                return false;
            }
            return true;
        case Opt::Rectangular: opt.rectangular = true; return true;
        case Opt::Dmre: opt.dmre = true; return true;
        case Opt::Eci:
            // Any whole number: the library judges the range and says it.
            if (!ParseInt(value, INT32_MIN, INT32_MAX, opt.eci)) {
                error = "bad ECI '" + value + "': give a whole number 0 to 999999, such as 26.";
                return false;
            }
            opt.haveEci = true;
            return true;
        case Opt::Utf8: opt.utf8 = true; return true;
        case Opt::ReaderInit: opt.readerInit = true; return true;
        case Opt::NoMacro: opt.macro = false; return true;
        case Opt::Gs1: opt.gs1 = true; return true;
        case Opt::Raw: opt.gs1Raw = true; return true;
        case Opt::Gs1GsSeparator: opt.gs1GsSeparator = true; return true;
        case Opt::Gs1NoCheck: opt.gs1NoCheck = true; return true;
        case Opt::Encodation: {
            std::string v = Lower(value);
            if (v != "minimal" && v != "original") {
                error = "unknown encodation '" + value +
                        "': use minimal (the fewest codewords, the default) or original (the C API's "
                        "look-ahead).";
                return false;
            }
            opt.encodation = v == "minimal" ? QX7_ENCODATION_MINIMAL : QX7_ENCODATION_ORIGINAL;
            return true;
        }
        case Opt::Base256: opt.base256 = true; return true;
        case Opt::Append:
            // The record holds signed bytes; the library judges the ranges.
            if (!ParsePair(value, '/', -128, 127, opt.appendPosition, opt.appendCount)) {
                error = "--append wants POS/COUNT, such as 1/3 for the first of three symbols.";
                return false;
            }
            opt.append = true;
            return true;
        case Opt::FileId:
            if (!ParsePair(value, ',', 0, 255, opt.fileId1, opt.fileId2)) {
                error = "--file-id wants two numbers 1 to 254 separated by a comma, such as 17,42.";
                return false;
            }
            opt.haveFileId = true;
            return true;
        case Opt::Module:
            if (!ParseModule(value, opt.module)) {
                error = "bad module size '" + value +
                        "': use mils (1/1000 inch) such as 20 or 20mil, millimetres such as "
                        "0.5mm, inches such as 0.02in (more than 0, at most 32767 mil), or "
                        "whole pixels such as 6px (2px at least).";
                return false;
            }
            return true;
        case Opt::Dpi:
            if (!ParseInt(value, 0, 100000, opt.dpi)) {
                error = "bad resolution '" + value + "': give dots per inch, 0 to 100000, such as 300.";
                return false;
            }
            return true;
        case Opt::Units:
            if (!ParseUnits(value, opt.units)) {
                error = "unknown units '" + value +
                        "': use px (pixels), hin (hundredths of an inch) or mm (millimetres).";
                return false;
            }
            return true;
        case Opt::Canvas:
            {
                std::string v = Lower(value);
                size_t at = v.find('x');
                if (at == std::string::npos || !ParseDecimal(v.substr(0, at), opt.canvasWidth) ||
                    !ParseDecimal(v.substr(at + 1), opt.canvasHeight) || opt.canvasWidth <= 0 ||
                    opt.canvasHeight <= 0 || opt.canvasWidth > 1e7 || opt.canvasHeight > 1e7) {
                    error = "bad canvas '" + value +
                            "': give WIDTHxHEIGHT in --units, such as 200x100 or 23.33x23.33.";
                    return false;
                }
            }
            opt.haveCanvas = true;
            return true;
        case Opt::Align:
            if (!ParseAlign(value, opt.alignFlags)) {
                error = "unknown alignment '" + value +
                        "': use top-left, top, top-right, left, center, right, bottom-left, "
                        "bottom or bottom-right.";
                return false;
            }
            opt.haveAlign = true;
            return true;
        case Opt::QuietZone:
            if (!ParseInt(value, 0, 16, opt.quietZone)) {
                error = "bad quiet zone '" + value + "': give the margin in modules, 0 to 16, such as 4.";
                return false;
            }
            return true;
        case Opt::Rotate:
            if (!ParseInt(value, 0, 270, opt.rotation) || opt.rotation % 90 != 0) {
                error = "bad rotation '" + value + "': use 90, 180 or 270 (degrees clockwise), or 0.";
                return false;
            }
            return true;
        case Opt::Fg:
        case Opt::Bg: {
            uint32_t c = 0;
            if (!ParseColor(value, c)) {
                error = "cannot read the colour '" + value + "' of " + shown +
                        ": write it as #RRGGBB in hexadecimal, such as #1A2B3C.";
                return false;
            }
            (o.id == Opt::Fg ? opt.foreColor : opt.backColor) = c;
            opt.haveColors = true;
            return true;
        }
        case Opt::Transparent: opt.transparent = true; return true;
        case Opt::Depth:
            if (!ParseInt(value, 1, 32, opt.depth) ||
                (opt.depth != 1 && opt.depth != 4 && opt.depth != 8 && opt.depth != 24 &&
                 opt.depth != 32)) {
                error = "bad BMP depth '" + value + "': use 1, 4, 8, 24 or 32 bits per pixel.";
                return false;
            }
            return true;
        case Opt::BitOrder: {
            std::string v = Lower(value);
            if (v != "msb" && v != "lsb") {
                error = "unknown bit order '" + value +
                        "': use msb (leftmost pixel in the high bits, as BMP readers expect) or lsb.";
                return false;
            }
            opt.lsbFirst = v == "lsb";
            opt.haveBitOrder = true;
            return true;
        }
        case Opt::TopDown: opt.topDown = true; return true;
        case Opt::Help: opt.help = true; return true;
        case Opt::Version: opt.version = true; return true;
        case Opt::AllowEmpty: opt.allowEmpty = true; return true;
        case Opt::Batch:
            opt.batchPath = value;
            opt.haveBatch = true;
            return true;
        case Opt::BatchNul: opt.batchNul = true; return true;
        case Opt::BatchNames: opt.batchNames = true; return true;
        case Opt::Jobs:
            if (!ParseInt(value, 0, 1024, opt.jobs)) {
                error = "bad number of jobs '" + value + "': give 1 to 1024, or 0 for one per core.";
                return false;
            }
            return true;
    }
    return true;
}

// Which output name patterns a batch understands: %n (with an optional
// zero-padded width, %04n), %s (the line's name) and %%.
bool CheckTemplate(const std::string& pattern, bool& hasNumber, bool& hasName) {
    hasNumber = hasName = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') continue;
        size_t k = i + 1;
        while (k < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[k]))) ++k;
        if (k >= pattern.size() || k - i - 1 > 2) return false;
        if (pattern[k] == 'n') hasNumber = true;
        else if (pattern[k] == 's' && k == i + 1) hasName = true;
        else if (pattern[k] != '%' || k != i + 1) return false;
        i = k;
    }
    return true;
}

// The combinations that cannot be carried out, refused before any work.
bool Check(Options& opt, std::vector<std::string>& positional, std::string& error) {
    if (positional.size() > 1) {
        error = "more than one message argument ('" + positional[0] + "', '" + positional[1] +
                "' ...): put a message with spaces in quotes.";
        return false;
    }
    if (opt.haveBatch && (positional.size() == 1 || opt.haveInput)) {
        error = "--batch reads every message from " + opt.batchPath +
                ": drop the message argument and -i.";
        return false;
    }
    if (!opt.haveBatch && (opt.batchNul || opt.batchNames)) {
        error = "--batch-nul and --batch-names describe a batch file: give --batch FILE too.";
        return false;
    }
    if (positional.size() == 1 && opt.haveInput) {
        error = "both a message argument and -i " + opt.inputPath +
                " were given: use one of the two.";
        return false;
    }
    if (positional.empty() && !opt.haveInput && !opt.haveBatch) {
        error = "no message: give it as an argument, or read it with -i FILE (-i - for standard "
                "input), or many with --batch FILE.";
        return false;
    }
    if (positional.size() == 1) {
        opt.message = positional[0];
        opt.haveMessage = true;
    }
    if (opt.haveFileId && !opt.append) {
        error = "--file-id belongs to a structured-append sequence: give --append POS/COUNT too.";
        return false;
    }
    if ((opt.rectangular || opt.dmre) && opt.sizeIndex >= 0) {
        error = std::string(opt.rectangular ? "-r" : "--dmre") +
                " chooses among sizes when the size is automatic, and --size " + SizeByIndex(opt.sizeIndex)->name +
                " fixes it: drop one of the two.";
        return false;
    }
    if (!opt.gs1 && (opt.gs1Raw || opt.gs1GsSeparator || opt.gs1NoCheck)) {
        error = std::string(opt.gs1Raw ? "--raw" : opt.gs1GsSeparator ? "--gs1-gs-separator" : "--gs1-no-check") +
                " describes a GS1 element string: give --gs1 too.";
        return false;
    }
    if (opt.module.unit == ModuleUnit::Pixel && opt.module.value < 2) {
        error = "modules are at least 2 pixels: use --module 2px or more.";
        return false;
    }
    if (opt.haveAlign && !opt.haveCanvas) {
        error = "--align places the symbol within a larger picture: give --canvas WIDTHxHEIGHT too.";
        return false;
    }
    if (opt.measure) {
        if (opt.haveOutput) {
            error = "--measure only prints the size and writes no picture: drop -o, or drop --measure.";
            return false;
        }
        if (opt.haveBatch) {
            error = "--measure prints the size of one symbol: drop --batch, or drop --measure.";
            return false;
        }
    } else if (!opt.haveOutput) {
        error = opt.haveBatch
                    ? "a batch needs an output name template: give -o such as 'label-%04n.png' "
                      "(%n the line number)."
                    : "no output file: name one with -o FILE (." + FormatNames(", .") +
                          "), or -o - for standard output.";
        return false;
    }
    if (opt.haveBatch) {
        bool hasNumber = false, hasName = false;
        if (opt.outputPath == "-") {
            error = "a batch writes one file per line, and standard output would run them "
                    "together: give -o a template such as 'label-%04n.png'.";
            return false;
        }
        if (!CheckTemplate(opt.outputPath, hasNumber, hasName)) {
            error = "cannot read the output template '" + opt.outputPath +
                    "': use %n for the line number (%04n zero-padded to 4 digits), %s for the "
                    "name of a --batch-names line and %% for a percent sign.";
            return false;
        }
        if (hasName && !opt.batchNames) {
            error = "%s in the output template stands for the name of a --batch-names line: "
                    "give --batch-names, or use %n.";
            return false;
        }
        if (!hasNumber && !hasName) {
            error = "every line of the batch would be written to '" + opt.outputPath +
                    "': put %n (the line number) or, with --batch-names, %s into the template.";
            return false;
        }
    }
    if (opt.format == Format::None && !opt.measure) {
        opt.format = opt.outputPath == "-" ? Format::Png : FormatFromPath(opt.outputPath);
        if (opt.format == Format::None) {
            error = "cannot tell the format from the name '" + opt.outputPath + "': end it in ." +
                    FormatNames(", .") + ", or give --format.";
            return false;
        }
    }
    const FormatRow* row = FindFormat(opt.format == Format::None ? Format::Png : opt.format);
    std::string shown = Upper(row->name);
    if (!row->depthOptions && (opt.depth != 0 || opt.haveBitOrder || opt.topDown)) {
        error = "--depth, --bit-order and --top-down are for " + FormatsWith(&FormatRow::depthOptions) +
                " files, and this is " + shown + ": drop them.";
        return false;
    }
    if (opt.transparent && !row->transparency) {
        error = "only " + FormatsWith(&FormatRow::transparency) + " store transparency, and this is " +
                shown + ": drop --transparent.";
        return false;
    }
    if (opt.haveColors && !row->colours) {
        error = shown + " holds no colours: write one of " + FormatsWith(&FormatRow::colours) +
                " for --fg and --bg.";
        return false;
    }
    if (opt.haveCanvas && !IsPixelFormat(row->id)) {
        error = "--canvas and --align lay out a picture of pixels, and " + shown +
                " is drawn at the size of the symbol: drop them, or write PNG, BMP, PBM or PGM.";
        return false;
    }
    if (opt.module.unit == ModuleUnit::Pixel && row->drawing == Drawing::Vector && opt.dpi == 0) {
        error = "a module in pixels has a printed size only at a resolution: give --dpi, or "
                "--module in mil, mm or in.";
        return false;
    }
    return true;
}

}  // namespace

bool ParseSize(const std::string& text, int& sizeIndex) {
    std::string v = Lower(text);
    if (v == "auto") {
        sizeIndex = -1;
        return true;
    }
    int number = 0;
    if (ParseInt(v, 1, NumberedSizes(), number)) {
        sizeIndex = number - 1;
        return true;
    }
    const std::vector<NamedSize>& sizes = Sizes();
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (v == sizes[i].name) {
            sizeIndex = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

bool ParseColor(const std::string& text, uint32_t& colorRef) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    if (hex.size() != 6) return false;
    for (char ch : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    }
    unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
    uint32_t red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
    colorRef = red | (green << 8) | (blue << 16);
    return true;
}

bool ParseModule(const std::string& text, ModuleSize& module) {
    struct Suffix { const char* text; ModuleUnit unit; double milsPerUnit; };
    static constexpr Suffix kSuffixes[] = {
        {"px", ModuleUnit::Pixel, 0}, {"mil", ModuleUnit::Mil, 1}, {"mm", ModuleUnit::Mm, 1000 / 25.4},
        {"in", ModuleUnit::Inch, 1000},
    };
    std::string v = Lower(text);
    ModuleUnit unit = ModuleUnit::Mil;
    double milsPerUnit = 1;
    for (const Suffix& s : kSuffixes) {
        size_t n = std::strlen(s.text);
        if (v.size() > n && v.compare(v.size() - n, n, s.text) == 0) {
            v.resize(v.size() - n);
            unit = s.unit;
            milsPerUnit = s.milsPerUnit;
            break;
        }
    }
    double value = 0;
    if (unit == ModuleUnit::Pixel) {
        int px = 0;
        if (!ParseInt(v, 1, 32767, px)) return false;
        value = px;
    } else if (!ParseDecimal(v, value) || value <= 0 || value * milsPerUnit > 32767.0) {
        return false;
    }
    module.value = value;
    module.unit = unit;
    return true;
}

bool ParseAlign(const std::string& text, uint32_t& flags) {
    struct Name { const char* name; uint32_t flags; };
    static constexpr Name kNames[] = {
        {"top-left", 0},
        {"top", WF_ALIGN_HCENTER},
        {"top-right", WF_ALIGN_RIGHT},
        {"left", WF_ALIGN_VCENTER},
        {"center", WF_ALIGN_HCENTER | WF_ALIGN_VCENTER},
        {"centre", WF_ALIGN_HCENTER | WF_ALIGN_VCENTER},
        {"right", WF_ALIGN_RIGHT | WF_ALIGN_VCENTER},
        {"bottom-left", WF_ALIGN_BOTTOM},
        {"bottom", WF_ALIGN_BOTTOM | WF_ALIGN_HCENTER},
        {"bottom-right", WF_ALIGN_BOTTOM | WF_ALIGN_RIGHT},
    };
    std::string v = Lower(text);
    for (const Name& n : kNames) {
        if (v == n.name) {
            flags = n.flags;
            return true;
        }
    }
    return false;
}

bool ParseUnits(const std::string& text, int& units) {
    std::string v = Lower(text);
    if (v == "px" || v == "pixels") units = UNITS_PIXELS;
    else if (v == "hin" || v == "hundredths") units = UNITS_HUNDREDTHS_OF_INCH;
    else if (v == "mm" || v == "millimetres" || v == "millimeters") units = UNITS_MILLIMETRES;
    else return false;
    return true;
}

const char* UnitName(int units) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return "hin";
        case UNITS_MILLIMETRES: return "mm";
        default: return "px";
    }
}

std::string SizeList(const char* separator, const char* beforeRectangular, const char* beforeDmre) {
    std::string s;
    int family = -1;
    for (const NamedSize& size : Sizes()) {
        if (family != -1 && size.family != family) {
            s += size.family == QX7_FAMILY_DMRE ? beforeDmre : beforeRectangular;
        } else if (family != -1) {
            s += separator;
        }
        family = size.family;
        s += size.name;
    }
    return s;
}

bool ParseCommandLine(int argc, char** argv, Options& opt, std::string& error) {
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionName* o = nullptr;
        std::string shown, value;
        bool haveValue = false;
        if (arg[1] == '-') {
            size_t eq = arg.find('=');
            std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            shown = "--" + name;
            o = FindLong(name);
            if (o != nullptr && eq != std::string::npos) {
                if (o->value == nullptr) {
                    error = shown + " takes no value: write it alone.";
                    return false;
                }
                value = arg.substr(eq + 1);
                haveValue = true;
            }
        } else {
            shown = arg.substr(0, 2);
            o = FindShort(arg[1]);
            if (o != nullptr && arg.size() > 2) {
                if (o->value == nullptr) {
                    error = "unknown option '" + arg + "': give single-letter options separately.";
                    return false;
                }
                value = arg.substr(2);
                haveValue = true;
            }
        }
        if (o == nullptr) {
            error = "unknown option '" + arg + "': see qxbarw --help for the options; put -- before "
                    "a message that begins with '-'.";
            return false;
        }
        if (o->value != nullptr && !haveValue) {
            if (i + 1 >= argc) {
                error = shown + " needs a value: see qxbarw --help.";
                return false;
            }
            value = argv[++i];
        }
        if (!Apply(*o, shown, value, opt, error)) return false;
    }
    if (opt.help || opt.version) return true;
    return Check(opt, positional, error);
}

namespace {

// Words laid into lines of at most 79 columns, the first line starting at
// `column`, the others indented to the descriptions' column.
std::string Wrap(const std::string& text, size_t column) {
    constexpr size_t kIndent = 24, kWidth = 79;
    std::string out, word;
    bool first = true;
    auto flush = [&]() {
        if (word.empty()) return;
        if (!first && column + 1 + word.size() > kWidth) {
            out += "\n" + std::string(kIndent, ' ');
            column = kIndent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        word.clear();
        first = false;
    };
    for (char ch : text) {
        if (ch == ' ') flush();
        else word += ch;
    }
    flush();
    return out + "\n";
}

void Entry(std::string& help, const char* option, const std::string& text) {
    std::string head = std::string("  ") + option;
    if (head.size() < 24) head.resize(24, ' ');
    else head += ' ';
    help += head + Wrap(text, head.size());
}

void FormatsHelp(std::string& h) {
    h += "\nFormats\n";
    for (const FormatRow& row : kFormats) {
        std::string name = std::string(row.name) + " (." + row.extensions + ")";
        for (size_t at = name.find(' ', name.find('(')); at != std::string::npos; at = name.find(' ', at + 2)) {
            name.replace(at, 1, " .");
        }
        std::string text = row.drawnBy;
        std::string takes;
        if (row.colours) takes += " colours";
        if (row.transparency) takes += takes.empty() ? " transparency" : ", transparency";
        if (row.depthOptions) takes += ", --depth --bit-order --top-down";
        if (!takes.empty()) text += ";" + takes;
        Entry(h, name.c_str(), text);
    }
}

}  // namespace

void PrintHelp(std::FILE* out) {
    std::string h =
        "Usage: qxbarw [OPTIONS] -o FILE MESSAGE\n"
        "       qxbarw [OPTIONS] -o FILE -i INPUT\n"
        "       qxbarw [OPTIONS] -o TEMPLATE --batch LINES\n"
        "       qxbarw [OPTIONS] --measure MESSAGE\n"
        "Draws MESSAGE as a Data Matrix ECC 200 symbol with the Qxbar7wu library.\n"
        "";
    const char* group = nullptr;
    for (const OptionName& o : kOptionNames) {
        if (group == nullptr || std::strcmp(group, o.group) != 0) {
            if (group != nullptr && std::strcmp(group, kMessage) == 0) FormatsHelp(h);
            group = o.group;
            h += "\n" + std::string(group) + (*group != '\0' ? "\n" : "");
        }
        std::string head = o.shortName != 0 ? std::string("-") + o.shortName + ", --" : std::string("    --");
        head += o.longName;
        if (o.value != nullptr) head += std::string(" ") + o.value;
        std::string text = o.help;
        size_t at = text.find("{sizes}");
        if (at != std::string::npos) text.replace(at, 7, SizeList(" ", ", rectangular ", ", DMRE "));
        at = text.find("{formats}");
        if (at != std::string::npos) text.replace(at, 9, FormatNames(" "));
        Entry(h, head.c_str(), text);
    }
    h +=
        "\nExamples\n"
        "  qxbarw -o hello.png \"Hello, world\"\n"
        "  qxbarw -o label.png --size 16x48 --module 4px \"LOT 4711-0815\"\n"
        "  qxbarw -o red.png --fg '#B00020' --bg '#FFF8E1' \"Red on cream\"\n"
        "  qxbarw -o label.svg --module 0.5mm \"For print\"\n"
        "  qxbarw -o label.pdf --module 15mil --fg '#0D47A1' \"PDF page\"\n"
        "  qxbarw --batch serials.txt -o 'label-%04n.png' --size 16x16\n"
        "  qxbarw -o symbol.bmp --depth 8 --dpi 600 --module 15 \"ABC123\"\n"
        "  qxbarw -o part2.pbm --append 2/3 --file-id 17,42 \"second of three\"\n"
        "  qxbarw -o - -i data.bin --base256 > data.png\n"
        "  qxbarw -o sticker.png --canvas 30x20 --units mm --align center \"ABCDEF\"\n"
        "  qxbarw --measure --units mm --module 25 \"ABCDEF\"\n"
        "  qxbarw -o turned.png --quiet-zone 4 --rotate 90 \"ABCDEF\"\n"
        "  qxbarw -o label.png --gs1 \"(01)09506000134352(17)261231(10)ABC123(21)XYZ987\"\n"
        "  qxbarw -o strip.png --size 8x64 \"LOT 4711-0815/22\"\n"
        "  qxbarw -o label.png -r --dmre --utf8 \"Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\"\n"
        "\n"
        "Exit status: 0 done; 1 the library refused the request (its result code is\n"
        "named, with what to change); 2 the command line or the message cannot be\n"
        "carried out; 3 a file could not be read or written, or memory ran out; 4 some\n"
        "lines of a batch failed (each is named) and the others were written. A failed\n"
        "run leaves no output file.\n";
    std::fputs(h.c_str(), out);
}

}  // namespace qx::tool
