// SPDX-License-Identifier: MIT
// Where qxbarw's files go when the name is not an ordinary file: FIFOs,
// devices and sockets written in place, directories refused, links planted
// among a batch's names not followed; a batch read as it comes; and a run
// ended by a signal that leaves no temporary behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/decode.h"
#include "tool/tool_support.h"

extern char** environ;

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

std::string ReadAllFrom(int fd) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

mode_t TypeOf(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// qxbarw with a pipe on its standard input, running while the test goes on.
struct Running {
    pid_t pid = -1;
    int input = -1;  // the pipe's end to write to
    Running(const std::vector<std::string>& args, const std::string& errPath) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv{const_cast<char*>(kTool.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid, kTool.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input = fds[1];
    }
    bool Write(const std::string& bytes) {
        size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = write(input, bytes.data() + at, bytes.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }
    void CloseInput() {
        if (input >= 0) close(input);
        input = -1;
    }
    int Wait() {
        CloseInput();
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
        return status;
    }
    ~Running() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            Wait();
        }
        CloseInput();
    }
};

// Waits for a condition the tool brings about; false if it never comes (a
// bound against a hang, not a measure of speed).
template <class Condition>
bool Eventually(Condition condition) {
    for (int i = 0; i < 60000; ++i) {
        if (condition()) return true;
        usleep(1000);
    }
    return false;
}

// The bytes qxbarw writes for this command line on standard output.
std::string Expected(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-o", "-"});
    return RunProgram(kTool, all).out;
}

TEST(ToolSpecialFiles, FifoDeviceAndSocketAreWrittenInPlaceOthersRefused) {
    TempDir dir;
    const std::vector<std::string> args = {"-f", "txt", "ABC"};
    const std::string text = Expected(args);
    ASSERT_FALSE(text.empty());
    // Device nodes of our own in the scratch directory: a tool that replaced
    // them would replace these, never the machine's /dev.
    bool devices = mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                   mknod(dir.File("full").c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(dir.File("directory").c_str(), 0755), 0);
    int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = dir.File("socket");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);

    struct Case {
        const char* name;
        mode_t type;
        int status;
        const char* said;  // after "cannot write 'PATH'", or nothing for success
        bool needsDevices;
    };
    const Case cases[] = {
        {"fifo", S_IFIFO, 0, nullptr, false},
        {"socket", S_IFSOCK, 0, nullptr, false},
        {"null", S_IFCHR, 0, nullptr, true},
        {"full", S_IFCHR, 3, ": No space left on device", true},
        {"directory", S_IFDIR, 3, ": it is a directory", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsDevices && !devices) {
            std::printf("  (no device nodes of our own can be made here: %s not tried)\n", c.name);
            continue;
        }
        std::string path = dir.File(c.name);
        std::string received;
        std::thread reader;
        if (c.type == S_IFIFO) {
            reader = std::thread([&] {
                int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
                received = ReadAllFrom(fd);
                close(fd);
            });
        } else if (c.type == S_IFSOCK) {
            reader = std::thread([&] {
                int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                received = ReadAllFrom(fd);
                close(fd);
            });
        }
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-o", path});
        RunResult r = RunProgram(kTool, all);
        if (reader.joinable()) reader.join();
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.said != nullptr) {
            EXPECT_NE(r.err.find("cannot write '" + path + "'" + c.said), std::string::npos) << r.err;
        }
        if (c.type == S_IFIFO || c.type == S_IFSOCK) {
            EXPECT_EQ(received, text);
        }
        EXPECT_EQ(TypeOf(path), c.type);  // still what it was
    }
    close(listener);
    std::vector<std::string> left = dir.Entries();
    for (const std::string& name : left) EXPECT_EQ(name.find(".qxbarw-"), std::string::npos) << name;
}

