// SPDX-License-Identifier: MIT
#include "encode/codeword_encoder.h"

#include "encode/char_classes.h"
#include "encode/codewords.h"
#include "encode/edifact_exit.h"
#include "encode/end_of_data.h"
#include "encode/look_ahead.h"
#include "encode/modes.h"
#include "encode/value_sets.h"

namespace qx {

namespace {

struct Encoder {
    uint8_t* out;
    const uint8_t* bytes;
    int capacity;
    int length;
    int n;         // codewords written, the next goes to out[n]
    int pos;       // next message byte
    int mode;      // the mode whose latch has been written
    int target;    // the mode to encode in next
    uint8_t pending[6];
    int pendingCount;  // set values, EDIFACT values, or bytes in the Base 256 field
    int fieldLengthIndex;  // Base 256: index of the reserved length codeword
    int fieldStart;        // Base 256: message index of the field's first byte
    EdifactExit* exit;  // or null
};

void WritePair(Encoder& e, int a, int b, int c) {
    PackSetTriple(e.out + e.n, a, b, c);
    e.n += 2;
}

const ValueSet& SetOf(int mode) {
    return mode == MODE_C40 ? kC40Set : mode == MODE_TEXT ? kTextSet : kX12Set;
}

void WriteEdifactUnlatch(Encoder& e) {
    if (e.exit) e.exit->unlatchIndex = e.n;
    e.out[e.n++] = kEdifactUnlatch;
}

// Writes the field reserved at fieldLengthIndex, which grows by one when its
// length takes two codewords. toEnd: the field runs to the end of the symbol.
void CloseBase256Field(Encoder& e, bool toEnd) {
    e.n = e.fieldLengthIndex + WriteBase256Field(e.out, e.fieldLengthIndex,
                                                 e.bytes + e.fieldStart, e.pendingCount, toEnd);
    e.pendingCount = 0;
}

void SwitchMode(Encoder& e) {
    if (IsSetMode(e.mode)) {
        e.out[e.n++] = kUnlatch;
    } else if (e.mode == MODE_EDIFACT && EdifactUnlatchFits(e.capacity - e.n)) {
        WriteEdifactUnlatch(e);
    }
    if (e.target != MODE_ASCII) e.out[e.n++] = LatchCodeword(e.target);
    if (e.target == MODE_BASE256) {
        e.fieldLengthIndex = e.n++;
        e.fieldStart = e.pos;
    }
    e.mode = e.target;
    e.pendingCount = 0;
}

// True when a segment latched at the current byte would be left before it
// wrote a codeword: its own look-ahead answers another mode at once, or a
// byte outside its set or the end of the message comes before its first
// group is complete. *leaveFor is then the mode it would leave for. A new
// Base 256 field always takes its first byte, and ASCII has no latch.
bool SegmentWouldBeEmpty(const Encoder& e, int mode, int* leaveFor) {
    if (mode == MODE_ASCII || mode == MODE_BASE256) return false;
    const uint8_t* rest = e.bytes + e.pos;
    const int count = e.length - e.pos;
    *leaveFor = LookAheadMode(mode, rest, count);
    if (*leaveFor != mode) return true;
    *leaveFor = MODE_ASCII;  // handing the bytes back, or the end of the message
    switch (mode) {
    case MODE_C40:
    case MODE_TEXT: {
        int values = 0;
        for (int i = 0; i < count && values < 3; ++i) values += SetValueCount(SetOf(mode), rest[i]);
        return values < 2;  // two values at the end still make a pair, with Shift 1
    }
    case MODE_X12:
        for (int i = 0; i < 3; ++i)
            if (i == count || !HasClass(rest[i], CLASS_X12)) return true;
        return false;
    default:  // EDIFACT: three values and the unlatch 31 are a group too
        for (int i = 0; i < 3; ++i)
            if (i == count || !HasClass(rest[i], CLASS_EDIFACT)) return true;
        return false;
    }
}

// The mode to encode the current byte in, at a decision point. An empty
// segment costs its latch and unlatch for nothing, and libdmtx misreads
// the unlatch as half a value pair; so neither is written, and the encoder
// goes where that segment would have led. Back to the current mode means
// staying in it; back to ASCII at this byte means taking it in ASCII, as
// X12 or EDIFACT handing it straight back would otherwise have ASCII latch
// again and again until the symbol was full. Empty segments that lead to
// each other in a circle end in ASCII.
int DecideMode(const Encoder& e) {
    constexpr int kMostHops = 4;  // C40, Text, X12 and EDIFACT once each
    int answer = LookAheadMode(e.mode, e.bytes + e.pos, e.length - e.pos);
    for (int hop = 0; hop <= kMostHops; ++hop) {
        int leaveFor;
        if (answer == e.mode || !SegmentWouldBeEmpty(e, answer, &leaveFor)) return answer;
        answer = leaveFor;
    }
    return MODE_ASCII;
}

// True when the target moved away from the current mode.
bool ConsultLookAhead(Encoder& e) {
    const int answer = DecideMode(e);
    if (answer == e.mode) return false;
    e.target = answer;
    return true;
}

void AsciiStep(Encoder& e) {
    const uint8_t b = e.bytes[e.pos];
    if (e.length - e.pos >= 2 && HasClass(b, CLASS_DIGIT) &&
        HasClass(e.bytes[e.pos + 1], CLASS_DIGIT)) {
        e.out[e.n++] = uint8_t(kAsciiDigitPairBase + 10 * (b - '0') + (e.bytes[e.pos + 1] - '0'));
        e.pos += 2;
        return;
    }
    if (ConsultLookAhead(e)) return;
    e.n += EncodeAsciiByte(e.out + e.n, b);
    ++e.pos;
}

void C40OrTextStep(Encoder& e) {
    if (e.pendingCount == 0 && ConsultLookAhead(e)) return;
    e.pendingCount = AddSetValues(e.out, &e.n, e.pending, e.pendingCount, SetOf(e.mode),
                                  e.bytes[e.pos]);
    ++e.pos;
}

void X12Step(Encoder& e) {
    if (e.pendingCount == 0 && ConsultLookAhead(e)) return;
    const uint8_t b = e.bytes[e.pos];
    if (HasClass(b, CLASS_X12)) {
        e.pendingCount = AddSetValues(e.out, &e.n, e.pending, e.pendingCount, kX12Set, b);
        ++e.pos;
        return;
    }
    // One value per byte in X12, so the unfinished group is that many bytes.
    e.target = MODE_ASCII;
    e.pos -= e.pendingCount;
    e.pendingCount = 0;
}

void EdifactStep(Encoder& e) {
    if (e.pendingCount == 0 && ConsultLookAhead(e)) return;
    const uint8_t b = e.bytes[e.pos];
    if (HasClass(b, CLASS_EDIFACT)) {
        e.pending[e.pendingCount++] = uint8_t(b & 0x3F);
        ++e.pos;
        if (e.pendingCount == 4) {
            PackEdifactGroup(e.out + e.n, e.pending[0], e.pending[1], e.pending[2], e.pending[3]);
            e.n += 3;
            e.pendingCount = 0;
        }
        return;
    }
    e.target = MODE_ASCII;
    if (e.pendingCount == 3) {
        PackEdifactGroup(e.out + e.n, e.pending[0], e.pending[1], e.pending[2],
                         kEdifactUnlatchValue);
        e.n += 3;
        e.mode = MODE_ASCII;  // the 31 was the unlatch
    } else {
        e.pos -= e.pendingCount;
    }
    e.pendingCount = 0;
}

void Base256Step(Encoder& e) {
    // A new field always takes its first byte: closing it empty would write
    // length 0, which a reader takes as a field running to the end.
    const int answer = e.pendingCount == 0 ? MODE_BASE256 : DecideMode(e);
    if (answer == MODE_BASE256) {
        ++e.pendingCount;
        ++e.n;
        ++e.pos;
        return;
    }
    e.target = answer;
    CloseBase256Field(e, false);
}

void FinishMessage(Encoder& e) {
    const int room = e.capacity - e.n;  // taken before the rule writes anything
    switch (e.mode) {
    case MODE_C40:
    case MODE_TEXT:
        if (e.pendingCount == 2) {
            // A Shift 1 with nothing after it completes the group harmlessly.
            WritePair(e, e.pending[0], e.pending[1], kShift1);
            e.pendingCount = 0;
        } else if (e.pendingCount == 1) {
            // The last byte's remaining value cannot make a pair: write the
            // whole byte again in ASCII.
            if (SetUnlatchBeforeLastCodeword(room)) e.out[e.n++] = kUnlatch;
            e.n += EncodeAsciiByte(e.out + e.n, e.bytes[e.length - 1]);
            e.mode = MODE_ASCII;
        }
        break;
    case MODE_X12:
        if (e.pendingCount == 2) {
            e.out[e.n++] = kUnlatch;
            e.n += EncodeAsciiByte(e.out + e.n, e.bytes[e.length - 2]);
            e.n += EncodeAsciiByte(e.out + e.n, e.bytes[e.length - 1]);
            e.mode = MODE_ASCII;
        } else if (e.pendingCount == 1) {
            if (SetUnlatchBeforeLastCodeword(room)) e.out[e.n++] = kUnlatch;
            e.n += EncodeAsciiByte(e.out + e.n, e.bytes[e.length - 1]);
            e.mode = MODE_ASCII;
        }
        break;
    case MODE_EDIFACT:
        if (e.pendingCount == 3) {
            PackEdifactGroup(e.out + e.n, e.pending[0], e.pending[1], e.pending[2],
                             kEdifactUnlatchValue);
            e.n += 3;
        } else {
            if (EdifactUnlatchFits(room)) WriteEdifactUnlatch(e);
            for (int i = e.length - e.pendingCount; i < e.length; ++i)
                e.n += EncodeAsciiByte(e.out + e.n, e.bytes[i]);
        }
        e.mode = MODE_ASCII;
        break;
    case MODE_BASE256: {
        const int q = e.fieldLengthIndex + 1;
        CloseBase256Field(e, Base256FieldRunsToEnd(q, e.pendingCount, e.capacity));
        break;
    }
    default: break;
    }
}

}  // namespace

int EncodeAfterPrefix(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                      const uint8_t* prefix, int prefixLength, EdifactExit* exit) {
    Encoder e{};
    e.out = output;
    e.bytes = bytes;
    e.capacity = capacity;
    e.length = length;
    e.mode = MODE_ASCII;
    e.target = MODE_ASCII;
    e.exit = exit;
    if (exit) exit->unlatchIndex = -1;
    // Written first, so that Base 256 positions count from the symbol's start.
    for (int i = 0; i < prefixLength; ++i) output[i] = prefix[i];
    e.n = prefixLength;

    while (e.pos < e.length) {
        if (e.n >= e.capacity) return -1;
        if (e.target != e.mode) SwitchMode(e);
        switch (e.mode) {
        case MODE_ASCII: AsciiStep(e); break;
        case MODE_C40:
        case MODE_TEXT: C40OrTextStep(e); break;
        case MODE_X12: X12Step(e); break;
        case MODE_EDIFACT: EdifactStep(e); break;
        default: Base256Step(e); break;
        }
    }

    FinishMessage(e);
    if (IsSetMode(e.mode) && SetUnlatchAtEndNeeded(e.capacity - e.n)) e.out[e.n++] = kUnlatch;
    return e.n > e.capacity ? -1 : e.n;
}

int EncodeCodewordsNotingExit(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                              const uint8_t* appendHeader, EdifactExit* exit) {
    uint8_t header[kAppendHeaderCodewords];
    const int n = WriteAppendHeader(header, appendHeader);
    return EncodeAfterPrefix(output, bytes, capacity, length, header, n, exit);
}

int EncodeCodewords(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                    const uint8_t* appendHeader) {
    return EncodeCodewordsNotingExit(output, bytes, capacity, length, appendHeader, nullptr);
}

}  // namespace qx
