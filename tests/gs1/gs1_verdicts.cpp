// SPDX-License-Identifier: MIT
// Reads bracketed element strings, one a line, and prints this library's
// verdict on each: "ok" or "bad<TAB>detail". The peer comparison
// (compare-bwipjs.mjs) and the corpus test read it.
//   qx_gs1_verdicts < strings.txt
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "encode/gs1_element_string.h"

int main() {
    std::string line;
    std::vector<uint16_t> values;
    while (std::getline(std::cin, line)) {
        values.resize(size_t(qx::Gs1StreamCapacity(int(line.size()))));
        char detail[160];
        int count = 0;
        const int rc = qx::BuildGs1Stream(reinterpret_cast<const uint8_t*>(line.data()),
                                          int(line.size()), qx::kGs1Bracketed, 0, values.data(),
                                          int(values.size()), &count, detail, sizeof detail);
        if (rc == qx::kGs1Ok) std::printf("ok\n");
        else std::printf("bad\t%s\n", detail);
    }
    return 0;
}
