// SPDX-License-Identifier: MIT
// What the file system alone costs a batch: COUNT copies of one file's
// bytes written into the current directory with the calls qxbarw --batch
// makes for each picture, and nothing drawn or compressed. "new" makes
// each name as a new file (an unnamed file written and linked in); "replace"
// writes each under a temporary name and renames it over the file of the
// same name, holding the old file open, then lets all the old files go.
// Prints the seconds taken (for "replace", then those the freeing took).
//   qx_file_floor new|replace COUNT SAMPLE
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool WriteAll(int fd, const std::vector<char>& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool MakeNew(const char* name, const std::vector<char>& bytes) {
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

bool Replace(const char* name, const std::vector<char>& bytes, std::vector<int>& old) {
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "new") != 0 && std::strcmp(argv[1], "replace") != 0)) {
        std::fprintf(stderr, "usage: qx_file_floor new|replace COUNT SAMPLE\n");
        return 2;
    }
    bool replace = std::strcmp(argv[1], "replace") == 0;
    long count = std::atol(argv[2]);
    std::vector<char> bytes;
    if (FILE* f = std::fopen(argv[3], "rb")) {
        char buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    } else {
        std::fprintf(stderr, "qx_file_floor: cannot read %s\n", argv[3]);
        return 2;
    }
    std::vector<int> old;
    auto start = std::chrono::steady_clock::now();
    for (long i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "label-%05ld.png", i);
        if (!(replace ? Replace(name, bytes, old) : MakeNew(name, bytes))) {
            std::perror(name);
            return 1;
        }
    }
    auto written = std::chrono::steady_clock::now();
    for (int fd : old) ::close(fd);
    std::chrono::duration<double> took = written - start, freeing = std::chrono::steady_clock::now() - written;
    if (replace) {
        std::printf("%.4f %.4f\n", took.count(), freeing.count());
    } else {
        std::printf("%.4f\n", took.count());
    }
    return 0;
}
