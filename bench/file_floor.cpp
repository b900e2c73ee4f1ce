// SPDX-License-Identifier: MIT
// What the file system alone costs a batch: COUNT copies of one file's
// bytes written into the current directory with the calls qxbarw --batch
// makes for each picture, and nothing drawn or compressed. "new" makes
// each name as a new file (an unnamed file written and linked in); "png"
// does the same, but makes each file's bytes again from a sample's rows
// with the tool's own 1-bit PNG writer (zlib, as the tool sets it up),
// the samples taken in turn (a batch's own files: zlib's branches then
// meet pictures that differ, as in a batch), so it is the most any writer
// of these files through zlib can reach; "replace" writes each under a
// temporary name and renames it over the file of the same name, holding
// the old file open, then lets all the old files go. Prints the seconds
// taken (for "replace", then those the freeing took), then the processor
// seconds of it all (user and system, the freeing included).
//   qx_file_floor new|replace COUNT SAMPLE
//   qx_file_floor png COUNT SAMPLE...
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "png_bilevel.h"

namespace {

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool MakeNew(const char* name, const std::vector<uint8_t>& bytes) {
#ifdef O_TMPFILE
    int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes) && ::linkat(fd, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0;
    return ::close(fd) == 0 && ok;
#else
    int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    return ::close(fd) == 0 && ok;
#endif
}

bool Replace(const char* name, const std::vector<uint8_t>& bytes, std::vector<int>& old) {
    char temporary[64];
    std::snprintf(temporary, sizeof temporary, ".floor-%s", name);
    int fd = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes);
    ok = ::close(fd) == 0 && ok;
    int held = ::open(name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (held >= 0) old.push_back(held);
    return ok && ::rename(temporary, name) == 0;
}

uint32_t Get32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The sample's picture, for "png": a 1-bit grey PNG as the tool writes it.
struct Rows {
    uint32_t width = 0, height = 0;
    int dpi = 0;
    size_t stride = 0;
    std::vector<uint8_t> pixels;
};

bool ReadRows(const std::vector<uint8_t>& png, Rows& rows) {
    std::vector<uint8_t> z;
    size_t at = 8;
    while (at + 12 <= png.size()) {
        uint32_t length = Get32(&png[at]);
        if (length > png.size() - at - 12) return false;
        const uint8_t* type = &png[at + 4];
        const uint8_t* data = &png[at + 8];
        if (std::memcmp(type, "IHDR", 4) == 0 && length == 13) {
            rows.width = Get32(data);
            rows.height = Get32(data + 4);
            if (data[8] != 1 || data[9] != 0 || data[12] != 0) return false;  // 1-bit grey, not interlaced
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length == 9 && data[8] == 1) {
            rows.dpi = static_cast<int>(std::lround(Get32(data) * 0.0254));
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            z.insert(z.end(), data, data + length);
        }
        at += 12 + length;
    }
    rows.stride = (size_t{rows.width} + 7) / 8;
    std::vector<uint8_t> raw((rows.stride + 1) * rows.height);
    uLongf size = static_cast<uLongf>(raw.size());
    if (rows.width == 0 || uncompress(raw.data(), &size, z.data(), static_cast<uLong>(z.size())) != Z_OK ||
        size != raw.size()) {
        return false;
    }
    for (uint32_t y = 0; y < rows.height; ++y) {
        const uint8_t* row = &raw[y * (rows.stride + 1)];
        if (row[0] != 0) return false;  // the tool filters no 1-bit row
        rows.pixels.insert(rows.pixels.end(), row + 1, row + 1 + rows.stride);
    }
    return true;
}

double ProcessorSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

bool ReadFile(const char* path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

int main(int argc, char** argv) {
    const char* mode = argc >= 4 ? argv[1] : "";
    bool replace = std::strcmp(mode, "replace") == 0;
    bool remake = std::strcmp(mode, "png") == 0;
    if (!(remake || ((replace || std::strcmp(mode, "new") == 0) && argc == 4))) {
        std::fprintf(stderr, "usage: qx_file_floor new|replace COUNT SAMPLE\n       qx_file_floor png COUNT SAMPLE...\n");
        return 2;
    }
    long count = std::atol(argv[2]);
    std::vector<uint8_t> bytes;
    std::vector<Rows> samples;
    std::vector<uint8_t> made;
    for (int a = 3; a < argc; ++a) {
        bytes.clear();
        if (!ReadFile(argv[a], bytes)) {
            std::fprintf(stderr, "qx_file_floor: cannot read %s\n", argv[a]);
            return 2;
        }
        if (!remake) break;
        // Only a file the writer makes again byte for byte measures its work.
        Rows rows;
        if (!ReadRows(bytes, rows) ||
            !qx::tool::EncodeBilevelPng(rows.pixels.data(), rows.stride, rows.width, rows.height, rows.dpi, made) ||
            made != bytes) {
            std::fprintf(stderr, "qx_file_floor: %s is not a 1-bit PNG as qxbarw writes it\n", argv[a]);
            return 2;
        }
        samples.push_back(std::move(rows));
    }
    std::vector<int> old;
    double processor = ProcessorSeconds();
    auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "label-%05ld.png", i);
        bool ok;
        if (remake) {
            const Rows& rows = samples[static_cast<size_t>(i - 1) % samples.size()];
            ok = qx::tool::EncodeBilevelPng(rows.pixels.data(), rows.stride, rows.width, rows.height, rows.dpi, made) &&
                 MakeNew(name, made);
        } else {
            ok = replace ? Replace(name, bytes, old) : MakeNew(name, bytes);
        }
        if (!ok) {
            std::perror(name);
            return 1;
        }
    }
    auto written = std::chrono::steady_clock::now();
    for (int fd : old) ::close(fd);
    std::chrono::duration<double> took = written - start, freeing = std::chrono::steady_clock::now() - written;
    processor = ProcessorSeconds() - processor;
    if (replace) {
        std::printf("%.4f %.4f %.4f\n", took.count(), freeing.count(), processor);
    } else {
        std::printf("%.4f %.4f\n", took.count(), processor);
    }
    return 0;
}
