// SPDX-License-Identifier: MIT
// A C++ program outside the project, built against the installed headers.
#include <cstdio>
#include <vector>

#include <qxbar7wu.hpp>
#include <qxbar7wu_version.h>

int main() {
    if (QX7WriteGetVersion() != QX7_VERSION) {
        std::fprintf(stderr, "library %#x, headers %#x\n", static_cast<unsigned>(QX7WriteGetVersion()),
                     static_cast<unsigned>(QX7_VERSION));
        return 1;
    }
    // The C++ layer sizes to the smallest symbol: 12x12, 32 pixels with its quiet zone.
    qx::Result<qx::Image> image = qx::Image::make("ABCDEF");
    if (!image || image->width() != 32 || image->height() != 32 || image->data()[0] != 255 ||
        image->data()[4 * 32 + 4] != 0) {
        std::fprintf(stderr, "Image::make: %s\n", image.message().c_str());
        return 1;
    }
    std::vector<unsigned char> small(32 * 32 - 1);
    qx::Layout layout;
    layout.width = layout.height = 32;
    if (qx::draw(small.data(), small.size(), layout, "ABCDEF", qx::Options()) !=
        qx::result::buffer_too_small) {
        std::fprintf(stderr, "a short buffer was not refused\n");
        return 1;
    }
    std::printf("consumer (C++): Qxbar7wu %d.%d\n", qx::version().major, qx::version().minor);
    return 0;
}
