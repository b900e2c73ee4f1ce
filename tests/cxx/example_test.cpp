// SPDX-License-Identifier: MIT
// The example programs run as a user runs them: the PGM files they
// write decode to the message, and a refusal names the result code with
// its sentence.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "qxbar7wu.h"
#include "support/decode.h"

namespace {

struct RunResult {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExampleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qx-example-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    // The messages here need no shell quoting beyond single quotes.
    RunResult Start(const std::string& message, const std::string& file) {
        RunResult r;
        const std::string out = dir_ + "/stdout", err = dir_ + "/stderr";
        std::string command = std::string("'") + GetParam() + "' '" + message + "' '" + file +
                              "' >'" + out + "' 2>'" + err + "'";
        int status = std::system(command.c_str());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Slurp(out);
        r.err = Slurp(err);
        return r;
    }

    std::string dir_;
};

TEST_P(ExampleTest, WritesAPgmThatDecodes) {
    const std::string file = dir_ + "/e.pgm";
    RunResult r = Start("Example 42", file);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string pgm = Slurp(file);
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    header >> magic >> width >> height >> maxval;
    ASSERT_EQ(magic, "P5");
    ASSERT_EQ(maxval, 255);
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    ASSERT_EQ(pgm.size() - start, static_cast<size_t>(width) * height);
    std::vector<uint8_t> grey(pgm.begin() + static_cast<std::ptrdiff_t>(start), pgm.end());
    for (uint8_t v : grey) ASSERT_TRUE(v == 0 || v == 255);
    qxtest::ReadBack back = qxtest::DecodeWithBoth(grey, width, height);
    EXPECT_EQ(back.zxing.bytes, "Example 42");
    EXPECT_EQ(back.dmtx.bytes, "Example 42");
    EXPECT_NE(r.out.find(std::to_string(width) + " x " + std::to_string(height)), std::string::npos);
}

TEST_P(ExampleTest, NamesTheResultCodeOfARefusal) {
    const std::string file = dir_ + "/never.pgm";
    RunResult r = Start(std::string(4000, 'x'), file);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("RC_DATA_TOO_LONG (47)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(QX7ResultText(RC_DATA_TOO_LONG)), std::string::npos) << r.err;
    EXPECT_NE(access(file.c_str(), F_OK), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ExampleTest,
                         ::testing::Values(QX_C_EXAMPLE_PATH, QX_CXX_EXAMPLE_PATH),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("C") : std::string("Cxx");
                         });

// The GS1 example: the EU FMD pack reads back as its element string, and a
// string that breaks a rule is refused with the rule.
TEST(Gs1Example, WritesTheElementStringAndNamesTheRuleOfARefusal) {
    char pattern[] = "/tmp/qx-gs1-example-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, file = dir + "/label.pgm", err = dir + "/stderr";
    auto run = [&](const std::string& text) {
        const int status = std::system(("'" QX_GS1_EXAMPLE_PATH "' '" + text + "' '" + file + "' 2>'" +
                                        err + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    ASSERT_EQ(run("(01)09506000134352(17)261231(10)ABC123(21)XYZ987"), 0) << Slurp(err);
    const std::string pgm = Slurp(file);
    std::istringstream header(pgm);
    std::string magic;
    int width = 0, height = 0, maxval = 0;
    header >> magic >> width >> height >> maxval;
    ASSERT_EQ(magic, "P5");
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    ASSERT_EQ(pgm.size() - start, static_cast<size_t>(width) * height);
    std::vector<uint8_t> grey(pgm.begin() + static_cast<std::ptrdiff_t>(start), pgm.end());
    const qxtest::ReadBack back = qxtest::DecodeWithBoth(grey, width, height);
    EXPECT_EQ(back.zxing.bytes, "01095060001343521726123110ABC123\x1D" "21XYZ987");
    // libdmtx drops the FNC1s unless told their byte (see the reader facts).
    EXPECT_EQ(back.dmtx.bytes, "01095060001343521726123110ABC12321XYZ987");
    EXPECT_EQ(run("(01)09506000134352(17)261331"), 1);
    EXPECT_EQ(Slurp(err), "RC_BAD_GS1: AI (17): month 13\n");
    std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
