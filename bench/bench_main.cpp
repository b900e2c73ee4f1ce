// SPDX-License-Identifier: MIT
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
    std::string classes = "abcdefgp8";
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
    // At least one batch, so that a thread that starts late still leaves
    // a picture of this slice for the comparison with one thread alone.
    do {
        for (long b = 0; b < batch; ++b) {
            r.ok &= c.run(c, w, p, index);
            if (++index == count) index = 0;
        }
        r.symbols += batch;
        const Clock::time_point now = Clock::now();
        if (now - t < std::chrono::microseconds(50)) batch *= 2;
        t = now;
    } while (t < deadline);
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
    if (!c.run(c, w, p, second) || !c.run(c, w, p, 0)) {
        note = "failed to draw";
        return false;
    }
    Grey g;
    if (!c.picture(w, g)) {
        note = "(no picture)";
        return true;
    }
    const Reading r = p.corpus->gs1 ? ReadBack(g, p.corpus->readAs[0], true)
                                     : ReadBack(g, p.corpus->messages[0]);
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
        c.run(c, alone, p, index);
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
        "  --classes   corpus classes to run, 8 for f8, p for GS1 (default abcdefgp8)\n"
        "  --only      comma-separated contestants to time, e.g. \"w1,w8,zint fast\"\n"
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
        if (c.id == 'f' && o.classes.find('8') != std::string::npos)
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
    for (const Contestant& c : contestants)
        std::printf("  %-13s %s\n", c.name.c_str(), c.output.c_str());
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
        // Contestants grouped by what the readers said.
        std::map<std::string, std::string> byNote;
        for (int c = 0; c < nc; ++c) {
            const Contestant& ct = contestants[c];
            if (p.paintOnly && !ct.paints) continue;
            if (p.corpus->gs1 && !ct.gs1) continue;
            if (!o.only.empty() && o.only.find("," + ct.name + ",") == std::string::npos)
                continue;
            std::string note;
            const bool good = Verify(ct, crew.worker(0), p, note);
            takesPart[k][c] = good;
            allGood &= good;
            if (!good || note[0] != '(') {
                std::string& names = byNote[(good ? "" : "FAILED ") + note];
                names += (names.empty() ? "" : " ") + ct.name;
            }
        }
        std::printf("  %-3s\n", p.label.c_str());
        for (const auto& n : byNote) std::printf("      %s: %s\n", n.first.c_str(), n.second.c_str());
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
                        threadFaults.push_back(ct.name + " on class " + p.label);
                } else {
                    many[k][c].push_back(0);
                }
            }
        }
        std::fprintf(stderr, "repetition %d of %d done\n", rep + 1, o.repetitions);
    }

    auto at = [&](const std::vector<std::vector<std::vector<double>>>& r, int k, int c, int rep) {
        return rep < static_cast<int>(r[k][c].size()) ? r[k][c][rep] : 0.0;
    };
    // The median over repetitions of a per-repetition ratio.
    auto ratio = [&](auto numerator, auto denominator) {
        std::vector<double> v;
        for (int rep = 0; rep < o.repetitions; ++rep) {
            const double d = denominator(rep);
            const double n = numerator(rep);
            if (d > 0 && n > 0) v.push_back(n / d);
        }
        return Median(v);
    };
    auto index = [&](const char* name) {
        for (int c = 0; c < nc; ++c)
            if (contestants[c].name == name) return c;
        return -1;
    };
    const int zintFast = index("zint fast"), zintMatrix = index("zint fast mx"),
              mem32 = index("memset 32"), ours32 = index("w32");
    const bool any = [&] {
        for (int k = 0; k < np; ++k)
            for (int c = 0; c < nc; ++c)
                if (takesPart[k][c]) return true;
        return false;
    }();
    if (!any) return allGood ? 0 : 1;

    // One row per contestant, one column per class.
    auto table = [&](const char* title, auto cell, auto include) {
        std::printf("\n%s\n%-14s", title, "");
        for (const Prepared& p : prepared) std::printf("%s", Cell(p.label, 9).c_str());
        std::printf("\n%-14s", "size");
        for (const Prepared& p : prepared)
            std::printf("%s", Cell(std::to_string(p.modules[0]) + "x" + std::to_string(p.modules[0]), 9).c_str());
        std::printf("\n");
        for (int c = 0; c < nc; ++c) {
            if (!include(c)) continue;
            bool shown = false;
            for (int k = 0; k < np; ++k) shown |= takesPart[k][c];
            if (!shown) continue;
            std::printf("%-14s", contestants[c].name.c_str());
            for (int k = 0; k < np; ++k)
                std::printf("%s", Cell(takesPart[k][c] ? cell(k, c) : std::string("-"), 9).c_str());
            std::printf("\n");
        }
    };
    auto all = [](int) { return true; };
    auto drawing = [&](int c) { return contestants[c].kind == Kind::Ours; };
    auto rep1 = [&](int k, int c) { return [&, k, c](int rep) { return at(one, k, c, rep); }; };

    char title[200];
    std::snprintf(title, sizeof title, "Symbols per second, 1 thread (median of %d repetitions)",
                  o.repetitions);
    table(title, [&](int k, int c) { return Rate(Median(one[k][c])); }, all);

    table("Nanoseconds per symbol, 1 thread (the stages show where the time goes)",
          [&](int k, int c) {
              const double r = Median(one[k][c]);
              char t[32];
              std::snprintf(t, sizeof t, r > 0 ? (1e9 / r >= 100 ? "%.0f" : "%.1f") : "-", 1e9 / r);
              return std::string(t);
          },
          [&](int c) {
              const Kind kind = contestants[c].kind;
              return kind == Kind::Stage || contestants[c].name == "w1" ||
                     contestants[c].name == "w32" || kind == Kind::Bound;
          });

    // Ratios within each repetition, medians over repetitions.
    // The drawing call with the best median rate on a class: a fixed
    // reference, since the largest of many noisy rates in one repetition
    // would flatter the fastest and wrong every other.
    auto leader = [&](int k) {
        int best = -1;
        for (int c = 0; c < nc; ++c)
            if (contestants[c].kind == Kind::Ours && takesPart[k][c] &&
                (best < 0 || Median(one[k][c]) > Median(one[k][best])))
                best = c;
        return best;
    };
    auto fastestOurs = [&](int k, int rep) {
        const int c = leader(k);
        return c < 0 ? 0.0 : at(one, k, c, rep);
    };
    if (zintFast >= 0)
        table("Ours / zint FAST_MODE picture, 1 thread (goal >= 6x)",
              [&](int k, int c) { return Ratio(ratio(rep1(k, c), rep1(k, zintFast))); }, drawing);
    if (zintMatrix >= 0)
        table("Ours / zint FAST_MODE bare module matrix, 1 thread (goal >= 3x)",
              [&](int k, int c) { return Ratio(ratio(rep1(k, c), rep1(k, zintMatrix))); }, drawing);
    table("Our fastest drawing call (best median) / this one, 1 thread (goal <= 1.3x)",
          [&](int k, int c) {
              return Ratio(ratio([&, k](int rep) { return fastestOurs(k, rep); }, rep1(k, c)));
          },
          drawing);
    if (mem32 >= 0 && ours32 >= 0) {
        std::printf("\nmemset of the 32-bit raster / w32, 1 thread (f8 goal <= 1.5x):");
        for (int k = 0; k < np; ++k)
            std::printf("  %s %s", prepared[k].label.c_str(),
                        Ratio(ratio(rep1(k, mem32), rep1(k, ours32))).c_str());
        std::printf("\n");
    }

    // Painting alone against the memset of the same raster, depth by depth.
    auto boundOf = [&](int c) {
        if (contestants[c].kind != Kind::Stage || contestants[c].name.compare(0, 5, "paint") != 0)
            return -1;
        return index(("memset " + contestants[c].name.substr(5)).c_str());
    };
    table("Painting alone / memset of the same raster, 1 thread (goal <= 2x)",
          [&](int k, int c) { return Ratio(ratio(rep1(k, boundOf(c)), rep1(k, c))); },
          [&](int c) { return boundOf(c) >= 0; });

    // The floor of those ratios: the module rows' bits alone, which every
    // painter gathers before it stores a pixel, against the same memsets.
    const int bits = index("bits");
    if (bits >= 0) {
        std::printf("\nModule rows' bits gathered alone (the `bits` stage) / memset of the same raster, 1 thread\n%-14s", "");
        for (const Prepared& p : prepared) std::printf("%s", Cell(p.label, 9).c_str());
        std::printf("\n");
        for (int c = 0; c < nc; ++c) {
            if (contestants[c].kind != Kind::Bound) continue;
            std::printf("%-14s", ("bits/" + contestants[c].name.substr(7)).c_str());
            for (int k = 0; k < np; ++k) {
                const bool both = takesPart[k][c] && takesPart[k][bits];
                std::printf("%s", Cell(both ? Ratio(ratio(rep1(k, c), rep1(k, bits))) : "-", 9).c_str());
            }
            std::printf("\n");
        }
    }

    if (multi) {
        auto scale = [&](int k, int c) {
            std::vector<double> v;
            for (size_t rep = 0; rep < many[k][c].size() && rep < one[k][c].size(); ++rep)
                if (many[k][c][rep] > 0 && one[k][c][rep] > 0) v.push_back(many[k][c][rep] / one[k][c][rep]);
            return Median(v);
        };
        std::snprintf(title, sizeof title,
                      "Threads: symbols per second with %d threads (median of %d repetitions)",
                      o.threads, o.repetitions);
        table(title, [&](int k, int c) { return Rate(Median(many[k][c])); }, all);
        table("Threads: scaling over 1 thread", [&](int k, int c) { return Ratio(scale(k, c)); },
              all);
        if (mem32 >= 0)
            table("Threads: our scaling / the 32-bit memset's scaling (goal >= 0.9x)",
                  [&](int k, int c) {
                      const double m = scale(k, mem32);
                      return Ratio(m > 0 ? scale(k, c) / m : 0);
                  },
                  drawing);
        for (const std::string& f : threadFaults)
            std::printf("  DIFFERENT PICTURE when drawn in threads: %s\n", f.c_str());
    }
    if (!runsOk) std::printf("\nSOME CALLS FAILED during timing\n");
    return allGood && runsOk && threadFaults.empty() ? 0 : 1;
}

}  // namespace
}  // namespace qxbench

int main(int argc, char** argv) { return qxbench::Main(argc, argv); }
