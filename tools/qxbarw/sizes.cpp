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

const NamedSize* SizeByNumber(int symbolNumber) {
    const std::vector<NamedSize>& sizes = Sizes();
    if (symbolNumber < 1 || static_cast<size_t>(symbolNumber) > sizes.size()) return nullptr;
    return &sizes[static_cast<size_t>(symbolNumber) - 1];
}

int LargestOf(int family) {
    int best = 0;
    const std::vector<NamedSize>& sizes = Sizes();
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i].family != family) continue;
        if (best == 0 || sizes[i].dataCodewords > sizes[static_cast<size_t>(best) - 1].dataCodewords) {
            best = static_cast<int>(i) + 1;
        }
    }
    return best;
}

}  // namespace qx::tool
