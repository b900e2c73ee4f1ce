// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line (or NUL-ended record), every option
// applied to each, drawn and written on all cores. The batch is read as a
// stream, a bounded window of lines ahead of the oldest unfinished one.
// The library keeps its working state per thread, so each worker simply
// calls it.
#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>

#include "qxbarw.h"

namespace qx::tool {
namespace {

struct Job {
    long line = 0;  // 1-based
    std::string message;
    std::string name;  // with --batch-names
    std::string path;
    std::string error;  // empty while the line is good
    int status = kExitOk;
};

std::string Expand(const std::string& pattern, long line, const std::string& name) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        size_t k = i + 1;
        int width = 0;
        while (k < pattern.size() && pattern[k] >= '0' && pattern[k] <= '9') width = width * 10 + (pattern[k++] - '0');
        char kind = k < pattern.size() ? pattern[k] : '%';
        if (kind == 'n') {
            std::string number = std::to_string(line);
            if (number.size() < static_cast<size_t>(width)) number.insert(0, width - number.size(), '0');
            out += number;
        } else if (kind == 's') {
            out += name;
        } else {
            out += '%';
        }
        i = k;
    }
    return out;
}

// A name from the batch becomes a file beside the others, never elsewhere.
bool NameIsPlain(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The line's message, name and file, or its error.
void Prepare(const Options& o, Job& job, bool tooLong) {
    // Lines from Windows editors end in CR LF; the CR is not the message's.
    if (!o.batchNul && !job.message.empty() && job.message.back() == '\r') job.message.pop_back();
    if (tooLong) {
        job.error = ExplainTooLongToRead(o);
        job.status = kExitRefused;
        return;
    }
    if (o.batchNames) {
        size_t tab = job.message.find('\t');
        if (tab == std::string::npos) {
            job.error = "no TAB between a name and the message: write NAME<TAB>MESSAGE.";
            job.status = kExitUsage;
            return;
        }
        job.name = job.message.substr(0, tab);
        job.message.erase(0, tab + 1);
        if (!NameIsPlain(job.name)) {
            job.error = "the name '" + job.name + "' is not a plain file name: give a name without '/', not . or ..";
            job.status = kExitUsage;
            return;
        }
    }
    job.path = Expand(o.outputPath, job.line, job.name);
}

// Lines read ahead of the oldest one not yet reported, at most, and the
// message bytes waiting for a worker: what bounds the memory of a run,
// however long the batch and its lines.
constexpr long kWindow = 4096;
constexpr size_t kQueuedBytes = size_t{64} << 20;

// The lines between the reader and the workers, and their outcomes, which
// are reported in line order as soon as every earlier line is done.
class Flow {
public:
    // The reader: waits while the window or the queue is full. A line that
    // failed before drawing is done at once.
    void Push(Job job) {
        std::unique_lock<std::mutex> hold(lock_);
        if (!RoomLocked(job.line, job.message.size(), 0)) {
            // Once full, the window is refilled a quarter at a time: one
            // wake-up of the reader for many lines, not one for each.
            waitingLine_ = job.line;
            waitingBytes_ = job.message.size();
            room_.wait(hold, [&] { return RoomLocked(job.line, job.message.size(), kRefill); });
            waitingLine_ = 0;
        }
        if (job.status != kExitOk) {
            DoneLocked(job.line, job.status, job.error);
            return;
        }
        queuedBytes_ += job.message.size();
        queue_.push_back(std::move(job));
        work_.notify_one();
    }
    void Close() {
        std::lock_guard<std::mutex> hold(lock_);
        closed_ = true;
        work_.notify_all();
    }
    // A worker: false when the batch has ended.
    bool Pop(Job& job) {
        std::unique_lock<std::mutex> hold(lock_);
        work_.wait(hold, [&] { return !queue_.empty() || closed_; });
        if (queue_.empty()) return false;
        job = std::move(queue_.front());
        queue_.pop_front();
        queuedBytes_ -= job.message.size();
        WakeReaderLocked();
        return true;
    }
    void Done(long line, int status, const std::string& error) {
        std::lock_guard<std::mutex> hold(lock_);
        DoneLocked(line, status, error);
    }
    size_t Waiting() {
        std::lock_guard<std::mutex> hold(lock_);
        return queue_.size();
    }
    long failed = 0;
    std::string failedLines;  // the first ten

private:
    void DoneLocked(long line, int status, const std::string& error) {
        outcomes_.emplace(line, status == kExitOk ? std::string() : error.empty() ? std::string("failed.") : error);
        while (!outcomes_.empty() && outcomes_.begin()->first == reported_ + 1) {
            const std::string& said = outcomes_.begin()->second;
            ++reported_;
            if (!said.empty()) {
                std::fprintf(stderr, "qxbarw: line %ld: %s\n", reported_, said.c_str());
                if (failed < 10) failedLines += (failed == 0 ? "" : ", ") + std::to_string(reported_);
                ++failed;
            }
            outcomes_.erase(outcomes_.begin());
        }
        WakeReaderLocked();
    }
    bool RoomLocked(long line, size_t bytes, long spare) const {
        return line - reported_ <= kWindow - spare && (queue_.empty() || queuedBytes_ + bytes <= kQueuedBytes);
    }
    void WakeReaderLocked() {
        if (waitingLine_ != 0 && RoomLocked(waitingLine_, waitingBytes_, kRefill)) room_.notify_one();
    }
    static constexpr long kRefill = kWindow / 4;
    std::mutex lock_;
    std::condition_variable work_, room_;
    std::deque<Job> queue_;
    size_t queuedBytes_ = 0;
    bool closed_ = false;
    std::map<long, std::string> outcomes_;  // done, not yet reported (an empty string: written)
    long reported_ = 0;
    long waitingLine_ = 0;  // the reader waits to push this line (0: it does not)
    size_t waitingBytes_ = 0;
};

}  // namespace

