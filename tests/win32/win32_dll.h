// SPDX-License-Identifier: MIT
// The DLL as Windows programs name and load it.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "qx_api.h"

namespace qxwin {

constexpr const char* kDllName = "Qxbar7wu.dll";

// In the order of the fields of qxapi::Api.
constexpr const char* kPrimaryNames[qxapi::kEntryPoints] = {
    "QX7WriteInit",   "QX7Write",          "QX7WriteBitmap",   "QX7WriteDIB",
    "QX7WriteGetSize", "QX7WriteGetVersion",
    "QX7WriteEx",     "QX7WriteDIBEx",     "QX7WriteBitmapEx", "QX7WriteGetSizeEx",
    "QX7WriteMatrix", "QX7WriteSVG",       "QX7WriteGetDetail", "QX7WriteGetSizes"};
constexpr const char* kSecondNames[qxapi::kEntryPoints] = {
    "qxbarw_Init",        "qxbarw_Write",      "qxbarw_WriteBitmap", "qxbarw_WriteDib",
    "qxbarw_GetSize",     "qxbarw_GetVersion", "qxbarw_WriteEx",     "qxbarw_WriteDibEx",
    "qxbarw_WriteBitmapEx", "qxbarw_GetSizeEx", "qxbarw_WriteMatrix", "qxbarw_WriteSvg",
    "qxbarw_GetDetail",   "qxbarw_GetSizes"};

// The module that the tests share, loaded once.
HMODULE Dll();
// GetProcAddress, or the program stops with a message.
void* Proc(HMODULE module, const char* name);
qxapi::Api Load(HMODULE module, const char* const names[qxapi::kEntryPoints]);

}  // namespace qxwin