// Names in a batch come from data: a link planted among them is refused,
// whatever it points to, and the file it points to stays as it was.
TEST(ToolSpecialFiles, BatchDoesNotFollowLinksAtItsNames) {
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("elsewhere").c_str(), 0755), 0);
    ASSERT_TRUE(qxtool::WriteFile(dir.File("elsewhere/passwd"), "precious"));
    ASSERT_EQ(symlink("../elsewhere/passwd", dir.File("out/label-0002.png").c_str()), 0);
    ASSERT_EQ(symlink("../elsewhere/new", dir.File("out/label-0003.png").c_str()), 0);
    ASSERT_TRUE(qxtool::WriteFile(dir.File("lines"), "ONE\nTWO\nTHREE\n"));

    RunResult r = RunProgram(kTool, {"--batch", dir.File("lines"), "-o", dir.File("out/label-%04n.png")});
    EXPECT_EQ(r.status, 4) << r.err;
    for (const char* said : {"line 2: cannot write", "line 3: cannot write", "symbolic link", "2 of 3 lines failed"}) {
        EXPECT_NE(r.err.find(said), std::string::npos) << said << "\n" << r.err;
    }
    std::string bytes;
    ASSERT_TRUE(qxtool::ReadFile(dir.File("elsewhere/passwd"), bytes));
    EXPECT_EQ(bytes, "precious");
    EXPECT_EQ(qxtool::Entries(dir.File("elsewhere")), std::vector<std::string>{"passwd"});
    EXPECT_EQ(TypeOf(dir.File("out/label-0002.png")), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(TypeOf(dir.File("out/label-0003.png")), static_cast<mode_t>(S_IFLNK));
    EXPECT_EQ(ReadBack(dir.File("out/label-0001.png")), "ONE");
}

// The first line's file is there while the batch is still being written:
// the batch is drawn as it is read, not gathered first.
TEST(ToolSpecialFiles, BatchIsDrawnAsItIsRead) {
    TempDir dir;
    Running tool({"--batch", "-", "-o", dir.File("l-%n.png")}, dir.File("err"));
    ASSERT_GT(tool.pid, 0);
    ASSERT_TRUE(tool.Write("FIRST\n"));
    EXPECT_TRUE(Eventually([&] { return ReadBack(dir.File("l-1.png")) == "FIRST"; }));
    ASSERT_TRUE(tool.Write("SECOND\n"));
    int status = tool.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBack(dir.File("l-2.png")), "SECOND");
}

// SIGINT or SIGTERM in the middle of a batch that replaces files: no
// temporary is left, and every file is either the old one or a whole new one.
TEST(ToolSpecialFiles, SignalLeavesNoTemporaries) {
    signal(SIGPIPE, SIG_IGN);
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        const int existing = 3000;
        for (int n = 1; n <= existing; ++n) {
            ASSERT_TRUE(qxtool::WriteFile(dir.File("l-" + std::to_string(n) + ".png"), "old"));
        }
        Running tool({"--batch", "-", "-j", "2", "-o", dir.File("l-%n.png")}, dir.File("err"));
        ASSERT_GT(tool.pid, 0);
        std::atomic<bool> stop{false};
        std::thread feeder([&] {
            for (long n = 1; !stop; ++n) {
                if (!tool.Write("LINE-" + std::to_string(n) + "\n")) break;
            }
        });
        bool started = Eventually([&] {
            std::string bytes;
            return qxtool::ReadFile(dir.File("l-50.png"), bytes) && bytes != "old";
        });
        kill(tool.pid, sig);
        int status = 0;
        while (waitpid(tool.pid, &status, 0) < 0 && errno == EINTR) {
        }
        tool.pid = -1;
        stop = true;
        tool.CloseInput();
        feeder.join();
        ASSERT_TRUE(started);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        int replaced = 0;
        for (const std::string& name : dir.Entries()) {
            EXPECT_EQ(name.find(".qxbarw-"), std::string::npos) << name;
            if (name == "err") continue;
            std::string bytes;
            ASSERT_TRUE(qxtool::ReadFile(dir.File(name), bytes));
            if (bytes == "old") continue;
            ++replaced;
            EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0) << name;
            EXPECT_EQ(bytes.compare(bytes.size() - 8, 8, std::string("IEND\xae\x42\x60\x82", 8)), 0) << name;
        }
        // Two workers: line 49 may still be in flight when line 50 is done.
        EXPECT_GE(replaced, 49);
    }
}

}  // namespace
