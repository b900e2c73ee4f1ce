// SPDX-License-Identifier: MIT
// Running qxbarw and the example as a user would, and reading the files
// they write back into pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qxtool {

struct RunResult {
    int status = -1;  // exit status, or -1 if the program did not exit normally
    std::string out;  // standard output, byte for byte
    std::string err;
};

// Runs program with args; `input` becomes its standard input. With
// stdoutPath its standard output goes there (such as /dev/full) instead.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const std::string& input = std::string(), const std::string& stdoutPath = std::string());

// A fresh directory, removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> Entries() const;  // names in the directory

private:
    std::string path_;
};

// Names in a directory, sorted.
std::vector<std::string> Entries(const std::string& directory);

bool ReadFile(const std::string& path, std::string& bytes);
bool WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// A decoded picture: 8-bit red, green, blue, alpha per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    uint32_t At(int x, int y) const;  // 0xRRGGBBAA
};

// Each returns false, with a reason in `error`, for a file it cannot read.
// BMP: 1, 4, 8, 24 and 32 bits, either row order; lsbFirst reads 1- and
// 4-bit pixels from the low bits first, as qxbarw --bit-order lsb stores them.
bool ReadPng(const std::string& bytes, Picture& picture, std::string& error);
bool ReadBmp(const std::string& bytes, bool lsbFirst, Picture& picture, std::string& error);
bool ReadPnm(const std::string& bytes, Picture& picture, std::string& error);  // P4, P5

// Luminance over a white ground, dark modules near 0: what the reader takes.
std::vector<uint8_t> Grey(const Picture& picture);
// Luminance of the colours alone, as a reader that ignores alpha sees them.
std::vector<uint8_t> GreyIgnoringAlpha(const Picture& picture);

// The rows of a module matrix as qxbarw --format txt writes them.
std::vector<std::string> Lines(const std::string& text);

// The distinct 0xRRGGBBAA values of a picture, sorted.
std::vector<uint32_t> Colours(const Picture& picture);

// Bounding box of the pixels equal to `value`; false if there are none.
bool BoxOf(const Picture& picture, uint32_t value, int& x0, int& y0, int& x1, int& y1);

}  // namespace qxtool
