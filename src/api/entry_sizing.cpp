// SPDX-License-Identifier: MIT
// QX7WriteGetSize and QX7WriteGetSizeEx (measuring), QX7WriteGetSizes,
// QX7WriteInit and QX7WriteGetVersion.
#include <cstring>

#include "platform/export_alias.h"
#include "api/detail_text.h"
#include "api/request_options.h"
#include "api/symbol_info.h"
#include "api/symbol_pass.h"
#include "api/thread_context.h"
#include "api/units.h"
#include "api/validate_request.h"
#include "qxbar7wu.h"
#include "encode/symbol_size_table.h"
#include "qxbar7wu_version.h"

using namespace qx;

namespace {

// The rectangle of params is checked as if against a large image.
int Measure(ThreadContext& c, const ImageDesc* image, WriteParams* params, RequestKind kind,
            SymbolInfo* info) {
    int rc = ValidateMeasureRequest(c, params, *image, kind);
    if (rc == RC_SUCCESS) rc = RunSymbolPass(c, SymbolPass::Measure);
    if (rc == RC_SUCCESS) {
        params->rectWidth = FromPixels(c.rectWidth, params->units, c.xResolution);
        params->rectHeight = FromPixels(c.rectHeight, params->units, c.yResolution);
        if (info != nullptr) FillSymbolInfo(c, *info);
    }
    ReleaseLockedHandles(c);
    return rc;
}

}  // namespace

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetSize(const ImageDesc* image, WriteParams* params) {
    if (image == nullptr) return RC_NO_IMAGE;
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    return Measure(*context, image, params, RequestKind::Original, nullptr);
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetSizeEx(const ImageDesc* image, WriteParams* params,
                                                     const WriteOptions* options,
                                                     SymbolInfo* info) {
    ThreadContext* context = FetchThreadContext();
    if (context == nullptr) return RC_NO_MEMORY;
    ThreadContext& c = *context;
    int rc = BeginExtended(c, image, params, options);
    if (rc == RC_SUCCESS) rc = CheckSymbolInfo(c, info, true);
    if (rc == RC_SUCCESS) rc = Measure(c, image, params, RequestKind::Extended, info);
    EnsureDetail(c, rc);
    return rc;
}

static_assert(QX7_FAMILY_SQUARE == kFamilySquare && QX7_FAMILY_RECTANGULAR == kFamilyRectangular &&
                  QX7_FAMILY_DMRE == kFamilyDmre,
              "the table's families are the public ones");

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetSizes(SizeInfo* sizes, int32_t count) {
    for (int i = 0; sizes != nullptr && i < count && i < kAllSymbolCount; ++i) {
        const SymbolSize& s = SymbolSizeTable[i];
        sizes[i].rows = s.symbolRows;
        sizes[i].columns = s.symbolColumns;
        sizes[i].dataCodewords = s.dataCodewords;
        sizes[i].family = s.family;
    }
    return kAllSymbolCount;
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteInit(WriteParams* params, uint32_t size) {
    // Below 4 bytes even the size word would not fit: write nothing.
    if (params == nullptr || size < 4) return RC_NO_PARAMS;
    WriteParams defaults;
    std::memset(&defaults, 0, sizeof defaults);
    defaults.size = sizeof(WriteParams);
    defaults.symbolNumber = QX7_DEFAULT_SYMBOL_NUMBER;
    defaults.foreColor = QX7_DEFAULT_FORE_COLOR;
    defaults.backColor = QX7_DEFAULT_BACK_COLOR;
    uint32_t n = size < sizeof(WriteParams) ? size : static_cast<uint32_t>(sizeof(WriteParams));
    std::memcpy(params, &defaults, n);
    std::memcpy(params, &n, sizeof n);
    return RC_SUCCESS;
}

extern "C" QX7_API int32_t QX7_CALL QX7WriteGetVersion(void) { return QX7_VERSION; }

QX_EXPORT_ALIAS(int32_t, qxbarw_GetSize, QX7WriteGetSize, (const ImageDesc*, WriteParams*))
QX_EXPORT_ALIAS(int32_t, qxbarw_Init, QX7WriteInit, (WriteParams*, uint32_t))
QX_EXPORT_ALIAS(int32_t, qxbarw_GetVersion, QX7WriteGetVersion, (void))
QX_EXPORT_ALIAS(int32_t, qxbarw_GetSizeEx, QX7WriteGetSizeEx,
                (const ImageDesc*, WriteParams*, const WriteOptions*, SymbolInfo*))
QX_EXPORT_ALIAS(int32_t, qxbarw_GetSizes, QX7WriteGetSizes, (SizeInfo*, int32_t))
