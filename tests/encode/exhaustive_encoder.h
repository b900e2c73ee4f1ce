// SPDX-License-Identifier: MIT
// Test-side search over every way of writing a short message: every mode
// for every value, each segment's exit written or left out, the last Base
// 256 field with its length or running to the end. Each stream is padded
// and judged by the test codeword reader alone, so the search shares no
// rule with the encoder it checks. Exponential: messages of up to 8 values.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "encode/codeword_reader.h"
#include "encode/message_encoder.h"

namespace qx::testing {

constexpr int kBruteModes = 6;  // ASCII, C40, Text, X12, EDIFACT, Base 256

class ExhaustiveEncoder {
public:
    // best[c] after Run: the shortest stream that reads back in a symbol of
    // capacity c, for c in [low, high], or -1.
    ExhaustiveEncoder(const std::vector<uint16_t>& values, const std::vector<uint8_t>& prefix,
                      int low, int high)
        : v_(values), prefix_(prefix), low_(low), high_(high), best_(size_t(high + 1), -1) {}

    const std::vector<int>& Run() {
        modes_.assign(v_.size(), 0);
        Assign(0);
        return best_;
    }

private:
    static bool InX12(uint16_t v) {
        return v == 13 || v == '*' || v == '>' || v == ' ' || (v >= '0' && v <= '9') ||
               (v >= 'A' && v <= 'Z');
    }
    static bool InEdifact(uint16_t v) { return v >= 32 && v <= 94; }

    void Assign(size_t i) {
        if (i == v_.size()) {
            for (int variant = 0; variant < 4; ++variant) Try(variant & 1, variant & 2);
            return;
        }
        for (int m = 0; m < kBruteModes; ++m) {
            if (m == 3 && !InX12(v_[i])) continue;
            if (m == 4 && !InEdifact(v_[i])) continue;
            if (m == 5 && v_[i] > 255) continue;
            modes_[i] = m;
            Assign(i + 1);
        }
    }

    // C40 (text false) or Text values of one value, as a reader reads them back.
    static void SetValues(uint16_t v, bool text, std::vector<int>* out) {
        if (v == 256) {
            out->insert(out->end(), {1, 27});
            return;
        }
        if (v >= 128) {
            out->insert(out->end(), {1, 30});
            v = uint16_t(v - 128);
        }
        const int basic = text ? 'a' : 'A', other = text ? 'A' : 'a';
        if (v == ' ') out->push_back(3);
        else if (v >= '0' && v <= '9') out->push_back(4 + v - '0');
        else if (v >= basic && v < basic + 26) out->push_back(14 + v - basic);
        else if (v < 32) out->insert(out->end(), {0, int(v)});
        else if (v >= 33 && v <= 47) out->insert(out->end(), {1, v - 33});
        else if (v >= 58 && v <= 64) out->insert(out->end(), {1, v - 58 + 15});
        else if (v >= 91 && v <= 95) out->insert(out->end(), {1, v - 91 + 22});
        else if (v == 96) out->insert(out->end(), {2, 0});
        else if (v >= other && v < other + 26) out->insert(out->end(), {2, 1 + v - other});
        else out->insert(out->end(), {2, v - 123 + 27});
    }

    static int X12Value(uint16_t v) {
        if (v == 13) return 0;
        if (v == '*') return 1;
        if (v == '>') return 2;
        if (v == ' ') return 3;
        if (v <= '9') return 4 + v - '0';
        return 14 + v - 'A';
    }

    static int Randomized(int v, int position) {
        const int t = v + (149 * position) % 255 + 1;
        return t <= 255 ? t : t - 256;
    }

