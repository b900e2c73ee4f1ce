// SPDX-License-Identifier: MIT
// The GS1 element-string parser and checks: the first byte picks the form
// (bit 0: raw), GS separators (bit 1) and no checks (bit 2); the rest is the
// string. Seeds in corpus/gs1/ are written by hand in that layout. A stream
// that passes is encoded (FNC1 in first position, both ways of sizing) and
// read back from its codewords.
#include <cstdint>
#include <cstring>
#include <vector>

#include "api/gs1_request.h"
#include "encode/codeword_reader.h"
#include "encode/codewords.h"
#include "encode/gs1_element_string.h"
#include "encode/symbol_size_table.h"
#include "encode/value_message.h"
#include "fuzz/fuzz_support.h"

namespace {

int Build(const uint8_t* data, int length, qx::Gs1Form form, uint32_t options,
          std::vector<uint16_t>& values, char* detail, int detailBytes) {
    values.assign(size_t(qx::Gs1StreamCapacity(length)), 0xFFFF);
    int count = -1;
    const int rc = qx::BuildGs1Stream(data, length, form, options, values.data(),
                                      int(values.size()), &count, detail, detailBytes);
    QXFUZZ_CHECK(rc == qx::kGs1Ok || rc == qx::kGs1Bad, "unexpected result code", rc);
    QXFUZZ_CHECK(std::memchr(detail, 0, size_t(detailBytes)) != nullptr, "detail not terminated");
    if (rc != qx::kGs1Ok) {
        QXFUZZ_CHECK(count == 0 && detail[0] != 0, "refusal without its detail", count);
        return -1;
    }
    QXFUZZ_CHECK(detail[0] == 0, "success with a detail text");
    QXFUZZ_CHECK(count >= 0 && count <= int(values.size()), "stream longer than its bound", count,
                 long(values.size()));
    values.resize(size_t(count));
    return count;
}

// The stream in a symbol, read back value for value.
void EncodeAndRead(const std::vector<uint16_t>& stream) {
    const bool fnc1 = !stream.empty() && stream[0] == qx::kValueFnc1;
    const uint8_t lead[1] = {qx::kFnc1};
    const qx::ValueMessage m{stream.data() + (fnc1 ? 1 : 0), int(stream.size()) - (fnc1 ? 1 : 0),
                             lead, fnc1 ? 1 : 0};
    for (bool smallest : {false, true}) {
        static uint8_t buffer[qx::kCodewordBufferSize];
        int used = -1;
        const int index = qx::ChooseSizeForValues(-1, smallest, m, buffer, &used);
        if (index < 0) continue;  // too long for any symbol
        const int capacity = qx::SymbolSizeTable[index].dataCodewords;
        QXFUZZ_CHECK(used > 0 && used <= capacity, "used codewords out of range", used, capacity);
        const qx::testing::ReadResult r = qx::testing::ReadDataCodewords(buffer, capacity);
        QXFUZZ_CHECK(r.ok && r.values == stream, "the symbol reads back otherwise", index);
        // The same with the leading digit pairs in the lead, as requests hand it.
        uint8_t paired[1 + qx::kGs1MostLeadPairs] = {qx::kFnc1};
        int pairedLength = fnc1 ? 1 : 0;
        const int taken = qx::MoveLeadingDigitPairs(m.values, m.length, paired, &pairedLength);
        const qx::ValueMessage p{m.values + taken, m.length - taken, paired, pairedLength};
        static uint8_t again[qx::kCodewordBufferSize];
        int usedAgain = -1;
        QXFUZZ_CHECK(qx::ChooseSizeForValues(-1, smallest, p, again, &usedAgain) == index &&
                         usedAgain == used && std::memcmp(again, buffer, size_t(capacity)) == 0,
                     "the digit pairs in the lead changed the codewords", index);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 4096) return 0;
    const uint8_t mode = data[0];
    const auto form = (mode & 1) ? qx::kGs1Raw : qx::kGs1Bracketed;
    const uint32_t options = ((mode & 2) ? qx::kGs1GsSeparator : 0u) |
                             ((mode & 4) ? qx::kGs1NoCheck : 0u);
    // The string in memory of its own size, so that a read past it is seen.
    std::vector<uint8_t> input(data + 1, data + size);
    const int length = int(input.size());
    std::vector<uint16_t> stream;
    char detail[96];
    const int count = Build(input.data(), length, form, options, stream, detail, sizeof detail);
    {
        // The quick parser of common strings and the full one agree in all.
        std::vector<uint16_t> full;
        char fullDetail[sizeof detail];
        const int fullCount = Build(input.data(), length, form, options | qx::kGs1FullParse, full,
                                    fullDetail, sizeof fullDetail);
        QXFUZZ_CHECK(fullCount == count && std::strcmp(detail, fullDetail) == 0 &&
                         (count < 0 || full == stream),
                     "the quick and the full parser differ", count, fullCount);
    }
    if (count < 0) return 0;

    const bool link = form == qx::kGs1Bracketed && qx::IsGs1DigitalLink(input.data(), length);
    EncodeAndRead(stream);
    if (link) {
        QXFUZZ_CHECK(count == length, "a Digital Link changed", count, length);
        return 0;
    }
    QXFUZZ_CHECK(count >= 2 && stream[0] == qx::kValueFnc1, "no FNC1 first", count);
    const uint16_t separator = (options & qx::kGs1GsSeparator) ? 29 : qx::kValueFnc1;
    const uint16_t other = separator == 29 ? qx::kValueFnc1 : 29;
    for (int i = 1; i < count; ++i) {
        QXFUZZ_CHECK(stream[size_t(i)] <= qx::kValueFnc1, "value out of range", stream[size_t(i)]);
        QXFUZZ_CHECK(stream[size_t(i)] != other, "the other separator in the stream", i);
    }
    QXFUZZ_CHECK(stream.back() != separator, "separator after the last element");

    // The checks only refuse: what passes them passes the syntax alone, and
    // gives the same stream.
    std::vector<uint16_t> plain;
    if (!(options & qx::kGs1NoCheck)) {
        QXFUZZ_CHECK(Build(input.data(), length, form, options | qx::kGs1NoCheck, plain, detail,
                           sizeof detail) == count && plain == stream,
                     "the checks changed the stream");
        // The stream written back as a raw string reads as the same stream.
        std::vector<uint8_t> raw;
        for (int i = 1; i < count; ++i)
            raw.push_back(stream[size_t(i)] == separator ? uint8_t(29) : uint8_t(stream[size_t(i)]));
        std::vector<uint16_t> again;
        QXFUZZ_CHECK(Build(raw.data(), int(raw.size()), qx::kGs1Raw, options, again, detail,
                           sizeof detail) == count && again == stream,
                     "the raw form of the stream reads differently");
    }
    return 0;
}
