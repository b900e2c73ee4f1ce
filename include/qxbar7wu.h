/*
 * Qxbar7wu: Data Matrix ECC 200 symbols drawn straight into caller-owned
 * images (raw pixel memory, device-dependent bitmaps, packed DIBs).
 *
 * Plain C99; also compiles as C++. Needs no platform header.
 *
 * Record layout
 *   On 32-bit targets the records have the exact byte layout that 32-bit
 *   Windows callers were written against: little-endian, pointers and
 *   handles 4 bytes wide, every field at the offset noted beside it.
 *   WriteParams is 56 bytes; the fields of ImageDesc end at byte 46
 *   (sizeof may round it up to 48; the library reads 46 bytes at most).
 *   On 64-bit targets the fields are the same and in the same order, but
 *   pointers and handles are 8 bytes wide and naturally aligned, so the
 *   offsets move. There WriteParams is 72 bytes: the "56" that
 *   QX7WriteInit stores and accepts as the full record size becomes
 *   sizeof(WriteParams) on that target.
 *
 * Result codes
 *   Every function returns one of the RC_* codes. When the calling
 *   thread's working context cannot be created (first call on a thread,
 *   out of memory), every entry point that needs one returns RC_NO_MEMORY
 *   without touching the caller's records or image. A negative
 *   dataLength is reported as RC_NO_DATA.
 */
#ifndef QXBAR7WU_H
#define QXBAR7WU_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#  define QX7_CALL __stdcall
#else
#  define QX7_CALL
#endif

#if defined(_WIN32)
   /* The exports are named by the module-definition file. */
#  define QX7_API
#elif defined(__GNUC__) && defined(QXBAR7WU_BUILDING)
#  define QX7_API __attribute__((visibility("default")))
#else
#  define QX7_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A movable global-memory handle (HGLOBAL) or a bitmap handle (HBITMAP). */
typedef void *QX7_HANDLE;

/* Flags of WriteParams.flags; other bits have no effect. */
#define WF_STRUCTURED_APPEND 0x0002u
#define WF_ALIGN_RIGHT       0x0010u
#define WF_ALIGN_HCENTER     0x0020u
#define WF_ALIGN_BOTTOM      0x0040u
#define WF_ALIGN_VCENTER     0x0080u
#define WF_BASE256           0x0100u
#define WF_COLORS            0x0200u
#define WF_TRANSPARENT       0x0400u
#define WF_RECTANGULAR       0x0800u

/* Unit codes of WriteParams.units; any other value counts as pixels. */
#define UNITS_PIXELS             0
#define UNITS_HUNDREDTHS_OF_INCH 1
#define UNITS_MILLIMETRES        2

/* Result codes. */
#define RC_SUCCESS                0
#define RC_NO_PARAMS             10
#define RC_NO_IMAGE              20
#define RC_BAD_WIDTH             21
#define RC_BAD_HEIGHT            22
#define RC_BAD_STRIDE            23
#define RC_NO_DATA               24
#define RC_BAD_BITS_PER_PIXEL    25
#define RC_BAD_PLANES            26
#define RC_NO_RESOLUTION         27
#define RC_BAD_BITMAP            32
#define RC_TOO_WIDE              44
#define RC_TOO_HIGH              45
#define RC_DATA_TOO_LONG         47
#define RC_BAD_STRUCTURED_APPEND 53
#define RC_NO_MEMORY             92

/* Defaults that QX7WriteInit writes. */
#define QX7_DEFAULT_SYMBOL_NUMBER (-1)
#define QX7_DEFAULT_FORE_COLOR    0x00000000u
#define QX7_DEFAULT_BACK_COLOR    0xFFFFFFFFu

