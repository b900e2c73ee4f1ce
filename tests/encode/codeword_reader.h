// SPDX-License-Identifier: MIT
// Test-side reader of ECC 200 data codewords: turns a symbol's padded data
// codewords back into message bytes the way a symbol reader does, knowing
// only the codewords and the symbol's data capacity. Written independently
// of the encoder so that round trips check the encoder against the reading
// rules rather than against itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::testing {

struct ReadResult {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> values;  // bytes, and 256 for every FNC1
    bool structuredAppend = false;
    uint8_t header[3] = {0, 0, 0};
    bool trailingUnlatch = false;  // a 254 read in ASCII as the very last codeword
    // C40, Text, X12 or EDIFACT latches left again before a single value
    // (ISO allows them; libdmtx misreads such an unlatch).
    int emptySegments = 0;
};

inline int Unrandomize255(int codeword, int position) {
    const int t = codeword - ((149 * position) % 255 + 1);
    return t < 0 ? t + 256 : t;
}

inline int PadAt(int index) {
    const int v = (149 * (index + 1)) % 253;
    return v < 125 ? v + 130 : v - 124;
}

class CodewordReader {
public:
    CodewordReader(const uint8_t* codewords, int capacity) : cw_(codewords), cap_(capacity) {}

    ReadResult Read() {
        if (cap_ > 0 && cw_[0] == 233) {
            if (cap_ < 4) return Fail("truncated structured-append header");
            r_.structuredAppend = true;
            for (int i = 0; i < 3; ++i) r_.header[i] = cw_[1 + i];
            pos_ = 4;
        }
        while (pos_ < cap_ && !done_ && r_.error.empty()) {
            switch (mode_) {
            case kAscii: Ascii(); break;
            case kC40:
            case kText:
            case kX12: Triples(); break;
            case kEdifact: Edifact(); break;
            case kBase256: Base256(); break;
            }
        }
        r_.ok = r_.error.empty();
        return r_;
    }

private:
    enum { kAscii, kC40, kText, kX12, kEdifact, kBase256 };

    ReadResult Fail(const std::string& why) {
        r_.error = why;
        r_.ok = false;
        return r_;
    }
    void Error(const std::string& why) {
        if (r_.error.empty()) r_.error = why + " at index " + std::to_string(pos_);
    }
    void Emit(int byte) {
        if (upperShift_) byte += 128;
        upperShift_ = false;
        r_.bytes.push_back(uint8_t(byte));
        r_.values.push_back(uint16_t(byte));
    }
    void EmitFnc1() {
        if (upperShift_) Error("upper shift before FNC1");
        r_.values.push_back(256);
    }

    void Ascii() {
        const int c = cw_[pos_++];
        if (c >= 1 && c <= 128) {
            Emit(c - 1);
        } else if (c == 129) {
            for (int k = pos_; k < cap_; ++k)
                if (cw_[k] != PadAt(k)) {
                    pos_ = k;
                    Error("bad pad");
                    return;
                }
            done_ = true;
        } else if (c >= 130 && c <= 229) {
            if (upperShift_) Error("upper shift before digits");
            Emit('0' + (c - 130) / 10);
            Emit('0' + (c - 130) % 10);
        } else if (c == 230) {
            mode_ = kC40;
        } else if (c == 231) {
            mode_ = kBase256;
        } else if (c == 232) {
            EmitFnc1();
        } else if (c == 235) {
            if (upperShift_) Error("double upper shift");
            upperShift_ = true;
        } else if (c == 238) {
            mode_ = kX12;
        } else if (c == 239) {
            mode_ = kText;
        } else if (c == 240) {
            mode_ = kEdifact;
        } else if (c == 254 && pos_ == cap_) {
            r_.trailingUnlatch = true;
        } else {
            --pos_;
            Error("codeword " + std::to_string(c) + " in ASCII");
        }
    }

