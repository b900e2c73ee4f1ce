// SPDX-License-Identifier: MIT
// The C++ interface: a message as a Data Matrix symbol in a picture of its
// own, saved as a PGM file.
//   qxbar7wu_cxx_example [message] [output.pgm]
#include <cstdio>
#include <fstream>
#include <string>

#include "qxbar7wu.hpp"

int main(int argc, char** argv) {
    const std::string message = argc > 1 ? argv[1] : "Hello from Qxbar7wu";
    const std::string path = argc > 2 ? argv[2] : "example.pgm";

    // 20-mil modules at 300 dpi (6 pixels), the smallest square size that
    // holds the message, black on white.
    const qx::Options options = qx::Options().module_mils(20).dpi(300);

    // Measures, allocates and draws; 8 bits per pixel gives black 0 and
    // white 255, which are also the grey levels a PGM file wants.
    qx::Result<qx::Image> image = qx::Image::make(message, options, 8);
    if (!image) {
        std::fprintf(stderr, "cannot draw the symbol: %s (%d): %s\n", qx::result_name(image.error()),
                     image.error().value(), image.message().c_str());  // with the library's detail
        return 1;
    }

    std::ofstream out(path, std::ios::binary);
    out << "P5\n" << image->width() << " " << image->height() << "\n255\n";
    out.write(reinterpret_cast<const char*>(image->data()),
              static_cast<std::streamsize>(image->pixels().size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s: %u x %u pixels\n", path.c_str(), image->width(), image->height());
    return 0;
}
