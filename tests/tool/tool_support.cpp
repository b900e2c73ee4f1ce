// SPDX-License-Identifier: MIT
#include "tool/tool_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qxtool {
namespace {

uint32_t U16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8);
}
uint32_t U32(const std::string& b, size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }

void RemoveTree(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (dir != nullptr) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            std::string child = path + "/" + name;
            struct stat st;
            if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) RemoveTree(child);
            else unlink(child.c_str());
        }
        closedir(dir);
    }
    rmdir(path.c_str());
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const std::string& input, const std::string& stdoutPath) {
    RunResult result;
    TempDir io;
    std::string in = io.File("stdin"), out = io.File("stdout"), err = io.File("stderr");
    if (!WriteFile(in, input)) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.empty() ? out.c_str() : stdoutPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return result;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    ReadFile(out, result.out);
    ReadFile(err, result.err);
    return result;
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base ? base : "/tmp") + "/qxtool-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

TempDir::~TempDir() {
    if (!path_.empty()) RemoveTree(path_);
}

std::vector<std::string> TempDir::Entries() const { return qxtool::Entries(path_); }

std::vector<std::string> Entries(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = opendir(path.c_str());
    if (dir == nullptr) return names;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    bytes = s.str();
    return true;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(f);
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

uint32_t Picture::At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ReadPng(const std::string& bytes, Picture& picture, std::string& error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        error = image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        error = image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

bool ReadBmp(const std::string& b, bool lsbFirst, Picture& picture, std::string& error) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        error = "no BMP signature";
        return false;
    }
    uint32_t offset = U32(b, 10);
    if (U32(b, 14) != 40) {
        error = "not a 40-byte info header";
        return false;
    }
    int32_t width = static_cast<int32_t>(U32(b, 18));
    int32_t height = static_cast<int32_t>(U32(b, 22));
    uint32_t depth = U16(b, 28);
    if (U16(b, 26) != 1 || U32(b, 30) != 0 || width <= 0 || height == 0) {
        error = "planes, compression or size out of the ordinary";
        return false;
    }
    bool bottomUp = height > 0;
    int rows = bottomUp ? height : -height;
    uint32_t entries = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
    if (U32(b, 46) != 0 && U32(b, 46) != entries) {
        error = "unexpected biClrUsed";
        return false;
    }
    size_t rowBytes = (static_cast<size_t>(depth) * width + 31) / 32 * 4;
    if (offset != 54 + 4 * entries || b.size() < offset + rowBytes * rows) {
        error = "pixel offset or file size does not match the header";
        return false;
    }
    picture.width = width;
    picture.height = rows;
    picture.rgba.assign(static_cast<size_t>(width) * rows * 4, 255);
    for (int y = 0; y < rows; ++y) {
        size_t row = offset + rowBytes * static_cast<size_t>(bottomUp ? rows - 1 - y : y);
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint32_t index = 0;
            const auto at = [&](size_t i) { return static_cast<uint8_t>(b[row + i]); };
            switch (depth) {
                case 1:
                    index = lsbFirst ? (at(x / 8) >> (x % 8)) & 1 : (at(x / 8) >> (7 - x % 8)) & 1;
                    break;
                case 4: {
                    bool high = (x % 2 == 0) != lsbFirst;
                    index = high ? at(x / 2) >> 4 : at(x / 2) & 0x0F;
                    break;
                }
                case 8: index = at(x); break;
                case 24:
                case 32: {
                    size_t step = depth / 8;
                    px[0] = at(x * step + 2);
                    px[1] = at(x * step + 1);
                    px[2] = at(x * step);
                    continue;
                }
                default:
                    error = "unsupported depth " + std::to_string(depth);
                    return false;
            }
            size_t entry = 54 + 4 * index;
            px[0] = static_cast<uint8_t>(b[entry + 2]);
            px[1] = static_cast<uint8_t>(b[entry + 1]);
            px[2] = static_cast<uint8_t>(b[entry]);
        }
    }
    return true;
}

bool ReadPnm(const std::string& b, Picture& picture, std::string& error) {
    std::istringstream s(b);
    std::string magic;
    int width = 0, height = 0, maxval = 1;
    s >> magic >> width >> height;
    if (magic == "P5") s >> maxval;
    if ((magic != "P4" && magic != "P5") || !s || width <= 0 || height <= 0 || maxval != (magic == "P5" ? 255 : 1)) {
        error = "not a binary PBM or 8-bit PGM";
        return false;
    }
    s.get();  // the single whitespace before the pixels
    size_t start = static_cast<size_t>(s.tellg());
    size_t rowBytes = magic == "P4" ? (static_cast<size_t>(width) + 7) / 8 : static_cast<size_t>(width);
    if (b.size() != start + rowBytes * height) {
        error = "pixel data of the wrong length";
        return false;
    }
    picture.width = width;
    picture.height = height;
    picture.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* px = &picture.rgba[(static_cast<size_t>(y) * width + x) * 4];
            uint8_t v;
            if (magic == "P4") {
                bool black = (static_cast<uint8_t>(b[start + y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
                v = black ? 0 : 255;
            } else {
                v = static_cast<uint8_t>(b[start + y * rowBytes + x]);
            }
            px[0] = px[1] = px[2] = v;
        }
    }
    return true;
}

std::vector<uint8_t> Grey(const Picture& p) {
    std::vector<uint8_t> grey(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint8_t* px = &p.rgba[i * 4];
        unsigned lum = (299u * px[0] + 587u * px[1] + 114u * px[2]) / 1000u;
        grey[i] = static_cast<uint8_t>((lum * px[3] + 255u * (255u - px[3])) / 255u);
    }
    return grey;
}

std::vector<uint8_t> GreyIgnoringAlpha(const Picture& p) {
    std::vector<uint8_t> grey(static_cast<size_t>(p.width) * p.height);
    for (size_t i = 0; i < grey.size(); ++i) {
        const uint8_t* px = &p.rgba[i * 4];
        grey[i] = static_cast<uint8_t>((299u * px[0] + 587u * px[1] + 114u * px[2]) / 1000u);
    }
    return grey;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

std::vector<uint32_t> Colours(const Picture& p) {
    std::vector<uint32_t> all;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) all.push_back(p.At(x, y));
    }
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

bool BoxOf(const Picture& p, uint32_t value, int& x0, int& y0, int& x1, int& y1) {
    x0 = p.width;
    y0 = p.height;
    x1 = y1 = -1;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.At(x, y) != value) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    return x1 >= 0;
}

}  // namespace qxtool
