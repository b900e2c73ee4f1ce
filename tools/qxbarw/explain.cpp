// SPDX-License-Identifier: MIT
// Result codes in words: the name, what went wrong with this request and
// what to change on the command line.
#include <string>

#include "qxbarw.h"

namespace qx::tool {
namespace {

std::string Num(long long v) { return std::to_string(v); }

std::string Plural(size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// `sizeIndex` into Sizes(), -1 automatic; `chosen` the index chosen.
bool Fits(const FailureContext& c, int sizeIndex, int32_t length, int* chosen = nullptr,
          int32_t sizeSet = -1) {
    WriteParams p = *c.params;
    WriteOptions o = *c.writeOptions;
    const NamedSize* size = SizeByIndex(sizeIndex);
    bool dmre = size != nullptr && size->family == QX7_FAMILY_DMRE;
    p.symbolNumber = static_cast<int16_t>(size != nullptr && !dmre ? sizeIndex + 1 : QX7_DEFAULT_SYMBOL_NUMBER);
    o.symbolRows = static_cast<int16_t>(dmre ? size->rows : 0);
    o.symbolColumns = static_cast<int16_t>(dmre ? size->columns : 0);
    if (sizeSet >= 0) o.sizeSet = sizeSet;
    p.dataLength = length;
    p.units = UNITS_PIXELS;
    p.rectLeft = p.rectTop = p.rectWidth = p.rectHeight = 0;
    ImageDesc noResolution = {};
    SymbolInfo info = {};
    info.cbSize = sizeof info;
    if (QX7WriteGetSizeEx(&noResolution, &p, &o, &info) != RC_SUCCESS) return false;
    if (chosen != nullptr) *chosen = SizeIndexOf(info.symbolRows, info.symbolColumns);
    return true;
}

// How many of the message's first bytes the size holds.
int32_t LongestPrefix(const FailureContext& c, int sizeIndex) {
    int32_t fits = 0, fails = c.params->dataLength;
    while (fails - fits > 1) {
        int32_t mid = fits + (fails - fits) / 2;
        if (Fits(c, sizeIndex, mid)) fits = mid;
        else fails = mid;
    }
    return fits;
}

// The library says how many codewords were needed and what the size
// holds; the tool adds what to change on the command line.
std::string TooLong(const FailureContext& c, const std::string& detail) {
    const Options& o = *c.options;
    const NamedSize* fixedSize = SizeByIndex(o.sizeIndex);
    bool fixed = fixedSize != nullptr;
    // The largest of the automatic choice: 26x64 holds more than 16x48.
    int family = fixed            ? fixedSize->family
                 : o.rectangular ? (o.dmre ? QX7_FAMILY_DMRE : QX7_FAMILY_RECTANGULAR)
                                 : QX7_FAMILY_SQUARE;
    int index = fixed ? o.sizeIndex : LargestOf(family);
    const NamedSize& size = *SizeByIndex(index);
    std::string s = "the message (" + std::string(c.moreBytes ? "more than " : "") +
                    Plural(c.messageBytes, "byte", "bytes") + ") ";
    s += !detail.empty() ? detail : "needs more than the " + Num(size.dataCodewords) +
                                        " data codewords that " + size.name + " holds";
    s += " (";
    s += fixed ? "the requested size " + size.name
               : std::string("even the largest ") + (o.rectangular ? "rectangular" : "square") +
                     " size, " + size.name;
    s += "; a codeword carries one byte of text or binary, two digits, or up to 1.5 "
         "upper-case letters";
    if (o.append) s += "; structured append takes four for its header";
    s += ")";
    if (c.params == nullptr) return s + ". Shorten the message, or split it over several symbols with --append POS/COUNT.";
    if (fixed) {
        // The smallest size of the same group that holds it, as the library picks it.
        int fit = -1;
        WriteParams grouped = *c.params;
        if (family == QX7_FAMILY_SQUARE) grouped.flags &= ~WF_RECTANGULAR;
        else grouped.flags |= WF_RECTANGULAR;
        FailureContext g = c;
        g.params = &grouped;
        int32_t set = family == QX7_FAMILY_DMRE ? QX7_SIZES_RECTANGULAR_DMRE : QX7_SIZES_AS_PARAMS;
        if (Fits(g, -1, c.params->dataLength, &fit, set) && SizeByIndex(fit) != nullptr) {
            const NamedSize& f = *SizeByIndex(fit);
            // Its end is encoded for each size: it may need fewer codewords there.
            return s + ". The smallest size that holds it is " + f.name + " (" +
                   Num(f.dataCodewords) + " data codewords, the end of the message encoded for "
                   "that size): choose --size " + f.name +
                   " or larger, " +
                   (family == QX7_FAMILY_DMRE ? "give --dmre -r instead of --size" : "leave --size out") +
                   " to have it chosen, or shorten the message.";
        }
        s += ", and no size of its kind holds it";
    }
    int32_t prefix = LongestPrefix(c, index);
    if (prefix > 0 && !fixed) {
        s += ": only its first " + Num(prefix) + " bytes fit";
    }
    s += ". ";
    if (o.rectangular) {
        const NamedSize& square = *SizeByIndex(LargestOf(QX7_FAMILY_SQUARE));
        return s + "Drop --rectangular (square sizes go up to " + square.name + " with " +
               Num(square.dataCodewords) + " codewords), or split the message with --append.";
    }
    std::string symbols = prefix > 0 ? "about " + Num((static_cast<long long>(c.messageBytes) + prefix - 1) / prefix) + " symbols"
                                     : "several symbols";
    return s + "Shorten the message, or split it over " + symbols + " with --append POS/COUNT.";
}

std::string TooBig(int32_t rc, const FailureContext& c, const std::string& detail) {
    bool wide = rc == RC_TOO_WIDE;
    std::string s = detail.empty() ? std::string() : detail + ". ";
    if (c.canvasWidth > 0) {
        std::string symbol = "the symbol with its quiet zone";
        if (c.symbolWidth > 0) symbol += " (" + Num(c.symbolWidth) + " x " + Num(c.symbolHeight) + " pixels)";
        s += (detail.empty() ? symbol : "The" + symbol.substr(3)) + " is " + (wide ? "wider" : "higher") +
             " than the canvas (" + Num(c.canvasWidth) + " x " + Num(c.canvasHeight) +
             " pixels). Make --canvas larger, --module smaller, or the --size smaller.";
    } else {
        if (detail.empty()) {
            s += std::string("the symbol would be ") + (wide ? "wider" : "higher") + " than 65535 pixels. ";
        }
        s += "Make --module smaller or lower --dpi.";
    }
    return s;
}

}  // namespace

std::string LibraryDetail() {
    char text[512];
    int32_t length = QX7WriteGetDetail(text, sizeof text);
    return length > 0 ? std::string(text) : std::string();
}

std::string ExplainResult(int32_t rc, const FailureContext& c) {
    // First, before any other call replaces it.
    std::string detail = c.params != nullptr ? LibraryDetail() : std::string();
    std::string head = std::string(QX7ResultName(rc)) + " (" + Num(rc) + "): ";
    switch (rc) {
        case RC_DATA_TOO_LONG: return head + TooLong(c, detail);
        case RC_TOO_WIDE:
        case RC_TOO_HIGH: return head + TooBig(rc, c, detail);
        case RC_NO_RESOLUTION:
            return head + "sizes in " + UnitName(c.options->units) +
                   " need a resolution, and it is 0. Give --dpi, or use --units px.";
        case RC_BAD_STRUCTURED_APPEND:
            return head + "--append " + Num(c.options->appendPosition) + "/" +
                   Num(c.options->appendCount) + " --file-id " + Num(c.options->fileId1) + "," +
                   Num(c.options->fileId2) +
                   " is out of range. COUNT must be 2 to 16, POS 1 to COUNT, and each file id "
                   "1 to 254.";
        case RC_BAD_OPTIONS:
        case RC_CONFLICTING_OPTIONS:
            // The options the library refuses come from the command line
            // as they are (--eci, --reader-init, --append ...): its words
            // name the value or the pair.
            return head + (detail.empty() ? std::string(QX7ResultText(rc)) : detail + ".") +
                   (rc == RC_CONFLICTING_OPTIONS ? " Drop one of the two options."
                                                  : " Change the value it names (see qxbarw --help).");
        case RC_BAD_GS1:
            return head + (detail.empty() ? std::string(QX7ResultText(rc)) : detail + ".") +
                   " Correct the element string, or give --gs1-no-check to check its syntax only.";
        case RC_NO_MEMORY:
            return head + "there was not enough memory for the picture. Make --module or "
                          "--canvas smaller.";
        case RC_NO_DATA:
            return head + "the library received no message. Give the message as an argument "
                          "or with -i.";
        default:
            return head + (detail.empty() ? std::string(QX7ResultText(rc)) : detail + ".") + " This should not happen with any command line; "
                          "please report it with the command you ran.";
    }
}

std::string ExplainTooLongToRead(const Options& options) {
    FailureContext context;
    context.options = &options;
    context.messageBytes = kMaxMessageBytes;
    context.moreBytes = true;
    return ExplainResult(RC_DATA_TOO_LONG, context);
}

}  // namespace qx::tool
