// SPDX-License-Identifier: MIT
// The symbol sizes, named as --size takes them: the library's list, read
// once.
#include "qxbarw.h"

namespace qx::tool {

const std::vector<NamedSize>& Sizes() {
    static const std::vector<NamedSize> sizes = [] {
        std::vector<SizeInfo> raw(static_cast<size_t>(QX7WriteGetSizes(nullptr, 0)));
        raw.resize(static_cast<size_t>(QX7WriteGetSizes(raw.data(), static_cast<int32_t>(raw.size()))));
        std::vector<NamedSize> named;
        for (const SizeInfo& s : raw) {
            named.push_back({std::to_string(s.rows) + "x" + std::to_string(s.columns), s.rows, s.columns,
                             s.dataCodewords, s.family});
        }
        return named;
    }();
    return sizes;
}

const NamedSize* SizeByIndex(int index) {
    const std::vector<NamedSize>& sizes = Sizes();
    if (index < 0 || static_cast<size_t>(index) >= sizes.size()) return nullptr;
    return &sizes[static_cast<size_t>(index)];
}

// The numbered sizes come first, in their order; DMRE sizes have no number.
const NamedSize* SizeByNumber(int symbolNumber) {
    const NamedSize* size = SizeByIndex(symbolNumber - 1);
    return size != nullptr && size->family != QX7_FAMILY_DMRE ? size : nullptr;
}

int NumberedSizes() {
    int n = 0;
    for (const NamedSize& size : Sizes()) n += size.family != QX7_FAMILY_DMRE ? 1 : 0;
    return n;
}

int SizeIndexOf(int rows, int columns) {
    const std::vector<NamedSize>& sizes = Sizes();
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].rows == rows && sizes[i].columns == columns) return static_cast<int>(i);
    }
    return -1;
}

int LargestOf(int family) {
    int best = -1;
    const std::vector<NamedSize>& sizes = Sizes();
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].family != family) continue;
        if (best < 0 || sizes[i].dataCodewords > sizes[static_cast<size_t>(best)].dataCodewords) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace qx::tool
