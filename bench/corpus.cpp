// SPDX-License-Identifier: MIT
#include "corpus.h"

#include <cstdint>

namespace qxbench {
namespace {

// A small fixed-seed generator: the corpus must not depend on the
// standard library's distributions, which differ between implementations.
struct Rng {
    uint64_t state;
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 11);
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    char Pick(const char* set, int n) { return set[Below(n)]; }
};

constexpr int kMessagesPerClass = 16;
constexpr char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr char kSmall[] = "abcdefghijklmnopqrstuvwxyz";
constexpr char kDigits[] = "0123456789";

std::string PartNumber(Rng& r) {
    std::string s;
    for (int i = 0; i < 3; ++i) s += r.Pick(kCapitals, 26);
    for (int i = 0; i < 3; ++i) s += r.Pick(kDigits, 10);
    s += '-';
    for (int i = 0; i < 4; ++i) s += r.Pick(kDigits, 10);
    return s;
}

// Words of every kind that a label carries: capitals, small letters,
// numbers and punctuation, as shipping or order text mixes them.
std::string MixedText(Rng& r, size_t length) {
    static const char* const kWords[] = {"Order", "QTY", "lot", "Ship-to:", "REF#", "batch",
                                         "(blue)", "N/A", "kg", "Box", "ID=", "date",
                                         "2024-06-30", "x", "SN:", "Widget"};
    std::string s;
    while (s.size() < length) {
        switch (r.Below(4)) {
        case 0: s += kWords[r.Below(16)]; break;
        case 1: for (int i = 1 + r.Below(5); i > 0; --i) s += r.Pick(kDigits, 10); break;
        case 2: for (int i = 2 + r.Below(6); i > 0; --i) s += r.Pick(kSmall, 26); break;
        default: for (int i = 2 + r.Below(4); i > 0; --i) s += r.Pick(kCapitals, 26); break;
        }
        s += r.Below(5) == 0 ? ", " : " ";
    }
    s.resize(length);
    return s;
}

std::string LowerProse(Rng& r, size_t length) {
    std::string s;
    while (s.size() < length) {
        for (int i = 1 + r.Below(9); i > 0; --i) s += r.Pick(kSmall, 26);
        const int p = r.Below(12);
        s += p == 0 ? ", " : p == 1 ? ". " : " ";
    }
    s.resize(length);
    return s;
}

std::string Digits(Rng& r, size_t length) {
    std::string s;
    while (s.size() < length) s += r.Pick(kDigits, 10);
    return s;
}

std::string Binary(Rng& r, size_t length) {
    std::string s;
    while (s.size() < length) s += static_cast<char>(r.Below(256));
    return s;
}

// Capitals and spaces: three to two codewords in C40 for every encoder,
// so 2,250 of them need about 1,500 of the 1,558 codewords of 144x144.
std::string UpperText(Rng& r, size_t length) {
    std::string s;
    while (s.size() < length) {
        for (int i = 2 + r.Below(8); i > 0; --i) s += r.Pick(kCapitals, 26);
        s += ' ';
    }
    s.resize(length);
    if (s.back() == ' ') s.back() = 'Z';
    return s;
}

// Every byte switches class, so the look-ahead never settles early.
std::string Alternating(int rotation, size_t length) {
    static const char kCycle[] = "aA1!";
    std::string s;
    for (size_t i = 0; i < length; ++i) s += kCycle[(i + static_cast<size_t>(rotation)) % 4];
    return s;
}

// A pharma pack's element string (GTIN, expiry, batch, serial; 47
// characters) bracketed, and as read: GS after the batch.
std::string PharmaPack(Rng& r, std::string& readAs) {
    static const char kAlphanumeric[] = "ABCDEFGHJKLMNPQRSTUVWXYZ0123456789";
    std::string batch, serial;
    for (int i = 0; i < 4; ++i) batch += r.Pick(kAlphanumeric, 34);
    for (int i = 0; i < 7; ++i) serial += r.Pick(kAlphanumeric, 34);
    readAs = "01095060001343521726123110" + batch + "\x1D" "21" + serial;
    return "(01)09506000134352(17)261231(10)" + batch + "(21)" + serial;
}

}  // namespace

std::vector<CorpusClass> BuildCorpus() {
    std::vector<CorpusClass> corpus = {
        {'a', "part numbers, 11 B", {}, false, {}},
        {'b', "mixed text, 100 B", {}, false, {}},
        {'c', "lower-case prose, 500 B", {}, false, {}},
        {'d', "digits, 1000 B", {}, false, {}},
        {'e', "binary, 300 B", {}, false, {}},
        {'f', "upper-case text, 2250 B", {}, false, {}},
        {'g', "aA1! repeated, 600 B", {}, false, {}},
        {'p', "GS1 pharma pack, 47 B", {}, true, {}},
    };
    for (CorpusClass& c : corpus) {
        Rng r{0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(c.id) * 0x100000001B3ull};
        for (int i = 0; i < kMessagesPerClass; ++i) {
            switch (c.id) {
            case 'a': c.messages.push_back(PartNumber(r)); break;
            case 'b': c.messages.push_back(MixedText(r, 100)); break;
            case 'c': c.messages.push_back(LowerProse(r, 500)); break;
            case 'd': c.messages.push_back(Digits(r, 1000)); break;
            case 'e': c.messages.push_back(Binary(r, 300)); break;
            case 'f': c.messages.push_back(UpperText(r, 2250)); break;
            case 'p': {
                std::string read;
                c.messages.push_back(PharmaPack(r, read));
                c.readAs.push_back(read);
                break;
            }
            default: c.messages.push_back(Alternating(i % 4, 600)); break;
            }
        }
    }
    return corpus;
}

}  // namespace qxbench
