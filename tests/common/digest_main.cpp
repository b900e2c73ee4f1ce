// SPDX-License-Identifier: MIT
// Prints one line per request of the shared corpus; two builds that draw
// alike print the same lines.
#include <cstdio>

#include "qx_api.h"
#include "request_corpus.h"

int main() {
    for (const qxcorpus::Request& r : qxcorpus::Corpus()) {
        qxcorpus::Outcome o = qxcorpus::Draw(r, qxapi::Primary());
        std::printf("%s\n", qxcorpus::DigestLine(r, o).c_str());
    }
    return 0;
}
