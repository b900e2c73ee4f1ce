// SPDX-License-Identifier: MIT
// What only the real DLL can show: its export table seen through
// GetProcAddress, the stdcall convention, its version resource and
// drawing into bitmaps that GDI itself makes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "qx_api.h"
#include "request_corpus.h"
#include "win32_dll.h"

namespace {

using qxwin::Dll;

// Pushes n 32-bit arguments right to left, calls fn and reports how far
// the stack pointer moved across the call: 0 when the callee removed its
// arguments, as stdcall requires.
__attribute__((noinline)) int32_t CallMeasuringStack(const void* fn, const uint32_t* args,
                                                     uint32_t n, int32_t* moved) {
    int32_t result, delta;
    __asm__ volatile(
        "movl %%esp, %%esi\n\t"
        "movl %[n], %%ecx\n"
        "1:\n\t"
        "testl %%ecx, %%ecx\n\t"
        "jz 2f\n\t"
        "pushl -4(%[args],%%ecx,4)\n\t"
        "decl %%ecx\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "call *%[fn]\n\t"
        "movl %%esp, %%edx\n\t"
        "subl %%esi, %%edx\n\t"
        "movl %%esi, %%esp\n\t"
        : "=&a"(result), "=&d"(delta)
        : [fn] "b"(fn), [args] "D"(args), [n] "m"(n)
        : "ecx", "esi", "memory", "cc");
    *moved = delta;
    return result;
}

extern "C" __attribute__((noinline, cdecl)) int32_t CallerCleansUp(int32_t a, int32_t b) {
    return a - b;
}

uint32_t Arg(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

TEST(Dll, ExportsUndecoratedNamesAndAliasesShareTheirCode) {
    std::vector<void*> functions;
    for (int i = 0; i < qxapi::kEntryPoints; ++i) {
        SCOPED_TRACE(qxwin::kPrimaryNames[i]);
        FARPROC function = GetProcAddress(Dll(), qxwin::kPrimaryNames[i]);
        FARPROC alias = GetProcAddress(Dll(), qxwin::kSecondNames[i]);
        ASSERT_NE(function, nullptr);
        EXPECT_EQ(alias, function) << qxwin::kSecondNames[i];
        functions.push_back(reinterpret_cast<void*>(function));
    }
    for (size_t i = 0; i < functions.size(); ++i)
        for (size_t j = i + 1; j < functions.size(); ++j) EXPECT_NE(functions[i], functions[j]);
    for (const char* decorated : {"QX7WriteInit@8", "_QX7WriteInit@8", "_QX7Write", "qxbarw_Write@8",
                                  "QX7WriteEx@16", "QX7WriteSVG@24", "qxbarw_GetDetail@8"})
        EXPECT_EQ(GetProcAddress(Dll(), decorated), nullptr) << decorated;
}

TEST(Dll, EveryEntryPointRemovesItsOwnArguments) {
    int32_t moved = 0;
    uint32_t two[2] = {7, 3};
    EXPECT_EQ(CallMeasuringStack(reinterpret_cast<const void*>(&CallerCleansUp), two, 2, &moved), 4);
    EXPECT_EQ(moved, -8) << "the probe must see a caller-cleaned call";

    std::vector<uint8_t> pixels(64 * 64, 0xFF);
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.width = 64;
    image.height = 64;
    image.stride = 64;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = pixels.data();
    image.xResolution = 300;
    uint8_t dib[40 + 1024] = {40, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0};
    qxhost::Handle bitmap = qxhost::BitmapCreate(64, 64, 1);
    ASSERT_NE(bitmap, nullptr);

    for (const char* const* names : {qxwin::kPrimaryNames, qxwin::kSecondNames}) {
        WriteParams params;
        const char message[] = "ABCDEF";
        struct Call {
            uint32_t args[3];
            uint32_t count;
            int32_t result;
        };
        const Call calls[6] = {
            {{Arg(&params), sizeof params, 0}, 2, RC_SUCCESS},
            {{Arg(&image), Arg(&params), 0}, 2, RC_SUCCESS},
            {{Arg(&image), Arg(&params), Arg(bitmap)}, 3, RC_SUCCESS},
            {{Arg(&image), Arg(&params), Arg(dib)}, 3, RC_SUCCESS},
            {{Arg(&image), Arg(&params), 0}, 2, RC_SUCCESS},
            {{0, 0, 0}, 0, 0x0001000F},
        };
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(names[i]);
            if (i == 1) {
                params.data = message;
            }
            if (i == 4) params.rectWidth = params.rectHeight = 0;
            moved = 1;
            int32_t result = CallMeasuringStack(qxwin::Proc(Dll(), names[i]), calls[i].args,
                                                calls[i].count, &moved);
            EXPECT_EQ(result, calls[i].result);
            EXPECT_EQ(moved, 0);
        }
        EXPECT_EQ(params.rectWidth, 36) << "GetSize answered through the probe";
    }
    qxhost::BitmapDelete(bitmap);
}

TEST(Dll, EveryExtendedEntryPointRemovesItsOwnArguments) {
    std::vector<uint8_t> pixels(64 * 64, 0xFF);
    ImageDesc image;
    std::memset(&image, 0, sizeof image);
    image.width = 64;
    image.height = 64;
    image.stride = 64;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = pixels.data();
    image.xResolution = 300;
    uint8_t dib[40 + 1024] = {40, 0, 0, 0, 64, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0};
    qxhost::Handle bitmap = qxhost::BitmapCreate(64, 64, 1);
    ASSERT_NE(bitmap, nullptr);
    WriteOptions options;
    std::memset(&options, 0, sizeof options);
    options.cbSize = sizeof options;
    options.sizing = QX7_SIZING_SMALLEST;
    SymbolInfo info;
    std::memset(&info, 0, sizeof info);
    info.cbSize = sizeof info;
    uint8_t modules[144];
    char svg[4096];
    size_t svgLength = 0;
    char detail[64];
    SizeInfo sizes[48];

    for (const char* const* names : {qxwin::kPrimaryNames, qxwin::kSecondNames}) {
        WriteParams params;
        qxapi::Primary().Init(&params, sizeof params);
        params.data = "ABCDEF";
        struct Call {
            int entry;
            uint32_t args[6];
            uint32_t count;
            int32_t result;
        };
        const Call calls[] = {
            {6, {Arg(&image), Arg(&params), Arg(&options), sizeof pixels[0] * 64 * 64}, 4, RC_SUCCESS},
            {7, {Arg(&image), Arg(&params), Arg(&options), Arg(dib), 64 * 64}, 5, RC_SUCCESS},
            {8, {Arg(&image), Arg(&params), Arg(&options), Arg(bitmap)}, 4, RC_SUCCESS},
            {9, {Arg(&image), Arg(&params), Arg(&options), Arg(&info)}, 4, RC_SUCCESS},
            {10, {Arg(&image), Arg(&params), Arg(&options), Arg(modules), sizeof modules, Arg(&info)}, 6,
             RC_SUCCESS},
            {11, {Arg(&image), Arg(&params), Arg(&options), Arg(svg), sizeof svg, Arg(&svgLength)}, 6,
             RC_SUCCESS},
            {12, {Arg(detail), sizeof detail}, 2, 0},
            {13, {Arg(sizes), 48}, 2, 48},
        };
        for (const Call& call : calls) {
            SCOPED_TRACE(names[call.entry]);
            int32_t moved = 1;
            int32_t result = CallMeasuringStack(qxwin::Proc(Dll(), names[call.entry]), call.args,
                                                call.count, &moved);
            EXPECT_EQ(result, call.result);
            EXPECT_EQ(moved, 0);
        }
        EXPECT_EQ(info.rows, 12) << "smallest sizing answered through the probe";
        EXPECT_EQ(params.rectWidth, 32);
        EXPECT_GT(svgLength, 100u);
        EXPECT_EQ(sizes[29].columns, 48);
    }
    qxhost::BitmapDelete(bitmap);
}

std::string VersionString(const std::vector<char>& info, const char* key) {
    void* value = nullptr;
    UINT length = 0;
    std::string path = std::string("\\StringFileInfo\\040904B0\\") + key;
    if (!VerQueryValueA(info.data(), path.c_str(), &value, &length) || value == nullptr) return "<none>";
    return std::string(static_cast<const char*>(value));
}

TEST(Dll, VersionResourceMatchesGetVersion) {
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(Dll(), path, MAX_PATH), 0u);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const int32_t version = qxapi::Primary().GetVersion();
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(version));
    EXPECT_EQ(fixed->dwProductVersionMS, static_cast<DWORD>(version));
    EXPECT_EQ(VersionString(info, "FileVersion"), "1.15");
    EXPECT_EQ(VersionString(info, "InternalName"), "QXBAR7WU");
    EXPECT_EQ(VersionString(info, "OriginalFilename"), "Qxbar7wu.dll");
}

