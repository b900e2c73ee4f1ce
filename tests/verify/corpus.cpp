// SPDX-License-Identifier: MIT
#include "verify/corpus.h"

#include <algorithm>

#include "encode/codeword_encoder.h"
#include "encode/message_encoder.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu.h"

namespace qxverify {

namespace {

// Builds lists of encoding requests aimed at the encoder's edges: symbols filled to the last
// codeword, messages that stop in the middle of a group, and the limits of Base 256 fields and
// append headers. Bytes come from ClassByte and Stream, driven by seeded generators, so the same
// corpus comes out on each run. The encoder itself is asked, through CodewordCount and FitsFixed,
// whether a message fits, and the answer picks the prefix or the symbol size. Symbol numbers run
// from 1, square up to 24 and rectangular from 25 to 30; 0 stands for an automatic size in a
// request and for "no size fits" from SmallestFixedSize.
constexpr int kBufferSize = qx::kCodewordBufferSize + 16;

// The table counts from 0 and symbol numbers from 1, so number 1 reads entry 0. The number must be
// 1 to 30; a 0 would read in front of the table.
int Capacity(int number) { return qx::SymbolSizeTable[number - 1].dataCodewords; }

std::string SizeName(int number) {
    const qx::SymbolSize& s = qx::SymbolSizeTable[number - 1];
    return std::to_string(s.symbolRows) + "x" + std::to_string(s.symbolColumns);
}

// Indexed by CharClass, so the names must stay in the order of the enum. kClassCount, which Stream
// takes as "mixed", has no name here.
const char* ClassName(int c) {
    static const char* const names[] = {"upper", "lower", "digit", "punct",
                                        "control", "high", "x12", "edifact"};
    return names[c];
}

// length bytes of one class, or (mixed) of runs of random classes.
std::string Stream(int kind, int length, uint32_t seed) {
    // A private generator makes the stream depend on the arguments alone, not on how many numbers
    // the caller has drawn before.
    Rng rng(seed);
    std::string s;
    int run = 0;
    CharClass c = kUpper;
    while (static_cast<int>(s.size()) < length) {
        if (kind < kClassCount) {
            // Testing kind first means that a single-class stream draws nothing for runs.
            c = static_cast<CharClass>(kind);
        } else if (run-- <= 0) {
            // The byte added in this same pass is not counted in run, so a run has run + 1 bytes:
            // a draw of 3 gives four bytes, and runs are 2 to 11 long. The same class may be drawn
            // twice in a row.
            c = static_cast<CharClass>(rng.Below(kClassCount));
            run = 1 + rng.Below(10);
        }
        s += ClassByte(c, rng);
    }
    return s;
}
constexpr int kMixed = kClassCount;

// The longest prefix of stream whose stream fills exactly target codewords
// of a fixed capacity, or "" when none does.
std::string PrefixFilling(const std::string& stream, int capacity, int target) {
    // Bisects for the longest prefix that the encoder accepts, then looks around that point for an
    // exact hit, since one more byte can raise the count by more than one or even lower it.
    int lo = 0, hi = static_cast<int>(stream.size());
    while (lo < hi) {  // the longest prefix that fits, taking the count as rising
        // Rounded up so that the search ends: with lo 4 and hi 5, mid is 5 and either branch
        // closes the gap, while 4 would leave lo unchanged for ever.
        const int mid = (lo + hi + 1) / 2;
        if (CodewordCount(stream.substr(0, mid), capacity) >= 0) lo = mid;
        else hi = mid - 1;
    }
    // From three bytes past the bisected length down to 60 before it, longest first. The length
    // stays at 1 or more, so an empty result can mean only that nothing matched.
    for (int len = std::min<int>(lo + 3, stream.size()); len >= std::max(1, lo - 60); --len)
        if (CodewordCount(stream.substr(0, len), capacity) == target) return stream.substr(0, len);
    return {};
}

// Tries the nine stream kinds in turn, starting at preferredKind and wrapping round, and keeps the
// first with a prefix of exactly target codewords. With preferredKind 7 the order is 7, 8, 0, 1,
// then 3, as 2 is kDigit.
std::string Filling(int number, int target, int preferredKind) {
    const int capacity = Capacity(number);
    for (int k = 0; k <= kMixed; ++k) {
        const int kind = (preferredKind + k) % (kMixed + 1);
        if (kind == kDigit) continue;  // the fallback below
        // Three bytes per codeword is more than even digit pairs can pack, so the stream runs past
        // the capacity and the prefix search has something to cut.
        std::string s = PrefixFilling(Stream(kind, 3 * capacity + 12, 1000u * number + target),
                                      capacity, target);
        if (!s.empty()) return s;
    }
    // Works for each target without a search: target 3 gives "777777", which is three pairs.
    return std::string(static_cast<size_t>(2 * target), '7');  // digit pairs: one codeword each
}

// A number of 0 leaves the size to the encoder, which is how Auto uses this.
Request Fixed(std::string name, std::string message, int number, uint32_t flags = 0) {
    Request r;
    r.name = std::move(name);
    r.message = std::move(message);
    r.symbolNumber = number;
    r.flags = flags;
    return r;
}

Request Auto(std::string name, std::string message, uint32_t flags = 0) {
    return Fixed(std::move(name), std::move(message), 0, flags);
}

// Runs the encoder for the one size in the request and keeps just the sign of the result; the
// codewords are dropped. symbolNumber must be 1 or more, because number - 1 is passed as the size
// index.
bool FitsFixed(const Request& r) {
    uint8_t buffer[kBufferSize];
    // Held in a local because the call gets a bare pointer into it. An empty header becomes a null
    // pointer, the sign that there is no structured append.
    const std::string header = AppendHeader(r);
    return qx::ChooseSymbolAndEncode(
               r.symbolNumber - 1, r.flags & WF_BASE256, static_cast<int>(r.message.size()),
               buffer, reinterpret_cast<const uint8_t*>(r.message.data()),
               header.empty() ? nullptr : reinterpret_cast<const uint8_t*>(header.data())) >= 0;
}

// The request as it is, rectangular, and in the smallest fixed size after
// 0 to 5 leading digit pairs, one ASCII codeword each: the end-of-message
// rules then meet every small number of codewords left.
void AddTightVariants(std::vector<Request>& out, const Request& base) {
    out.push_back(base);
    // A base that is already rectangular would only be repeated here. The others get a rectangular
    // twin if message and header together go into 49 codewords.
    if (!(base.flags & WF_RECTANGULAR)) {
        Request rect = base;
        rect.flags |= WF_RECTANGULAR;
        rect.name += " rect";
        if (CodewordCount(rect.message, 49, AppendHeader(rect)) >= 0) out.push_back(rect);
    }
    for (int k = 0; k < 6; ++k) {
        Request r = base;
        // An even number of zeros keeps the pairing of digits that follow: with k = 1, "123"
        // becomes "00123", still read as 00, 12 and a single 3.
        r.message = std::string(static_cast<size_t>(2 * k), '0') + base.message;
        r.symbolNumber = SmallestFixedSize(r);
        // No size of the group takes the longer message. This has to come before SizeName, which
        // cannot look up 0.
        if (r.symbolNumber == 0) continue;
        r.name += " +" + std::to_string(k) + " in " + SizeName(r.symbolNumber);
        out.push_back(r);
    }
}

}  // namespace

// Each class draws exactly one number per byte, so changing the class of one byte does not shift
// the numbers used for the later ones.
char ClassByte(CharClass c, Rng& rng) {
    static const char kPunctSet[] = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    static const char kX12Set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 *>\r";
    switch (c) {
    case kUpper: return char('A' + rng.Below(26));
    case kLower: return char('a' + rng.Below(26));
    case kDigit: return char('0' + rng.Below(10));
    // sizeof counts the closing NUL of the literal; without the - 1 a zero byte would turn up
    // among the punctuation. The X12 set below needs the same.
    case kPunct: return kPunctSet[rng.Below(sizeof kPunctSet - 1)];
    case kControl: return char(rng.Below(32));
    case kHigh: return char(128 + rng.Below(128));
    case kX12: return kX12Set[rng.Below(sizeof kX12Set - 1)];
    default: return char(32 + rng.Below(63));  // EDIFACT: space to '^'
    }
}

// Encodes into a scratch buffer and returns just the count, which is negative when the message
// does not fit. An empty appendHeader is passed as a null pointer.
int CodewordCount(const std::string& message, int capacity, const std::string& appendHeader) {
    uint8_t buffer[kBufferSize];
    return qx::EncodeCodewords(buffer, reinterpret_cast<const uint8_t*>(message.data()), capacity,
                               static_cast<int>(message.size()),
                               appendHeader.empty()
                                   ? nullptr
                                   : reinterpret_cast<const uint8_t*>(appendHeader.data()));
}

// Tries the sizes of one group in rising number and returns the first that fits, which is the
// smallest as long as the table lists each group from small to large. WF_RECTANGULAR alone picks
// the group; a symbolNumber already in the request is overwritten in the copy.
int SmallestFixedSize(const Request& request) {
    const bool rect = request.flags & WF_RECTANGULAR;
    for (int number = rect ? 25 : 1; number <= (rect ? 30 : 24); ++number) {
        Request r = request;
        r.symbolNumber = number;
        if (FitsFixed(r)) return number;
    }
    return 0;
}

std::vector<Request> SizeCorpus() {
    std::vector<Request> out;
    static const char kTiny[] = {'A', 'a', '5', '!', '\x80', '\r', '~', '\x01'};
    for (int number = 1; number <= 30; ++number) {
        const int d = Capacity(number);
        const std::string size = SizeName(number);
        // The preferred kind moves on with the number, so that neighbouring sizes are filled by
        // different modes. Size 2 asks for kind 2, digits, which Filling skips, and so starts at
        // punctuation; its full-1 message starts at kind 5, bytes above 127.
        out.push_back(Fixed(size + " full", Filling(number, d, number % (kMixed + 1)), number));
        out.push_back(
            Fixed(size + " full-1", Filling(number, d - 1, (number + 3) % (kMixed + 1)), number));
        out.push_back(Fixed(size + " nearly empty", std::string(1, kTiny[number % 8]), number));
    }
    return out;
}

std::vector<Request> AutomaticSizeCorpus() {
    std::vector<Request> out;
    for (const Request& fixed : SizeCorpus()) {
        Request r = fixed;
        r.name = "automatic " + fixed.name;
        // The number that said "rectangular" is cleared next, so the flag has to carry the shape
        // from here on.
        if (fixed.symbolNumber > 24) r.flags |= WF_RECTANGULAR;
        r.symbolNumber = 0;
        out.push_back(r);
    }
    out.push_back(Auto("automatic empty", ""));
    out.push_back(Auto("automatic rect empty", "", WF_RECTANGULAR));
    return out;
}

std::vector<Request> ModeCorpus() {
    std::vector<Request> out;
    for (int c = 0; c < kClassCount; ++c) {
        for (int len : {1, 2, 3, 4, 5, 7, 12, 31, 100, 400}) {
            // The seed mixes class and length, so a longer message is not simply the shorter one
            // continued.
            std::string name = std::string(ClassName(c)) + " x" + std::to_string(len);
            out.push_back(Auto(name, Stream(c, len, 77u * c + len)));
        }
    }
    // Mode switches every few bytes.
    Rng rng(5);
    for (int i = 0; i < 60; ++i) {
        // The first 40 messages have 8 to 67 bytes, the last 20 have 8 to 407.
        const int len = 8 + rng.Below(i < 40 ? 60 : 400);
        out.push_back(Auto("mix " + std::to_string(i), Stream(kMixed, len, 900u + i)));
    }
    // Bytes 128..255 between every one to three bytes of another class.
    for (int period = 1; period <= 3; ++period) {
        for (int c : {kUpper, kLower, kDigit, kPunct, kX12, kEdifact}) {
            Rng r(31u * period + c);
            std::string s;
            // The high byte comes last in each group of period + 1: with period 2 it is at k = 2,
            // 5, 8 and so on, after two bytes of the other class.
            for (int k = 0; k < 40; ++k)
                s += (k % (period + 1) == period) ? ClassByte(kHigh, r)
                                                  : ClassByte(static_cast<CharClass>(c), r);
            out.push_back(Auto(std::string("high every ") + std::to_string(period + 1) + " in " +
                                   ClassName(c),
                               s));
        }
    }
    return out;
}

// Collects the plain messages in base first and lets AddTightVariants multiply them at the end, so
// a message added here gets its rectangular and fixed-size forms without further work.
std::vector<Request> EndPhaseCorpus() {
    std::vector<Request> base;
    auto add = [&](std::string name, std::string message) {
        base.push_back(Auto(std::move(name), std::move(message)));
    };
    // C40 and Text: runs that leave 0, 1 or 2 values of the last group, then a
    // last byte of each kind: basic, Shift 1/2/3, upper-shifted.
    const std::string kC40Last[] = {"Z", "\x05", "!", "a", "\xC1", "\xA1", "\xE1", "\x81", ""};
    const std::string kTextLast[] = {"z", "\x05", "!", "A", "\xE1", "\xA1", "\xC1", "\x81", ""};
    // Three values make a group, so 6, 7 and 8 leave 0, 1 and 2 over, and 15 to 17 do the same
    // after more groups. 17 is also the full length of the letter strings below.
    for (int n : {6, 7, 8, 15, 16, 17}) {
        for (const std::string& last : kC40Last)
            add("c40 " + std::to_string(n) + " +" + Escaped(last),
                std::string("ABCDEFGHIJKLMNOPQ").substr(0, n) + last);
        for (const std::string& last : kTextLast)
            add("text " + std::to_string(n) + " +" + Escaped(last),
                std::string("abcdefghijklmnopq").substr(0, n) + last);
    }
    // X12 with 0, 1, 2 values pending, ending in each terminator, and giving
    // an unfinished group back to ASCII.
    const std::string x12 = "AB*CD>EF\rGH*IJ>KL";
    // Groups of three again: 9 and 12 end on a group, 10 and 13 leave one value, 11 and 14 leave
    // two.
    for (int n : {9, 10, 11, 12, 13, 14}) {
        for (const std::string last : {"", "*", ">", "\r", "Z", "5", " ", "a", "a*B>C", "\xC1"})
            add("x12 " + std::to_string(n) + " +" + Escaped(last), x12.substr(0, n) + last);
    }
    // EDIFACT with 0 to 3 values pending at the end, and before a byte that
    // it cannot encode.
    const std::string edifact = "!A#B$C%D&E'F(G)H*I+J,";
    // Four values make a group here, so 8 to 11 leave 0 to 3 pending and 12 to 15 repeat that one
    // group later.
    for (int n : {8, 9, 10, 11, 12, 13, 14, 15}) {
        for (const std::string last : {"", "a", "\xE9", "12", "abc", "!\x01!"})
            add("edifact " + std::to_string(n) + " +" + Escaped(last), edifact.substr(0, n) + last);
    }
    // Base 256 fields inside mixed-mode messages, and at the end.
    for (int n : {1, 2, 3, 4, 249, 250, 251, 500}) {
        std::string field;
        Rng rng(n);
        for (int i = 0; i < n; ++i) field += ClassByte(kHigh, rng);
        add("base256 " + std::to_string(n) + " inside", "AB" + field + "CD");
        add("base256 " + std::to_string(n) + " at end", "AB" + field);
        add("base256 " + std::to_string(n) + " alone", field);
    }
    // Digit runs, odd and even, alone and between letters.
    for (int n = 1; n <= 9; ++n) {
        const std::string digits = std::string("123456789").substr(0, n);
        add("digits " + std::to_string(n), digits);
        add("A digits " + std::to_string(n), "A" + digits);
        add("A digits " + std::to_string(n) + " a", "A" + digits + "a");
    }
    add("empty", "");

    std::vector<Request> out;
    for (const Request& r : base) AddTightVariants(out, r);
    return out;
}

std::vector<Request> StructuredAppendCorpus() {
    std::vector<Request> out;
    auto add = [&](std::string name, std::string message, int position, int count, int id1,
                   int id2, uint32_t flags = 0, int number = 0) {
        // The append flag is added here, so callers pass just the extra options.
        Request r = Fixed(std::move(name), std::move(message), number, flags | WF_STRUCTURED_APPEND);
        r.appendPosition = position;
        r.appendCount = count;
        r.fileId1 = id1;
        r.fileId2 = id2;
        out.push_back(r);
    };
    const std::string messages[] = {"", "AB", "ABCDEFGHIJ", "!!!!!!!!", "1234567",
                                    "\xE9\xE8\xE7\xE6", "Hello, World", "a*b>c"};
    int m = 0;
    // Hands out the eight messages in a cycle. Take it once per add call, since the order in which
    // arguments are evaluated is not fixed.
    auto next = [&] { return messages[m++ % 8]; };
    for (int p = 1; p <= 16; ++p)
        add("position " + std::to_string(p) + " of 16", next(), p, 16, p % 2 ? 1 : 254, p % 2 ? 254 : 1);
    for (int c = 2; c <= 16; ++c) {
        add("position 1 of " + std::to_string(c), next(), 1, c, 1, 1);
        add("position " + std::to_string(c) + " of " + std::to_string(c), next(), c, c, 254, 254);
    }
    for (int id1 : {1, 2, 127, 128, 129, 130, 229, 230, 253, 254})
        for (int id2 : {1, 254, 231})
            add("ids " + std::to_string(id1) + "," + std::to_string(id2), next(), 2, 5, id1, id2);
    // With the other options: rectangular, fixed, whole-message Base 256.
    for (int i = 0; i < 8; ++i) {
        add("rect " + std::to_string(i), next(), 1 + i, 9, 1, 254, WF_RECTANGULAR);
        add("base256 " + std::to_string(i), next(), 1 + i, 8, 254, 1, WF_BASE256);
        add("base256 rect " + std::to_string(i), next(), 1 + i, 8, 254, 1,
            WF_BASE256 | WF_RECTANGULAR);
    }
    // Fixed sizes, tight and roomy.
    std::vector<Request> fixed;
    for (size_t i = 0; i < out.size(); i += 3) {
        Request r = out[i];
        r.symbolNumber = SmallestFixedSize(r);
        if (r.symbolNumber == 0) continue;
        r.name += " in " + SizeName(r.symbolNumber);
        fixed.push_back(r);
        // Stops at 24 because 25 is the first rectangular size, not a larger square.
        if (r.symbolNumber < 24) {
            r.symbolNumber += 1;
            r.name += " roomy";
            fixed.push_back(r);
        }
    }
    out.insert(out.end(), fixed.begin(), fixed.end());
    return out;
}

std::vector<Request> Base256Corpus() {
    std::vector<Request> out;
    // 47 is the last length to get a rectangular request, as 47 + 2 = 49, and 48 is the first
    // without. 249 and 250 lie on either side of the longer length field.
    for (int n : {0, 1, 2, 3, 45, 46, 47, 48, 249, 250, 251, 252, 500, 1000, 1554, 1555, 1556}) {
        std::string message;
        Rng rng(3u * n + 1);
        for (int i = 0; i < n; ++i)
            message += ClassByte(static_cast<CharClass>(rng.Below(kClassCount)), rng);
        const std::string len = std::to_string(n);
        Request r = Auto("base256 " + len, message, WF_BASE256);
        out.push_back(r);
        if (n + 2 <= 49) out.push_back(Auto("base256 rect " + len, message, WF_BASE256 | WF_RECTANGULAR));
        // The smallest fixed size (length 0 "to the end" when it is exact) and one larger.
        r.symbolNumber = SmallestFixedSize(r);
        if (r.symbolNumber > 0) {
            out.push_back(Fixed("base256 " + len + " in " + SizeName(r.symbolNumber), message,
                                r.symbolNumber, WF_BASE256));
            if (r.symbolNumber < 24)
                out.push_back(Fixed("base256 " + len + " in " + SizeName(r.symbolNumber + 1),
                                    message, r.symbolNumber + 1, WF_BASE256));
        }
    }
    // A fixed size whose capacity is exactly length + 2, and exactly length + 3.
    for (int number = 1; number <= 30; ++number) {
        for (int spare : {0, 1}) {
            // The 2 is for the latch and a one-codeword length. A capacity of 5 gives 3 bytes with
            // nothing spare and 2 bytes with one codeword spare; a capacity of 3 has no second
            // case, as n would be 0.
            const int n = Capacity(number) - 2 - spare;
            if (n < 1) continue;
            std::string message;
            Rng rng(number * 7u + spare);
            for (int i = 0; i < n; ++i) message += ClassByte(kHigh, rng);
            out.push_back(Fixed("base256 exact+" + std::to_string(spare) + " in " + SizeName(number),
                                message, number, WF_BASE256));
        }
    }
    return out;
}

std::vector<Request> RandomCorpus(uint32_t seed, int count) {
    std::vector<Request> out;
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Lengths spread evenly over the powers of two up to 2048.
        const int bits = rng.Below(12);
        // bits 0 gives an empty message, bits 3 gives 7 to 14 bytes and bits 11 gives 2047 to
        // 4094, which the loop below cuts down where needed.
        int len = (1 << bits) - 1 + rng.Below(1 << bits);
        std::string message = Stream(rng.Below(4) == 0 ? rng.Below(kClassCount) : kMixed, len,
                                     seed * 7919u + i);
        Request r = Auto("random " + std::to_string(seed) + "/" + std::to_string(i), "");
        // One roll decides both options, so they exclude each other: 0 and 1 give Base 256, 2 and
        // 3 structured append, the other sixteen neither.
        const int roll = rng.Below(20);
        if (roll < 2) r.flags |= WF_BASE256;
        if (roll >= 2 && roll < 4) {
            r.flags |= WF_STRUCTURED_APPEND;
            r.appendCount = 2 + rng.Below(15);
            // Drawn after the count because it must lie within 1 to appendCount.
            r.appendPosition = 1 + rng.Below(r.appendCount);
            r.fileId1 = 1 + rng.Below(254);
            r.fileId2 = 1 + rng.Below(254);
        }
        const int shape = rng.Below(10);
        // Shorten until it fits the largest size of its group.
        r.message = message;
        // Must be set before the loop, since SmallestFixedSize reads the group from this flag.
        if (shape == 0) r.flags |= WF_RECTANGULAR;
        // The integer division takes off at least one byte each time, 5 to 4 and 1 to 0, so the
        // loop ends at the latest with an empty message.
        while (!r.message.empty() && SmallestFixedSize(r) == 0)
            r.message.resize(r.message.size() * 9 / 10);
        if (shape >= 7) {  // a fixed size, from the smallest that takes it up
            const int smallest = SmallestFixedSize(r);
            if (smallest > 0) {
                const int last = (r.flags & WF_RECTANGULAR) ? 30 : 24;
                // Picks among up to three sizes without leaving the group: from 23 it can be 23 or
                // 24, from 24 only 24.
                r.symbolNumber = smallest + rng.Below(std::min(3, last - smallest + 1));
                // A larger size is not taken for granted, because the encoding depends on the
                // capacity; the smallest is known to fit.
                if (!FitsFixed(r)) r.symbolNumber = smallest;
            }
        }
        out.push_back(r);
    }
    return out;
}

