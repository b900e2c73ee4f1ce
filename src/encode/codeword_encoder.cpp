// SPDX-License-Identifier: MIT
#include "encode/codeword_encoder.h"

#include "encode/char_classes.h"
#include "encode/codewords.h"
#include "encode/edifact_exit.h"
#include "encode/end_of_data.h"
#include "encode/look_ahead.h"
#include "encode/modes.h"
#include "encode/shortcut_checks.h"
#include "encode/staying_runs.h"
#include "encode/value_sets.h"
#include "encode/values.h"

namespace qx {

namespace {

// V is uint8_t for a message of bytes, or uint16_t for a value stream that
// may hold FNC1 (kValueFnc1) between its bytes; the byte instance has no
// FNC1 branches at all.
template <typename V>
struct Encoder {
    static constexpr bool kValues = sizeof(V) > 1;
    uint8_t* out;
    const V* bytes;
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
    bool shortcuts;     // false: a step a value, as the tests' reference
    bool tailTried;     // AsciiTail has been tried
};

template <typename V>
int AskLookAhead(const Encoder<V>& e, int mode, const V* rest, int count) {
    return e.shortcuts ? LookAheadMode(mode, rest, count) : LookAheadModeStepwise(mode, rest, count);
}

// The same from the current mode at a decision point, where the steps have
// tried LookAheadStaysAtFourth and, in ASCII, LookAheadProvesAscii already
// (Base 256 has neither).
template <typename V>
int AskLookAheadAfterFourth(const Encoder<V>& e) {
    const V* rest = e.bytes + e.pos;
    const int count = e.length - e.pos;
    return e.shortcuts ? LookAheadModeAfterFourth(e.mode, rest, count)
                       : LookAheadModeStepwise(e.mode, rest, count);
}

template <typename V>
void WritePair(Encoder<V>& e, int a, int b, int c) {
    PackSetTriple(e.out + e.n, a, b, c);
    e.n += 2;
}

const ValueSet& SetOf(int mode) {
    return mode == MODE_C40 ? kC40Set : mode == MODE_TEXT ? kTextSet : kX12Set;
}

template <typename V>
// The C40 and Text values of a byte, or of FNC1 (Shift 2 and its value).
int SetValues(const ValueSet& set, uint8_t byte) { return SetValueCount(set, byte); }
int SetValues(const ValueSet& set, uint16_t value) {
    return value == kValueFnc1 ? 2 : SetValueCount(set, static_cast<uint8_t>(value));
}

// A digit among bytes, or among values, where FNC1 is none: one comparison.
template <typename V>
constexpr bool IsDigitValue(V value) {
    return static_cast<unsigned>(value - '0') < 10u;
}

// The modes that can write FNC1.
constexpr bool HoldsFnc1(int mode) {
    return mode == MODE_ASCII || mode == MODE_C40 || mode == MODE_TEXT;
}

// One byte, or FNC1, in ASCII.
inline int EncodeAsciiValue(uint8_t* output, uint8_t byte) { return EncodeAsciiByte(output, byte); }
inline int EncodeAsciiValue(uint8_t* output, uint16_t value) {
    if (value == kValueFnc1) {
        output[0] = kFnc1;
        return 1;
    }
    return EncodeAsciiByte(output, static_cast<uint8_t>(value));
}

template <typename V>
void WriteEdifactUnlatch(Encoder<V>& e) {
    if (e.exit) e.exit->unlatchIndex = e.n;
    e.out[e.n++] = kEdifactUnlatch;
}

// Writes the field reserved at fieldLengthIndex, which grows by one when its
// length takes two codewords. toEnd: the field runs to the end of the symbol.
template <typename V>
void CloseBase256Field(Encoder<V>& e, bool toEnd) {
    e.n = e.fieldLengthIndex + WriteBase256Field(e.out, e.fieldLengthIndex,
                                                 e.bytes + e.fieldStart, e.pendingCount, toEnd);
    e.pendingCount = 0;
}

template <typename V>
void SwitchMode(Encoder<V>& e) {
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
template <typename V>
bool SegmentWouldBeEmpty(const Encoder<V>& e, int mode, int* leaveFor) {
    if (mode == MODE_ASCII || mode == MODE_BASE256) return false;
    const V* rest = e.bytes + e.pos;
    const int count = e.length - e.pos;
    *leaveFor = AskLookAhead(e, mode, rest, count);
    if (*leaveFor != mode) return true;
    *leaveFor = MODE_ASCII;  // handing the bytes back, or the end of the message
    switch (mode) {
    case MODE_C40:
    case MODE_TEXT: {
        int values = 0;
        for (int i = 0; i < count && values < 3; ++i) values += SetValues(SetOf(mode), rest[i]);
        return values < 2;  // two values at the end still make a pair, with Shift 1
    }
    case MODE_X12:
        for (int i = 0; i < 3; ++i)
            if (i == count || !ValueHasClass(rest[i], CLASS_X12)) return true;
        return false;
    default:  // EDIFACT: three values and the unlatch 31 are a group too
        for (int i = 0; i < 3; ++i)
            if (i == count || !ValueHasClass(rest[i], CLASS_EDIFACT)) return true;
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
template <typename V>
int DecideMode(const Encoder<V>& e) {
    constexpr int kMostHops = 4;  // C40, Text, X12 and EDIFACT once each
    int answer = AskLookAheadAfterFourth(e);
    int hop = 0;
    for (; hop <= kMostHops; ++hop) {
        int leaveFor;
        if (answer == e.mode || !SegmentWouldBeEmpty(e, answer, &leaveFor)) break;
        answer = leaveFor;
    }
    if (hop > kMostHops) answer = MODE_ASCII;
    if constexpr (Encoder<V>::kValues) {
        // X12, EDIFACT and Base 256 cannot hold FNC1: it is written in the
        // current mode when that can (C40, Text), else in ASCII.
        if (e.bytes[e.pos] == kValueFnc1 && !HoldsFnc1(answer))
            answer = HoldsFnc1(e.mode) ? e.mode : MODE_ASCII;
    }
    return answer;
}

// True when the target moved away from the current mode.
template <typename V>
bool ConsultLookAhead(Encoder<V>& e) {
    const int answer = DecideMode(e);
    if (answer == e.mode) return false;
    e.target = answer;
    return true;
}

// How many values ahead the runs below look at: no more than the room left
// can take (two values a codeword at most) and the four a proof reads past
// them, so that a message far longer than the symbol is not read to its end.
template <typename V>
int RunWindow(const Encoder<V>& e) {
    const int room = e.capacity - e.n;
    const int most = room < 0 ? 4 : 2 * room + 4;
    return e.length - e.pos < most ? e.length - e.pos : most;
}

// The values of LookAheadAsciiRun, as their steps write them: a digit pair
// or one value a step, each step first finding room.
template <typename V>
bool AsciiRun(Encoder<V>& e) {
    if (!e.shortcuts) return false;
    const int end = e.pos + LookAheadAsciiRun(e.bytes + e.pos, RunWindow(e));
    if (end == e.pos) return false;
    // Locals: the stores to out could alias the encoder's fields.
    const V* values = e.bytes;
    uint8_t* out = e.out;
    const int capacity = e.capacity;
    int pos = e.pos, n = e.n;
    while (pos < end && n < capacity) {
        const V v = values[pos];
        if (pos + 1 < end && IsDigitValue(v) &&
            IsDigitValue(values[pos + 1])) {
            out[n++] = uint8_t(kAsciiDigitPairBase + 10 * (v - '0') + (values[pos + 1] - '0'));
            pos += 2;
        } else {
            n += EncodeAsciiValue(out + n, v);
            ++pos;
        }
    }
    e.pos = pos;
    e.n = n;
    return true;
}

// The rest of a message from a value where an encoder in ASCII asks, when
// LookAheadAsciiCodewords proves it ASCII throughout from there: each value
// then writes a codeword, a digit pair one for two, as its steps would. Tried
// once, at the first ask within that many values of the end.
constexpr int kMostTailValues = 32;

template <typename V>
bool AsciiTail(Encoder<V>& e) {
    const int rest = e.length - e.pos;
    if (e.tailTried || rest > kMostTailValues) return false;
    e.tailTried = true;
    if (e.n + rest > e.capacity + 8) return false;  // every value a codeword at most
    const int written = LookAheadAsciiCodewords(e.out + e.n, e.bytes + e.pos, rest);
    if (written < 0) return false;
    e.n += written;  // past the capacity: the stream does not fit
    e.pos = e.length;
    return true;
}

template <typename V>
void AsciiStep(Encoder<V>& e) {
    const V b = e.bytes[e.pos];
    if (e.length - e.pos >= 2 && IsDigitValue(b) &&
        IsDigitValue(e.bytes[e.pos + 1])) {
        // The pairs that follow, as their steps would write them; locals,
        // as the stores to out could alias the encoder's fields.
        // Each pair takes a codeword and two values, so the room and the
        // message's end are one bound on the position.
        const V* values = e.bytes;
        uint8_t* out = e.out;
        const int room = e.capacity - e.n, pairsLeft = (e.length - e.pos) / 2;
        const int stop = e.shortcuts ? e.pos + 2 * (room < pairsLeft ? room : pairsLeft) : e.pos;
        int pos = e.pos, n = e.n;
        do {
            out[n++] = uint8_t(kAsciiDigitPairBase + 10 * (values[pos] - '0') + (values[pos + 1] - '0'));
            pos += 2;
        } while (pos < stop && IsDigitValue(values[pos]) && IsDigitValue(values[pos + 1]));
        e.pos = pos;
        e.n = n;
        return;
    }
    // Not asked where four values prove ASCII (the run ends where they do not).
    if (AsciiRun(e)) return;
    // Where the ASCII count proves this answer, the rest may be proved ASCII
    // throughout; elsewhere that proof would fail.
    const bool proved = e.shortcuts && LookAheadProvesAscii(e.bytes + e.pos, e.length - e.pos);
    if (proved && AsciiTail(e)) return;
    if (!proved && ConsultLookAhead(e)) return;
    e.n += EncodeAsciiValue(e.out + e.n, b);
    ++e.pos;
}

// A byte's C40 or Text values, or FNC1's, added to the pending ones.
template <typename V>
int AddValue(Encoder<V>& e, const ValueSet& set, V value) {
    if constexpr (Encoder<V>::kValues) {
        if (value == kValueFnc1) {
            int count = e.pendingCount;
            e.pending[count++] = kShift2;
            e.pending[count++] = kSetFnc1;
            if (count >= 3) {
                WritePair(e, e.pending[0], e.pending[1], e.pending[2]);
                count -= 3;
                if (count == 1) e.pending[0] = e.pending[3];
            }
            return count;
        }
    }
    return AddSetValues(e.out, &e.n, e.pending, e.pendingCount, set, static_cast<uint8_t>(value));
}

// A byte's entry in a set; FNC1's has no value (a byte above 127 has none
// in the table either).
inline SetEntry EntryOf(const ValueSet& set, uint8_t byte) { return set.entry[byte]; }
inline SetEntry EntryOf(const ValueSet& set, uint16_t value) {
    return value < 256 ? set.entry[value] : SetEntry{kNoValue, kNoValue};
}

// At a group's start, after the look-ahead said stay: three values of one
// each make the pair that three steps would write, and no step between
// asks the look-ahead or writes a codeword that the room test could stop.
template <typename V>
inline bool WholeGroup(Encoder<V>& e, const ValueSet& set) {
    if (!e.shortcuts || e.length - e.pos < 3) return false;
    const V* b = e.bytes + e.pos;
    const SetEntry s0 = EntryOf(set, b[0]), s1 = EntryOf(set, b[1]), s2 = EntryOf(set, b[2]);
    // One value each: no second value, and a first one (set values are below 40).
    if ((s0.second & s1.second & s2.second) != kNoValue || ((s0.first | s1.first | s2.first) & 0x80))
        return false;
    WritePair(e, s0.first, s1.first, s2.first);
    e.pos += 3;
    return true;
}

// Where the look-ahead would be asked next (a group's start, or any Base 256
// byte): the end of the values ahead that it is proved to stay for, four at
// a time (LookAheadStayingRun), or e.pos when there are not four.
template <typename V>
int StayingRunEnd(const Encoder<V>& e) {
    if (!e.shortcuts || !FourInStayingRun(e.mode, e.bytes + e.pos, e.length - e.pos)) return e.pos;
    // The window holds four at least, and those four are in the run.
    return e.pos + LookAheadStayingRunPastFour(e.mode, e.bytes + e.pos, RunWindow(e));
}

// True when the look-ahead would be asked here and is proved to answer the
// current mode after four values: it is not asked. FNC1 is left to
// DecideMode, which moves it out of the modes that cannot hold it.
template <typename V>
bool StaysAtFourth(const Encoder<V>& e) {
    if constexpr (Encoder<V>::kValues) {
        if (e.bytes[e.pos] == kValueFnc1) return false;
    }
    return e.shortcuts && StaysAtFourthLookedUp(e.mode, e.bytes + e.pos, e.length - e.pos);
}

// Whether the four values here are in the current mode's staying run: only
// then can a run of groups be written without asking. Tested where the
// steps call, since it is false at most group starts of mixed text.
template <typename V>
inline bool StayingRunAhead(const Encoder<V>& e) {
    return e.shortcuts && FourInStayingRun(e.mode, e.bytes + e.pos, e.length - e.pos);
}

// C40, Text or X12 at a group's start: the groups whose look-ahead is proved
// to stay, each a pair of three values of one each (the run holds no others).
template <typename V>
bool StayingSetGroups(Encoder<V>& e, const ValueSet& set) {
    const int end = StayingRunEnd(e);
    if (end == e.pos) return false;
    // Locals: the stores to out could alias the encoder's fields.
    const V* bytes = e.bytes;
    uint8_t* out = e.out;
    const int capacity = e.capacity;
    int pos = e.pos, n = e.n;
    while (pos + 4 <= end && n < capacity) {
        const V* b = bytes + pos;
        PackSetTriple(out + n, set.entry[b[0]].first, set.entry[b[1]].first, set.entry[b[2]].first);
        n += 2;
        pos += 3;
    }
    e.pos = pos;
    e.n = n;
    return true;
}

template <typename V>
void C40OrTextStep(Encoder<V>& e) {
    const ValueSet& set = e.mode == MODE_C40 ? kC40Set : kTextSet;
    if (e.pendingCount == 0) {
        if (StayingRunAhead(e) && StayingSetGroups(e, set)) return;
        if (!StaysAtFourth(e) && ConsultLookAhead(e)) return;
        if (WholeGroup(e, set)) return;
    }
    if constexpr (!Encoder<V>::kValues) {
        if (e.shortcuts) {
            // The same loop as below on locals, as the stores to out could
            // alias the encoder's fields.
            const V* bytes = e.bytes;
            uint8_t* out = e.out;
            uint8_t* pending = e.pending;
            const int length = e.length, capacity = e.capacity;
            int pos = e.pos, n = e.n, count = e.pendingCount;
            do {
                count = AddSetValues(out, &n, pending, count, set, bytes[pos]);
                ++pos;
            } while (count != 0 && pos < length && n < capacity);
            e.pos = pos;
            e.n = n;
            e.pendingCount = count;
            return;
        }
    }
    e.pendingCount = AddValue(e, set, e.bytes[e.pos]);
    ++e.pos;
    // Within a group no decision is made: its values are added here, as the
    // steps would add them, until it is complete or the room or the message
    // runs out.
    while (e.shortcuts && e.pendingCount != 0 && e.pos < e.length && e.n < e.capacity) {
        e.pendingCount = AddValue(e, set, e.bytes[e.pos]);
        ++e.pos;
    }
}

template <typename V>
void X12Step(Encoder<V>& e) {
    if (e.pendingCount == 0) {
        if (StayingRunAhead(e) && StayingSetGroups(e, kX12Set)) return;
        if (!StaysAtFourth(e) && ConsultLookAhead(e)) return;
        if (WholeGroup(e, kX12Set)) return;
    }
    const V b = e.bytes[e.pos];
    if (ValueHasClass(b, CLASS_X12)) {
        e.pendingCount =
            AddSetValues(e.out, &e.n, e.pending, e.pendingCount, kX12Set, static_cast<uint8_t>(b));
        ++e.pos;
        return;
    }
    // One value per byte in X12, so the unfinished group is that many bytes.
    e.target = MODE_ASCII;
    e.pos -= e.pendingCount;
    e.pendingCount = 0;
}

// EDIFACT at a group's start: the groups of four whose look-ahead is proved
// to stay.
template <typename V>
bool StayingEdifactGroups(Encoder<V>& e) {
    const int end = StayingRunEnd(e);
    if (end == e.pos) return false;
    // Locals: the stores to out could alias the encoder's fields.
    const V* bytes = e.bytes;
    uint8_t* out = e.out;
    const int capacity = e.capacity;
    int pos = e.pos, n = e.n;
    while (pos + 4 <= end && n < capacity) {
        const V* b = bytes + pos;
        PackEdifactGroup(out + n, b[0] & 0x3F, b[1] & 0x3F, b[2] & 0x3F, b[3] & 0x3F);
        n += 3;
        pos += 4;
    }
    e.pos = pos;
    e.n = n;
    return true;
}

template <typename V>
void EdifactStep(Encoder<V>& e) {
    if (e.pendingCount == 0 && StayingRunAhead(e) && StayingEdifactGroups(e)) return;
    if (e.pendingCount == 0 && !StaysAtFourth(e) && ConsultLookAhead(e)) return;
    const V b = e.bytes[e.pos];
    if (ValueHasClass(b, CLASS_EDIFACT)) {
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

template <typename V>
void Base256Step(Encoder<V>& e) {
    // A new field always takes its first byte: closing it empty would write
    // length 0, which a reader takes as a field running to the end.
    const int end = StayingRunEnd(e);
    if (end != e.pos) {
        // Bytes whose look-ahead is proved to stay.
        for (; e.pos + 4 <= end && e.n < e.capacity; ++e.pos, ++e.n) ++e.pendingCount;
        return;
    }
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

template <typename V>
void FinishMessage(Encoder<V>& e) {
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
            e.n += EncodeAsciiValue(e.out + e.n, e.bytes[e.length - 1]);
            e.mode = MODE_ASCII;
        }
        break;
    case MODE_X12:
        if (e.pendingCount == 2) {
            e.out[e.n++] = kUnlatch;
            e.n += EncodeAsciiValue(e.out + e.n, e.bytes[e.length - 2]);
            e.n += EncodeAsciiValue(e.out + e.n, e.bytes[e.length - 1]);
            e.mode = MODE_ASCII;
        } else if (e.pendingCount == 1) {
            if (SetUnlatchBeforeLastCodeword(room)) e.out[e.n++] = kUnlatch;
            e.n += EncodeAsciiValue(e.out + e.n, e.bytes[e.length - 1]);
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
                e.n += EncodeAsciiValue(e.out + e.n, e.bytes[i]);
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


// A message that stays in ASCII throughout (LookAheadProvesAsciiThroughout),
// as the steps write it: digit pairs, else one value at a time, and -1 where
// the room runs out with values left.
template <typename V>
int WriteAsciiThroughout(uint8_t* output, int n, const V* values, int capacity, int length) {
    for (int pos = 0; pos < length;) {
        if (n >= capacity) return -1;
        const V v = values[pos];
        if (pos + 1 < length && IsDigitValue(v) &&
            IsDigitValue(values[pos + 1])) {
            output[n++] = uint8_t(kAsciiDigitPairBase + 10 * (v - '0') + (values[pos + 1] - '0'));
            pos += 2;
        } else {
            n += EncodeAsciiValue(output + n, v);
            ++pos;
        }
    }
    return n > capacity ? -1 : n;  // a lead alone may not fit
}

template <typename V>
int EncodeStream(uint8_t* output, const V* bytes, int capacity, int length, const uint8_t* lead,
                 int leadLength, EdifactExit* exit, bool shortcuts) {
    Encoder<V> e{};
    e.shortcuts = shortcuts;
    e.out = output;
    e.bytes = bytes;
    e.capacity = capacity;
    e.length = length;
    e.mode = MODE_ASCII;
    e.target = MODE_ASCII;
    e.exit = exit;
    if (exit) exit->unlatchIndex = -1;
    // Written first, so that Base 256 positions count from the symbol's start.
    for (int i = 0; i < leadLength; ++i) output[i] = lead[i];
    e.n = leadLength;
    if (shortcuts && leadLength + length <= capacity + 8) {
        // Every value writes a codeword at most, so the room suffices.
        const int written = LookAheadAsciiCodewords(output + leadLength, bytes, length);
        if (written >= 0) return leadLength + written > capacity ? -1 : leadLength + written;
    }
    if (shortcuts && LookAheadProvesAsciiThroughout(bytes, length))
        return WriteAsciiThroughout(output, e.n, bytes, capacity, length);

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

}  // namespace

int EncodeAfterPrefix(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                      const uint8_t* prefix, int prefixLength, EdifactExit* exit) {
    return EncodeStream(output, bytes, capacity, length, prefix, prefixLength, exit, true);
}

int EncodeAfterPrefixStepwise(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                              const uint8_t* prefix, int prefixLength, EdifactExit* exit) {
    return EncodeStream(output, bytes, capacity, length, prefix, prefixLength, exit, false);
}

int EncodeCodewordsNotingExit(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                              const uint8_t* appendHeader, EdifactExit* exit) {
    uint8_t header[kAppendHeaderCodewords];
    const int n = WriteAppendHeader(header, appendHeader);
    return EncodeAfterPrefix(output, bytes, capacity, length, header, n, exit);
}

int EncodeValuesNotingExit(uint8_t* output, const uint16_t* values, int capacity, int length,
                           const uint8_t* lead, int leadLength, EdifactExit* exit) {
    return EncodeStream(output, values, capacity, length, lead, leadLength, exit, true);
}

int EncodeValuesStepwise(uint8_t* output, const uint16_t* values, int capacity, int length,
                         const uint8_t* lead, int leadLength, EdifactExit* exit) {
    return EncodeStream(output, values, capacity, length, lead, leadLength, exit, false);
}

int EncodeCodewords(uint8_t* output, const uint8_t* bytes, int capacity, int length,
                    const uint8_t* appendHeader) {
    return EncodeCodewordsNotingExit(output, bytes, capacity, length, appendHeader, nullptr);
}

}  // namespace qx