int RunBatch(const Options& o, const Plan& plan) {
    RecordReader reader;
    std::string error;
    if (!reader.Open(o.batchPath, o.batchNul ? '\0' : '\n', error)) {
        std::fprintf(stderr, "qxbarw: %s\n", error.c_str());
        return kExitFile;
    }
    GuardTemporaries();

    // Each PNG takes and frees some 300 KB of compressor state; returning
    // that to the kernel after every file (madvise) serialises the threads
    // on the address space. Keep freed memory for the next file instead.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);

    Flow flow;
    OldFiles oldFiles;
    auto work = [&]() {
        std::vector<uint8_t> file;
        OutputState output;
        output.oldFiles = &oldFiles;
        Job job;
        while (flow.Pop(job)) {
            try {
                job.status = Produce(o, plan, job.message, file, job.error);
                if (job.status == kExitOk && !WriteOutput(job.path, file, plan.newFileMode, false, job.error, &output)) {
                    job.status = kExitFile;
                }
            } catch (const std::bad_alloc&) {
                job.status = kExitFile;
                job.error = "there was not enough memory to draw it.";
            }
            flow.Done(job.line, job.status, job.error);
        }
        oldFiles.Release(output.replaced);
    };
    unsigned threads = o.jobs > 0 ? static_cast<unsigned>(o.jobs) : std::thread::hardware_concurrency();
    threads = std::max(1u, threads);
    std::vector<std::thread> pool;

    // Two lines writing one file would leave only the later one. Line
    // numbers make every name different; names from the lines are kept.
    bool numbered = Expand(o.outputPath, 1, "") != Expand(o.outputPath, 2, "");
    std::unordered_map<std::string, long> firstLine;
    long lines = 0;
    int status = kExitOk;
    try {
        std::string record;
        bool tooLong = false;
        for (;;) {
            RecordReader::Status got = reader.Next(record, tooLong, error);
            if (got == RecordReader::Failed) {
                std::fprintf(stderr, "qxbarw: %s\n", error.c_str());
                status = kExitFile;
                break;
            }
            if (got == RecordReader::End) break;
            Job job;
            job.line = ++lines;
            job.message = std::move(record);
            Prepare(o, job, tooLong);
            if (job.status == kExitOk && !numbered) {
                auto [it, fresh] = firstLine.emplace(job.path, job.line);
                if (!fresh) {
                    job.error = "its file '" + job.path + "' is that of line " + std::to_string(it->second) +
                                ": give the lines different names.";
                    job.status = kExitUsage;
                }
            }
            bool good = job.status == kExitOk;
            flow.Push(std::move(job));
            // Workers start as the lines come, up to one per core.
            if (good && pool.size() < threads && flow.Waiting() > 0) pool.emplace_back(work);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "qxbarw: there is not enough memory to read the batch past line %ld: the "
                     "lines before it are finished, the rest is not drawn. Free some memory, or split the batch.\n", lines);
        status = kExitFile;
    }
    flow.Close();
    for (std::thread& t : pool) t.join();
    oldFiles.Finish();

    if (status != kExitOk) return status;
    if (lines == 0) {
        std::fprintf(stderr, "qxbarw: the batch %s holds no messages: give one per line.\n", reader.Name().c_str());
        return kExitUsage;
    }
    if (flow.failed == 0) return kExitOk;
    std::fprintf(stderr, "qxbarw: %ld of %ld lines failed (line%s %s%s); the other %ld files were written.\n",
                 flow.failed, lines, flow.failed == 1 ? "" : "s", flow.failedLines.c_str(),
                 flow.failed > 10 ? ", ..." : "", lines - flow.failed);
    return kExitBatch;
}

}  // namespace qx::tool
