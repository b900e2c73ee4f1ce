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

std::string TooLong(const FailureContext& c) {
    const Options& o = *c.options;
    int number = o.symbolNumber;
    bool fixed = number >= 1 && number <= 30;
    if (!fixed) number = o.rectangular ? kLargestRectangular : kLargestSquare;
    const SizeInfo& size = kSizes[number - 1];
    std::string s = "the message has " + Plural(c.messageBytes, "byte", "bytes") + ", and ";
    s += fixed ? std::string("the requested size ") + size.name
               : std::string("even the largest ") + (o.rectangular ? "rectangular" : "square") +
                     " size, " + size.name + ",";
    s += " holds " + Num(size.dataCodewords) + " data codewords";
    s += " (a codeword carries one byte of text or binary, two digits, or up to 1.5 "
         "upper-case letters)";
    if (o.append) s += ", of which structured append takes its header";
    s += ". ";
    if (fixed) {
        s += "Choose a larger --size, or leave --size out to have the smallest size that fits "
             "chosen, or shorten the message.";
    } else if (o.rectangular) {
        s += "Drop --rectangular (square sizes go up to 144x144 with 1558 codewords), or split "
             "the message with --append.";
    } else {
        s += "Shorten the message, or split it over several symbols with --append POS/COUNT.";
    }
    return s;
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

const char* ResultName(int32_t rc) {
    switch (rc) {
        case RC_SUCCESS: return "RC_SUCCESS";
        case RC_NO_PARAMS: return "RC_NO_PARAMS";
        case RC_NO_IMAGE: return "RC_NO_IMAGE";
        case RC_BAD_WIDTH: return "RC_BAD_WIDTH";
        case RC_BAD_HEIGHT: return "RC_BAD_HEIGHT";
        case RC_BAD_STRIDE: return "RC_BAD_STRIDE";
        case RC_NO_DATA: return "RC_NO_DATA";
        case RC_BAD_BITS_PER_PIXEL: return "RC_BAD_BITS_PER_PIXEL";
        case RC_BAD_PLANES: return "RC_BAD_PLANES";
        case RC_NO_RESOLUTION: return "RC_NO_RESOLUTION";
        case RC_BAD_BITMAP: return "RC_BAD_BITMAP";
        case RC_TOO_WIDE: return "RC_TOO_WIDE";
        case RC_TOO_HIGH: return "RC_TOO_HIGH";
        case RC_DATA_TOO_LONG: return "RC_DATA_TOO_LONG";
        case RC_BAD_STRUCTURED_APPEND: return "RC_BAD_STRUCTURED_APPEND";
        case RC_NO_MEMORY: return "RC_NO_MEMORY";
        default: return "an unknown result code";
    }
}

std::string ExplainResult(int32_t rc, const FailureContext& c) {
    std::string head = std::string(ResultName(rc)) + " (" + Num(rc) + "): ";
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
            return head + "the picture needs more memory than there is, or more than the "
                          "1 GiB that qxbarw allows. Make --module or --canvas smaller.";
        case RC_NO_DATA:
            return head + "the library received no message. Give the message as an argument "
                          "or with -i.";
        default:
            return head + "the library refused the request. This should not happen with any "
                          "command line; please report it with the command you ran.";
    }
}

int64_t ScaleRounded(int64_t a, int64_t b, int64_t c) {
    int64_t q = a * b * 2 / c;
    if (q > 0) ++q;
    return q >= 0 ? q / 2 : -((-q + 1) / 2);
}

}  // namespace qx::tool
