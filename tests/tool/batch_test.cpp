// SPDX-License-Identifier: MIT
// qxbarw --batch: every good line becomes its own file, named by the
// template, and every bad line is named on standard error while the
// others are still written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/decode.h"
#include "tool/tool_support.h"

using qxtool::Picture;
using qxtool::RunProgram;
using qxtool::RunResult;
using qxtool::TempDir;

namespace {

const std::string kTool = QXBARW_PATH;

std::string ReadBack(const std::string& path) {
    std::string bytes, error;
    if (!qxtool::ReadFile(path, bytes)) return "<no file>";
    Picture picture;
    if (!qxtool::ReadPng(bytes, picture, error)) return "<not a PNG: " + error + ">";
    qxtest::Decoded d = qxtest::DecodeWithZxing(qxtool::Grey(picture), picture.width, picture.height);
    return d.ok ? d.bytes : "<no symbol read>";
}

std::string Numbered(const char* pattern, long n) {
    char name[64];
    std::snprintf(name, sizeof name, pattern, n);
    return name;
}

// 1,000 serial numbers at a fixed 16x16 (12 codewords), three of them bad.
TEST(Batch, ThousandLinesWriteExactlyTheGoodFiles) {
    TempDir dir;
    std::vector<std::string> lines;
    for (long n = 1; n <= 1000; ++n) lines.push_back(Numbered("SN-%06ld", n));
    lines[16] = "a serial number far too long for 16x16";
    lines[499] = "";
    lines[998] = "0123456789012345678901234567890123456789";
    std::string batch;
    for (const std::string& line : lines) batch += line + "\n";
    ASSERT_TRUE(qxtool::WriteFile(dir.File("serials.txt"), batch));
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);

    RunResult r = RunProgram(kTool, {"--batch", dir.File("serials.txt"), "--size", "16x16", "-m", "2px",
                                     "-o", dir.File("out/label-%04n.png")});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "");
    for (const char* said : {"line 17: RC_DATA_TOO_LONG", "line 500: the message is empty", "line 999: RC_DATA_TOO_LONG",
                             "3 of 1000 lines failed (lines 17, 500, 999)"}) {
        EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    }
    std::vector<std::string> expected;
    for (long n = 1; n <= 1000; ++n) {
        if (n != 17 && n != 500 && n != 999) expected.push_back(Numbered("label-%04ld.png", n));
    }
    // The directory holds the good files and nothing else: no temporary.
    EXPECT_EQ(qxtool::Entries(dir.File("out")), expected);
    for (long n = 1; n <= 1000; ++n) {
        if (n == 17 || n == 500 || n == 999) continue;
        ASSERT_EQ(ReadBack(dir.File(Numbered("out/label-%04ld.png", n))), lines[n - 1]) << "line " << n;
    }
}

struct BatchCase {
    const char* name;
    std::vector<std::string> args;  // --batch - and the template follow
    std::string input;
    const char* pattern;  // in the directory
    int status;
    std::vector<std::pair<std::string, std::string>> files;  // name, message read back
    std::vector<std::string> said;
};

