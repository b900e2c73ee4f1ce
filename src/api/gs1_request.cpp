// SPDX-License-Identifier: MIT
#include "api/gs1_request.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "api/detail_text.h"
#include "encode/codewords.h"
#include "encode/gs1_element_string.h"
#include "encode/message_encoder.h"
#include "encode/minimal_message.h"
#include "encode/symbol_size_table.h"
#include "encode/value_message.h"
#include "qxbar7wu.h"

namespace qx {

static_assert(kGs1MostInput >= 2 * kMaxSquareCapacity, "room for every stream that fits");

int MoveLeadingDigitPairs(const uint16_t* values, int count, uint8_t* lead, int* leadLength) {
    // Locals: the stores to lead could alias *leadLength.
    const int most = count / 2 < kGs1MostLeadPairs ? count / 2 : kGs1MostLeadPairs;
    uint8_t* out = lead + *leadLength;
    int pairs = 0;
#if defined(__SSE2__)
    // Four pairs at a time: eight values less '0', each pair weighted 10
    // and 1 and summed, the sums packed to bytes.
    for (; pairs + 4 <= most; pairs += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 2 * pairs));
        const __m128i d = _mm_sub_epi16(v, _mm_set1_epi16('0'));
        const __m128i outside = _mm_or_si128(_mm_cmpgt_epi16(d, _mm_set1_epi16(9)),
                                             _mm_cmplt_epi16(d, _mm_setzero_si128()));
        if (_mm_movemask_epi8(outside)) break;
        const __m128i sums = _mm_add_epi32(_mm_madd_epi16(d, _mm_set1_epi32(0x0001000A)),
                                           _mm_set1_epi32(kAsciiDigitPairBase));
        const __m128i words = _mm_packs_epi32(sums, sums);
        const int codewords = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out + pairs, &codewords, sizeof codewords);
    }
#endif
    for (; pairs < most; ++pairs) {
        const unsigned a = unsigned(values[2 * pairs]) - '0', b = unsigned(values[2 * pairs + 1]) - '0';
        if (a > 9 || b > 9) break;
        out[pairs] = uint8_t(kAsciiDigitPairBase + 10 * a + b);
    }
    *leadLength += pairs;
    return 2 * pairs;
}

int EncodeGs1Message(ThreadContext& c) {
    if (c.base256Only)
        return Fail(c, RC_BAD_OPTIONS, "options: GS1 data cannot be written as Base 256 (WF_BASE256)");
    if (c.dataLength > kGs1MostInput)
        return Fail(c, RC_DATA_TOO_LONG, "GS1 input of %s bytes; no symbol holds more than %s",
                    Grouped(c.dataLength).text, Grouped(kGs1MostInput).text);

    uint16_t values[Gs1StreamCapacity(kGs1MostInput)];
    char detail[kDetailBytes];
    int count = 0;
    const Gs1Form form = c.options.content == QX7_CONTENT_GS1_RAW ? kGs1Raw : kGs1Bracketed;
    const uint32_t flags = (c.options.gs1GsSeparator ? kGs1GsSeparator : 0u) |
                           (c.options.gs1NoCheck ? kGs1NoCheck : 0u);
    const int rc = BuildGs1Stream(c.data, c.dataLength, form, flags, values,
                                  Gs1StreamCapacity(kGs1MostInput), &count, detail, sizeof detail);
    if (rc != kGs1Ok) return Fail(c, RC_BAD_GS1, "%s", detail);

    // The structured-append header comes first, then FNC1 in first
    // position, which marks the symbol as GS1 (a Digital Link has none).
    uint8_t lead[kAppendHeaderCodewords + 1 + kGs1MostLeadPairs];
    int leadLength = WriteAppendHeader(lead, c.structuredAppend ? c.appendHeader : nullptr);
    int first = 0;
    if (count > 0 && values[0] == kValueFnc1) {
        lead[leadLength++] = kFnc1;
        first = 1;
    }
    // The look-ahead starts behind the digit pairs (the minimal encoder
    // plans them itself).
    if (!c.options.minimal)
        first += MoveLeadingDigitPairs(values + first, count - first, lead, &leadLength);
    const ValueMessage message{values + first, count - first, lead, leadLength};
    // The shortest encodation reads the separators as FNC1 values; the
    // first FNC1 stays in the lead, where readers look for it.
    const bool minimal = c.options.minimal && message.length <= kMinimalMaxValues;
    Lead minimalLead;
    minimalLead.codewords = lead;
    minimalLead.count = leadLength;
    if (minimal)
        for (int i = 0; i < message.length; ++i) c.minimal.values[i] = message.values[i];
    int used = 0;
    const int index =
        !c.options.minimal ? ChooseSizeForValues(c.symbolIndex, c.options.smallest, message,
                                                 c.codewords, &used)
        : minimal ? ChooseMinimalAndEncode(c.minimal, c.symbolIndex, message.length, minimalLead,
                                           c.codewords, &used)
                  : -1;
    if (index >= 0) {
        c.symbolIndex = index;
        c.usedCodewords = used;
        return RC_SUCCESS;
    }
    const int needed = minimal ? MinimalCodewordsNeeded(c.minimal, message.length, minimalLead)
                               : ValueCodewordsNeeded(message, c.codewords);
    int shownIndex = c.symbolIndex;
    if (shownIndex < 0) {
        const CandidateList list = SizeCandidates(shownIndex);
        shownIndex = list.index[list.count - 1];
    }
    const SymbolSize& size = SymbolSizeTable[shownIndex];
    return Fail(c, RC_DATA_TOO_LONG, "needs %s%s data codewords; %dx%d holds %s",
                needed < 0 ? "more than " : "",
                Grouped(needed < 0 ? kCodewordBufferSize - 8 : needed).text, size.symbolRows,
                size.symbolColumns, Grouped(size.dataCodewords).text);
}

}  // namespace qx
