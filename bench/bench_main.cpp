// Side-by-side throughput of this library and its peers on one corpus.
//
// The machine's speed drifts by more than the differences we look for, so
// every repetition runs every contestant on a class back to back (a short
// slice each) and the ratios are taken within a repetition; the table shows
// the median over repetitions.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "contestants.h"
#include "corpus.h"
#include "verify.h"

namespace qxbench {
namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int repetitions = 7;
    double sliceSeconds = 0.025;
    int threads = 0;  // 0: one per core
    bool checkOnly = false;
    std::string classes = "abcdefg";
    std::string only;  // comma-separated contestant names; empty: all
};

// The time a contestant takes is measured in batches that grow until a batch
// lasts long enough for the clock reads not to matter.
struct SliceResult {
    long symbols = 0;
    bool ok = true;
};

SliceResult RunSlice(const Contestant& c, Worker& w, const Prepared& p, int start,
                     Clock::time_point deadline) {
    SliceResult r;
    const int count = static_cast<int>(p.side.size());
    int index = start % count;
    long batch = 1;
    Clock::time_point t = Clock::now();
    while (t < deadline) {
        for (long b = 0; b < batch; ++b) {
            r.ok &= c.run(w, p, index);
            if (++index == count) index = 0;
        }
        r.symbols += batch;
        const Clock::time_point now = Clock::now();
        if (now - t < std::chrono::microseconds(50)) batch *= 2;
        t = now;
    }
    w.lastIndex = (index + count - 1) % count;
    return r;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Workers that all run the same slice at once.
class Crew {
public:
    explicit Crew(int n, size_t pixelBytes) : workers_(n) {
        for (auto& w : workers_) {
            w.reset(new Worker);
            w->pixels.assign(pixelBytes, 0);
        }
        for (int i = 1; i < n; ++i) threads_.emplace_back([this, i] { Loop(i); });
    }
    ~Crew() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            ++generation_;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

    Worker& worker(int i) { return *workers_[i]; }
    int size() const { return static_cast<int>(workers_.size()); }

    // Symbols per second of `threads` workers together.
    double Throughput(const Contestant& c, const Prepared& p, int threads, double seconds,
                      bool& ok) {
        const Clock::time_point start = Clock::now() + std::chrono::milliseconds(1);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &c;
            prepared_ = &p;
            active_ = threads;
            start_ = start;
            deadline_ = start + std::chrono::duration_cast<Clock::duration>(
                                    std::chrono::duration<double>(seconds));
            pending_ = threads - 1;
            results_.assign(static_cast<size_t>(threads), SliceResult{});
            ends_.assign(static_cast<size_t>(threads), start);
            ++generation_;
        }
        wake_.notify_all();
        Work(0);
        {
            std::unique_lock<std::mutex> lock(mutex_);
            finished_.wait(lock, [this] { return pending_ == 0; });
        }
        long total = 0;
        Clock::time_point end = start;
        for (int i = 0; i < threads; ++i) {
            total += results_[i].symbols;
            ok &= results_[i].ok;
            end = std::max(end, ends_[i]);
        }
        return total / Seconds(end - start);
    }

private:
    void Work(int i) {
        while (Clock::now() < start_) {
        }
        // Each thread starts elsewhere in the class, as independent callers would.
        results_[i] = RunSlice(*job_, *workers_[i], *prepared_, i * 5, deadline_);
        ends_[i] = Clock::now();
    }

    void Loop(int i) {
        int seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (stop_) return;
                if (i >= active_) continue;
            }
            Work(i);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                --pending_;
            }
            finished_.notify_one();
        }
    }

    std::vector<std::unique_ptr<Worker>> workers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    int generation_ = 0;
    bool stop_ = false;
    const Contestant* job_ = nullptr;
    const Prepared* prepared_ = nullptr;
    int active_ = 0;
    int pending_ = 0;
    Clock::time_point start_, deadline_;
    std::vector<SliceResult> results_;
    std::vector<Clock::time_point> ends_;
};

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Rate(double perSecond) {
    char text[32];
    if (perSecond <= 0) return "-";
    if (perSecond >= 1e7)
        std::snprintf(text, sizeof text, "%.0fM", perSecond / 1e6);
    else if (perSecond >= 1e6)
        std::snprintf(text, sizeof text, "%.2fM", perSecond / 1e6);
    else if (perSecond >= 1e4)
        std::snprintf(text, sizeof text, "%.0fk", perSecond / 1e3);
    else if (perSecond >= 1e3)
        std::snprintf(text, sizeof text, "%.1fk", perSecond / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", perSecond);
    return text;
}

std::string Ratio(double r) {
    char text[32];
    if (r <= 0) return "-";
    std::snprintf(text, sizeof text, r >= 10 ? "%.0fx" : "%.2fx", r);
    return text;
}

std::string Cell(const std::string& s, int width) {
    return s.size() >= static_cast<size_t>(width) ? s + " " : std::string(width - s.size(), ' ') + s + " ";
}

// Draws message 1 and then message 0, reads message 0 back and compares it
// byte for byte; the first run shows that a reused object forgets nothing it
// should keep.
bool Verify(const Contestant& c, Worker& w, const Prepared& p, std::string& note) {
    const int second = p.side.size() > 1 ? 1 : 0;
    if (!c.run(w, p, second) || !c.run(w, p, 0)) {
        note = "failed to draw";
        return false;
    }
    Grey g;
    if (!c.picture(w, g)) {
        note = "(no picture)";
        return true;
    }
    const Reading r = ReadBack(g, p.corpus->messages[0]);
    const int modules = g.width / p.modulePixels - 4;
    note = std::to_string(modules) + "x" + std::to_string(modules) + " ";
    if (r.misread) {
        note += "MISREAD";
        return false;
    }
    if (!r.ok) {
        note += "unreadable";
        return false;
    }
    note += r.readers;
    return true;
}

// After a crew run each worker's last picture must equal the one drawn alone.
bool SameAsAlone(const Contestant& c, Crew& crew, int threads, const Prepared& p) {
    Worker& alone = crew.worker(0);
    for (int i = 1; i < threads; ++i) {
        Worker& w = crew.worker(i);
        Grey mine;
        if (!c.picture(w, mine)) return true;
        const int index = w.lastIndex;
        Grey reference;
        c.run(alone, p, index);
        c.picture(alone, reference);
        if (Digest(mine) != Digest(reference)) return false;
    }
    return true;
}

void Usage() {
    std::puts(
        "qx_bench [--reps N] [--slice-ms MS] [--threads N] [--classes abcdefg] [--only NAMES]\n"
        "         [--check]\n"
        "  --reps      repetitions; the table shows medians (default 7)\n"
        "  --slice-ms  time per contestant and class within a repetition (default 25)\n"
        "  --threads   threads of the multi-thread run (default: one per core; 1: none)\n"
        "  --classes   corpus classes to run (default abcdefg)\n"
        "  --only      comma-separated contestants to time, e.g. \"qx 1bpp,zint fast\"\n"
        "  --check     only draw and read back every contestant's symbols");
}

bool ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](void) -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--check") {
            o.checkOnly = true;
        } else if (a == "--reps" && (v = value())) {
            o.repetitions = std::max(1, std::atoi(v));
        } else if (a == "--slice-ms" && (v = value())) {
            o.sliceSeconds = std::max(1, std::atoi(v)) / 1000.0;
        } else if (a == "--threads" && (v = value())) {
            o.threads = std::max(1, std::atoi(v));
        } else if (a == "--classes" && (v = value())) {
            o.classes = v;
        } else if (a == "--only" && (v = value())) {
            o.only = std::string(",") + v + ",";
        } else {
            Usage();
            return false;
        }
    }
    if (o.threads == 0) o.threads = std::max(1u, std::thread::hardware_concurrency());
    return true;
}

