// Reading the message and writing the picture. A picture reaches its name
// whole or not at all: it is written beside it under a temporary name and
// renamed at the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "qxbarw.h"

namespace qx::tool {
namespace {

// More than any symbol holds, by far; a mistaken -i /dev/zero ends here.
constexpr size_t kMaxMessageBytes = size_t{1} << 20;

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

bool ReadMessage(const std::string& path, std::string& message, std::string& error) {
    bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the message file '" + path + "': " + std::strerror(errno) +
                ". Check the name given to -i.";
        return false;
    }
    message.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the message from '" + path + "': " + std::strerror(errno) + ".";
            if (!standardInput) ::close(fd);
            return false;
        }
        if (n == 0) break;
        message.append(buffer, static_cast<size_t>(n));
        if (message.size() > kMaxMessageBytes) {
            error = "the message in '" + path + "' is longer than " +
                    std::to_string(kMaxMessageBytes) +
                    " bytes, far more than the largest symbol holds (1558 codewords). "
                    "Check the file given to -i.";
            if (!standardInput) ::close(fd);
            return false;
        }
    }
    if (!standardInput) ::close(fd);
    return true;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
            error = std::string("cannot write the picture to standard output: ") +
                    std::strerror(errno) + ".";
            return false;
        }
        return true;
    }
    std::string dir = DirectoryOf(path);
    std::string temp = dir + "/.qxbarw-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno) + " (in directory '" + dir +
                "'). Choose an output path in an existing directory that you may write to.";
        return false;
    }
    // mkstemp creates the file for its owner only; a picture gets the
    // permissions any new file would.
    mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, 0666 & ~mask) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        error = "cannot write '" + path + "': " + std::strerror(savedErrno) +
                ". Choose another output path, or free space on its disk.";
        return false;
    }
    return true;
}

}  // namespace qx::tool
