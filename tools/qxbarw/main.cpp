// SPDX-License-Identifier: MIT
// qxbarw: draws a Data Matrix symbol into a PNG, BMP, PBM, PGM, SVG, EPS,
// PDF or text file, many from a batch, or measures it. Run qxbarw --help
// for the options.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "qxbarw.h"

using namespace qx::tool;

namespace {

int Fail(int status, const std::string& sentence) {
    std::fprintf(stderr, "qxbarw: %s\n", sentence.c_str());
    return status;
}

// What goes to standard output must arrive, or the run fails.
int Finish() {
    std::string error;
    if (!FinishStandardOutput(error)) return Fail(kExitFile, error);
    return kExitOk;
}

int Run(int argc, char** argv) {
    Options o;
    std::string error;
    if (!ParseCommandLine(argc, argv, o, error)) return Fail(kExitUsage, error);
    if (o.help) {
        PrintHelp(stdout);
        return Finish();
    }
    if (o.version) {
        int32_t v = QX7WriteGetVersion();
        std::printf("qxbarw %d.%d\n", static_cast<int>(v >> 16), static_cast<int>(v & 0xFFFF));
        return Finish();
    }
    Plan plan;
    int status = MakePlan(o, plan, error);
    if (status != kExitOk) return Fail(status, error);
    if (!plan.warning.empty()) std::fprintf(stderr, "qxbarw: %s\n", plan.warning.c_str());
    if (o.haveBatch) return RunBatch(o, plan);

    bool tooLong = false;
    if (o.haveInput && !ReadMessage(o.inputPath, o.message, tooLong, error)) {
        // As refused as a message that is read whole and does not fit.
        return tooLong ? Fail(kExitRefused, ExplainTooLongToRead(o)) : Fail(kExitFile, error);
    }
    if (o.measure) {
        std::string line;
        status = Measure(o, plan, o.message, line, error);
        if (status != kExitOk) return Fail(status, error);
        std::fputs(line.c_str(), stdout);
        return Finish();
    }
    std::vector<uint8_t> file;
    status = Produce(o, plan, o.message, file, error);
    if (status != kExitOk) return Fail(status, error);
    if (o.outputPath != "-") GuardTemporaries();
    if (!WriteOutput(o.outputPath, file, plan.newFileMode, true, error)) return Fail(kExitFile, error);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Memory that runs out ends the run with a sentence, not an abort.
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        return Fail(kExitFile, "there is not enough memory to go on. Files already written are whole; "
                               "free some memory, or give a smaller batch or fewer --jobs.");
    }
}
