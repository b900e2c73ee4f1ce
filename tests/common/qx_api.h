// SPDX-License-Identifier: MIT
// The entry points as a caller reaches them: natively straight from
// the library, on Windows through GetProcAddress on the loaded DLL. Tests
// written against this table run unchanged on both.
#pragma once

#include <cstdint>

#include "qxbar7wu.h"

namespace qxapi {

struct Api {
    int32_t(QX7_CALL* Init)(WriteParams*, uint32_t);
    int32_t(QX7_CALL* Write)(const ImageDesc*, const WriteParams*);
    int32_t(QX7_CALL* WriteBitmap)(const ImageDesc*, const WriteParams*, QX7_HANDLE);
    int32_t(QX7_CALL* WriteDib)(const ImageDesc*, const WriteParams*, const void*);
    int32_t(QX7_CALL* GetSize)(const ImageDesc*, WriteParams*);
    int32_t(QX7_CALL* GetVersion)();
    // The extended interface.
    int32_t(QX7_CALL* WriteEx)(const ImageDesc*, const WriteParams*, const WriteOptions*, size_t);
    int32_t(QX7_CALL* WriteDibEx)(const ImageDesc*, const WriteParams*, const WriteOptions*,
                                  const void*, size_t);
    int32_t(QX7_CALL* WriteBitmapEx)(const ImageDesc*, const WriteParams*, const WriteOptions*,
                                     QX7_HANDLE);
    int32_t(QX7_CALL* GetSizeEx)(const ImageDesc*, WriteParams*, const WriteOptions*, SymbolInfo*);
    int32_t(QX7_CALL* WriteMatrix)(const ImageDesc*, const WriteParams*, const WriteOptions*,
                                   uint8_t*, size_t, SymbolInfo*);
    int32_t(QX7_CALL* WriteSvg)(const ImageDesc*, const WriteParams*, const WriteOptions*, char*,
                                size_t, size_t*);
    int32_t(QX7_CALL* GetDetail)(char*, int32_t);
    int32_t(QX7_CALL* GetSizes)(SizeInfo*, int32_t);
};

constexpr int kEntryPoints = 14;

// The QX7Write names and the qxbarw_ names.
const Api& Primary();
const Api& Second();

}  // namespace qxapi
