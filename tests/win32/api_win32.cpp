// SPDX-License-Identifier: MIT
// A Windows program reaches the entry points as any caller of the DLL
// would: LoadLibraryA, then GetProcAddress by name.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "qx_api.h"
#include "win32_dll.h"

namespace qxwin {

HMODULE Dll() {
    static HMODULE module = [] {
        HMODULE m = LoadLibraryA(kDllName);
        if (m == nullptr) {
            std::fprintf(stderr, "LoadLibraryA(%s) failed: error %lu\n", kDllName, GetLastError());
            std::exit(2);
        }
        return m;
    }();
    return module;
}

void* Proc(HMODULE module, const char* name) {
    FARPROC p = GetProcAddress(module, name);
    if (p == nullptr) {
        std::fprintf(stderr, "GetProcAddress(%s) failed\n", name);
        std::exit(2);
    }
    return reinterpret_cast<void*>(p);
}

qxapi::Api Load(HMODULE module, const char* const names[qxapi::kEntryPoints]) {
    qxapi::Api api;
    api.Init = reinterpret_cast<decltype(api.Init)>(Proc(module, names[0]));
    api.Write = reinterpret_cast<decltype(api.Write)>(Proc(module, names[1]));
    api.WriteBitmap = reinterpret_cast<decltype(api.WriteBitmap)>(Proc(module, names[2]));
    api.WriteDib = reinterpret_cast<decltype(api.WriteDib)>(Proc(module, names[3]));
    api.GetSize = reinterpret_cast<decltype(api.GetSize)>(Proc(module, names[4]));
    api.GetVersion = reinterpret_cast<decltype(api.GetVersion)>(Proc(module, names[5]));
    api.WriteEx = reinterpret_cast<decltype(api.WriteEx)>(Proc(module, names[6]));
    api.WriteDibEx = reinterpret_cast<decltype(api.WriteDibEx)>(Proc(module, names[7]));
    api.WriteBitmapEx = reinterpret_cast<decltype(api.WriteBitmapEx)>(Proc(module, names[8]));
    api.GetSizeEx = reinterpret_cast<decltype(api.GetSizeEx)>(Proc(module, names[9]));
    api.WriteMatrix = reinterpret_cast<decltype(api.WriteMatrix)>(Proc(module, names[10]));
    api.WriteSvg = reinterpret_cast<decltype(api.WriteSvg)>(Proc(module, names[11]));
    api.GetDetail = reinterpret_cast<decltype(api.GetDetail)>(Proc(module, names[12]));
    api.GetSizes = reinterpret_cast<decltype(api.GetSizes)>(Proc(module, names[13]));
    return api;
}

}  // namespace qxwin

namespace qxapi {

const Api& Primary() {
    static const Api api = qxwin::Load(qxwin::Dll(), qxwin::kPrimaryNames);
    return api;
}

const Api& Second() {
    static const Api api = qxwin::Load(qxwin::Dll(), qxwin::kSecondNames);
    return api;
}

}  // namespace qxapi
