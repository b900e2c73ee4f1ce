// SPDX-License-Identifier: MIT
// Reading the message and writing the picture. A picture reaches its name
// whole or not at all: it is written once, into a file without a name,
// which is linked in as a new name or, over an existing file, given a
// temporary name beside it and renamed at the end. A name given with -o
// that is a symbolic link is followed, so the picture replaces the file
// the link points to and the link stays (as cp does); a batch's names come
// from data and are not followed. FIFOs, character devices and sockets are
// written in place.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "qxbarw.h"

namespace qx::tool {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel follows them
constexpr size_t kReplacedAtOnce = 16;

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

// The picture in a file without a name (O_TMPFILE) in the directory of
// path, or -1, having changed nothing, when the system offers no unnamed
// files or the bytes could not be written (the named road then says why).
int WriteUnnamed(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
#ifdef O_TMPFILE
    // The mode is the caller's, already masked: open applies the same mask.
    int fd = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    if (!WriteAll(fd, bytes.data(), bytes.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    (void)path, (void)bytes, (void)mode;
    return -1;
#endif
}

}  // namespace

// The descriptor itself (AT_EMPTY_PATH) spares the kernel a walk through
// /proc for every file; where the system refuses that (older kernels ask
// for a capability), /proc is the road, and stays so once it was needed.
bool LinkUnnamed(int fd, const char* path) {
    static std::atomic<bool> byDescriptor{true};
    if (byDescriptor.load(std::memory_order_relaxed)) {
        if (::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0) return true;
        if (errno != ENOENT && errno != EPERM) return false;
    }
    int saved = errno;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) {
        byDescriptor.store(false, std::memory_order_relaxed);
        return true;
    }
    // Both failed alike (a missing directory): the first reason stands.
    if (errno == ENOENT) errno = saved;
    return false;
}

namespace {

// A name that does not exist yet gets the unnamed file linked in: one
// change to the directory instead of two, which is what a batch of many
// files waits for. False with errno EEXIST when the name exists (a file,
// a link: linkat never follows one); fd stays open unless it succeeded.
bool LinkNew(int fd, const std::string& path) { return LinkUnnamed(fd, path.c_str()); }

}  // namespace

bool FinishStandardOutput(std::string& error) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    error = std::string("cannot write to standard output: ") + std::strerror(errno) + ".";
    return false;
}

std::string InputName(const std::string& path) {
    return path == "-" ? std::string("standard input") : "'" + path + "'";
}

bool ReadMessage(const std::string& path, std::string& message, bool& tooLong, std::string& error) {
    bool standardInput = path == "-";
    tooLong = false;
    int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the message file '" + path + "': " + std::strerror(errno) +
                ". Check the name given to -i.";
        return false;
    }
    bool ok = ReadAll(fd, kMaxMessageBytes, message, tooLong);
    int savedErrno = errno;
    if (!standardInput) ::close(fd);
    if (!ok && !tooLong) {
        error = "cannot read the message from " + InputName(path) + ": " + std::strerror(savedErrno) + ".";
    }
    return ok;
}

namespace {

bool WriteInPlace(int fd, const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) error = "cannot write '" + path + "': " + std::strerror(savedErrno) + ".";
    return ok;
}

// A FIFO, a character device or a socket takes the bytes as they are: it
// has no contents to replace, and renaming a file over it would destroy it.
bool WriteSpecial(const std::string& path, const std::string& target, mode_t type, bool followLinks,
                  const std::vector<uint8_t>& bytes, std::string& error) {
    int fd = -1;
    if (S_ISSOCK(type)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (target.size() >= sizeof address.sun_path) {
            errno = ENAMETOOLONG;
        } else {
            std::memcpy(address.sun_path, target.c_str(), target.size() + 1);
            fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                int saved = errno;
                ::close(fd);
                fd = -1;
                errno = saved;
            }
        }
    } else {
        fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW));
    }
    if (fd < 0) {
        error = "cannot write '" + path + "': " + std::strerror(errno) + ".";
        return false;
    }
    return WriteInPlace(fd, path, bytes, error);
}

}  // namespace

