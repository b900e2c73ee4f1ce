// SPDX-License-Identifier: MIT
// Random messages of every class of the sweep, as value streams (bytes and
// FNC1), for the shortest encoder's differential tests.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "encode/values.h"

namespace qx::testing {

enum MessageClass {
    kShortRuns,   // 1..12 runs of 1..20 values of the classes that switch modes
    kUpperText,   // capitals and spaces
    kLowerText,   // small letters, spaces and punctuation
    kDigitRuns,   // digits with the odd letter
    kBinaryData,  // any byte
    kUrls,        // https:// addresses
    kGs1Strings,  // FNC1 and element strings
    kMessageClassCount
};

inline const char* ClassName(int c) {
    static const char* const kNames[] = {"short mixed runs", "upper-case text", "lower-case text",
                                         "digits", "binary", "URLs", "GS1 element strings"};
    return kNames[c];
}

inline std::vector<uint16_t> RandomValues(std::mt19937& rng, int cls, int maxLength) {
    auto below = [&](int n) { return int(rng() % uint32_t(n)); };
    auto pick = [&](const std::string& s) { return uint16_t(uint8_t(s[size_t(below(int(s.size())))])); };
    static const std::string kRunClasses[] = {
        "\r*> 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", " !\"#$%&'()*+,-./:;<=>?@[\\]^",
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "abcdefghijklmnopqrstuvwxyz",
        "\x80\xE9\xFF\xC1\xA0\xFE\xDB", "0123456789", "`{|}~\x01\x1D\x7F"};
    std::vector<uint16_t> v;
    const int length = 1 + below(maxLength);
    switch (cls) {
    case kShortRuns: {
        const int runs = 1 + below(12);
        for (int r = 0; r < runs && int(v.size()) < maxLength; ++r) {
            const std::string& pool = kRunClasses[below(int(std::size(kRunClasses)))];
            for (int k = 1 + below(20); k > 0 && int(v.size()) < maxLength; --k) v.push_back(pick(pool));
        }
        if (v.empty()) v.push_back('A');
        break;
    }
    case kUpperText:
        while (int(v.size()) < length) v.push_back(below(6) ? pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ") : ' ');
        break;
    case kLowerText:
        while (int(v.size()) < length)
            v.push_back(below(6) ? pick("abcdefghijklmnopqrstuvwxyz") : below(4) ? ' ' : pick(".,;!?'-"));
        break;
    case kDigitRuns:
        while (int(v.size()) < length) v.push_back(below(30) ? pick("0123456789") : pick("A-/ x"));
        break;
    case kBinaryData:
        while (int(v.size()) < length) v.push_back(uint16_t(below(256)));
        break;
    case kUrls: {
        const std::string head = below(2) ? "https://" : "HTTPS://WWW.";
        for (char c : head) v.push_back(uint8_t(c));
        while (int(v.size()) < length)
            v.push_back(below(8) ? pick("abcdefghijklmnopqrstuvwxyz0123456789") : pick("/.-_?=&%"));
        break;
    }
    default: {
        // Fixed-length and variable-length element strings, FNC1 first and
        // after every variable-length one but the last.
        v.push_back(kValueFnc1);
        const int elements = 1 + below(5);
        for (int e = 0; e < elements; ++e) {
            const int kind = below(4);
            const char* ai = kind == 0 ? "01" : kind == 1 ? "17" : kind == 2 ? "10" : "21";
            v.push_back(uint8_t(ai[0]));
            v.push_back(uint8_t(ai[1]));
            if (kind < 2) {
                for (int k = kind == 0 ? 14 : 6; k > 0; --k) v.push_back(pick("0123456789"));
            } else {
                for (int k = 1 + below(20); k > 0; --k)
                    v.push_back(pick(below(2) ? "0123456789" : "ABCDEFGHIJKLMNOPQRSTUVWXYZ-/abc"));
                if (e + 1 < elements) v.push_back(kValueFnc1);
            }
        }
        break;
    }
    }
    return v;
}

// The same message as bytes for the byte encoders: FNC1 as the GS byte.
inline std::string AsBytes(const std::vector<uint16_t>& values) {
    std::string s;
    for (uint16_t v : values) s += char(v == kValueFnc1 ? 0x1D : v);
    return s;
}

}  // namespace qx::testing
