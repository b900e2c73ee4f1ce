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

// "AxB" or "A,B" or "A/B" with the separator given.
bool ParsePair(const std::string& text, char separator, long lo, long hi, int& a, int& b) {
    size_t at = text.find(separator);
    if (at == std::string::npos) return false;
    return ParseInt(text.substr(0, at), lo, hi, a) && ParseInt(text.substr(at + 1), lo, hi, b);
}

std::string SizeList() {
    std::string s;
    for (int i = 0; i < 30; ++i) {
        if (i == 24) s += "; rectangular ";
        else if (i > 0) s += ", ";
        s += kSizes[i].name;
    }
    return s;
}

enum class Opt {
    Input, Output, Format, Measure, Size, Rectangular, Base256, Append, FileId, Module, Dpi,
    Units, Canvas, Align, Fg, Bg, Transparent, Depth, BitOrder, TopDown, Help, Version,
};

struct OptionName {
    const char* longName;
    char shortName;  // 0: none
    bool takesValue;
    Opt id;
};

constexpr OptionName kOptionNames[] = {
    {"input", 'i', true, Opt::Input},        {"output", 'o', true, Opt::Output},
    {"format", 'f', true, Opt::Format},      {"measure", 0, false, Opt::Measure},
    {"size", 's', true, Opt::Size},          {"rectangular", 'r', false, Opt::Rectangular},
    {"base256", 0, false, Opt::Base256},     {"append", 0, true, Opt::Append},
    {"file-id", 0, true, Opt::FileId},       {"module", 'm', true, Opt::Module},
    {"dpi", 'd', true, Opt::Dpi},            {"units", 0, true, Opt::Units},
    {"canvas", 0, true, Opt::Canvas},        {"align", 0, true, Opt::Align},
    {"fg", 0, true, Opt::Fg},                {"bg", 0, true, Opt::Bg},
    {"transparent", 0, false, Opt::Transparent}, {"depth", 0, true, Opt::Depth},
    {"bit-order", 0, true, Opt::BitOrder},   {"top-down", 0, false, Opt::TopDown},
    {"help", 'h', false, Opt::Help},         {"version", 'V', false, Opt::Version},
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

const char* FormatName(Format f) {
    switch (f) {
        case Format::Png: return "PNG";
        case Format::Bmp: return "BMP";
        case Format::Pbm: return "PBM";
        case Format::Pgm: return "PGM";
        case Format::None: break;
    }
    return "?";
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
            std::string v = Lower(value);
            if (v == "png") opt.format = Format::Png;
            else if (v == "bmp") opt.format = Format::Bmp;
            else if (v == "pbm") opt.format = Format::Pbm;
            else if (v == "pgm") opt.format = Format::Pgm;
            else {
                error = "unknown format '" + value + "': use png, bmp, pbm or pgm.";
                return false;
            }
            return true;
        }
        case Opt::Measure: opt.measure = true; return true;
        case Opt::Size:
            if (!ParseSize(value, opt.symbolNumber)) {
                error = "unknown symbol size '" + value + "': use one of " + SizeList() +
                        " (rows x columns), a symbol number 1 to 30, or auto.";
                return false;
            }
            return true;
        case Opt::Rectangular: opt.rectangular = true; return true;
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
            if (!ParseModule(value, opt.moduleValue, opt.modulePixels)) {
                error = "bad module size '" + value +
                        "': use a number of mils (1/1000 inch) such as 20 or 20mil, "
                        "up to 32767, or of pixels such as 6px, 2px at least.";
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
            if (!ParsePair(Lower(value), 'x', 1, 1000000, opt.canvasWidth, opt.canvasHeight)) {
                error = "bad canvas '" + value + "': give WIDTHxHEIGHT in --units, such as 200x100.";
                return false;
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
    if (positional.size() == 1 && opt.haveInput) {
        error = "both a message argument and -i " + opt.inputPath +
                " were given: use one of the two.";
        return false;
    }
    if (positional.empty() && !opt.haveInput) {
        error = "no message: give it as an argument, or read it with -i FILE (-i - for standard input).";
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
    if (opt.modulePixels && opt.moduleValue < 2) {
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
        return true;
    }
    if (!opt.haveOutput) {
        error = "no output file: name one with -o FILE (.png, .bmp, .pbm or .pgm), "
                "or -o - for standard output.";
        return false;
    }
    if (opt.format == Format::None) {
        opt.format = opt.outputPath == "-" ? Format::Png : FormatFromPath(opt.outputPath);
        if (opt.format == Format::None) {
            error = "cannot tell the format from the name '" + opt.outputPath +
                    "': end it in .png, .bmp, .pbm or .pgm, or give --format.";
            return false;
        }
    }
    if (opt.format != Format::Bmp && (opt.depth != 0 || opt.haveBitOrder || opt.topDown)) {
        error = std::string("--depth, --bit-order and --top-down are for BMP files, and this is ") +
                FormatName(opt.format) + ": write a .bmp file or drop them.";
        return false;
    }
    if (opt.transparent && opt.format != Format::Png) {
        error = std::string("only PNG stores transparency, and this is ") + FormatName(opt.format) +
                ": write a .png file or drop --transparent.";
        return false;
    }
    if (opt.haveColors && opt.format == Format::Pbm) {
        error = "PBM holds black and white only: write PNG, PGM or BMP for --fg and --bg.";
        return false;
    }
    return true;
}

}  // namespace

bool ParseSize(const std::string& text, int& symbolNumber) {
    std::string v = Lower(text);
    if (v == "auto") {
        symbolNumber = -1;
        return true;
    }
    if (ParseInt(v, 1, 30, symbolNumber)) return true;
    for (int i = 0; i < 30; ++i) {
        if (v == kSizes[i].name) {
            symbolNumber = i + 1;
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

bool ParseModule(const std::string& text, int& value, bool& pixels) {
    std::string v = Lower(text);
    bool px = false;
    if (v.size() > 2 && v.compare(v.size() - 2, 2, "px") == 0) {
        px = true;
        v.resize(v.size() - 2);
    } else if (v.size() > 3 && v.compare(v.size() - 3, 3, "mil") == 0) {
        v.resize(v.size() - 3);
    }
    int n = 0;
    if (!ParseInt(v, px ? 1 : 0, 32767, n)) return false;
    value = n;
    pixels = px;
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

Format FormatFromPath(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return Format::None;
    std::string ext = Lower(path.substr(dot + 1));
    if (ext == "png") return Format::Png;
    if (ext == "bmp" || ext == "dib") return Format::Bmp;
    if (ext == "pbm") return Format::Pbm;
    if (ext == "pgm") return Format::Pgm;
    return Format::None;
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
                if (!o->takesValue) {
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
                if (!o->takesValue) {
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
        if (o->takesValue && !haveValue) {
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

void PrintHelp(std::FILE* out) {
    std::fputs(
        "Usage: qxbarw [OPTIONS] -o FILE MESSAGE\n"
        "       qxbarw [OPTIONS] -o FILE -i INPUT\n"
        "       qxbarw [OPTIONS] --measure MESSAGE\n"
        "Draws MESSAGE as a Data Matrix ECC 200 symbol with the Qxbar7wu library.\n"
        "\n"
        "Message and output\n"
        "  -i, --input FILE      read the message from FILE, every byte 0-255 as it is\n"
        "                        (zero bytes too); -i - reads standard input\n"
        "  -o, --output FILE     write the picture to FILE; -o - writes standard output\n"
        "  -f, --format FMT      png, bmp, pbm or pgm; default: from the name of FILE\n"
        "                        (.png .bmp .pbm .pgm), png for -o -\n"
        "      --measure         print the width and height of the symbol with its\n"
        "                        quiet zone in --units instead of drawing it\n"
        "\n"
        "Symbol\n"
        "  -s, --size SIZE       fixed size, rows x columns: 10x10 12x12 14x14 16x16\n"
        "                        18x18 20x20 22x22 24x24 26x26 32x32 36x36 40x40 44x44\n"
        "                        48x48 52x52 64x64 72x72 80x80 88x88 96x96 104x104\n"
        "                        120x120 132x132 144x144, rectangular 8x18 8x32 12x26\n"
        "                        12x36 16x36 16x48; or a symbol number 1-30 in that\n"
        "                        order; or auto (default: the smallest that fits)\n"
        "  -r, --rectangular     choose the size among the rectangular ones\n"
        "      --base256         encode the whole message as one Base 256 field\n"
        "      --append POS/COUNT  symbol POS of a structured-append sequence of\n"
        "                        COUNT symbols (2-16)\n"
        "      --file-id ID1,ID2   file identification of the sequence, each 1-254\n"
        "                        (default 1,1)\n"
        "\n"
        "Geometry\n"
        "  -m, --module SIZE     edge of one module: N or Nmil in 1/1000 inch, or Npx in\n"
        "                        pixels (2px at least); default 20mil\n"
        "  -d, --dpi N           resolution in dots per inch (default 300); with 0 every\n"
        "                        module is 2 pixels and only pixel units work\n"
        "      --units UNIT      px (default), hin (1/100 inch) or mm: of --canvas and\n"
        "                        of what --measure prints\n"
        "      --canvas WxH      picture size in --units; default: the symbol with its\n"
        "                        quiet zone and nothing more\n"
        "      --align WHERE     the symbol's place in the canvas: top-left (default),\n"
        "                        top, top-right, left, center, right, bottom-left,\n"
        "                        bottom, bottom-right\n"
        "\n"
        "Colours\n"
        "      --fg #RRGGBB      dark modules (default #000000)\n"
        "      --bg #RRGGBB      light modules, quiet zone and canvas (default #FFFFFF)\n"
        "      --transparent     leave light modules, quiet zone and canvas\n"
        "                        transparent (PNG only)\n"
        "\n"
        "BMP files\n"
        "      --depth N         bits per pixel: 1, 4, 8, 24 or 32 (default 1, or 24\n"
        "                        with --fg or --bg)\n"
        "      --bit-order ORDER msb (default) or lsb: where the leftmost pixel lies in\n"
        "                        a byte at 1 and 4 bits; BMP readers expect msb\n"
        "      --top-down        store the rows from the top (negative height)\n"
        "\n"
        "  -h, --help            this text\n"
        "  -V, --version         the library's version\n"
        "\n"
        "Examples\n"
        "  qxbarw -o hello.png \"Hello, world\"\n"
        "  qxbarw -o label.png --size 16x48 --module 4px \"LOT 4711-0815\"\n"
        "  qxbarw -o red.png --fg '#B00020' --bg '#FFF8E1' \"Red on cream\"\n"
        "  qxbarw -o symbol.bmp --depth 8 --dpi 600 --module 15 \"ABC123\"\n"
        "  qxbarw -o part2.pbm --append 2/3 --file-id 17,42 \"second of three\"\n"
        "  qxbarw -o - -i data.bin --base256 > data.png\n"
        "  qxbarw -o sticker.png --canvas 30x20 --units mm --align center \"ABCDEF\"\n"
        "  qxbarw --measure --units mm --module 25 \"ABCDEF\"\n"
        "\n"
        "Exit status: 0 done; 1 the library refused the request (its result code is\n"
        "named, with what to change); 2 the command line cannot be carried out; 3 a\n"
        "file could not be read or written. A failed run leaves no output file.\n",
        out);
}

}  // namespace qx::tool
