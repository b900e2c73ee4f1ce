// SPDX-License-Identifier: MIT
// Batch mode: one symbol per line (or NUL-ended record), every option
// applied to each, drawn and written on all cores. The library keeps its
// working state per thread, so each worker simply calls it.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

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

std::vector<Job> Split(const Options& o, const std::string& bytes) {
    std::vector<Job> jobs;
    char end = o.batchNul ? '\0' : '\n';
    size_t at = 0;
    long line = 0;
    while (at < bytes.size()) {
        size_t stop = bytes.find(end, at);
        if (stop == std::string::npos) stop = bytes.size();
        Job job;
        job.line = ++line;
        job.message = bytes.substr(at, stop - at);
        // Lines from Windows editors end in CR LF; the CR is not the message's.
        if (!o.batchNul && !job.message.empty() && job.message.back() == '\r') job.message.pop_back();
        at = stop + 1;
        if (o.batchNames) {
            size_t tab = job.message.find('\t');
            if (tab == std::string::npos) {
                job.error = "no TAB between a name and the message: write NAME<TAB>MESSAGE.";
                job.status = kExitUsage;
            } else {
                job.name = job.message.substr(0, tab);
                job.message.erase(0, tab + 1);
                if (!NameIsPlain(job.name)) {
                    job.error = "the name '" + job.name +
                                "' is not a plain file name: give a name without '/', not . or ..";
                    job.status = kExitUsage;
                }
            }
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

}  // namespace

int RunBatch(const Options& o, const Plan& plan) {
    std::string bytes, error;
    if (!ReadBatch(o.batchPath, bytes, error)) {
        std::fprintf(stderr, "qxbarw: %s\n", error.c_str());
        return kExitFile;
    }
    std::vector<Job> jobs = Split(o, bytes);
    if (jobs.empty()) {
        std::fprintf(stderr, "qxbarw: the batch '%s' holds no messages: give one per line.\n",
                     o.batchPath.c_str());
        return kExitUsage;
    }
    // Two lines writing one file would leave only the later one.
    std::map<std::string, long> firstLine;
    for (Job& job : jobs) {
        if (job.status != kExitOk) continue;
        job.path = Expand(o.outputPath, job.line, job.name);
        auto [it, fresh] = firstLine.emplace(job.path, job.line);
        if (!fresh) {
            job.error = "its file '" + job.path + "' is that of line " + std::to_string(it->second) +
                        ": give the lines different names.";
            job.status = kExitUsage;
        }
    }

    // Each PNG takes and frees some 300 KB of compressor state; returning
    // that to the kernel after every file (madvise) serialises the threads
    // on the address space. Keep freed memory for the next file instead.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);

    unsigned threads = o.jobs > 0 ? static_cast<unsigned>(o.jobs) : std::thread::hardware_concurrency();
    threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(jobs.size())));
    std::atomic<size_t> next{0};
    auto work = [&]() {
        std::vector<uint8_t> file;
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Job& job = jobs[i];
            if (job.status != kExitOk) continue;
            job.status = Produce(o, plan, job.message, file, job.error);
            if (job.status == kExitOk && !WriteOutput(job.path, file, plan.newFileMode, job.error)) {
                job.status = kExitFile;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    size_t failed = 0;
    std::string lines;
    for (const Job& job : jobs) {
        if (job.status == kExitOk) continue;
        std::fprintf(stderr, "qxbarw: line %ld: %s\n", job.line, job.error.c_str());
        if (failed < 10) lines += (failed == 0 ? "" : ", ") + std::to_string(job.line);
        ++failed;
    }
    if (failed == 0) return kExitOk;
    std::fprintf(stderr, "qxbarw: %zu of %zu lines failed (line%s %s%s); the other %zu files were written.\n",
                 failed, jobs.size(), failed == 1 ? "" : "s", lines.c_str(), failed > 10 ? ", ..." : "",
                 jobs.size() - failed);
    return kExitBatch;
}

}  // namespace qx::tool