int Main(int argc, char** argv) {
    Options o;
    if (!ParseOptions(argc, argv, o)) return 2;

    const std::vector<CorpusClass> corpus = BuildCorpus();
    std::vector<Prepared> prepared;
    for (const CorpusClass& c : corpus)
        if (o.classes.find(c.id) != std::string::npos)
            prepared.push_back(Prepare(c, 2, false, std::string(1, c.id)));
    // Painting-bound: the near-capacity class at 8 pixels a module.
    for (const CorpusClass& c : corpus)
        if (c.id == 'f' && o.classes.find('f') != std::string::npos)
            prepared.push_back(Prepare(c, 8, true, "f8"));

    size_t pixelBytes = 0;
    for (const Prepared& p : prepared) pixelBytes = std::max(pixelBytes, PixelBytes(p));
    const std::vector<Contestant>& contestants = Contestants();
    const int nc = static_cast<int>(contestants.size());
    const int np = static_cast<int>(prepared.size());
    Crew crew(o.threads, pixelBytes);

    std::printf("Data Matrix, square automatic size, 2-pixel modules, 2-module quiet zone\n");
    std::printf("peers: %s; %d hardware threads\n\n", PeerVersions().c_str(),
                static_cast<int>(std::thread::hardware_concurrency()));
    std::printf("Contestants:\n");
    for (const Contestant& c : contestants) std::printf("  %-13s %s\n", c.name, c.output);
    std::printf("\nClasses (16 messages each, drawn in turn):\n");
    for (const Prepared& p : prepared)
        std::printf("  %-3s %-26s %dx%d..%dx%d, %d-pixel modules\n", p.label.c_str(),
                    p.corpus->name.c_str(), *std::min_element(p.modules.begin(), p.modules.end()),
                    *std::min_element(p.modules.begin(), p.modules.end()),
                    *std::max_element(p.modules.begin(), p.modules.end()),
                    *std::max_element(p.modules.begin(), p.modules.end()), p.modulePixels);

    // Every contestant's picture is read back once per class before any timing.
    std::printf("\nRead back before timing (message 0 of each class):\n");
    bool allGood = true;
    std::vector<std::vector<bool>> takesPart(np, std::vector<bool>(nc, false));
    for (int k = 0; k < np; ++k) {
        const Prepared& p = prepared[k];
        std::printf("  %-3s", p.label.c_str());
        for (int c = 0; c < nc; ++c) {
            const Contestant& ct = contestants[c];
            if (p.paintOnly && !ct.paints) continue;
            if (!o.only.empty() && o.only.find("," + std::string(ct.name) + ",") == std::string::npos)
                continue;
            std::string note;
            const bool good = Verify(ct, crew.worker(0), p, note);
            takesPart[k][c] = good;
            allGood &= good;
            if (!good || note[0] != '(')
                std::printf("  %s: %s%s", ct.name, good ? "" : "FAILED ", note.c_str());
        }
        std::printf("\n");
    }
    if (o.checkOnly) return allGood ? 0 : 1;

    const bool multi = o.threads > 1;
    // rates[k][c][rep]
    std::vector<std::vector<std::vector<double>>> one(np, std::vector<std::vector<double>>(nc)),
        many(np, std::vector<std::vector<double>>(nc));
    bool runsOk = true;
    std::vector<std::string> threadFaults;
    for (int rep = 0; rep < o.repetitions; ++rep) {
        for (int k = 0; k < np; ++k) {
            const Prepared& p = prepared[k];
            for (int step = 0; step < nc; ++step) {
                // The order turns with each repetition so that no contestant always follows the same one.
                const int c = (step + rep) % nc;
                if (!takesPart[k][c]) continue;
                const Contestant& ct = contestants[c];
                one[k][c].push_back(crew.Throughput(ct, p, 1, o.sliceSeconds, runsOk));
                if (multi && ct.threadSafe) {
                    many[k][c].push_back(crew.Throughput(ct, p, o.threads, o.sliceSeconds, runsOk));
                    if (rep == 0 && !SameAsAlone(ct, crew, o.threads, p))
                        threadFaults.push_back(std::string(ct.name) + " on class " + p.label);
                }
            }
        }
        std::fprintf(stderr, "repetition %d of %d done\n", rep + 1, o.repetitions);
    }

    auto median = [&](const std::vector<std::vector<std::vector<double>>>& r, int k, int c) {
        return Median(r[k][c]);
    };
    // The median over repetitions of a per-repetition ratio.
    auto ratio = [&](int k, auto numerator, auto denominator) {
        std::vector<double> v;
        for (int rep = 0; rep < o.repetitions; ++rep) {
            const double d = denominator(rep);
            const double n = numerator(rep);
            if (d > 0 && n > 0) v.push_back(n / d);
        }
        (void)k;
        return Median(v);
    };
    auto at = [&](int k, int c, int rep) -> double {
        return rep < static_cast<int>(one[k][c].size()) ? one[k][c][rep] : 0;
    };
    auto index = [&](const char* name) {
        for (int c = 0; c < nc; ++c)
            if (std::strcmp(contestants[c].name, name) == 0) return c;
        return -1;
    };
    const int ours1 = index("qx 1bpp"), ours32 = index("qx 32bpp"), mem1 = index("memset 1"),
              mem32 = index("memset 32");

    std::printf("\nSymbols per second, 1 thread (median of %d repetitions)\n", o.repetitions);
    std::printf("%-4s%-9s", "", "size");
    for (const Contestant& c : contestants) std::printf("%s", Cell(c.name, 12).c_str());
    std::printf("\n");
    for (int k = 0; k < np; ++k) {
        const Prepared& p = prepared[k];
        const std::string size = std::to_string(p.modules[0]) + "x" + std::to_string(p.modules[0]);
        std::printf("%-4s%-9s", p.label.c_str(), size.c_str());
        for (int c = 0; c < nc; ++c) std::printf("%s", Cell(Rate(median(one, k, c)), 12).c_str());
        std::printf("\n");
    }

    std::printf(
        "\nRatios, 1 thread (median over repetitions of the ratio within each repetition)\n");
    std::printf("%-4s%s%s%s%s%s%s\n", "", Cell("fastest peer", 14).c_str(),
                Cell("1bpp/peer", 11).c_str(), Cell("32bpp/peer", 11).c_str(),
                Cell("1bpp/peer mx", 13).c_str(), Cell("memset1/1bpp", 13).c_str(),
                Cell("memset32/32bpp", 15).c_str());
    for (int k = 0; k < np; ++k) {
        const Prepared& p = prepared[k];
        std::map<std::string, int> wins;
        auto bestPeer = [&](int rep, Kind kind) {
            double best = 0;
            int who = -1;
            for (int c = 0; c < nc; ++c)
                if (contestants[c].kind == kind && at(k, c, rep) > best) {
                    best = at(k, c, rep);
                    who = c;
                }
            if (kind == Kind::PeerPicture && who >= 0) ++wins[contestants[who].name];
            return best;
        };
        std::vector<double> peerBest(o.repetitions), matrixBest(o.repetitions);
        for (int rep = 0; rep < o.repetitions; ++rep) {
            peerBest[rep] = bestPeer(rep, Kind::PeerPicture);
            matrixBest[rep] = bestPeer(rep, Kind::PeerMatrix);
        }
        std::string fastest = "-";
        int most = 0;
        for (const auto& w : wins)
            if (w.second > most) {
                most = w.second;
                fastest = w.first;
            }
        auto peer = [&](int rep) { return peerBest[rep]; };
        auto matrix = [&](int rep) { return matrixBest[rep]; };
        auto of = [&](int c) { return [&, c](int rep) { return at(k, c, rep); }; };
        std::printf("%-4s%s%s%s%s%s%s\n", p.label.c_str(), Cell(fastest, 14).c_str(),
                    Cell(Ratio(ratio(k, of(ours1), peer)), 11).c_str(),
                    Cell(Ratio(ratio(k, of(ours32), peer)), 11).c_str(),
                    Cell(Ratio(ratio(k, of(ours1), matrix)), 13).c_str(),
                    Cell(Ratio(ratio(k, of(mem1), of(ours1))), 13).c_str(),
                    Cell(Ratio(ratio(k, of(mem32), of(ours32))), 15).c_str());
    }
    std::printf(
        "  1bpp/peer, 32bpp/peer: our pictures against the fastest peer's picture (goal >= 3x)\n"
        "  1bpp/peer mx: our 1-bpp picture against the fastest peer's bare module matrix (goal >= 1x)\n"
        "  memset/ours: how many of our symbols one memset of the raster is worth (f8 goal <= 2x)\n");

    if (multi) {
        std::printf("\nThreads: symbols per second with %d threads, and the scaling factor over 1 thread "
                    "(goal >= %.1f, that is 0.8 x %d)\n",
                    o.threads, 0.8 * o.threads, o.threads);
        std::printf("%-4s", "");
        for (const Contestant& c : contestants)
            if (c.threadSafe) std::printf("%s", Cell(c.name, 17).c_str());
        std::printf("\n");
        for (int k = 0; k < np; ++k) {
            std::printf("%-4s", prepared[k].label.c_str());
            for (int c = 0; c < nc; ++c) {
                if (!contestants[c].threadSafe) continue;
                const double rate = median(many, k, c);
                std::vector<double> scale;
                for (size_t rep = 0; rep < many[k][c].size() && rep < one[k][c].size(); ++rep)
                    scale.push_back(many[k][c][rep] / one[k][c][rep]);
                const std::string cell =
                    rate > 0 ? Rate(rate) + " " + Ratio(Median(scale)) : std::string("-");
                std::printf("%s", Cell(cell, 17).c_str());
            }
            std::printf("\n");
        }
        for (const std::string& f : threadFaults)
            std::printf("  DIFFERENT PICTURE when drawn in threads: %s\n", f.c_str());
    }
    if (!runsOk) std::printf("\nSOME CALLS FAILED during timing\n");
    return allGood && runsOk && threadFaults.empty() ? 0 : 1;
}

}  // namespace
}  // namespace qxbench

int main(int argc, char** argv) { return qxbench::Main(argc, argv); }