TEST(Batch, NamesNulRecordsAndBadLines) {
    const BatchCase cases[] = {
        {"names", {"--batch-names"}, "alpha\tfirst\nbeta\tsecond\r\n", "%s.png", 0,
         {{"alpha.png", "first"}, {"beta.png", "second"}}, {}},
        {"names that leave the directory or lack a tab", {"--batch-names"}, "../up\tx\nplain\tok\nno tab here\n.\tdot\n",
         "%s.png", 4, {{"plain.png", "ok"}},
         {"line 1: the name '../up'", "line 3: no TAB", "line 4: the name '.'", "3 of 4 lines failed"}},
        {"two lines, one file", {"--batch-names"}, "same\tfirst\nsame\tsecond\n", "%s.png", 4,
         {{"same.png", "first"}}, {"line 2: its file", "that of line 1"}},
        {"NUL-ended binary records", {"--batch-nul"}, std::string("A\n\x01\xff\0second\0", 12), "n%n-%%.png", 0,
         {{"n1-%.png", std::string("A\n\x01\xff", 4)}, {"n2-%.png", "second"}}, {}},
        {"empty lines allowed", {"--allow-empty"}, "one\n\nthree", "%02n.png", 0,
         {{"01.png", "one"}, {"02.png", ""}, {"03.png", "three"}}, {}},
        {"no lines", {}, "", "%n.png", 2, {}, {"holds no messages"}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = c.args;
        for (const char* a : {"--batch", "-", "-m", "3px", "-o"}) args.push_back(a);
        args.push_back(dir.File(c.pattern));
        RunResult r = RunProgram(kTool, args, c.input);
        EXPECT_EQ(r.status, c.status) << r.err;
        for (const std::string& words : c.said) EXPECT_NE(r.err.find(words), std::string::npos) << r.err;
        std::vector<std::string> names;
        for (const auto& file : c.files) {
            names.push_back(file.first);
            EXPECT_EQ(ReadBack(dir.File(file.first)), file.second) << file.first;
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(dir.Entries(), names);
    }
}

// Every option reaches every line: here a vector format and colours.
TEST(Batch, OptionsApplyToEveryLine) {
    TempDir dir;
    RunResult r = RunProgram(kTool, {"--batch", "-", "--size", "12x12", "-m", "0.5mm", "-d", "254", "--fg", "#0D47A1", "-o", dir.File("s%n.svg")},
                             "first\nsecond\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"s1.svg", "s2.svg"}));
    for (const char* name : {"s1.svg", "s2.svg"}) {
        std::string svg;
        ASSERT_TRUE(qxtool::ReadFile(dir.File(name), svg));
        EXPECT_NE(svg.find("fill=\"#0D47A1\""), std::string::npos);
        EXPECT_NE(svg.find("width=\"8mm\""), std::string::npos) << svg.substr(0, 200);  // 16 modules of 5 pixels at 254 dpi
    }
}

// A batch over names that exist, some of them: each old file is replaced
// whole (another hard link to it, and a reader that has it open, still see
// the old bytes), keeps its mode, and names after it that do not exist yet
// are made as new files; a link among them is still refused.
TEST(Batch, ReplacesExistingFilesWhole) {
    TempDir dir;
    mode_t mask = umask(0);
    umask(mask);
    struct Old {
        const char* name;
        mode_t mode;
    };
    // 0666: more than a new file gets (past the umask), set again after writing.
    for (const Old& old : {Old{"l-1.png", 0640}, Old{"l-2.png", 0600}, Old{"l-5.png", 0604}, Old{"l-6.png", 0666}}) {
        ASSERT_TRUE(qxtool::WriteFile(dir.File(old.name), "old"));
        ASSERT_EQ(chmod(dir.File(old.name).c_str(), old.mode), 0);
    }
    ASSERT_EQ(link(dir.File("l-2.png").c_str(), dir.File("other").c_str()), 0);
    ASSERT_EQ(symlink("other", dir.File("l-4.png").c_str()), 0);
    FILE* reader = std::fopen(dir.File("l-1.png").c_str(), "rb");
    ASSERT_NE(reader, nullptr);

    RunResult r = RunProgram(kTool, {"--batch", "-", "-j", "1", "-m", "2px", "-o", dir.File("l-%n.png")},
                             "ONE\nTWO\nTHREE\nFOUR\nFIVE\nSIX\n");
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_NE(r.err.find("line 4: cannot write"), std::string::npos) << r.err;
    char held[8] = {0};
    EXPECT_EQ(std::fread(held, 1, sizeof held, reader), 3u);
    std::fclose(reader);
    EXPECT_STREQ(held, "old");
    std::string other;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("other"), other));
    EXPECT_EQ(other, "old");

    const Old now[] = {{"l-1.png", 0640}, {"l-2.png", 0600}, {"l-3.png", 0666 & ~mask}, {"l-5.png", 0604},
                       {"l-6.png", 0666}};
    const char* messages[] = {"ONE", "TWO", "THREE", "FIVE", "SIX"};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(now[i].name);
        struct stat st;
        ASSERT_EQ(lstat(dir.File(now[i].name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, now[i].mode);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(ReadBack(dir.File(now[i].name)), messages[i]);
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"l-1.png", "l-2.png", "l-3.png", "l-4.png", "l-5.png", "l-6.png", "other"}));
}

}  // namespace