/* What to encode, where and how. Offsets are those of 32-bit targets. */
typedef struct WriteParams {
    uint32_t   size;           /*  0 bytes written by QX7WriteInit; never read */
    int32_t    units;          /*  4 UNITS_* of the four rectangle fields */
    int32_t    rectLeft;       /*  8 */
    int32_t    rectTop;        /* 12 */
    int32_t    rectWidth;      /* 16 0: to the right edge; GetSize writes here */
    int32_t    rectHeight;     /* 20 0: to the bottom edge; GetSize writes here */
    uint32_t   flags;          /* 24 WF_* */
    const void *data;          /* 28 message bytes */
    QX7_HANDLE dataHandle;     /* 32 HGLOBAL holding the message when data is null */
    int32_t    dataLength;     /* 36 0: up to the first zero byte */
    int8_t     appendPosition; /* 40 structured append: 1..appendCount */
    int8_t     appendCount;    /* 41 structured append: 2..16 */
    uint8_t    appendFileId1;  /* 42 structured append: 1..254 */
    uint8_t    appendFileId2;  /* 43 structured append: 1..254 */
    int16_t    symbolNumber;   /* 44 1..30 fixed size, other values automatic */
    int16_t    moduleSize;     /* 46 module edge in 1/1000 inch (at least 2 pixels) */
    uint32_t   foreColor;      /* 48 COLORREF 0x00BBGGRR, used with WF_COLORS */
    uint32_t   backColor;      /* 52 COLORREF, used with WF_COLORS */
} WriteParams;

/* The destination image; its first part has the shape of a GDI BITMAP. */
typedef struct ImageDesc {
    int32_t    type;           /*  0 never read */
    uint32_t   width;          /*  4 pixels */
    uint32_t   height;         /*  8 rows; 0: use defaultHeight */
    int32_t    stride;         /* 12 bytes from one row to the row below; negative: bottom-up */
    uint16_t   planes;         /* 16 must be 1 */
    uint16_t   bitsPerPixel;   /* 18 1, 4, 8, 16, 24 or 32 */
    void      *bits;           /* 20 first byte of the top row; null: use bitsHandle */
    uint32_t   defaultHeight;  /* 24 */
    int32_t    xResolution;    /* 28 dots per inch; bits 29 and 30 are ignored */
    int32_t    yResolution;    /* 32 dots per inch; 0: same as xResolution */
    uint32_t   size;           /* 36 46; never read */
    QX7_HANDLE bitsHandle;     /* 40 HGLOBAL holding the pixels when bits is null */
    uint8_t    lsbFirst;       /* 44 1: leftmost pixel in the low bits at 1 and 4 bpp */
    uint8_t    oneIsLight;     /* 45 QX7Write at 1 bpp: non-zero means pixel value 1 is light */
} ImageDesc;

QX7_API int32_t QX7_CALL QX7WriteInit(WriteParams *params, uint32_t size);
QX7_API int32_t QX7_CALL QX7Write(const ImageDesc *image, const WriteParams *params);
QX7_API int32_t QX7_CALL QX7WriteBitmap(const ImageDesc *image, const WriteParams *params,
                                        QX7_HANDLE bitmap);
QX7_API int32_t QX7_CALL QX7WriteDIB(const ImageDesc *image, const WriteParams *params,
                                     const void *dibHeader);
QX7_API int32_t QX7_CALL QX7WriteGetSize(const ImageDesc *image, WriteParams *params);
QX7_API int32_t QX7_CALL QX7WriteGetVersion(void);

/* The same functions under their second names. */
QX7_API int32_t QX7_CALL qxbarw_Init(WriteParams *params, uint32_t size);
QX7_API int32_t QX7_CALL qxbarw_Write(const ImageDesc *image, const WriteParams *params);
QX7_API int32_t QX7_CALL qxbarw_WriteBitmap(const ImageDesc *image, const WriteParams *params,
                                            QX7_HANDLE bitmap);
QX7_API int32_t QX7_CALL qxbarw_WriteDib(const ImageDesc *image, const WriteParams *params,
                                         const void *dibHeader);
QX7_API int32_t QX7_CALL qxbarw_GetSize(const ImageDesc *image, WriteParams *params);
QX7_API int32_t QX7_CALL qxbarw_GetVersion(void);

/* The name of a result code ("RC_DATA_TOO_LONG"), or "RC_UNKNOWN".
   Header-only, so the library's exports stay the twelve functions. */
