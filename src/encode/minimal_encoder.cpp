// SPDX-License-Identifier: MIT
#include "encode/minimal_encoder.h"

#include <cstring>
#include <initializer_list>

#include "encode/char_classes.h"
#include "encode/codewords.h"
#include "encode/end_of_data.h"
#include "encode/modes.h"
#include "encode/value_sets.h"
#include "encode/values.h"

namespace qx {

namespace {

// States: ASCII, then three per C40, Text and X12 (values pending), then
// four EDIFACT (values pending).
constexpr int kAsciiState = 0;
constexpr int kC40State = 1;
constexpr int kTextState = 4;
constexpr int kX12State = 7;
constexpr int kEdifactState = 10;

constexpr int ModeOfState(int state) {
    return state == kAsciiState      ? MODE_ASCII
           : state < kTextState      ? MODE_C40
           : state < kX12State       ? MODE_TEXT
           : state < kEdifactState   ? MODE_X12
                                     : MODE_EDIFACT;
}

// How a state was reached (high nibble), and from which state (low nibble).
enum : uint8_t {
    kByValue = 1 << 4,      // the state's mode wrote the previous value
    kByDigitPair = 2 << 4,  // ASCII wrote the previous two values
    kInPlace = 3 << 4,      // a latch or exit at this position
    kByField = 4 << 4,      // a Base 256 field ends here
    kAtStart = 5 << 4,
};

constexpr int16_t kUnreached = 0x7FFF;
constexpr int kShortField = kBase256LongField - 1;  // longest field with a one-codeword length

constexpr bool IsDigitValue(uint16_t v) { return v < 256 && HasClass(uint8_t(v), CLASS_DIGIT); }

constexpr int AsciiCodewords(uint16_t v) { return v >= 128 && v != kValueFnc1 ? 2 : 1; }

constexpr int SetValues(const ValueSet& set, uint16_t v) {
    return v == kValueFnc1 ? 2 : SetValueCount(set, uint8_t(v));
}

// What one value costs in every mode, looked up once per position.
enum : uint8_t { kDigitValue = 1, kX12Value = 2, kEdifactValue = 4 };

struct ValueCost {
    uint8_t ascii;  // codewords
    uint8_t c40;    // values
    uint8_t text;
    uint8_t flags;
};

struct ValueCostTable {
    ValueCost cost[kValueFnc1 + 1];
};

constexpr ValueCostTable MakeValueCosts() {
    ValueCostTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const uint16_t value = uint16_t(v);
        uint8_t flags = 0;
        if (IsDigitValue(value)) flags |= kDigitValue;
        if (v < 256 && HasClass(uint8_t(v), CLASS_X12)) flags |= kX12Value;
        if (v < 256 && HasClass(uint8_t(v), CLASS_EDIFACT)) flags |= kEdifactValue;
        t.cost[v] = {uint8_t(AsciiCodewords(value)), uint8_t(SetValues(kC40Set, value)),
                     uint8_t(SetValues(kTextSet, value)), flags};
    }
    return t;
}

inline constexpr ValueCostTable kValueCosts = MakeValueCosts();

// An unreached state (kUnreached plus a few) never fits the capacity.
inline void Relax(int16_t* row, uint8_t* reachedBy, int state, int cost, int capacity,
                  uint8_t how) {
    if (cost <= capacity && cost < row[state]) {
        row[state] = int16_t(cost);
        reachedBy[state] = how;
    }
}

// Cheapest Base 256 field starts: s with the least asciiCost[s] - s among the
// starts of a field that ends here with a one-codeword length, kept as a
// queue of increasing cost; and the cheapest start of a longer field.
struct FieldStarts {
    int16_t* queue;
    int head = 0;
    int tail = 0;
    int longKey = kUnreached;
    int longStart = -1;
    int firstAllowed = 0;  // no FNC1 from here on

    static constexpr int kMask = 255;
    static_assert(kShortField < kMask, "the queue holds every short start");