    void Triples() {
        int shift = 0;  // 0 none, else the shift set 1..3
        const int start = pos_;
        while (pos_ < cap_) {
            if (cap_ - pos_ == 1) break;  // the last codeword is ASCII
            if (cw_[pos_] == 254) {
                ++pos_;
                break;
            }
            const int v = cw_[pos_] * 256 + cw_[pos_ + 1] - 1;
            if (v < 0 || v >= 64000) {
                Error("bad pair");
                return;
            }
            pos_ += 2;
            const int values[3] = {v / 1600, v / 40 % 40, v % 40};
            for (int value : values) {
                if (mode_ == kX12) {
                    X12Value(value);
                } else {
                    SetValue(value, &shift);
                }
                if (!r_.error.empty()) return;
            }
        }
        if (pos_ - start <= 1) ++r_.emptySegments;  // nothing, or only the unlatch
        // A shift that the segment's end cuts off shifts nothing: both
        // readers drop it, and the look-ahead's end rule for one value left
        // over relies on that (the byte is then written again in ASCII).
        upperShift_ = false;
        mode_ = kAscii;
    }

    void X12Value(int v) {
        static const char kFirst[] = {'\r', '*', '>', ' '};
        if (v < 4) Emit(kFirst[v]);
        else if (v < 14) Emit('0' + v - 4);
        else if (v < 40) Emit('A' + v - 14);
        else Error("bad X12 value");
    }

    void SetValue(int v, int* shift) {
        const bool text = mode_ == kText;
        switch (*shift) {
        case 0:
            if (v < 3) *shift = v + 1;
            else if (v == 3) Emit(' ');
            else if (v < 14) Emit('0' + v - 4);
            else if (v < 40) Emit((text ? 'a' : 'A') + v - 14);
            else Error("bad basic value");
            return;
        case 1:
            *shift = 0;
            if (v < 32) Emit(v);
            else Error("bad Shift 1 value");
            return;
        case 2:
            *shift = 0;
            if (v < 15) Emit(33 + v);
            else if (v < 22) Emit(58 + v - 15);
            else if (v < 27) Emit(91 + v - 22);
            else if (v == 27) EmitFnc1();
            else if (v == 30) {
                if (upperShift_) Error("double upper shift");
                upperShift_ = true;
            } else Error("bad Shift 2 value");
            return;
        default:
            *shift = 0;
            if (v == 0) Emit(96);
            else if (v < 27) Emit((text ? 'A' : 'a') + v - 1);
            else if (v < 32) Emit(123 + v - 27);
            else Error("bad Shift 3 value");
            return;
        }
    }

    void Edifact() {
        const size_t before = r_.bytes.size();
        EdifactGroups();
        if (r_.bytes.size() == before) ++r_.emptySegments;
        mode_ = kAscii;
    }

    void EdifactGroups() {
        while (pos_ < cap_) {
            if (cap_ - pos_ <= 2) break;  // one or two left: ASCII without unlatch
            const uint32_t bits = uint32_t(cw_[pos_]) << 16 | uint32_t(cw_[pos_ + 1]) << 8 |
                                  cw_[pos_ + 2];
            for (int i = 0; i < 4; ++i) {
                const int v = int(bits >> (18 - 6 * i)) & 0x3F;
                if (v == 31) {
                    pos_ += (6 * (i + 1) + 7) / 8;
                    mode_ = kAscii;
                    return;
                }
                Emit(v >= 32 ? v : v + 64);
            }
            pos_ += 3;
        }
        mode_ = kAscii;
    }

    void Base256() {
        const int d1 = Unrandomize255(cw_[pos_], pos_ + 1);
        ++pos_;
        int length;
        if (d1 == 0) {
            length = cap_ - pos_;
        } else if (d1 < 250) {
            length = d1;
        } else {
            if (pos_ >= cap_) {
                Error("truncated Base 256 length");
                return;
            }
            length = 250 * (d1 - 249) + Unrandomize255(cw_[pos_], pos_ + 1);
            ++pos_;
        }
        if (pos_ + length > cap_) {
            Error("Base 256 field past the end");
            return;
        }
        for (int i = 0; i < length; ++i, ++pos_) Emit(Unrandomize255(cw_[pos_], pos_ + 1));
        mode_ = kAscii;
    }

    const uint8_t* cw_;
    int cap_;
    int pos_ = 0;
    int mode_ = kAscii;
    bool upperShift_ = false;
    bool done_ = false;
    ReadResult r_;
};

inline ReadResult ReadDataCodewords(const uint8_t* codewords, int capacity) {
    return CodewordReader(codewords, capacity).Read();
}

}  // namespace qx::testing
