// SPDX-License-Identifier: MIT
#include "encode/value_sets.h"

#include "encode/codewords.h"

namespace qx {

int AddSetValues(uint8_t* output, int* n, uint8_t* pending, int count, const ValueSet& set,
                 uint8_t byte) {
    if (byte >= 128) {
        pending[count++] = kShift2;
        pending[count++] = kUpperShift;
        byte = uint8_t(byte - 128);
    }
    const SetEntry entry = set.entry[byte];
    pending[count++] = entry.first;
    if (entry.second != kNoValue) pending[count++] = entry.second;

    int used = 0;
    for (; count - used >= 3; used += 3) {
        PackSetTriple(output + *n, pending[used], pending[used + 1], pending[used + 2]);
        *n += 2;
    }
    for (int i = used; i < count; ++i) pending[i - used] = pending[i];
    return count - used;
}

}  // namespace qx