    void Clear(int from) {
        head = tail = 0;
        longKey = kUnreached;
        longStart = -1;
        firstAllowed = from;
    }
    bool Empty() const { return head == tail; }
    int Front() const { return queue[head & kMask]; }
};

// The ASCII shortcut. A stream is ASCII stretches and segments of one other
// mode. A segment costs its latch plus at least its values at the mode's
// rate (C40, Text and X12 two thirds of a codeword a value, EDIFACT three
// quarters, Base 256 one and a length), and it is a whole number of
// codewords; an ASCII stretch costs at least the values' ASCII count. So
// when no window of the message is cheaper in another mode by a latch or
// more, no stream beats ASCII throughout, at any capacity (exits cost
// nothing in that bound). The search itself then ends in ASCII too: it
// tries ASCII first at every position, and ties keep the first.
//
// Counted in twelfths of a codeword: for every mode the largest excess of
// a window's ASCII count over its rate, by a running maximum that keeps
// windows ending in an odd and an even number of digits apart (a digit
// that opens a pair costs a codeword, the one that closes it nothing).
constexpr int kScanModes = 5;  // C40, Text, X12, EDIFACT, Base 256
constexpr int kNoWindow = -10000;
constexpr int8_t kForbidden = -1;

struct ScanValue {
    int8_t rate[kScanModes];  // twelfths a value in the mode, or kForbidden
    int8_t ascii;             // twelfths in ASCII (digits: see above)
};

struct ScanTable {
    ScanValue value[kValueFnc1 + 1];
};

constexpr ScanTable MakeScanTable() {
    ScanTable t{};
    for (int v = 0; v <= kValueFnc1; ++v) {
        const uint16_t value = uint16_t(v);
        ScanValue& s = t.value[v];
        s.rate[0] = int8_t(8 * SetValues(kC40Set, value));
        s.rate[1] = int8_t(8 * SetValues(kTextSet, value));
        s.rate[2] = v < 256 && HasClass(uint8_t(v), CLASS_X12) ? 8 : kForbidden;
        s.rate[3] = v < 256 && HasClass(uint8_t(v), CLASS_EDIFACT) ? 9 : kForbidden;
        s.rate[4] = v < 256 ? 12 : kForbidden;
        s.ascii = int8_t(12 * AsciiCodewords(value));
    }
    return t;
}

inline constexpr ScanTable kScan = MakeScanTable();

// A window loses to ASCII when its excess stays below a latch and the
// codeword that rounds up its rate (C40, Text, X12, EDIFACT: under 24), or
// for Base 256 at most a latch and a length (24).
constexpr int kMostExcess[kScanModes] = {23, 23, 23, 23, 24};

// True when ASCII throughout is the shortest stream; *codewords is then its
// count.
bool AsciiIsShortest(const uint16_t* values, int length, int* codewords) {
    int even[kScanModes], odd[kScanModes];  // best excess of a window ending here
    for (int m = 0; m < kScanModes; ++m) even[m] = odd[m] = kNoWindow;
    int count = 0;
    for (int i = 0; i < length;) {
        const uint16_t v = values[i];
        if (v > kValueFnc1) return false;
        const ScanValue& s = kScan.value[v];
        if (!IsDigitValue(v)) {
            for (int m = 0; m < kScanModes; ++m) {
                if (s.rate[m] == kForbidden) {
                    even[m] = odd[m] = kNoWindow;
                    continue;
                }
                int e = even[m] > odd[m] ? even[m] : odd[m];
                if (e < 0) e = 0;
                e += s.ascii - s.rate[m];
                if (e > kMostExcess[m]) return false;
                even[m] = e;
                odd[m] = kNoWindow;
            }
            count += s.ascii / 12;
            ++i;
            continue;
        }
        int end = i + 1;
        while (end < length && IsDigitValue(values[end])) ++end;
        count += (end - i + 1) / 2;
        // Inside a run the windows settle within a few digits to a fixed
        // point (a window of the last digit, or of the last two), after
        // which the rest of the run changes nothing.
        for (; i < end; ++i) {
            bool settled = true;
            for (int m = 0; m < kScanModes; ++m) {
                const int r = s.rate[m];
                const int o = (even[m] > 0 ? even[m] : 0) + 12 - r;
                const int e = odd[m] - r;
                if (o > kMostExcess[m] || e > kMostExcess[m]) return false;
                settled = settled && o == 12 - r && e == 12 - 2 * r;
                odd[m] = o;
                even[m] = e;
            }
            if (settled) break;
        }
        i = end;
    }
    *codewords = count;
    return true;
}

}  // namespace

