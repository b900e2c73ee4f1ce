// SPDX-License-Identifier: MIT
// Reading the message and writing the picture. A picture reaches its name
// whole or not at all: it is written beside it under a temporary name and
// renamed at the end. A name that is a symbolic link is followed, so the
// picture replaces the file the link points to and the link stays.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "qxbarw.h"

namespace qx::tool {
namespace {

// More than any symbol holds, by far; a mistaken -i /dev/zero ends here.
constexpr size_t kMaxMessageBytes = size_t{1} << 20;
// A batch of a million long lines, and still not all of memory.
constexpr size_t kMaxBatchBytes = size_t{1} << 30;
constexpr int kMaxLinks = 40;  // as the kernel follows them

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

// Follows symbolic links to the name that is finally written, which need
// not exist yet. False, with errno set, for a loop.
bool FollowLinks(const std::string& path, std::string& target) {
    target = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
        if (n < 0 || static_cast<size_t>(n) >= link.size()) return true;  // let the write report it
        std::string next(link.data(), static_cast<size_t>(n));
        if (next[0] != '/' && target.find('/') != std::string::npos) next = DirectoryOf(target) + "/" + next;
        target = next;
    }
    errno = ELOOP;
    return false;
}

bool ReadAll(int fd, size_t limit, std::string& bytes, bool& tooLong) {
    bytes.clear();
    tooLong = false;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
        if (bytes.size() > limit) {
            tooLong = true;
            return false;
        }
    }
}

// A name that does not exist yet gets an unnamed file, linked into place
// once complete: one change to the directory instead of two, which is what
// a batch of many files waits for. False, having changed nothing, when the
// name exists (a file, a link) or the system offers no unnamed files.
bool WriteNew(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
#ifdef O_TMPFILE
    int fd = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return false;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    // The mode is the caller's, already masked: open applies the same mask.
    if (!WriteAll(fd, bytes.data(), bytes.size()) ||
        ::linkat(AT_FDCWD, self, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        ::unlink(path.c_str());  // ours, just made, and not whole
        return false;
    }
    return true;
#else
    (void)path, (void)bytes, (void)mode;
    return false;
#endif
}

}  // namespace

bool ReadBatch(const std::string& path, std::string& bytes, std::string& error) {
    bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the batch file '" + path + "': " + std::strerror(errno) +
                ". Check the name given to --batch.";
        return false;
    }
    bool tooLong = false;
    bool ok = ReadAll(fd, kMaxBatchBytes, bytes, tooLong);
    int savedErrno = errno;
    if (!standardInput) ::close(fd);
    if (!ok) {
        error = tooLong ? "the batch '" + path + "' is larger than 1 GiB: split it into several runs."
                        : "cannot read the batch '" + path + "': " + std::strerror(savedErrno) + ".";
    }
    return ok;
}

bool FinishStandardOutput(std::string& error) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    error = std::string("cannot write to standard output: ") + std::strerror(errno) + ".";
    return false;
}

bool ReadMessage(const std::string& path, std::string& message, std::string& error) {
    bool standardInput = path == "-";
    int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the message file '" + path + "': " + std::strerror(errno) +
                ". Check the name given to -i.";
        return false;
    }
    bool tooLong = false;
    bool ok = ReadAll(fd, kMaxMessageBytes, message, tooLong);
    int savedErrno = errno;
    if (!standardInput) ::close(fd);
    if (tooLong) {
        error = "the message in '" + path + "' is longer than " + std::to_string(kMaxMessageBytes) +
                " bytes, far more than the largest symbol holds (1558 codewords). "
                "Check the file given to -i.";
    } else if (!ok) {
        error = "cannot read the message from '" + path + "': " + std::strerror(savedErrno) + ".";
    }
    return ok;
}

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t newFileMode,
                 std::string& error) {
    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
            error = std::string("cannot write the picture to standard output: ") +
                    std::strerror(errno) + ".";
            return false;
        }
        return true;
    }
    if (WriteNew(path, bytes, newFileMode)) return true;
    std::string target;
    if (!FollowLinks(path, target)) {
        error = "cannot write '" + path + "': " + std::strerror(errno) + ". Check its symbolic links.";
        return false;
    }
    // A file that exists keeps its permissions; a new one gets those any
    // new file would (mkstemp makes it the owner's only).
    mode_t mode = newFileMode;
    struct stat st;
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) mode = st.st_mode & 07777;

    std::string dir = DirectoryOf(target);
    std::string temp = dir + "/.qxbarw-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno) + " (in directory '" + dir +
                "'). Choose an output path in an existing directory that you may write to.";
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(name.data(), target.c_str()) != 0) {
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