// Bitmaps that GDI made compatible with a device context, and DIB sections,
// whose pixels are painted in place, are drawn exactly as a CreateBitmap
// bitmap of the same depth, which the digests tie to the native build.
HBITMAP DibSection(HDC dc, int bpp) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info;
    std::memset(&info, 0, sizeof info);
    info.header.biSize = sizeof info.header;
    info.header.biWidth = 61;
    info.header.biHeight = 57;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bpp);
    for (int i = 0; i < 256; ++i) {
        info.colours[i].rgbBlue = static_cast<BYTE>(i * 255 / ((1 << (bpp < 8 ? bpp : 8)) - 1));
        info.colours[i].rgbGreen = info.colours[i].rgbBlue;
        info.colours[i].rgbRed = info.colours[i].rgbBlue;
    }
    void* bits = nullptr;
    return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
}

TEST(Dll, CompatibleBitmapsDrawAsCreateBitmapOfTheirDepth) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(memory, nullptr);
    struct Target {
        std::string what;
        HBITMAP bitmap;
    };
    std::vector<Target> targets{{"memory DC", CreateCompatibleBitmap(memory, 61, 57)}};
    if (screen != nullptr) targets.push_back({"screen DC", CreateCompatibleBitmap(screen, 61, 57)});
    // Memory DCs holding DIB sections of each depth, and the sections themselves.
    std::vector<HDC> sectionDcs;
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        HBITMAP section = DibSection(memory, bpp);
        ASSERT_NE(section, nullptr) << bpp;
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, section);
        sectionDcs.push_back(dc);
        targets.push_back({"DC of a " + std::to_string(bpp) + "-bit DIB section", CreateCompatibleBitmap(dc, 61, 57)});
        targets.push_back({std::to_string(bpp) + "-bit DIB section", DibSection(memory, bpp)});
    }
    for (const Target& target : targets) {
        HBITMAP compatible = target.bitmap;
        ASSERT_NE(compatible, nullptr) << target.what;
        BITMAP info;
        ASSERT_NE(GetObjectA(compatible, sizeof info, &info), 0);
        SCOPED_TRACE(target.what + ", depth " + std::to_string(info.bmBitsPixel));
        RecordProperty(target.what, info.bmBitsPixel);

        qxcorpus::Request r;
        r.width = 61;
        r.height = 57;
        r.bpp = info.bmBitsPixel;
        r.flags = WF_COLORS;
        r.foreColor = 0x00202080;
        r.backColor = 0x00F0F0F0;
        WriteParams params;
        qxapi::Primary().Init(&params, sizeof params);
        params.data = r.message.data();
        params.flags = r.flags;
        params.foreColor = r.foreColor;
        params.backColor = r.backColor;
        ImageDesc image;
        std::memset(&image, 0, sizeof image);
        image.xResolution = 300;

        std::vector<uint8_t> zeros(qxhost::BitmapRead(compatible).size(), 0);
        ASSERT_FALSE(zeros.empty());
        qxhost::BitmapWrite(compatible, zeros);
        ASSERT_EQ(qxapi::Primary().WriteBitmap(&image, &params, compatible), RC_SUCCESS);
        std::vector<uint8_t> drawn = qxhost::BitmapRead(compatible);
        EXPECT_NE(drawn, zeros);

        qxhost::Handle plain = qxhost::BitmapCreate(61, 57, info.bmBitsPixel);
        ASSERT_NE(plain, nullptr);
        ASSERT_EQ(qxapi::Primary().WriteBitmap(&image, &params, plain), RC_SUCCESS);
        EXPECT_EQ(drawn, qxhost::BitmapRead(plain));
        qxhost::BitmapDelete(plain);
        DeleteObject(compatible);
    }
    for (HDC dc : sectionDcs) {
        DeleteObject(GetCurrentObject(dc, OBJ_BITMAP));
        DeleteDC(dc);
    }
    DeleteDC(memory);
    if (screen != nullptr) ReleaseDC(nullptr, screen);
}

// CreateBitmap offers every depth the library draws at; each keeps the
// depth asked for, so the corpus's bitmap lines compare like for like.
TEST(Dll, CreateBitmapKeepsEveryDepth) {
    for (int bpp : {1, 4, 8, 16, 24, 32}) {
        qxhost::Handle bitmap = qxhost::BitmapCreate(61, 57, bpp);
        ASSERT_NE(bitmap, nullptr) << bpp;
        BITMAP info;
        ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
        EXPECT_EQ(info.bmBitsPixel, bpp);
        EXPECT_EQ(info.bmWidthBytes, (61 * bpp + 15) / 16 * 2) << bpp;
        qxhost::BitmapDelete(bitmap);
    }
}

}  // namespace