int PlanMinimal(MinimalTable& table, const uint16_t* values, int length, int capacity,
                int prefixLength, bool shortcuts) {
    if (length < 0 || length > kMinimalMaxValues || prefixLength > capacity ||
        length > 2 * (capacity - prefixLength))
        return -1;
    int asciiCount = 0;
    if (shortcuts && AsciiIsShortest(values, length, &asciiCount)) {
        const int total = prefixLength + asciiCount;
        if (total > capacity) return -1;
        std::memset(table.modeOf, MODE_ASCII, size_t(length));
        table.sameForEveryCapacity = true;
        return total;
    }
    table.sameForEveryCapacity = false;
    const bool deepDigitsInAscii = shortcuts;

    int16_t rows[3][kMinimalStates];
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < kMinimalStates; ++s) rows[r][s] = kUnreached;
    rows[0][kAsciiState] = int16_t(prefixLength);
    table.reachedBy[0][kAsciiState] = kAtStart;

    FieldStarts starts;
    starts.queue = table.window;
    int16_t* const ascii = table.asciiCost;
    // The digit run around the current value: [runStart, runEnd).
    int runStart = 0, runEnd = 0;
    bool afterDeep = false;  // the previous value was deep in a run: only ASCII is reached here

    for (int i = 0;; ++i) {
        int16_t* cur = rows[i % 3];
        uint8_t* by = table.reachedBy[i];
        int16_t* after2 = rows[(i + 2) % 3];
        for (int s = 0; s < kMinimalStates; ++s) after2[s] = kUnreached;

        // Leaving a mode at this position, into ASCII.
        for (int base : {kC40State, kTextState, kX12State}) {
            if (afterDeep) break;
            const int n = cur[base];
            Relax(cur, by, kAsciiState, SetModeLeavesByItself(capacity - n) ? n : n + 1, capacity,
                  uint8_t(kInPlace | base));
            if (base == kX12State) continue;
            const int padded = cur[base + 2] + 2;  // the last pair completed with Shift 1
            Relax(cur, by, kAsciiState,
                  SetModeLeavesByItself(capacity - padded) ? padded : padded + 1, capacity,
                  uint8_t(kInPlace | (base + 2)));
        }
        if (!afterDeep) {
            const int edifact = cur[kEdifactState];
            Relax(cur, by, kAsciiState,
                  EdifactLeavesByItself(capacity - edifact) ? edifact : edifact + 1, capacity,
                  uint8_t(kInPlace | kEdifactState));
            // The fourth value is the unlatch 31.
            Relax(cur, by, kAsciiState, cur[kEdifactState + 3] + 3, capacity,
                  uint8_t(kInPlace | (kEdifactState + 3)));
        }
        afterDeep = false;

        if (i > 0) {
            const int last = i - 1;
            if (values[last] == kValueFnc1) {
                starts.Clear(i);
            } else if (ascii[last] != kUnreached) {
                const int key = ascii[last] - last;
                while (!starts.Empty()) {
                    const int back = starts.queue[(starts.tail - 1) & FieldStarts::kMask];
                    if (ascii[back] - back < key) break;
                    --starts.tail;
                }
                starts.queue[starts.tail++ & FieldStarts::kMask] = int16_t(last);
            }
            const int longest = i - kBase256LongField;  // the newest start of a long field
            if (longest >= starts.firstAllowed && ascii[longest] != kUnreached &&
                ascii[longest] - longest < starts.longKey) {
                starts.longKey = ascii[longest] - longest;
                starts.longStart = longest;
            }
            while (!starts.Empty() && starts.Front() < i - kShortField) ++starts.head;
            int best = kUnreached, from = -1;
            if (!starts.Empty()) {
                best = ascii[starts.Front()] - starts.Front() + i + 2;
                from = starts.Front();
            }
            if (starts.longStart >= 0 && starts.longKey + i + 3 < best) {
                best = starts.longKey + i + 3;
                from = starts.longStart;
            }
            if (from >= 0 && best <= capacity && best < cur[kAsciiState]) {
                cur[kAsciiState] = int16_t(best);
                by[kAsciiState] = kByField;
                table.fieldStart[i] = int16_t(from);
            }
        }
        ascii[i] = cur[kAsciiState];

        if (i == length) break;

        const uint16_t v = values[i];
        if (v > kValueFnc1) return -1;
        const ValueCost vc = kValueCosts.cost[v];
        if (deepDigitsInAscii && (vc.flags & kDigitValue)) {
            if (i >= runEnd) {
                runStart = i;
                runEnd = i + 1;
                while (runEnd < length && IsDigitValue(values[runEnd])) ++runEnd;
            }
            if (i - runStart >= kDeepDigits && runEnd - i > kDeepDigits) {
                // Deep in the run: ASCII alone, a digit or a pair.
                Relax(rows[(i + 1) % 3], table.reachedBy[i + 1], kAsciiState, cur[kAsciiState] + 1,
                      capacity, uint8_t(kByValue | kAsciiState));
                Relax(after2, table.reachedBy[i + 2], kAsciiState, cur[kAsciiState] + 1, capacity,
                      uint8_t(kByDigitPair | kAsciiState));
                afterDeep = true;
                // The rest of the deep stretch in one tight loop: ASCII
                // costs alone (no field ends there either), every other
                // state left unreached for the first position after it.
                const int stop = runEnd - kDeepDigits;
                if (i + 1 < stop) {
                    for (int q = i + 1; q < stop; ++q) {
                        const int16_t here = rows[q % 3][kAsciiState];
                        ascii[q] = here;
                        Relax(rows[(q + 1) % 3], table.reachedBy[q + 1], kAsciiState, here + 1,
                              capacity, uint8_t(kByValue | kAsciiState));
                        rows[(q + 2) % 3][kAsciiState] = kUnreached;
                        Relax(rows[(q + 2) % 3], table.reachedBy[q + 2], kAsciiState, here + 1,
                              capacity, uint8_t(kByDigitPair | kAsciiState));
                    }
                    for (int r = 0; r < 3; ++r)
                        for (int st = 1; st < kMinimalStates; ++st) rows[r][st] = kUnreached;
                    // The loop's next pass resets the row two ahead of stop.
                    i = stop - 1;
                }
                continue;
            }
        }

        // Latching from ASCII.
        for (int base : {kC40State, kTextState, kX12State, kEdifactState})
            Relax(cur, by, base, cur[kAsciiState] + 1, capacity, uint8_t(kInPlace | kAsciiState));

        // Writing value i.
        int16_t* next = rows[(i + 1) % 3];
        uint8_t* nextBy = table.reachedBy[i + 1];
        Relax(next, nextBy, kAsciiState, cur[kAsciiState] + vc.ascii, capacity,
              uint8_t(kByValue | kAsciiState));
        if ((vc.flags & kDigitValue) && i + 1 < length && IsDigitValue(values[i + 1]))
            Relax(after2, table.reachedBy[i + 2], kAsciiState, cur[kAsciiState] + 1, capacity,
                  uint8_t(kByDigitPair | kAsciiState));
        const int c40 = vc.c40;
        const int text = vc.text;
        for (int k = 0; k < 3; ++k) {
            const int t = k + c40;
            Relax(next, nextBy, kC40State + t % 3, cur[kC40State + k] + 2 * (t / 3), capacity,
                  uint8_t(kByValue | (kC40State + k)));
        }
        for (int k = 0; k < 3; ++k) {
            const int t = k + text;
            Relax(next, nextBy, kTextState + t % 3, cur[kTextState + k] + 2 * (t / 3), capacity,
                  uint8_t(kByValue | (kTextState + k)));
        }
        if (vc.flags & kX12Value)
            for (int k = 0; k < 3; ++k)
                Relax(next, nextBy, kX12State + (k + 1) % 3, cur[kX12State + k] + (k == 2 ? 2 : 0),
                      capacity, uint8_t(kByValue | (kX12State + k)));
        if (vc.flags & kEdifactValue)
            for (int k = 0; k < 4; ++k)
                Relax(next, nextBy, kEdifactState + (k + 1) % 4,
                      cur[kEdifactState + k] + (k == 3 ? 3 : 0), capacity,
                      uint8_t(kByValue | (kEdifactState + k)));
    }

    // The end: ASCII after every exit, or a long Base 256 field that reaches
    // the last codeword, whose length then takes one codeword.
    int total = ascii[length];
    int i = length;
    if (total > capacity) {
        if (length == 0 || starts.longStart < 0 ||
            starts.longKey + length + 2 != capacity)
            return -1;
        total = capacity;
        for (int p = starts.longStart; p < length; ++p) table.modeOf[p] = MODE_BASE256;
        i = starts.longStart;
    }

    int state = kAsciiState;
    for (;;) {
        const uint8_t how = table.reachedBy[i][state];
        const int from = how & 0x0F;
        switch (how & 0xF0) {
        case kByValue:
            --i;
            table.modeOf[i] = uint8_t(ModeOfState(from));
            state = from;
            break;
        case kByDigitPair:
            i -= 2;
            table.modeOf[i] = table.modeOf[i + 1] = MODE_ASCII;
            state = kAsciiState;
            break;
        case kInPlace: state = from; break;
        case kByField: {
            const int start = table.fieldStart[i];
            for (int p = start; p < i; ++p) table.modeOf[p] = MODE_BASE256;
            i = start;
            state = kAsciiState;
            break;
        }
        default: return total;  // kAtStart
        }
    }
}