bool WriteOutput(const std::string& path, const std::vector<uint8_t>& bytes, mode_t newFileMode,
                 bool followLinks, std::string& error, OutputState* state) {
    if (path == "-") {
        if (!WriteAll(STDOUT_FILENO, bytes.data(), bytes.size())) {
            error = std::string("cannot write the picture to standard output: ") +
                    std::strerror(errno) + ".";
            return false;
        }
        return true;
    }
    // The bytes are written once, into an unnamed file, whether it then
    // becomes a new name or replaces an old one. A batch over its own
    // earlier files writes them under a temporary name at once instead:
    // that name is needed for the rename anyway.
    bool replacing = state != nullptr && state->namesExist;
    int fd = replacing ? -1 : WriteUnnamed(path, bytes, newFileMode);
    if (fd >= 0) {
        if (LinkNew(fd, path)) {
            if (::close(fd) == 0) return true;
            ::unlink(path.c_str());  // ours, just made, and not whole
            fd = -1;
        } else if (errno == EEXIST) {
            // A batch over its own earlier files: the next names likely exist
            // too, and are looked at first instead of tried.
            if (state != nullptr) state->namesExist = true;
        } else {
            ::close(fd);
            fd = -1;
        }
    }
    // The old file, held open across the rename when a batch replaces it.
    int old = -1;
    auto letGo = [&old, state] {
        if (old >= 0) state->oldFiles->Drop(old);
        old = -1;
    };
    auto drop = [&fd, &letGo] {
        if (fd >= 0) ::close(fd);
        fd = -1;
        letGo();
    };
    std::string target = path;
    if (followLinks && !FollowLinks(path, target)) {
        drop();
        error = "cannot write '" + path + "': " + std::strerror(errno) + ". Check its symbolic links.";
        return false;
    }
    // The unnamed file lives in the directory of path; a link may lead elsewhere.
    if (target != path && DirectoryOf(target) != DirectoryOf(path)) drop();
    // A file that exists keeps its permissions; a new one gets those any
    // new file would.
    mode_t mode = newFileMode;
    struct stat st;
    bool looked = false;
    if (state != nullptr && state->oldFiles != nullptr && !followLinks) {
        // One lookup of the name does for what it is and for holding it.
        old = state->oldFiles->Hold(target);
        if (old >= 0) {
            looked = ::fstat(old, &st) == 0;
            if (!looked) letGo();
        } else {
            looked = errno == ENOENT;  // no such name: a new file
        }
    }
    if (looked ? old >= 0 : ::lstat(target.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            drop();
            // Only batch names get here (FollowLinks leaves no link): they come
            // from data, and a link planted among them must not lead elsewhere.
            error = "cannot write '" + path + "': it is a symbolic link, and a batch does not "
                    "follow links. Remove the link, or choose another output directory.";
            return false;
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode)) {
            drop();
            return WriteSpecial(path, target, st.st_mode, followLinks, bytes, error);
        }
        if (!S_ISREG(st.st_mode)) {
            drop();
            error = "cannot write '" + path + "': it is " +
                    (S_ISDIR(st.st_mode) ? "a directory" : "neither a regular file, a FIFO nor a character device") +
                    ". Give the name of a file to write.";
            return false;
        }
        mode = st.st_mode & 07777;
    }

    std::string dir = DirectoryOf(target);
    std::string temp = dir + "/.qxbarw-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    bool ok = false;
    int savedErrno = 0;
    if (fd >= 0) {
        // Written already: the unnamed file gets a temporary name and is
        // renamed over the old one, so the name always holds a whole file.
        if (mode != newFileMode && ::fchmod(fd, mode) != 0) {
            savedErrno = errno;
            drop();
            error = "cannot write '" + path + "': " + std::strerror(savedErrno) +
                    ". Choose another output path, or free space on its disk.";
            return false;
        }
        if (!LinkTemporary(fd, name)) {
            savedErrno = errno;
            drop();
            error = "cannot write '" + path + "': " + std::strerror(savedErrno) + " (in directory '" + dir +
                    "'). Choose an output path in an existing directory that you may write to.";
            return false;
        }
        ok = ::close(fd) == 0;
        savedErrno = errno;
    } else {
        // Never readable by more than the file it becomes, even while written.
        fd = CreateTemporary(name, mode & newFileMode);
        if (fd < 0) {
            error = "cannot write '" + path + "': " + std::strerror(errno) + " (in directory '" + dir +
                    "'). Choose an output path in an existing directory that you may write to.";
            letGo();
            return false;
        }
        ok = WriteAll(fd, bytes.data(), bytes.size()) && ((mode & newFileMode) == mode || ::fchmod(fd, mode) == 0);
        savedErrno = errno;
        if (::close(fd) != 0 && ok) {
            ok = false;
            savedErrno = errno;
        }
    }
    if (!ok) {
        letGo();
        DiscardTemporary(name);
    } else {
        if (old >= 0) {
            try {
                state->replaced.reserve(kReplacedAtOnce);  // room first: nothing can fail after the rename
            } catch (const std::bad_alloc&) {
                letGo();  // no room: the rename lets the old file go here
            }
        }
        if (RenameTemporary(name, target)) {
            if (old >= 0) {
                // A few at a time: one wake-up of the closing threads for many files.
                state->replaced.push_back(old);
                if (state->replaced.size() >= kReplacedAtOnce) state->oldFiles->Release(state->replaced);
            }
        } else {
            ok = false;
            savedErrno = errno;
            letGo();
        }
    }
    if (!ok) {
        error = "cannot write '" + path + "': " + std::strerror(savedErrno) +
                ". Choose another output path, or free space on its disk.";
        return false;
    }
    return true;
}

}  // namespace qx::tool
