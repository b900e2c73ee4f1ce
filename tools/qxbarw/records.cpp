// SPDX-License-Identifier: MIT
// The batch read as a stream of records, one at a time, so that a run
// holds only the lines in flight however long the file is.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "qxbarw.h"

namespace qx::tool {

RecordReader::~RecordReader() {
    if (fd_ > STDIN_FILENO) ::close(fd_);
}

bool RecordReader::Open(const std::string& path, char end, std::string& error) {
    end_ = end;
    fd_ = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        error = "cannot open the batch file '" + path + "': " + std::strerror(errno) +
                ". Check the name given to --batch.";
        return false;
    }
    name_ = path == "-" ? std::string("from standard input") : "'" + path + "'";
    return true;
}

bool RecordReader::Fill(std::string& error) {
    for (;;) {
        ssize_t n = ::read(fd_, buffer_, sizeof buffer_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read the batch " + name_ + ": " + std::strerror(errno) + ".";
            return false;
        }
        at_ = 0;
        size_ = static_cast<size_t>(n);
        eof_ = n == 0;
        return true;
    }
}

RecordReader::Status RecordReader::Next(std::string& record, bool& tooLong, std::string& error) {
    record.clear();
    tooLong = false;
    bool any = false;
    for (;;) {
        if (at_ == size_) {
            if (eof_) return any ? Record : End;
            if (!Fill(error)) return Failed;
            if (eof_) return any ? Record : End;
        }
        const char* start = buffer_ + at_;
        const void* stop = std::memchr(start, end_, size_ - at_);
        size_t length = stop ? static_cast<size_t>(static_cast<const char*>(stop) - start) : size_ - at_;
        any = true;
        // Past the longest message anyone may give, the rest is only counted.
        if (!tooLong) {
            if (record.size() + length > kMaxMessageBytes) {
                tooLong = true;
                record.clear();
            } else {
                record.append(start, length);
            }
        }
        at_ += length;
        if (stop) {
            ++at_;
            return Record;
        }
    }
}

}  // namespace qx::tool