namespace {

struct Writer {
    uint8_t* out;
    int n;
    int capacity;
    int mode = MODE_ASCII;
    uint8_t pending[8] = {};
    int count = 0;

    void PushSetValue(int v) {
        pending[count++] = uint8_t(v);
        if (count == 3) {
            PackSetTriple(out + n, pending[0], pending[1], pending[2]);
            n += 2;
            count = 0;
        }
    }

    void SetValuesOf(const ValueSet& set, uint16_t v) {
        if (v == kValueFnc1) {
            PushSetValue(kShift2);
            PushSetValue(kSetFnc1);
            return;
        }
        if (v >= 128) {
            PushSetValue(kShift2);
            PushSetValue(kUpperShift);
            v = uint16_t(v - 128);
        }
        const SetEntry entry = set.entry[v];
        PushSetValue(entry.first);
        if (entry.second != kNoValue) PushSetValue(entry.second);
    }

    void EdifactValue(int v) {
        pending[count++] = uint8_t(v & 0x3F);
        if (count == 4) {
            PackEdifactGroup(out + n, pending[0], pending[1], pending[2], pending[3]);
            n += 3;
            count = 0;
        }
    }

    // The exits the plan counted on (see PlanMinimal): the same rules.
    void Leave() {
        if (mode == MODE_C40 || mode == MODE_TEXT) {
            if (count == 2) PushSetValue(kShift1);
        }
        if (IsSetMode(mode)) {
            if (!SetModeLeavesByItself(capacity - n)) out[n++] = kUnlatch;
        } else if (mode == MODE_EDIFACT) {
            if (count == 3) {
                EdifactValue(kEdifactUnlatchValue);
            } else if (!EdifactLeavesByItself(capacity - n)) {
                out[n++] = kEdifactUnlatch;
            }
        }
        mode = MODE_ASCII;
        count = 0;
    }
};

}  // namespace