std::vector<Request> ShortRunsCorpus(uint32_t seed, int count) {
    std::vector<Request> out;
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        std::string message;
        for (int runs = 1 + rng.Below(12); runs > 0; --runs) {
            // The X12 run leans on its own bytes (CR, '*', '>', space), the
            // EDIFACT run on the punctuation that only EDIFACT takes whole:
            // the bytes that make the look-ahead change its mind.
            static const char kX12Own[] = "\r*> ";
            static const char kEdifactPunct[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^";
            static const char kC40[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            const int kind = rng.Below(5);
            for (int k = 1 + rng.Below(20); k > 0; --k) {
                switch (kind) {
                case 0:
                    // Half of the draws come from the four special bytes, which the X12 set alone
                    // would give far more rarely. Below(4) leaves out the closing NUL.
                    message += rng.Below(2) ? kX12Own[rng.Below(4)] : ClassByte(kX12, rng);
                    break;
                case 1: message += kEdifactPunct[rng.Below(sizeof kEdifactPunct - 1)]; break;
                case 2: message += kC40[rng.Below(sizeof kC40 - 1)]; break;
                case 3: message += ClassByte(kLower, rng); break;
                default: message += ClassByte(kHigh, rng); break;
                }
            }
        }
        const std::string name = "short runs " + std::to_string(seed) + "/" + std::to_string(i);
        out.push_back(Auto(name + " auto", message));
        Request rect = Auto(name + " auto rectangular", message, WF_RECTANGULAR);
        if (SmallestFixedSize(rect) > 0) out.push_back(rect);
        Request fixed = Auto(name, message);
        // Used without a test for 0: a message has at most 12 runs of 20 bytes, 240 in all, and
        // the square sizes are relied on to take that. Longer runs would need the test, as
        // SizeName cannot look up 0.
        fixed.symbolNumber = SmallestFixedSize(fixed);
        fixed.name += " in " + SizeName(fixed.symbolNumber);
        out.push_back(fixed);
    }
    return out;
}

}  // namespace qxverify