static inline const char *QX7ResultName(int32_t rc)
{
    switch (rc) {
    case RC_SUCCESS:                return "RC_SUCCESS";
    case RC_NO_PARAMS:              return "RC_NO_PARAMS";
    case RC_NO_IMAGE:               return "RC_NO_IMAGE";
    case RC_BAD_WIDTH:              return "RC_BAD_WIDTH";
    case RC_BAD_HEIGHT:             return "RC_BAD_HEIGHT";
    case RC_BAD_STRIDE:             return "RC_BAD_STRIDE";
    case RC_NO_DATA:                return "RC_NO_DATA";
    case RC_BAD_BITS_PER_PIXEL:     return "RC_BAD_BITS_PER_PIXEL";
    case RC_BAD_PLANES:             return "RC_BAD_PLANES";
    case RC_NO_RESOLUTION:          return "RC_NO_RESOLUTION";
    case RC_BAD_BITMAP:             return "RC_BAD_BITMAP";
    case RC_TOO_WIDE:               return "RC_TOO_WIDE";
    case RC_TOO_HIGH:               return "RC_TOO_HIGH";
    case RC_DATA_TOO_LONG:          return "RC_DATA_TOO_LONG";
    case RC_BAD_STRUCTURED_APPEND:  return "RC_BAD_STRUCTURED_APPEND";
    case RC_NO_MEMORY:              return "RC_NO_MEMORY";
    default:                        return "RC_UNKNOWN";
    }
}

/* One sentence on what a result code means. */
static inline const char *QX7ResultText(int32_t rc)
{
    switch (rc) {
    case RC_SUCCESS:
        return "Done.";
    case RC_NO_PARAMS:
        return "No WriteParams record was given.";
    case RC_NO_IMAGE:
        return "No ImageDesc record was given.";
    case RC_BAD_WIDTH:
        return "The image width is 0.";
    case RC_BAD_HEIGHT:
        return "The image height and its default height are both 0.";
    case RC_BAD_STRIDE:
        return "The image stride is 0, or a DIB row is too long to address.";
    case RC_NO_DATA:
        return "There is no message: no data pointer, and no data handle that can be locked.";
    case RC_BAD_BITS_PER_PIXEL:
        return "The image depth is not 1, 4, 8, 16, 24 or 32 bits per pixel.";
    case RC_BAD_PLANES:
        return "The image does not have exactly one plane.";
    case RC_NO_RESOLUTION:
        return "Inches or millimetres were asked for, but the image has no resolution.";
    case RC_BAD_BITMAP:
        return "The bitmap or DIB header is missing or cannot be read.";
    case RC_TOO_WIDE:
        return "The symbol with its quiet zone is wider than the target rectangle.";
    case RC_TOO_HIGH:
        return "The symbol with its quiet zone is higher than the target rectangle.";
    case RC_DATA_TOO_LONG:
        return "The message does not fit the requested symbol size, or any size.";
    case RC_BAD_STRUCTURED_APPEND:
        return "The structured-append position, count or file id is out of range.";
    case RC_NO_MEMORY:
        return "There is no image memory, or working memory could not be had.";
    default:
        return "Unknown result code.";
    }
}