int WritePlanned(uint8_t* output, const MinimalTable& table, const uint16_t* values, int length,
                 int capacity, const uint8_t* prefix, int prefixLength) {
    Writer w;
    w.out = output;
    w.n = prefixLength;
    w.capacity = capacity;
    if (prefixLength > 0) std::memcpy(output, prefix, size_t(prefixLength));
    for (int i = 0; i < length;) {
        const int m = table.modeOf[i];
        if (m != w.mode) {
            w.Leave();
            if (m != MODE_ASCII) output[w.n++] = LatchCodeword(m);
            w.mode = m;
        }
        if (m == MODE_ASCII) {
            // The whole ASCII stretch in one loop: digit pairs from the left.
            uint8_t* out = output + w.n;
            for (; i < length && table.modeOf[i] == MODE_ASCII; ++i) {
                const uint16_t v = values[i];
                const unsigned digit = unsigned(v) - '0';
                if (digit < 10 && i + 1 < length && table.modeOf[i + 1] == MODE_ASCII) {
                    const unsigned next = unsigned(values[i + 1]) - '0';
                    if (next < 10) {
                        *out++ = uint8_t(kAsciiDigitPairBase + 10 * digit + next);
                        ++i;
                        continue;
                    }
                }
                if (v == kValueFnc1) {
                    *out++ = kFnc1;
                } else {
                    out += EncodeAsciiByte(out, uint8_t(v));
                }
            }
            w.n = int(out - output);
            continue;
        }
        const uint16_t v = values[i];
        switch (m) {
        case MODE_C40: w.SetValuesOf(kC40Set, v); break;
        case MODE_TEXT: w.SetValuesOf(kTextSet, v); break;
        case MODE_X12: w.PushSetValue(kX12Set.entry[v].first); break;
        case MODE_EDIFACT: w.EdifactValue(v); break;
        default: {
            int end = i;
            while (end < length && table.modeOf[end] == MODE_BASE256) ++end;
            const int count = end - i;
            const int index = w.n;
            const int q = index + 1;
            int header = 1;
            if (end == length && Base256FieldRunsToEnd(q, count, capacity)) {
                output[index] = Randomize255(0, q);
            } else if (count >= kBase256LongField) {
                output[index] = Randomize255(count / kBase256LongField + 249, q);
                output[index + 1] = Randomize255(count % kBase256LongField, q + 1);
                header = 2;
            } else {
                output[index] = Randomize255(count, q);
            }
            const int first = index + header;
            for (int k = 0; k < count; ++k)
                output[first + k] = Randomize255(values[i + k], first + k + 1);
            w.n = first + count;
            w.mode = MODE_ASCII;  // a field ends in ASCII
            i = end;
            continue;
        }
        }
        ++i;
    }
    w.Leave();
    return w.n;
}

