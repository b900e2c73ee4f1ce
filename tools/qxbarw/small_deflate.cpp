// SPDX-License-Identifier: MIT
// zlib's deflate at level 6 makes its choices in a fixed way: a hash of
// three bytes chains the earlier places; each place is matched lazily
// against at most 128 of them (32 once a match of 8 is in hand), stopping
// at 128 bytes, and a match of 16 is taken without looking one place on.
// One block ends the stream, with Huffman trees built by zlib's own heap
// order and length limit, or fixed codes, or stored bytes, whichever is
// shortest by zlib's count. Every step below keeps those choices; what
// differs is only the work: a match is measured eight bytes at a time, the
// hash heads are cleared where they were used, not all 32768.
#include "small_deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace qx::tool {
namespace {

constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 258;
constexpr int kMinLookahead = kMaxMatch + kMinMatch + 1;
constexpr unsigned kHashMask = (1u << 15) - 1;  // memory level 8
constexpr int kGoodMatch = 8, kMaxLazy = 16, kNiceMatch = 128, kMaxChain = 128;  // level 6
constexpr unsigned kTooFar = 4096;  // a 3-byte match farther than this is worth less than literals

constexpr int kLiterals = 256, kEndBlock = 256, kLengthCodes = 29;
constexpr int kLCodes = kLiterals + 1 + kLengthCodes, kDCodes = 30, kBLCodes = 19;
constexpr int kHeapSize = 2 * kLCodes + 1;
constexpr int kMaxBits = 15, kMaxBLBits = 7;
constexpr int kRep3To6 = 16, kRepZero3To10 = 17, kRepZero11To138 = 18;

constexpr uint8_t kExtraLBits[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint8_t kExtraDBits[kDCodes] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                          6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr uint8_t kExtraBLBits[kBLCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 7};
constexpr uint8_t kBLOrder[kBLCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

unsigned Reverse(unsigned code, int len) {
    unsigned r = 0;
    for (int i = 0; i < len; ++i, code >>= 1) r = (r << 1) | (code & 1);
    return r;
}

// Canonical codes from lengths, bit-reversed for sending low bit first.
void MakeCodes(const uint16_t* len, uint16_t* code, int maxCode, const uint16_t* count) {
    uint16_t next[kMaxBits + 1];
    unsigned c = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
        c = (c + count[bits - 1]) << 1;
        next[bits] = static_cast<uint16_t>(c);
    }
    for (int n = 0; n <= maxCode; ++n) {
        if (len[n] != 0) code[n] = static_cast<uint16_t>(Reverse(next[len[n]]++, len[n]));
    }
}

struct Tables {
    uint8_t lengthCode[256];
    uint8_t baseLength[kLengthCodes];
    uint8_t distCode[512];
    uint16_t baseDist[kDCodes];
    uint16_t fixedLLen[kLCodes + 2], fixedLCode[kLCodes + 2];
    uint16_t fixedDLen[kDCodes], fixedDCode[kDCodes];
    Tables() {
        int length = 0, code = 0;
        for (; code < kLengthCodes - 1; ++code) {
            baseLength[code] = static_cast<uint8_t>(length);
            for (int n = 0; n < (1 << kExtraLBits[code]); ++n) lengthCode[length++] = static_cast<uint8_t>(code);
        }
        baseLength[kLengthCodes - 1] = 0;
        lengthCode[length - 1] = static_cast<uint8_t>(code);  // 258 has a code of its own
        int dist = 0;
        for (code = 0; code < 16; ++code) {
            baseDist[code] = static_cast<uint16_t>(dist);
            for (int n = 0; n < (1 << kExtraDBits[code]); ++n) distCode[dist++] = static_cast<uint8_t>(code);
        }
        dist >>= 7;
        for (; code < kDCodes; ++code) {
            baseDist[code] = static_cast<uint16_t>(dist << 7);
            for (int n = 0; n < (1 << (kExtraDBits[code] - 7)); ++n) distCode[256 + dist++] = static_cast<uint8_t>(code);
        }
        uint16_t count[kMaxBits + 1] = {};
        for (int n = 0; n < kLCodes + 2; ++n) {
            fixedLLen[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
            ++count[fixedLLen[n]];
        }
        MakeCodes(fixedLLen, fixedLCode, kLCodes + 1, count);
        for (int n = 0; n < kDCodes; ++n) {
            fixedDLen[n] = 5;
            fixedDCode[n] = static_cast<uint16_t>(Reverse(static_cast<unsigned>(n), 5));
        }
    }
    int DistCode(unsigned dist) const { return dist < 256 ? distCode[dist] : distCode[256 + (dist >> 7)]; }
};

const Tables& TablesOnce() {
    static const Tables tables;
    return tables;
}

struct Tree {
    uint32_t freq[kHeapSize];
    uint16_t len[kHeapSize];
    uint16_t code[kHeapSize];
    uint16_t dad[kHeapSize];
    int maxCode;
};

struct TreeKind {
    const uint16_t* fixedLen;  // null for the tree of code lengths
    const uint8_t* extra;
    int extraBase;
    int elems;
    int maxLength;
};

// Bits low first, as deflate sends them.
struct BitWriter {
    std::vector<uint8_t>& out;
    uint64_t buffer = 0;
    int count = 0;
    void Put(unsigned value, int length) {
        buffer |= static_cast<uint64_t>(value) << count;
        count += length;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    void Align() {
        if (count > 0) out.push_back(static_cast<uint8_t>(buffer));
        buffer = 0;
        count = 0;
    }
};

struct Symbol {
    uint16_t dist;  // 0: a literal
    uint8_t lc;     // the literal, or the match length less 3
};

uint16_t Load16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

struct SmallDeflater {
    // The last place of each hash, marked with the picture it is of: no
    // clearing between pictures.
    uint32_t head[kHashMask + 1] = {};
    uint16_t mark = 0;
    uint16_t prev[kSmallDeflateMax];
    std::vector<Symbol> symbols;
    Tree ltree, dtree, bltree;
    int heap[kHeapSize];
    int heapLen = 0, heapMax = 0;
    uint8_t depth[kHeapSize];
    // Beside each node in the heap, its weight then depth in one number:
    // zlib's order (less weight, or as much and no deeper) in one compare.
    uint32_t heapKey[kHeapSize];
    uint16_t blCount[kMaxBits + 1];
    int64_t optLen = 0, staticLen = 0;

    void DownHeap(int k) {
        int v = heap[k];
        uint32_t vkey = heapKey[k];
        int j = k << 1;
        while (j <= heapLen) {
            j += j < heapLen && heapKey[j + 1] <= heapKey[j];
            if (vkey <= heapKey[j]) break;
            heap[k] = heap[j];
            heapKey[k] = heapKey[j];
            k = j;
            j <<= 1;
        }
        heap[k] = v;
        heapKey[k] = vkey;
    }
    void BitLengths(Tree& t, const TreeKind& kind) {
        int maxCode = t.maxCode;
        int overflow = 0;
        std::fill(blCount, blCount + kMaxBits + 1, 0);
        t.len[heap[heapMax]] = 0;  // the root
        int h = heapMax + 1;
        for (; h < kHeapSize; ++h) {
            int n = heap[h];
            int bits = t.len[t.dad[n]] + 1;
            if (bits > kind.maxLength) bits = kind.maxLength, ++overflow;
            t.len[n] = static_cast<uint16_t>(bits);
            if (n > maxCode) continue;  // not a leaf
            ++blCount[bits];
            int xbits = n >= kind.extraBase ? kind.extra[n - kind.extraBase] : 0;
            int64_t f = t.freq[n];
            optLen += f * (bits + xbits);
            if (kind.fixedLen != nullptr) staticLen += f * (kind.fixedLen[n] + xbits);
        }
        if (overflow == 0) return;
        // Too long: deepen the shallowest leaves that can take it, as zlib does.
        do {
            int bits = kind.maxLength - 1;
            while (blCount[bits] == 0) --bits;
            --blCount[bits];
            blCount[bits + 1] = static_cast<uint16_t>(blCount[bits + 1] + 2);
            --blCount[kind.maxLength];
            overflow -= 2;
        } while (overflow > 0);
        for (int bits = kind.maxLength; bits != 0; --bits) {
            int n = blCount[bits];
            while (n != 0) {
                int m = heap[--h];
                if (m > maxCode) continue;
                if (t.len[m] != bits) {
                    optLen += (static_cast<int64_t>(bits) - t.len[m]) * t.freq[m];
                    t.len[m] = static_cast<uint16_t>(bits);
                }
                --n;
            }
        }
    }
    void Build(Tree& t, const TreeKind& kind) {
        int maxCode = -1;
        heapLen = 0;
        heapMax = kHeapSize;
        for (int n = 0; n < kind.elems; ++n) {
            if (t.freq[n] != 0) {
                heap[++heapLen] = maxCode = n;
                heapKey[heapLen] = t.freq[n] << 8;
                depth[n] = 0;
            } else {
                t.len[n] = 0;
            }
        }
        // At least two codes, even where fewer are used.
        while (heapLen < 2) {
            int node = heap[++heapLen] = maxCode < 2 ? ++maxCode : 0;
            t.freq[node] = 1;
            heapKey[heapLen] = 1 << 8;
            depth[node] = 0;
            --optLen;
            if (kind.fixedLen != nullptr) staticLen -= kind.fixedLen[node];
        }
        t.maxCode = maxCode;
        for (int n = heapLen / 2; n >= 1; --n) DownHeap(n);
        int node = kind.elems;
        do {
            int n = heap[1];
            heap[1] = heap[heapLen];
            heapKey[1] = heapKey[heapLen--];
            DownHeap(1);
            int m = heap[1];
            heap[--heapMax] = n;
            heap[--heapMax] = m;
            t.freq[node] = t.freq[n] + t.freq[m];
            depth[node] = static_cast<uint8_t>(std::max(depth[n], depth[m]) + 1);
            t.dad[n] = t.dad[m] = static_cast<uint16_t>(node);
            heapKey[1] = t.freq[node] << 8 | depth[node];
            heap[1] = node++;
            DownHeap(1);
        } while (heapLen >= 2);
        heap[--heapMax] = heap[1];
        BitLengths(t, kind);
        MakeCodes(t.len, t.code, maxCode, blCount);
    }
    // How the code lengths of t repeat, counted into the tree of lengths.
    void ScanLengths(Tree& t) {
        int prevLen = -1, nextLen = t.len[0], count = 0, maxCount = 7, minCount = 4;
        if (nextLen == 0) maxCount = 138, minCount = 3;
        t.len[t.maxCode + 1] = 0xFFFF;  // guard
        for (int n = 0; n <= t.maxCode; ++n) {
            int curLen = nextLen;
            nextLen = t.len[n + 1];
            if (++count < maxCount && curLen == nextLen) continue;
            if (count < minCount) {
                bltree.freq[curLen] += static_cast<uint32_t>(count);
            } else if (curLen != 0) {
                if (curLen != prevLen) ++bltree.freq[curLen];
                ++bltree.freq[kRep3To6];
            } else if (count <= 10) {
                ++bltree.freq[kRepZero3To10];
            } else {
                ++bltree.freq[kRepZero11To138];
            }
            count = 0;
            prevLen = curLen;
            if (nextLen == 0) maxCount = 138, minCount = 3;
            else if (curLen == nextLen) maxCount = 6, minCount = 3;
            else maxCount = 7, minCount = 4;
        }
    }
    void SendCode(BitWriter& bits, int c, const Tree& t) { bits.Put(t.code[c], t.len[c]); }
    void SendLengths(BitWriter& bits, const Tree& t) {
        int prevLen = -1, nextLen = t.len[0], count = 0, maxCount = 7, minCount = 4;
        if (nextLen == 0) maxCount = 138, minCount = 3;
        for (int n = 0; n <= t.maxCode; ++n) {
            int curLen = nextLen;
            nextLen = t.len[n + 1];
            if (++count < maxCount && curLen == nextLen) continue;
            if (count < minCount) {
                do SendCode(bits, curLen, bltree);
                while (--count != 0);
            } else if (curLen != 0) {
                if (curLen != prevLen) {
                    SendCode(bits, curLen, bltree);
                    --count;
                }
                SendCode(bits, kRep3To6, bltree);
                bits.Put(static_cast<unsigned>(count - 3), 2);
            } else if (count <= 10) {
                SendCode(bits, kRepZero3To10, bltree);
                bits.Put(static_cast<unsigned>(count - 3), 3);
            } else {
                SendCode(bits, kRepZero11To138, bltree);
                bits.Put(static_cast<unsigned>(count - 11), 7);
            }
            count = 0;
            prevLen = curLen;
            if (nextLen == 0) maxCount = 138, minCount = 3;
            else if (curLen == nextLen) maxCount = 6, minCount = 3;
            else maxCount = 7, minCount = 4;
        }
    }
    void SendSymbols(BitWriter& bits, const uint16_t* lcode, const uint16_t* llen, const uint16_t* dcode,
                     const uint16_t* dlen) {
        const Tables& tables = TablesOnce();
        for (const Symbol& s : symbols) {
            if (s.dist == 0) {
                bits.Put(lcode[s.lc], llen[s.lc]);
                continue;
            }
            int code = tables.lengthCode[s.lc];
            bits.Put(lcode[code + kLiterals + 1], llen[code + kLiterals + 1]);
            if (kExtraLBits[code] != 0) bits.Put(s.lc - tables.baseLength[code], kExtraLBits[code]);
            unsigned dist = s.dist - 1u;
            code = tables.DistCode(dist);
            bits.Put(dcode[code], dlen[code]);
            if (kExtraDBits[code] != 0) bits.Put(dist - tables.baseDist[code], kExtraDBits[code]);
        }
        bits.Put(lcode[kEndBlock], llen[kEndBlock]);
    }
};

SmallDeflaterHolder::~SmallDeflaterHolder() { delete d_; }

SmallDeflater& SmallDeflaterHolder::Get() {
    if (d_ == nullptr) d_ = new SmallDeflater();
    return *d_;
}

bool SmallDeflate(SmallDeflater& d, const uint8_t* w, size_t size, int windowBits, std::vector<uint8_t>& out) {
    if (size > kSmallDeflateMax || windowBits < 9 || windowBits > 15) return false;
    const unsigned wsize = 1u << windowBits;
    if (size + kMinLookahead > wsize) return false;  // the window would slide
    const Tables& tables = TablesOnce();
    const unsigned maxDist = wsize - kMinLookahead;

    d.symbols.clear();
    d.symbols.reserve(size);
    std::fill(d.ltree.freq, d.ltree.freq + kLCodes, 0);
    std::fill(d.dtree.freq, d.dtree.freq + kDCodes, 0);
    std::fill(d.bltree.freq, d.bltree.freq + kBLCodes, 0);
    d.ltree.freq[kEndBlock] = 1;
    d.optLen = d.staticLen = 0;

    // A new mark for this picture's heads: the last one's read as empty.
    if (++d.mark == 0) {
        std::fill(d.head, d.head + kHashMask + 1, 0);
        d.mark = 1;
    }
    const uint32_t mark = uint32_t{d.mark} << 16;
    // Every place but the last two is chained, in order, so the hash of
    // its three bytes rolls on from the place before, as zlib's does.
    unsigned hash = size >= 2 ? (unsigned{w[0]} << 5) ^ w[1] : 0;
    auto insert = [&](unsigned p) {
        hash = ((hash << 5) ^ w[p + 2]) & kHashMask;
        uint32_t head = d.head[hash];
        head = (head & 0xFFFF0000u) == mark ? head & 0xFFFFu : 0;
        d.prev[p] = static_cast<uint16_t>(head);
        d.head[hash] = mark | p;
        return head;
    };

    unsigned strstart = 0, lookahead = static_cast<unsigned>(size);
    unsigned matchLength = kMinMatch - 1, prevLength = kMinMatch - 1, matchStart = 0, prevMatch = 0;
    bool matchAvailable = false;

    // The longest of the chained earlier places, as zlib's longest_match.
    auto longest = [&](unsigned cur) -> unsigned {
        unsigned chain = kMaxChain;
        const uint8_t* scan = w + strstart;
        unsigned best = prevLength;
        unsigned nice = kNiceMatch;
        unsigned limit = strstart > maxDist ? strstart - maxDist : 0;
        if (prevLength >= kGoodMatch) chain >>= 2;
        if (nice > lookahead) nice = lookahead;
        // Two bytes at the end of the best so far and the first two, each
        // pair at once: a place that differs there is no longer match.
        uint16_t end = Load16(scan + best - 1);
        const uint16_t start = Load16(scan);
        do {
            const uint8_t* match = w + cur;
            if (Load16(match + best - 1) != end || Load16(match) != start) continue;
            unsigned len = kMaxMatch;
            for (unsigned at = 2; at < kMaxMatch; at += 8) {
                uint64_t diff = Load64(scan + at) ^ Load64(match + at);
                if (diff != 0) {
                    len = at + static_cast<unsigned>(__builtin_ctzll(diff)) / 8;
                    break;
                }
            }
            if (len > best) {
                matchStart = cur;
                best = len;
                if (len >= nice) break;
                end = Load16(scan + best - 1);
            }
        } while ((cur = d.prev[cur]) > limit && --chain != 0);
        return best <= lookahead ? best : lookahead;
    };
    auto literal = [&](uint8_t c) {
        d.symbols.push_back(Symbol{0, c});
        ++d.ltree.freq[c];
    };

    while (lookahead != 0) {
        unsigned hashHead = 0;
        if (lookahead >= kMinMatch) hashHead = insert(strstart);
        prevLength = matchLength;
        prevMatch = matchStart;
        matchLength = kMinMatch - 1;
        if (hashHead != 0 && prevLength < kMaxLazy && strstart - hashHead <= maxDist) {
            matchLength = longest(hashHead);
            if (matchLength == kMinMatch && strstart - matchStart > kTooFar) matchLength = kMinMatch - 1;
        }
        if (prevLength >= kMinMatch && matchLength <= prevLength) {
            unsigned maxInsert = strstart + lookahead - kMinMatch;
            unsigned dist = strstart - 1 - prevMatch;
            unsigned lc = prevLength - kMinMatch;
            d.symbols.push_back(Symbol{static_cast<uint16_t>(dist), static_cast<uint8_t>(lc)});
            ++d.ltree.freq[tables.lengthCode[lc] + kLiterals + 1];
            ++d.dtree.freq[tables.DistCode(dist - 1)];
            lookahead -= prevLength - 1;
            // The places inside the match are chained too, as far as three
            // bytes remain.
            unsigned last = std::min(strstart + prevLength - 2, maxInsert);
            for (unsigned p = strstart + 1; p <= last; ++p) insert(p);
            strstart += prevLength - 2;
            matchAvailable = false;
            matchLength = kMinMatch - 1;
            ++strstart;
        } else if (matchAvailable) {
            literal(w[strstart - 1]);
            ++strstart;
            --lookahead;
        } else {
            matchAvailable = true;
            ++strstart;
            --lookahead;
        }
    }
    if (matchAvailable) literal(w[strstart - 1]);

    static const TreeKind kLKind = {tables.fixedLLen, kExtraLBits, kLiterals + 1, kLCodes, kMaxBits};
    static const TreeKind kDKind = {tables.fixedDLen, kExtraDBits, 0, kDCodes, kMaxBits};
    static const TreeKind kBLKind = {nullptr, kExtraBLBits, 0, kBLCodes, kMaxBLBits};
    d.Build(d.ltree, kLKind);
    d.Build(d.dtree, kDKind);
    d.ScanLengths(d.ltree);
    d.ScanLengths(d.dtree);
    d.Build(d.bltree, kBLKind);
    int maxBLIndex = kBLCodes - 1;
    for (; maxBLIndex >= 3; --maxBLIndex) {
        if (d.bltree.len[kBLOrder[maxBLIndex]] != 0) break;
    }
    d.optLen += 3 * (maxBLIndex + 1) + 5 + 5 + 4;
    uint64_t optBytes = static_cast<uint64_t>(d.optLen + 3 + 7) >> 3;
    uint64_t staticBytes = static_cast<uint64_t>(d.staticLen + 3 + 7) >> 3;
    if (staticBytes <= optBytes) optBytes = staticBytes;

    // The header as zlib writes it (the caller may narrow the window named).
    unsigned header = (Z_DEFLATED + ((static_cast<unsigned>(windowBits) - 8) << 4)) << 8;
    header |= 2 << 6;  // level 6
    header += 31 - header % 31;
    out.push_back(static_cast<uint8_t>(header >> 8));
    out.push_back(static_cast<uint8_t>(header));
    BitWriter bits{out};
    if (size + 4 <= optBytes) {
        bits.Put(0 << 1 | 1, 3);  // stored, last
        bits.Align();
        uint16_t len = static_cast<uint16_t>(size);
        uint16_t nlen = static_cast<uint16_t>(~len);
        const uint8_t lengths[4] = {static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8),
                                    static_cast<uint8_t>(nlen), static_cast<uint8_t>(nlen >> 8)};
        out.insert(out.end(), lengths, lengths + 4);
        out.insert(out.end(), w, w + size);
    } else if (staticBytes == optBytes) {
        bits.Put(1 << 1 | 1, 3);  // fixed codes, last
        d.SendSymbols(bits, tables.fixedLCode, tables.fixedLLen, tables.fixedDCode, tables.fixedDLen);
    } else {
        bits.Put(2 << 1 | 1, 3);  // dynamic codes, last
        int lcodes = d.ltree.maxCode + 1, dcodes = d.dtree.maxCode + 1, blcodes = maxBLIndex + 1;
        bits.Put(static_cast<unsigned>(lcodes - 257), 5);
        bits.Put(static_cast<unsigned>(dcodes - 1), 5);
        bits.Put(static_cast<unsigned>(blcodes - 4), 4);
        for (int rank = 0; rank < blcodes; ++rank) bits.Put(d.bltree.len[kBLOrder[rank]], 3);
        d.SendLengths(bits, d.ltree);
        d.SendLengths(bits, d.dtree);
        d.SendSymbols(bits, d.ltree.code, d.ltree.len, d.dtree.code, d.dtree.len);
    }
    bits.Align();
    uLong adler = adler32(adler32(0, nullptr, 0), w, static_cast<uInt>(size));
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(adler >> shift));
    return true;
}

}  // namespace qx::tool