/* The layout is the interface: check it wherever pointers are 4 bytes. */
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#  define QX7_STATIC_ASSERT(c, m) _Static_assert(c, m)
#elif defined(__cplusplus) && __cplusplus >= 201103L
#  define QX7_STATIC_ASSERT(c, m) static_assert(c, m)
#else
#  define QX7_STATIC_ASSERT_JOIN2(a, b) a##b
#  define QX7_STATIC_ASSERT_JOIN(a, b) QX7_STATIC_ASSERT_JOIN2(a, b)
#  define QX7_STATIC_ASSERT(c, m) \
     typedef char QX7_STATIC_ASSERT_JOIN(qx7_layout_check_, __LINE__)[(c) ? 1 : -1]
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
QX7_STATIC_ASSERT(offsetof(WriteParams, size) == 0, "WriteParams.size");
QX7_STATIC_ASSERT(offsetof(WriteParams, units) == 4, "WriteParams.units");
QX7_STATIC_ASSERT(offsetof(WriteParams, rectLeft) == 8, "WriteParams.rectLeft");
QX7_STATIC_ASSERT(offsetof(WriteParams, rectTop) == 12, "WriteParams.rectTop");
QX7_STATIC_ASSERT(offsetof(WriteParams, rectWidth) == 16, "WriteParams.rectWidth");
QX7_STATIC_ASSERT(offsetof(WriteParams, rectHeight) == 20, "WriteParams.rectHeight");
QX7_STATIC_ASSERT(offsetof(WriteParams, flags) == 24, "WriteParams.flags");
QX7_STATIC_ASSERT(offsetof(WriteParams, data) == 28, "WriteParams.data");
QX7_STATIC_ASSERT(offsetof(WriteParams, dataHandle) == 32, "WriteParams.dataHandle");
QX7_STATIC_ASSERT(offsetof(WriteParams, dataLength) == 36, "WriteParams.dataLength");
QX7_STATIC_ASSERT(offsetof(WriteParams, appendPosition) == 40, "WriteParams.appendPosition");
QX7_STATIC_ASSERT(offsetof(WriteParams, appendCount) == 41, "WriteParams.appendCount");
QX7_STATIC_ASSERT(offsetof(WriteParams, appendFileId1) == 42, "WriteParams.appendFileId1");
QX7_STATIC_ASSERT(offsetof(WriteParams, appendFileId2) == 43, "WriteParams.appendFileId2");
QX7_STATIC_ASSERT(offsetof(WriteParams, symbolNumber) == 44, "WriteParams.symbolNumber");
QX7_STATIC_ASSERT(offsetof(WriteParams, moduleSize) == 46, "WriteParams.moduleSize");
QX7_STATIC_ASSERT(offsetof(WriteParams, foreColor) == 48, "WriteParams.foreColor");
QX7_STATIC_ASSERT(offsetof(WriteParams, backColor) == 52, "WriteParams.backColor");
QX7_STATIC_ASSERT(sizeof(WriteParams) == 56, "WriteParams size");
QX7_STATIC_ASSERT(offsetof(ImageDesc, type) == 0, "ImageDesc.type");
QX7_STATIC_ASSERT(offsetof(ImageDesc, width) == 4, "ImageDesc.width");
QX7_STATIC_ASSERT(offsetof(ImageDesc, height) == 8, "ImageDesc.height");
QX7_STATIC_ASSERT(offsetof(ImageDesc, stride) == 12, "ImageDesc.stride");
QX7_STATIC_ASSERT(offsetof(ImageDesc, planes) == 16, "ImageDesc.planes");
QX7_STATIC_ASSERT(offsetof(ImageDesc, bitsPerPixel) == 18, "ImageDesc.bitsPerPixel");
QX7_STATIC_ASSERT(offsetof(ImageDesc, bits) == 20, "ImageDesc.bits");
QX7_STATIC_ASSERT(offsetof(ImageDesc, defaultHeight) == 24, "ImageDesc.defaultHeight");
QX7_STATIC_ASSERT(offsetof(ImageDesc, xResolution) == 28, "ImageDesc.xResolution");
QX7_STATIC_ASSERT(offsetof(ImageDesc, yResolution) == 32, "ImageDesc.yResolution");
QX7_STATIC_ASSERT(offsetof(ImageDesc, size) == 36, "ImageDesc.size");
QX7_STATIC_ASSERT(offsetof(ImageDesc, bitsHandle) == 40, "ImageDesc.bitsHandle");
QX7_STATIC_ASSERT(offsetof(ImageDesc, lsbFirst) == 44, "ImageDesc.lsbFirst");
QX7_STATIC_ASSERT(offsetof(ImageDesc, oneIsLight) == 45, "ImageDesc.oneIsLight");
QX7_STATIC_ASSERT(sizeof(ImageDesc) >= 46 && sizeof(ImageDesc) <= 48, "ImageDesc size");
#endif

#ifdef __cplusplus
}
#endif

#endif /* QXBAR7WU_H */