int EncodeMinimal(uint8_t* output, const uint16_t* values, int length, int capacity,
                  const uint8_t* prefix, int prefixLength) {
    MinimalTable table;
    const int total = PlanMinimal(table, values, length, capacity, prefixLength);
    if (total < 0) return -1;
    return WritePlanned(output, table, values, length, capacity, prefix, prefixLength);
}

int ChooseMinimalSize(uint8_t* output, MinimalTable& table, const uint16_t* values, int length,
                      const uint8_t* prefix, int prefixLength, const int* capacities,
                      int capacityCount, int* count) {
    if (capacityCount <= 0) return -1;
    int largest = capacities[0];
    for (int k = 1; k < capacityCount; ++k)
        if (capacities[k] > largest) largest = capacities[k];
    // Planned against the largest capacity, the stream sees no end unless
    // it nearly fills it.
    const int free = PlanMinimal(table, values, length, largest, prefixLength);
    if (free < 0) return -1;
    for (int index = 0; index < capacityCount; ++index) {
        const int capacity = capacities[index];
        if (capacity < free - (table.sameForEveryCapacity ? 0 : 1)) continue;
        // Far enough from the end, or the largest itself: the plan holds
        // (a plan that fails leaves table.modeOf as it was).
        const bool planned =
            table.sameForEveryCapacity || capacity >= free + 3 || capacity == largest;
        if (!planned && PlanMinimal(table, values, length, capacity, prefixLength) < 0) continue;
        *count = WritePlanned(output, table, values, length, capacity, prefix, prefixLength);
        return index;
    }
    return -1;
}

}  // namespace qx
