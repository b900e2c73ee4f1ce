// SPDX-License-Identifier: MIT
// Symbol sizes of the shortest encodation held against zint's default
// encodation (its own minimal one), automatic square sizes, zint used as a
// black box through libzint: never larger on the benchmark corpus and the
// sweep's corpora. The table per class (how often smaller than zint, and
// than this library's look-ahead) is printed for the README.
#include <gtest/gtest.h>
#include <zint.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../bench/corpus.h"
#include "qxbar7wu.h"
#include "verify/corpus.h"
#include "verify/read_back.h"

namespace qxverify {
namespace {

// The size our library settles for message (rows and columns 0 when refused).
SymbolInfo OurSize(const std::string& message, int32_t encodation, int32_t sizing,
                   int32_t sizeSet) {
    WriteParams p;
    QX7WriteInit(&p, sizeof p);
    p.data = message.empty() ? "" : message.data();
    p.dataLength = static_cast<int32_t>(message.size());
    ImageDesc image{};
    WriteOptions o{};
    o.cbSize = sizeof o;
    o.encodation = encodation;
    o.sizing = sizing;
    o.sizeSet = sizeSet;
    SymbolInfo info{};
    info.cbSize = sizeof info;
    if (QX7WriteGetSizeEx(&image, &p, &o, &info) != RC_SUCCESS) info.symbolRows = info.symbolColumns = 0;
    return info;
}

// Rows of the square symbol for message, or 0 when it is refused.
int OurRows(const std::string& message, int32_t encodation, int32_t sizing = QX7_SIZING_ORIGINAL) {
    return OurSize(message, encodation, sizing, QX7_SIZES_AS_PARAMS).symbolRows;
}

int ZintRows(zint_symbol* z, const std::string& message) {
    ZBarcode_Clear(z);
    z->symbology = BARCODE_DATAMATRIX;
    z->input_mode = DATA_MODE;
    z->option_3 = DM_SQUARE;
    const int rc = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(message.data()),
                                   static_cast<int>(message.size()));
    return rc < ZINT_ERROR ? z->rows : 0;
}

struct Tally {
    std::string name;
    int messages = 0;
    int smallerThanZint = 0;
    int largerThanZint = 0;
    int smallerThanOriginal = 0;  // the look-ahead with its own sizing, as QX7Write
    int smallerThanSmallest = 0;  // the look-ahead with QX7_SIZING_SMALLEST
};

void Count(zint_symbol* z, const std::string& message, Tally& t) {
    const int zint = ZintRows(z, message);
    const int ours = OurRows(message, QX7_ENCODATION_MINIMAL);
    const int original = OurRows(message, QX7_ENCODATION_ORIGINAL);
    const int smallest = OurRows(message, QX7_ENCODATION_ORIGINAL, QX7_SIZING_SMALLEST);
    if (zint == 0 && ours == 0) return;
    ++t.messages;
    if (ours == 0 || (zint != 0 && ours > zint)) {
        if (++t.largerThanZint <= 3)
            ADD_FAILURE() << t.name << ": \"" << Escaped(message) << "\" " << ours << " rows, zint "
                          << zint;
        return;
    }
    if (zint == 0 || ours < zint) ++t.smallerThanZint;
    if (original == 0 || ours < original) ++t.smallerThanOriginal;
    if (smallest == 0 || ours < smallest) ++t.smallerThanSmallest;
}

// The messages both tables count, by name: the benchmark's classes and the
// sweeps' requests for automatic square sizes.
std::vector<std::pair<std::string, std::vector<std::string>>> NamedCorpora() {
    std::vector<std::pair<std::string, std::vector<std::string>>> named;
    for (const qxbench::CorpusClass& c : qxbench::BuildCorpus())
        named.emplace_back(std::string("bench ") + c.id + ": " + c.name, c.messages);
    auto sweep = [&](const char* name, const std::vector<Request>& corpus) {
        std::vector<std::string> messages;
        for (const Request& r : corpus)
            if (r.flags == 0) messages.push_back(r.message);
        named.emplace_back(name, messages);
    };
    sweep("sweep: mode classes", ModeCorpus());
    sweep("sweep: mode endings", EndPhaseCorpus());
    std::vector<Request> random, runs;
    for (int k = 0; k < 8; ++k) {
        for (const Request& r : RandomCorpus(2024u + k, 50)) random.push_back(r);
        for (const Request& r : ShortRunsCorpus(7000u + k, 150)) runs.push_back(r);
    }
    sweep("sweep: random messages", random);
    sweep("sweep: short mixed runs", runs);
    return named;
}

TEST(ZintSizes, ShortestEncodationIsNeverLargerThanZintsDefault) {
    zint_symbol* z = ZBarcode_Create();
    ASSERT_NE(z, nullptr);
    std::vector<Tally> table;
    for (const auto& [name, messages] : NamedCorpora()) {
        Tally t;
        t.name = name;
        for (const std::string& m : messages) Count(z, m, t);
        table.push_back(t);
    }
    ZBarcode_Delete(z);

    std::printf("%-34s %8s %8s %12s %16s\n", "class", "messages", "< zint", "< look-ahead",
                "< its smallest");
    for (const Tally& t : table) {
        std::printf("%-34s %8d %8d %12d %16d\n", t.name.c_str(), t.messages, t.smallerThanZint,
                    t.smallerThanOriginal, t.smallerThanSmallest);
        EXPECT_EQ(t.largerThanZint, 0) << t.name;
        EXPECT_GT(t.messages, 0) << t.name;
    }
}

// The same with rectangles allowed, by area in modules: ours choosing from
// all 48 sizes against zint's default choice (squares and its rectangles,
// no --square) and against zint with --dmre (all 48, as ours).
int OurArea(const std::string& message) {
    const SymbolInfo info =
        OurSize(message, QX7_ENCODATION_MINIMAL, QX7_SIZING_ORIGINAL, QX7_SIZES_ALL);
    return info.symbolRows * info.symbolColumns;
}

int ZintArea(zint_symbol* z, const std::string& message, int option3) {
    ZBarcode_Clear(z);
    z->symbology = BARCODE_DATAMATRIX;
    z->input_mode = DATA_MODE;
    z->option_3 = option3;
    const int rc = ZBarcode_Encode(z, reinterpret_cast<const unsigned char*>(message.data()),
                                   static_cast<int>(message.size()));
    return rc < ZINT_ERROR ? z->rows * z->width : 0;
}

struct AreaTally {
    std::string name;
    int messages = 0;
    int smallerThanDefault = 0;  // zint with squares and rectangles
    int smallerThanDmre = 0;     // zint --dmre
    int larger = 0;
};

void CountArea(zint_symbol* z, const std::string& message, AreaTally& t) {
    const int ours = OurArea(message);
    const int zintDefault = ZintArea(z, message, 0);
    const int zintDmre = ZintArea(z, message, DM_DMRE);
    if (ours == 0 && zintDefault == 0 && zintDmre == 0) return;
    ++t.messages;
    for (const int zint : {zintDefault, zintDmre})
        if (ours == 0 || (zint != 0 && ours > zint)) {
            if (++t.larger <= 3)
                ADD_FAILURE() << t.name << ": \"" << Escaped(message) << "\" " << ours
                              << " modules, zint " << zint
                              << (zint == zintDmre ? " (--dmre)" : " (default)");
            return;
        }
    if (zintDefault == 0 || ours < zintDefault) ++t.smallerThanDefault;
    if (zintDmre == 0 || ours < zintDmre) ++t.smallerThanDmre;
}

TEST(ZintSizes, WithRectanglesShortestEncodationIsNeverLargerThanZints) {
    zint_symbol* z = ZBarcode_Create();
    ASSERT_NE(z, nullptr);
    std::vector<AreaTally> table;
    for (const auto& [name, messages] : NamedCorpora()) {
        AreaTally t;
        t.name = name;
        for (const std::string& m : messages) CountArea(z, m, t);
        table.push_back(t);
    }
    ZBarcode_Delete(z);

    std::printf("%-34s %8s %14s %14s\n", "class", "messages", "< zint default", "< zint --dmre");
    for (const AreaTally& t : table) {
        std::printf("%-34s %8d %14d %14d\n", t.name.c_str(), t.messages, t.smallerThanDefault,
                    t.smallerThanDmre);
        EXPECT_EQ(t.larger, 0) << t.name;
        EXPECT_GT(t.messages, 0) << t.name;
    }
}

}  // namespace
}  // namespace qxverify