    // omitLast: the last segment other than ASCII leaves without its exit
    // codeword. toEnd: a Base 256 field that ends the message says so by
    // length 0.
    void Try(bool omitLast, bool toEnd) {
        std::vector<int> cw(prefix_.begin(), prefix_.end());
        const size_t n = v_.size();
        size_t lastOther = n;
        for (size_t i = 0; i < n; ++i)
            if (modes_[i] != 0) lastOther = i;
        size_t i = 0;
        while (i < n) {
            const int m = modes_[i];
            size_t end = i;
            while (end < n && modes_[end] == m) ++end;
            const bool omit = omitLast && lastOther + 1 == end;
            if (m == 0) {
                for (size_t k = i; k < end; ++k) {
                    const uint16_t v = v_[k];
                    if (v >= '0' && v <= '9' && k + 1 < end && v_[k + 1] >= '0' && v_[k + 1] <= '9') {
                        cw.push_back(130 + 10 * (v - '0') + (v_[k + 1] - '0'));
                        ++k;
                    } else if (v == 256) {
                        cw.push_back(232);
                    } else if (v >= 128) {
                        cw.insert(cw.end(), {235, v - 127});
                    } else {
                        cw.push_back(v + 1);
                    }
                }
            } else if (m <= 3) {
                cw.push_back(m == 1 ? 230 : m == 2 ? 239 : 238);
                std::vector<int> vals;
                for (size_t k = i; k < end; ++k) {
                    if (m == 3) vals.push_back(X12Value(v_[k]));
                    else SetValues(v_[k], m == 2, &vals);
                }
                if (vals.size() % 3 == 1) return;
                if (vals.size() % 3 == 2) {
                    if (m == 3) return;
                    vals.push_back(0);
                }
                for (size_t k = 0; k < vals.size(); k += 3) {
                    const int x = 1600 * vals[k] + 40 * vals[k + 1] + vals[k + 2] + 1;
                    cw.insert(cw.end(), {x >> 8, x & 255});
                }
                if (!omit) cw.push_back(254);
            } else if (m == 4) {
                cw.push_back(240);
                std::vector<int> vals;
                for (size_t k = i; k < end; ++k) vals.push_back(v_[k] & 63);
                const size_t rest = vals.size() % 4;
                if (rest != 0 || !omit) vals.push_back(31);
                uint64_t bits = 0;
                int bitCount = 0;
                for (int x : vals) {
                    bits = bits << 6 | uint64_t(x);
                    bitCount += 6;
                    while (bitCount >= 8) {
                        cw.push_back(int(bits >> (bitCount - 8)) & 255);
                        bitCount -= 8;
                    }
                }
                if (bitCount > 0) cw.push_back(int(bits << (8 - bitCount)) & 255);
            } else {
                cw.push_back(231);
                const int length = int(end - i);
                if (toEnd && end == n) {
                    cw.push_back(Randomized(0, int(cw.size()) + 1));
                } else if (length >= 250) {
                    cw.push_back(Randomized(length / 250 + 249, int(cw.size()) + 1));
                    cw.push_back(Randomized(length % 250, int(cw.size()) + 1));
                } else {
                    cw.push_back(Randomized(length, int(cw.size()) + 1));
                }
                for (size_t k = i; k < end; ++k) cw.push_back(Randomized(v_[k], int(cw.size()) + 1));
            }
            i = end;
        }
        const int count = int(cw.size());
        for (int c = std::max(count, low_); c <= high_; ++c) {
            if (best_[size_t(c)] >= 0 && best_[size_t(c)] <= count) continue;
            std::vector<uint8_t> padded(cw.begin(), cw.end());
            padded.resize(size_t(c) + 8, 0);
            PadCodewords(c, count, padded.data());
            const ReadResult r = ReadDataCodewords(padded.data(), c);
            if (!r.ok || r.emptySegments != 0 || r.values != v_ ||
                r.structuredAppend != !prefix_.empty())
                continue;
            best_[size_t(c)] = count;
        }
    }

    std::vector<uint16_t> v_;
    std::vector<uint8_t> prefix_;
    int low_, high_;
    std::vector<int> best_;
    std::vector<int> modes_;
};

}  // namespace qx::testing
