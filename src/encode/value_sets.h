// SPDX-License-Identifier: MIT
// The C40, Text and X12 value assignments, and the helper that turns bytes
// into their values and complete groups into codeword pairs.
#pragma once

#include <cstdint>

#include "encode/codewords.h"

namespace qx {

constexpr uint8_t kNoValue = 255;

// (v, kNoValue): basic value v. (s, v) with s 0..2: shift s, then v.
// (kNoValue, kNoValue): no value (bytes 128..255 go through the upper shift).
struct SetEntry {
    uint8_t first;
    uint8_t second;
};

struct ValueSet {
    SetEntry entry[256];
};

constexpr uint8_t kShift1 = 0;
constexpr uint8_t kShift2 = 1;
constexpr uint8_t kShift3 = 2;
constexpr uint8_t kUpperShift = 30;  // in the Shift 2 set
constexpr uint8_t kSetFnc1 = 27;     // FNC1, in the Shift 2 set

// C40 (capitals in the basic set) and Text (small letters there) differ only
// in which letter case takes Shift 3.
constexpr ValueSet MakeC40OrTextSet(bool text) {
    ValueSet set{};
    for (int b = 0; b < 256; ++b) set.entry[b] = {kNoValue, kNoValue};
    const int basicLetter = text ? 'a' : 'A';
    const int shiftedLetter = text ? 'A' : 'a';
    for (int b = 0; b < 32; ++b) set.entry[b] = {kShift1, uint8_t(b)};
    for (int b = 33; b <= 47; ++b) set.entry[b] = {kShift2, uint8_t(b - 33)};
    for (int b = 58; b <= 64; ++b) set.entry[b] = {kShift2, uint8_t(b - 58 + 15)};
    for (int b = 91; b <= 95; ++b) set.entry[b] = {kShift2, uint8_t(b - 91 + 22)};
    set.entry[96] = {kShift3, 0};
    for (int i = 0; i < 26; ++i) {
        set.entry[shiftedLetter + i] = {kShift3, uint8_t(1 + i)};
        set.entry[basicLetter + i] = {uint8_t(14 + i), kNoValue};
    }
    for (int b = 123; b <= 127; ++b) set.entry[b] = {kShift3, uint8_t(b - 123 + 27)};
    set.entry[uint8_t{' '}] = {3, kNoValue};
    for (int d = 0; d < 10; ++d) set.entry['0' + d] = {uint8_t(4 + d), kNoValue};
    return set;
}

constexpr ValueSet MakeX12Set() {
    ValueSet set{};
    for (int b = 0; b < 256; ++b) set.entry[b] = {kNoValue, kNoValue};
    set.entry[13] = {0, kNoValue};
    set.entry[uint8_t{'*'}] = {1, kNoValue};
    set.entry[uint8_t{'>'}] = {2, kNoValue};
    set.entry[uint8_t{' '}] = {3, kNoValue};
    for (int d = 0; d < 10; ++d) set.entry['0' + d] = {uint8_t(4 + d), kNoValue};
    for (int i = 0; i < 26; ++i) set.entry['A' + i] = {uint8_t(14 + i), kNoValue};
    return set;
}

inline constexpr ValueSet kC40Set = MakeC40OrTextSet(false);
inline constexpr ValueSet kTextSet = MakeC40OrTextSet(true);
inline constexpr ValueSet kX12Set = MakeX12Set();

// How many values byte takes in a C40 or Text set: the upper shift's two,
// then one or two of its own.
constexpr int SetValueCount(const ValueSet& set, uint8_t byte) {
    const SetEntry entry = set.entry[byte & 0x7F];
    return (byte >= 128 ? 2 : 0) + (entry.second != kNoValue ? 2 : 1);
}

// Appends the values of byte to pending[0..count-1] (pending holds at least
// six, set when made), writes a codeword pair at output[*n] for every
// complete group of three and keeps the rest pending. Returns the new
// pending count (0..2). Inline: it runs once per byte of every C40, Text
// and X12 stretch. Shifted and basic values come in no order a branch could
// learn, so both are stored and counted instead, and the values left after
// a triple moved whether there are any.
inline int AddSetValues(uint8_t* output, int* n, uint8_t* pending, int count, const ValueSet& set,
                 uint8_t byte) {
    if (byte >= 128) {
        pending[count++] = kShift2;
        pending[count++] = kUpperShift;
        byte = uint8_t(byte - 128);
    }
    const SetEntry entry = set.entry[byte];
    pending[count] = entry.first;
    pending[count + 1] = entry.second;  // past the values when there is none
    count += entry.second != kNoValue ? 2 : 1;

    // At most two were pending and four are added: one triple, or two.
    if (count < 3) return count;  // most values: nothing to write yet
    PackSetTriple(output + *n, pending[0], pending[1], pending[2]);
    *n += 2;
    if (count == 6) {
        PackSetTriple(output + *n, pending[3], pending[4], pending[5]);
        *n += 2;
        return 0;
    }
    pending[0] = pending[3];
    pending[1] = pending[4];
    return count - 3;
}

}  // namespace qx
