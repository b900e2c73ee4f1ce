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

bool Fits(const WriteParams& request, int symbolNumber, int32_t length) {
    WriteParams p = request;
    p.symbolNumber = static_cast<int16_t>(symbolNumber);
    p.dataLength = length;
    p.units = UNITS_PIXELS;
    p.rectLeft = p.rectTop = p.rectWidth = p.rectHeight = 0;
    ImageDesc noResolution = {};
    return QX7WriteGetSize(&noResolution, &p) == RC_SUCCESS;
}

// The smallest size, by area, that holds the whole message; 0 if none.
int SmallestFit(const WriteParams& request) {
    int best = 0;
    for (int n = 1; n <= 30; ++n) {
        const SizeInfo& s = kSizes[n - 1];
        if (best != 0 && s.rows * s.columns >= kSizes[best - 1].rows * kSizes[best - 1].columns) continue;
        if (Fits(request, n, request.dataLength)) best = n;
    }
    return best;
}

// How many of the message's first bytes the size holds.
int32_t LongestPrefix(const WriteParams& request, int symbolNumber) {
    int32_t fits = 0, fails = request.dataLength;
    while (fails - fits > 1) {
        int32_t mid = fits + (fails - fits) / 2;
        if (Fits(request, symbolNumber, mid)) fits = mid;
        else fails = mid;
    }
    return fits;
}

std::string TooLong(const FailureContext& c) {
    const Options& o = *c.options;
    int number = o.symbolNumber;
    bool fixed = number >= 1 && number <= 30;
    if (!fixed) number = o.rectangular ? kLargestRectangular : kLargestSquare;
    const SizeInfo& size = kSizes[number - 1];
    std::string s = "the message (" + std::string(c.moreBytes ? "more than " : "") +
                    Plural(c.messageBytes, "byte", "bytes") +
                    ") needs more than the " + Num(size.dataCodewords) + " data codewords that ";
    s += fixed ? std::string("the requested size ") + size.name
               : std::string("even the largest ") + (o.rectangular ? "rectangular" : "square") +
                     " size, " + size.name + ",";
    s += " holds (a codeword carries one byte of text or binary, two digits, or up to 1.5 "
         "upper-case letters";
    if (o.append) s += "; structured append takes four for its header";
    s += ")";
    if (c.params == nullptr) return s + ". Shorten the message, or split it over several symbols with --append POS/COUNT.";
    if (fixed) {
        int fit = SmallestFit(*c.params);
        if (fit != 0) {
            const SizeInfo& f = kSizes[fit - 1];
            return s + ". The smallest size that holds it is " + f.name + " (" +
                   Num(f.dataCodewords) + " data codewords): choose --size " + f.name +
                   " or larger, leave --size out to have it chosen, or shorten the message.";
        }
        s += ", and no size holds it";
    }
    int32_t prefix = LongestPrefix(*c.params, number);
    if (prefix > 0 && !fixed) {
        s += ": only its first " + Num(prefix) + " bytes fit";
    }
    s += ". ";
    if (o.rectangular) {
        return s + "Drop --rectangular (square sizes go up to 144x144 with 1558 codewords), or "
                   "split the message with --append.";
    }
    std::string symbols = prefix > 0 ? "about " + Num((static_cast<long long>(c.messageBytes) + prefix - 1) / prefix) + " symbols"
                                     : "several symbols";
    return s + "Shorten the message, or split it over " + symbols + " with --append POS/COUNT.";
}

std::string TooBig(int32_t rc, const FailureContext& c) {
    bool wide = rc == RC_TOO_WIDE;
    std::string s;
    if (c.canvasWidth > 0) {
        s = "the symbol with its quiet zone";
        if (c.symbolWidth > 0) s += " (" + Num(c.symbolWidth) + " x " + Num(c.symbolHeight) + " pixels)";
        s += std::string(" is ") + (wide ? "wider" : "higher") + " than the canvas (" +
             Num(c.canvasWidth) + " x " + Num(c.canvasHeight) +
             " pixels). Make --canvas larger, --module smaller, or the --size smaller.";
    } else {
        s = std::string("the symbol would be ") + (wide ? "wider" : "higher") +
            " than 65535 pixels. Make --module smaller or lower --dpi.";
    }
    return s;
}

}  // namespace

std::string ExplainResult(int32_t rc, const FailureContext& c) {
    std::string head = std::string(QX7ResultName(rc)) + " (" + Num(rc) + "): ";
    switch (rc) {
        case RC_DATA_TOO_LONG: return head + TooLong(c);
        case RC_TOO_WIDE:
        case RC_TOO_HIGH: return head + TooBig(rc, c);
        case RC_NO_RESOLUTION:
            return head + "sizes in " + UnitName(c.options->units) +
                   " need a resolution, and it is 0. Give --dpi, or use --units px.";
        case RC_BAD_STRUCTURED_APPEND:
            return head + "--append " + Num(c.options->appendPosition) + "/" +
                   Num(c.options->appendCount) + " --file-id " + Num(c.options->fileId1) + "," +
                   Num(c.options->fileId2) +
                   " is out of range. COUNT must be 2 to 16, POS 1 to COUNT, and each file id "
                   "1 to 254.";
        case RC_NO_MEMORY:
            return head + "there was not enough memory for the picture. Make --module or "
                          "--canvas smaller.";
        case RC_NO_DATA:
            return head + "the library received no message. Give the message as an argument "
                          "or with -i.";
        default:
            return head + QX7ResultText(rc) + " This should not happen with any command line; "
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

int64_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
    int64_t q = a * b * 2 / c;
    if (q > 0) ++q;
    return q >= 0 ? q / 2 : -((-q + 1) / 2);
}

}  // namespace qx::tool
