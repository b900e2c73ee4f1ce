// SPDX-License-Identifier: MIT
/* qxbar7wu.h -- interface of the Qxbar7wu library

  Qxbar7wu draws Data Matrix ECC 200 symbols (ISO/IEC 16022) straight into
  images that belong to the caller: raw pixel memory (QX7Write), device-
  dependent bitmaps (QX7WriteBitmap) and packed DIBs (QX7WriteDIB), at 1, 4,
  8, 16, 24 and 32 bits per pixel. QX7WriteGetSize only measures.

  Beside these twelve original functions an extended interface takes an
  options record (WriteOptions) and the length of the caller's buffers:
  QX7WriteEx, QX7WriteDIBEx, QX7WriteBitmapEx, QX7WriteGetSizeEx, the module
  matrix (QX7WriteMatrix), an SVG writer (QX7WriteSVG), the list of sizes
  (QX7WriteGetSizes) and a detail text on the last failure
  (QX7WriteGetDetail). With a null options pointer each Ex function does
  exactly what its original does; see "The extended interface" below.

  Plain C99; also compiles as C++ (C++11 and later). Needs no platform
  header. Released under the MIT licence (see the LICENSE file).

  The version of these headers is in <qxbar7wu_version.h> (QX7_VERSION,
  QX7_VERSION_MAJOR, QX7_VERSION_MINOR), installed beside this file;
  QX7WriteGetVersion() gives the version of the library actually loaded.
  C++ callers may prefer <qxbar7wu.hpp>, a header-only layer over these
  functions.

  How a request goes

    1. Fill a WriteParams with QX7WriteInit(&params, sizeof params), then
       set what you need: at least data (and dataLength for binary data),
       usually moduleSize, and the flags.
    2. Optionally ask QX7WriteGetSize for the width and height of the
       symbol with its quiet zone, and make an image that large.
    3. Describe the image in an ImageDesc (or hand over a bitmap or a DIB
       header) and draw with QX7Write, QX7WriteBitmap or QX7WriteDIB.

  Result codes

    Every function returns one of the RC_* codes below; RC_SUCCESS is 0.
    When several things are wrong with a request, the first check in this
    order decides the code: RC_NO_IMAGE, RC_NO_PARAMS, RC_NO_MEMORY (no
    image memory), RC_BAD_WIDTH, RC_BAD_HEIGHT, RC_BAD_STRIDE,
    RC_BAD_BITS_PER_PIXEL, RC_BAD_PLANES, RC_BAD_STRUCTURED_APPEND,
    RC_NO_DATA, RC_NO_RESOLUTION, RC_TOO_WIDE, RC_TOO_HIGH (the rectangle's
    position), then RC_DATA_TOO_LONG and RC_TOO_WIDE, RC_TOO_HIGH (the
    symbol's size). QX7WriteBitmap and QX7WriteDIB check their bitmap or
    header first (RC_BAD_BITMAP, RC_BAD_BITS_PER_PIXEL). QX7ResultName()
    and QX7ResultText() below give a code's name and a sentence on it.

    When the calling thread's working context cannot be created (first call
    on a thread, out of memory), every entry point that needs one returns
    RC_NO_MEMORY without touching the caller's records or image. A negative
    dataLength is reported as RC_NO_DATA.

  What is read and written

    Records, messages, images, bitmaps and DIB headers belong to the
    caller. The library reads them during the call only and keeps no
    pointer to them afterwards. It writes into a WriteParams only in
    QX7WriteInit (the defaults) and QX7WriteGetSize (rectWidth and
    rectHeight, and only on success); it never writes into an ImageDesc or
    a DIB header. A drawing call changes the image only inside the
    symbol's extent (the rectangle that QX7WriteGetSize reports, placed by
    the alignment flags), quiet zone included; with WF_TRANSPARENT above
    1 bit per pixel only the dark modules. On any failure the image is
    left exactly as it was.

  Threads

    Any number of threads may call at once. Each calling thread gets a
    working context of its own on its first call, reused by its later
    calls and freed when the thread ends; no lock is taken, and nothing
    that one call leaves behind changes what a later call does.
    QX7WriteInit and QX7WriteGetVersion use no context at all. Two calls
    that draw into the same image at the same time, or a record changed
    while a call reads it, are the callers' concern.

  Handles (QX7_HANDLE)

    On Windows, dataHandle and bitsHandle are HGLOBALs from GlobalAlloc:
    they are used only when the matching pointer (data, bits) is null, are
    locked with GlobalLock for the call and unlocked before it returns,
    whatever the result. The bitmap of QX7WriteBitmap is an HBITMAP
    (device-dependent bitmaps and DIB sections both work).
    Elsewhere (Linux) the library has no way for a caller to make a memory
    or bitmap handle: leave the handle fields null and pass pointers. A
    handle that the library did not make is recognised and refused, never
    dereferenced: a dataHandle instead of data gives RC_NO_DATA, a
    bitsHandle instead of bits gives RC_NO_MEMORY, and QX7WriteBitmap
    always gives RC_BAD_BITMAP.

  Record layout

    On 32-bit targets the records have the exact byte layout that 32-bit
    Windows callers were written against: little-endian, pointers and
    handles 4 bytes wide, every field at the offset noted beside it.
    WriteParams is 56 bytes; the fields of ImageDesc end at byte 46
    (sizeof may round it up to 48; the library reads 46 bytes at most).
    On 64-bit targets the fields are the same and in the same order, but
    pointers and handles are 8 bytes wide and naturally aligned, so the
    offsets move. There WriteParams is 72 bytes: the "56" that
    QX7WriteInit stores and accepts as the full record size becomes
    sizeof(WriteParams) on that target. Always pass sizeof params.

  Calling convention and names

    Every function uses the stdcall convention on 32-bit Windows (QX7_CALL)
    and the platform's C convention elsewhere, returns a signed 32-bit
    result, and exists under two names that share one implementation:
    QX7WriteInit and qxbarw_Init, and so on. The library exports these
    twelve names, the eight extended functions with their second names,
    and nothing else.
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

/* A memory or bitmap handle: an HGLOBAL or an HBITMAP on Windows; see
   "Handles" above for what it means elsewhere. */
typedef void *QX7_HANDLE;

/* Flags of WriteParams.flags; other bits have no effect. */
#define WF_STRUCTURED_APPEND 0x0002u /* one of 2..16 symbols; see the append fields */
#define WF_ALIGN_RIGHT       0x0010u /* at the rectangle's right edge */
#define WF_ALIGN_HCENTER     0x0020u /* centred across (no effect with WF_ALIGN_RIGHT) */
#define WF_ALIGN_BOTTOM      0x0040u /* at the rectangle's bottom edge */
#define WF_ALIGN_VCENTER     0x0080u /* centred down (no effect with WF_ALIGN_BOTTOM) */
#define WF_BASE256           0x0100u /* the whole message as one Base 256 field */
#define WF_COLORS            0x0200u /* use foreColor and backColor */
#define WF_TRANSPARENT       0x0400u /* paint only the dark modules (not at 1 bpp) */
#define WF_RECTANGULAR       0x0800u /* automatic size among the six rectangular ones */

/* Unit codes of WriteParams.units; any other value counts as pixels.
   Inches and millimetres are turned into pixels with the image's
   resolution, rounded to the nearest pixel. Millimetres are whole
   millimetres: a size that QX7WriteGetSize reports in millimetres is
   rounded to the nearest one, so given back as the rectangle it can be up
   to half a millimetre too small (6 pixels at 300 dpi) and the drawing
   then fails with RC_TOO_WIDE or RC_TOO_HIGH; measure in pixels when the
   result becomes a rectangle or the size of an image. */
#define UNITS_PIXELS             0
#define UNITS_HUNDREDTHS_OF_INCH 1
#define UNITS_MILLIMETRES        2

/* Result codes; QX7ResultText() below says what each one means. */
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
/* Returned only by the extended functions; 70..79 for what the options
   ask beyond the original symbol. */
#define RC_BAD_OPTIONS           60
#define RC_BUFFER_TOO_SMALL      61
#define RC_BAD_VALUE             62
#define RC_OUTPUT_TOO_SMALL      63
#define RC_BAD_GS1               70
#define RC_CONFLICTING_OPTIONS   71

/* Defaults that QX7WriteInit writes. */
#define QX7_DEFAULT_SYMBOL_NUMBER (-1)
#define QX7_DEFAULT_FORE_COLOR    0x00000000u
#define QX7_DEFAULT_BACK_COLOR    0xFFFFFFFFu

/* What to encode, where and how. Offsets are those of 32-bit targets.

   size        written by QX7WriteInit (the bytes it filled); never read.
   units       UNITS_* of rectLeft, rectTop, rectWidth and rectHeight, both
               on input and in what QX7WriteGetSize writes back.
   rectLeft, rectTop
               the target rectangle's top left corner, counted from the
               image's left edge and top row. A value at or beyond the
               image's edge (negative values included) gives RC_TOO_WIDE or
               RC_TOO_HIGH.
   rectWidth, rectHeight
               the target rectangle's size; 0, or more than is left of the
               image, means up to the image's right or bottom edge. The
               symbol with its quiet zone must fit inside, else RC_TOO_WIDE
               or RC_TOO_HIGH. QX7WriteGetSize writes the symbol's size
               here. A negative value counts as more than is left, so -5
               reaches the edge (the Ex functions refuse it: RC_BAD_VALUE).
   flags       WF_* bits.
   data        the message bytes, any values 0..255.
   dataHandle  a memory handle holding the message, used only when data is
               null (see "Handles" above).
   dataLength  the number of message bytes; 0 means up to the first zero
               byte (give the length for binary data); negative gives
               RC_NO_DATA.
   appendPosition, appendCount, appendFileId1, appendFileId2
               read only with WF_STRUCTURED_APPEND: this symbol's position
               1..appendCount in a sequence of 2..16 symbols, and the two
               file identification bytes, each 1..254. Out of range:
               RC_BAD_STRUCTURED_APPEND.
   symbolNumber
               1..30 asks for that size (1..24 the square sizes 10x10 to
               144x144, 25..30 the rectangular 8x18, 8x32, 12x26, 12x36,
               16x36, 16x48); any other value chooses the size
               automatically (square, or rectangular with WF_RECTANGULAR):
               the message is encoded as if for the largest size of the
               group, which decides how its end is written, and then the
               smallest size that holds those codewords is taken. That is
               not always the smallest size that could hold the message:
               "ABCDEF" gets 14x14 though 12x12, asked for by number, holds
               it. QX7_SIZING_SMALLEST of the Ex functions gives the
               smallest.
   moduleSize  the edge of one module in 1/1000 inch, whatever units says,
               turned into pixels with the image's X resolution; never less
               than 2 pixels (so 0, and any negative value such as -20,
               give 2-pixel modules; the Ex functions refuse a negative
               one with RC_BAD_VALUE).
   foreColor, backColor
               COLORREF words 0x00BBGGRR (red in the low byte) of the dark
               modules and of the light modules with the quiet zone; read
               only with WF_COLORS, and without effect at 1 bit per pixel.
               Without WF_COLORS: black on white. At 4 and 8 bits per pixel
               the nearest entries of the palette are used (see "Default
               palettes" at ImageDesc). */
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

/* The destination image; its first part has the shape of a GDI BITMAP.
   QX7Write reads every field but type and size; QX7WriteBitmap and
   QX7WriteGetSize read only the two resolutions; QX7WriteDIB reads bits,
   bitsHandle, the resolutions and lsbFirst (the rest comes from the DIB
   header).

   type        never read.
   width       the image width in pixels; 0 gives RC_BAD_WIDTH.
   height      the number of rows; 0 means defaultHeight (both 0:
               RC_BAD_HEIGHT).
   stride      bytes from the start of one row to the start of the row
               below; negative for an image stored bottom-up, with bits at
               the top row, the last in memory. 0 gives RC_BAD_STRIDE. Row y
               (0 at the top) begins at bits + y * stride; the library
               touches no byte outside the rows of the symbol's extent. A
               stride shorter than a row is taken as it is by the original
               functions (the rows overlap in memory, and later rows paint
               over earlier ones); the Ex functions refuse it with
               RC_BUFFER_TOO_SMALL.
   planes      must be 1 (else RC_BAD_PLANES).
   bitsPerPixel
               1, 4, 8, 16, 24 or 32 (else RC_BAD_BITS_PER_PIXEL). At 4 and
               8 bits the pixels are indexes into the library's default
               16- and 256-colour palettes (black 0, white 15 or 255; see
               "Default palettes" below). At 16, 24 and 32 bits the colour
               word goes in as it is: its low 16 bits, its bytes blue,
               green, red, or its 32-bit value in the machine's byte order
               (white is 0xFFFFFFFF without WF_COLORS). So a 32-bit pixel
               holds the bytes red, green, blue, then the colour's high
               byte (0 for every COLORREF but the default white) on a
               little-endian machine: not the blue, green, red order of a
               GDI bitmap. QX7_PIXELS_RGBA and QX7_PIXELS_BGRA of the Ex
               functions give a chosen order with opaque alpha.
   bits        the first byte of the top row; null means use bitsHandle
               (both null: RC_NO_MEMORY).
   defaultHeight
               the number of rows when height is 0.
   xResolution, yResolution
               dots per inch, for moduleSize and for units other than
               pixels (RC_NO_RESOLUTION when those are asked for and
               xResolution is 0). Bits 29 and 30 of xResolution are
               ignored; yResolution 0 means the same as xResolution. A
               negative resolution (-300) is taken as it is by the original
               functions: modules come out at 2 pixels, and rectangle values
               in inches or millimetres turn negative. The Ex functions
               refuse it with RC_BAD_VALUE.
   size        46 by convention; never read.
   bitsHandle  a memory handle holding the pixels, used only when bits is
               null (see "Handles" above).
   lsbFirst    at 1 and 4 bits per pixel: 1 puts the leftmost pixel in the
               low-order bits, 0 (and any other value) in the high-order
               bits.
   oneIsLight  read by QX7Write at 1 bit per pixel only: non-zero makes the
               pixel value 1 light (dark modules are 0-bits), 0 makes it
               dark.

   Default palettes (4 and 8 bits per pixel, QX7Write and QX7WriteBitmap)

     16 colours, index: red, green, blue
       0: 0,0,0         1: 128,0,0      2: 0,128,0      3: 128,128,0
       4: 0,0,128       5: 128,0,128    6: 0,128,128    7: 192,192,192
       8: 128,128,128   9: 255,0,0     10: 0,255,0     11: 255,255,0
      12: 0,0,255      13: 255,0,255   14: 0,255,255   15: 255,255,255
     256 colours: a cube, index 32 r + 4 g + b, red level r and green level
       g of 0, 32, 64, 96, 128, 160, 192, 255 (r, g 0..7), blue level b of
       0, 64, 128, 255 (b 0..3): black 0, white 255, red 224.
     A colour is matched to the entry nearest to it by the sum of the
     squared differences of red, green and blue; among equally near
     entries the lowest index wins. Red (0x0000FF) is thus index 9 or 224,
     which a reader that takes the bytes as grey levels sees as dark grey
     or light grey: QX7_PIXELS_GREY of the Ex functions writes luminance
     instead. A DIB's own colour table is matched the same way. */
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
/*
     Fills params with the defaults: units in pixels, the rectangle 0, 0,
   0, 0 (the whole image), no flags, no message, symbolNumber
   QX7_DEFAULT_SYMBOL_NUMBER (automatic size), moduleSize 0 (2-pixel
   modules), foreColor QX7_DEFAULT_FORE_COLOR and backColor
   QX7_DEFAULT_BACK_COLOR. size is the number of bytes of params to fill,
   counted from its start; pass sizeof params. Sizes of sizeof(WriteParams)
   or more fill the whole record, smaller ones only their first size bytes
   (the bytes from size on are left as they were). The number of bytes
   filled is stored in params->size. A record of all zeros behaves as the
   defaults do, but on a 64-bit target a size of 56, the record's size on
   32-bit targets, leaves the colours and the size choice unset.

     Returns RC_SUCCESS, or RC_NO_PARAMS (nothing written) when params is
   null or size is below 4, too small for the size word. Uses no thread
   context.
*/

QX7_API int32_t QX7_CALL QX7WriteGetSize(const ImageDesc *image, WriteParams *params);
/*
     Measures: encodes params' message, chooses or checks the symbol size,
   and writes the width and height of the symbol with its two-module quiet
   zone into params->rectWidth and params->rectHeight, in params->units.
   Only the resolutions of image are read (needed for moduleSize and for
   units other than pixels); the rest of image may hold anything. The
   rectangle of params is checked as if against an image of 65535 by 65535
   pixels: a rectangle of 0, 0, 0, 0 always has room, a smaller one must
   hold the symbol. Nothing but rectWidth and rectHeight is written, and
   nothing at all on failure.

     Returns RC_SUCCESS, or RC_NO_IMAGE, RC_NO_PARAMS, RC_NO_MEMORY,
   RC_BAD_STRUCTURED_APPEND, RC_NO_DATA, RC_NO_RESOLUTION, RC_TOO_WIDE,
   RC_TOO_HIGH or RC_DATA_TOO_LONG.
*/

QX7_API int32_t QX7_CALL QX7Write(const ImageDesc *image, const WriteParams *params);
/*
     Draws the symbol into the raw pixel memory that image describes, at the
   place in the target rectangle that the alignment flags give (top left
   without them). At 1 bit per pixel oneIsLight chooses the pixel values
   and the colours have no effect; at 4 and 8 bits the colours are taken
   from the default palettes; at 16, 24 and 32 bits they are written as
   they are. Only the symbol's extent changes; neither record is written.

     Returns RC_SUCCESS, or RC_NO_IMAGE, RC_NO_PARAMS, RC_NO_MEMORY,
   RC_BAD_WIDTH, RC_BAD_HEIGHT, RC_BAD_STRIDE, RC_BAD_BITS_PER_PIXEL,
   RC_BAD_PLANES, RC_BAD_STRUCTURED_APPEND, RC_NO_DATA, RC_NO_RESOLUTION,
   RC_TOO_WIDE, RC_TOO_HIGH or RC_DATA_TOO_LONG; on failure the image is
   unchanged.
*/

QX7_API int32_t QX7_CALL QX7WriteBitmap(const ImageDesc *image, const WriteParams *params,
                                        QX7_HANDLE bitmap);
/*
     Draws the symbol into a device-dependent bitmap (an HBITMAP on
   Windows): its pixels are copied into a working buffer, drawn into there
   and copied back only when the drawing succeeded. image supplies only the
   resolutions; size and depth come from the bitmap. In a monochrome bitmap
   the dark modules are 0-bits. On Linux no caller can make a bitmap
   handle, and this function always returns RC_BAD_BITMAP (or RC_NO_IMAGE).

     Returns RC_SUCCESS, or RC_NO_IMAGE, RC_BAD_BITMAP (bitmap null or
   unreadable), RC_NO_MEMORY, then the codes of QX7Write; on failure the
   bitmap is unchanged.
*/

QX7_API int32_t QX7_CALL QX7WriteDIB(const ImageDesc *image, const WriteParams *params,
                                     const void *dibHeader);
/*
     Draws the symbol into a packed device-independent bitmap. dibHeader
   points at a 40-byte BITMAPINFOHEADER (1, 4, 8, 16, 24 or 32 bits per
   pixel; biHeight negative for rows stored top-down, else bottom-up) or a
   12-byte BITMAPCOREHEADER (1, 4, 8 or 24 bits, always bottom-up), each
   followed directly by its full colour table of 2, 16 or 256 entries at 1,
   4 and 8 bits per pixel. The size, depth and row order come from the
   header, the row length is the DIB's (whole 32-bit words); the pixels are
   at image->bits (or image->bitsHandle), the first row in memory as a DIB
   stores it. image also supplies the resolutions and lsbFirst. The colours
   are matched against the DIB's colour table; at 1 bit per pixel the dark
   modules take index 1 when entry 0 is white or entry 1 is black, else
   index 0. Neither the header nor the records are written.

     Returns RC_SUCCESS, or RC_NO_IMAGE, RC_BAD_BITMAP (header null, or its
   size word neither 40 nor 12), RC_BAD_BITS_PER_PIXEL, RC_BAD_STRIDE (a
   row longer than 2^31 bytes), RC_NO_MEMORY, then the codes of QX7Write;
   on failure the pixels are unchanged.
*/

QX7_API int32_t QX7_CALL QX7WriteGetVersion(void);
/*
     Returns the library's version as (major << 16) | minor: 0x0001000F
   (65551) for version 1.15. QX7_VERSION in <qxbar7wu_version.h> is the
   same number for the headers that you compiled against. Has no other
   effect.
*/

/* The same functions under their second names: the same code, the same
   arguments, the same results. */
QX7_API int32_t QX7_CALL qxbarw_Init(WriteParams *params, uint32_t size);
QX7_API int32_t QX7_CALL qxbarw_Write(const ImageDesc *image, const WriteParams *params);
QX7_API int32_t QX7_CALL qxbarw_WriteBitmap(const ImageDesc *image, const WriteParams *params,
                                            QX7_HANDLE bitmap);
QX7_API int32_t QX7_CALL qxbarw_WriteDib(const ImageDesc *image, const WriteParams *params,
                                         const void *dibHeader);
QX7_API int32_t QX7_CALL qxbarw_GetSize(const ImageDesc *image, WriteParams *params);
QX7_API int32_t QX7_CALL qxbarw_GetVersion(void);

/* ---------------------------------------------------------------------
   The extended interface

     The Ex functions take the original arguments plus a WriteOptions
   record and, where the library writes into caller memory, that memory's
   length in bytes. A null options pointer, or a record that is all zeros
   apart from cbSize, asks for exactly what the original function does:
   the same picture, the same codes. On top of the original checks they
   refuse what the originals take without a word: a negative rectangle
   size or position, moduleSize or resolution (RC_BAD_VALUE), a stride
   shorter than a row or a pixel buffer shorter than the image
   (RC_BUFFER_TOO_SMALL), and an options record they do not know
   (RC_BAD_OPTIONS). Order: RC_NO_IMAGE, the options, the negative values,
   then the original checks in their order, then options that cannot go
   with the request (RC_CONFLICTING_OPTIONS), then the pixel format
   against the depth and the buffer's length, all before anything is
   encoded. On
   failure nothing is drawn or written (nor are the caller's output
   buffers, beyond what a function says), and QX7WriteGetDetail gives a
   sentence with the numbers, such as "needs 1,612 data codewords; 144x144
   holds 1,558" or "module 5,000 px: the 14x14 symbol would be 90,000 px
   wide, the rectangle 65,535".

     Physical size. A module is what the raster functions draw: moduleSize
   turned into whole pixels at the image's X resolution (at least 2). Its
   physical edge is those pixels at that resolution: 10 mils at 300 dpi is
   3 pixels, 0.254 mm. QX7WriteGetSizeEx, QX7WriteMatrix and QX7WriteSVG
   report that same size, so what is measured, drawn and written as SVG
   agrees.
   --------------------------------------------------------------------- */

/* WriteOptions.flags */
#define QX7_OPT_QUIET_ZONE       0x0001u /* quietZone is used (else 2 modules) */
#define QX7_OPT_ALPHA            0x0002u /* RGBA/BGRA, and SVG: the colours' high byte is alpha (else 255) */
#define QX7_OPT_ECI              0x0004u /* the ECI designator `eci` in front of the data */
#define QX7_OPT_UTF8_ECI         0x0008u /* ECI 26 (UTF-8) when a byte is above 127 */
#define QX7_OPT_READER_INIT      0x0010u /* reader programming: codeword 234 first */
#define QX7_OPT_MACRO            0x0020u /* "[)>" RS "05"/"06" GS ... RS EOT as codeword 236/237 */
#define QX7_OPT_GS1_GS_SEPARATOR 0x0040u /* GS1: the GS byte (29) instead of FNC1 between elements */
#define QX7_OPT_GS1_NO_CHECK     0x0080u /* GS1: syntax only, no AI table, content or pair checks */

/* WriteOptions.sizing */
#define QX7_SIZING_ORIGINAL 0 /* as WriteParams.symbolNumber says, chosen as the originals do */
#define QX7_SIZING_SMALLEST 1 /* automatic size: the smallest size that holds the message */

/* WriteOptions.encodation */
#define QX7_ENCODATION_ORIGINAL 0 /* the originals' look-ahead */
#define QX7_ENCODATION_MINIMAL  1 /* the shortest codeword stream for the size */

/* WriteOptions.sizeSet: the sizes an automatic size is chosen from */
#define QX7_SIZES_AS_PARAMS      0 /* square, or rectangular with WF_RECTANGULAR */
#define QX7_SIZES_SQUARE         1 /* the 24 square sizes */
#define QX7_SIZES_RECTANGULAR    2 /* the 6 original rectangular sizes */
#define QX7_SIZES_RECTANGULAR_DMRE 3 /* those and the 18 DMRE sizes */
#define QX7_SIZES_ALL            4 /* all 48 */

/* WriteOptions.pixelFormat */
#define QX7_PIXELS_NATIVE 0 /* as the originals: palette indexes, colour words as they are */
#define QX7_PIXELS_RGBA   1 /* 32 bits: bytes red, green, blue, alpha in memory */
#define QX7_PIXELS_BGRA   2 /* 32 bits: bytes blue, green, red, alpha in memory */
#define QX7_PIXELS_GREY   3 /* 4 and 8 bits: the luminance level, not a palette index */

/* WriteOptions.content: what WriteParams.data holds */
#define QX7_CONTENT_BYTES   0 /* the message's bytes, as the originals take them */
#define QX7_CONTENT_GS1     1 /* a GS1 element string "(01)...(10)..." or a Digital Link URI */
#define QX7_CONTENT_GS1_RAW 2 /* a GS1 element string with GS (29) after variable-length elements */

/* How to draw, beyond WriteParams. Zero-filled (cbSize set) it asks for
   what the original functions do. Offsets on every target.

   cbSize      sizeof(WriteOptions), 60; any other value: RC_BAD_OPTIONS.
               Later versions grow the record at its end.
   flags       QX7_OPT_* bits; a reserved or unknown bit: RC_BAD_OPTIONS.
   sizing      QX7_SIZING_ORIGINAL or QX7_SIZING_SMALLEST. Only automatic
               sizes are affected: with SMALLEST they are the smallest size
               of the group for which the message, its end written for
               that size, fits; never larger than the original's choice.
   encodation  QX7_ENCODATION_ORIGINAL or QX7_ENCODATION_MINIMAL. With
               MINIMAL the codewords are the fewest that any way of
               switching modes gives, with the end written for the size:
               a fixed size holds every message the original encoding fits
               there, and an automatic size (with either sizing) is the
               first size of the group that holds that shortest stream,
               never larger than the original's. WF_BASE256 is unaffected.
   sizeSet     QX7_SIZES_*: the sizes an automatic size is chosen from (a
               symbolNumber of 1..30 stays that fixed size). Among them the
               choice takes the smallest symbol area that holds the message;
               of equal areas a square or original rectangular size before
               a DMRE one (every reader reads those); then the smaller
               capacity. So 8x96, 8x120, 8x144, 12x64, 12x88, 20x64 and 8x80,
               which another size beats in area and capacity alike, are
               reached only by their dimensions. Other values: RC_BAD_OPTIONS.
   symbolRows, symbolColumns
               both 0, or the rows and columns of one of the 48 sizes
               (QX7WriteGetSizes), which is then used whatever symbolNumber
               and sizeSet say; rows x columns that are no size:
               RC_BAD_OPTIONS. libdmtx reads no DMRE size; zxing-cpp does.
   eci         0..999999 (else RC_BAD_OPTIONS), read only with QX7_OPT_ECI:
               the ECI designator written in front of the data, telling
               the reader how to interpret the bytes (3 Latin-1, 26 UTF-8).
               QX7_OPT_UTF8_ECI writes ECI 26 when the message has a byte
               above 127 and no designator otherwise; QX7_OPT_ECI wins when
               both are set.
               QX7_OPT_READER_INIT makes the symbol a reader-programming
               symbol; with structured append it gives RC_CONFLICTING_OPTIONS.
               QX7_OPT_MACRO writes a message that starts with "[)>" RS "05"
               GS (or "06") and ends with RS EOT as one macro codeword and
               its inner part, which readers expand back; not with
               structured append or reader programming, where the message
               is written as it is. Order in the symbol: the structured-
               append header, reader programming or the macro, the ECI
               designator, the data.
   content     QX7_CONTENT_*. GS1 (bracketed): "(01)09506000134352(17)261231
               (10)ABC123", or with square brackets "[01]..." (one style per
               string); inside data a backslash makes the next ( ) [ ] or the
               backslash itself literal. GS1_RAW: the element string as a reader reports it,
               "01...17...10ABC123" with GS (29) after every element whose AI
               is not of predefined length. The symbol then starts with FNC1
               (behind a structured-append header), and FNC1 separates the
               elements (GS with QX7_OPT_GS1_GS_SEPARATOR); readers report
               the symbology identifier ]d2. Every AI is checked against the
               GS1 table (length, character set, check digit, date, the AIs
               that must or must not go together) unless QX7_OPT_GS1_NO_CHECK
               keeps only the syntax. A bracketed input that starts with
               http:// or https:// is a GS1 Digital Link URI: written as
               plain text without FNC1, its primary key and query AIs
               checked. A string that fails: RC_BAD_GS1, with a detail text
               such as "AI (01): check digit is 3, should be 2". Not with
               WF_BASE256 (RC_BAD_OPTIONS). The GS1 flags need a GS1
               content (else RC_BAD_OPTIONS). QX7_OPT_ECI and
               QX7_OPT_READER_INIT with a GS1 content give
               RC_CONFLICTING_OPTIONS; QX7_OPT_MACRO and QX7_OPT_UTF8_ECI
               do nothing there (GS1 data is ASCII and no macro).
   quietZone   the light margin on every side, in modules, 0..16; read
               only with QX7_OPT_QUIET_ZONE, else 2.
   rotation    0, 90, 180 or 270: the symbol turned clockwise by that many
               degrees; the quiet zone, rectangle and alignment apply to the
               turned symbol.
   pixelFormat QX7_PIXELS_*. RGBA and BGRA need 32 bits per pixel, GREY 4
               or 8 (else RC_BAD_OPTIONS). Grey level of a colour with
               red R, green G, blue B: Y = (299 R + 587 G + 114 B + 500) /
               1000 (0..255) at 8 bits, (Y + 8) / 17 (0..15) at 4 bits, in
               the image's own pixels whatever a DIB's colour table says.
               RGBA and BGRA take the colours' red, green and blue, and
               alpha 255 (opaque), or the colour's high byte with
               QX7_OPT_ALPHA (so default black is then transparent).
   reserved    must be 0. */
typedef struct WriteOptions {
    uint32_t cbSize;        /*  0 sizeof(WriteOptions) */
    uint32_t flags;         /*  4 QX7_OPT_* */
    int32_t  sizing;        /*  8 QX7_SIZING_* */
    int32_t  encodation;    /* 12 QX7_ENCODATION_* */
    int32_t  sizeSet;       /* 16 QX7_SIZES_* */
    int16_t  symbolRows;    /* 20 a fixed size by dimensions, or 0 */
    int16_t  symbolColumns; /* 22 */
    int32_t  quietZone;     /* 24 modules 0..16, with QX7_OPT_QUIET_ZONE */
    int32_t  rotation;      /* 28 0, 90, 180, 270 clockwise */
    int32_t  pixelFormat;   /* 32 QX7_PIXELS_* */
    int32_t  content;       /* 36 QX7_CONTENT_* */
    int32_t  eci;           /* 40 0..999999, with QX7_OPT_ECI */
    uint32_t reserved[4];   /* 44 must be 0 */
} WriteOptions;

/* What a measuring, drawing or matrix call settled. cbSize must be
   sizeof(SymbolInfo) (else RC_BAD_OPTIONS). Offsets on every target.

   rows, columns          modules down and across as drawn, after rotation,
                          without the quiet zone.
   symbolRows, symbolColumns
                          the size itself, unrotated (rows x columns).
   symbolNumber           1..30, as WriteParams.symbolNumber counts; 0 for
                          a DMRE size, which has no number.
   dataCodewords          the size's data capacity.
   usedCodewords          the message's codewords, before padding.
   eccCodewords           error-correction codewords.
   moduleWidth, moduleHeight
                          one module in pixels.
   quietZone              the quiet zone in modules.
   extentLeft, extentTop, extentWidth, extentHeight
                          the pixels of the symbol with its quiet zone,
                          after alignment in the clipped rectangle (for
                          QX7WriteGetSizeEx and QX7WriteSVG in a virtual
                          image of 65535 by 65535 pixels).
   widthMicrometres, heightMicrometres
                          the extent at the image's resolutions, rounded to
                          the micrometre; 0 without a resolution. */
typedef struct SymbolInfo {
    uint32_t cbSize;            /*  0 sizeof(SymbolInfo) */
    int32_t  rows;              /*  4 */
    int32_t  columns;           /*  8 */
    int32_t  symbolRows;        /* 12 */
    int32_t  symbolColumns;     /* 16 */
    int32_t  symbolNumber;      /* 20 */
    int32_t  dataCodewords;     /* 24 */
    int32_t  usedCodewords;     /* 28 */
    int32_t  eccCodewords;      /* 32 */
    int32_t  moduleWidth;       /* 36 */
    int32_t  moduleHeight;      /* 40 */
    int32_t  quietZone;         /* 44 */
    int32_t  extentLeft;        /* 48 */
    int32_t  extentTop;         /* 52 */
    int32_t  extentWidth;       /* 56 */
    int32_t  extentHeight;      /* 60 */
    int32_t  widthMicrometres;  /* 64 */
    int32_t  heightMicrometres; /* 68 */
} SymbolInfo;

/* SizeInfo.family */
#define QX7_FAMILY_SQUARE      0
#define QX7_FAMILY_RECTANGULAR 1
#define QX7_FAMILY_DMRE        2

/* One symbol size, as QX7WriteGetSizes lists them: 48 entries; entry i
   below 30 is WriteParams.symbolNumber i + 1, entries 30..47 the DMRE
   sizes, named by their rows and columns in WriteOptions. */
typedef struct SizeInfo {
    int32_t rows;          /*  0 modules down */
    int32_t columns;       /*  4 modules across */
    int32_t dataCodewords; /*  8 data capacity */
    int32_t family;        /* 12 QX7_FAMILY_* */
} SizeInfo;

QX7_API int32_t QX7_CALL QX7WriteEx(const ImageDesc *image, const WriteParams *params,
                                    const WriteOptions *options, size_t bitsBytes);
/*
     QX7Write with options. bitsBytes is the length of the pixel memory
   from its lowest address: it must hold the whole image, (height - 1) *
   |stride| + one row of width pixels, and |stride| must hold that row;
   else RC_BUFFER_TOO_SMALL. Returns the codes of QX7Write, RC_BAD_OPTIONS,
   RC_BUFFER_TOO_SMALL or RC_BAD_VALUE.
*/

QX7_API int32_t QX7_CALL QX7WriteDIBEx(const ImageDesc *image, const WriteParams *params,
                                       const WriteOptions *options, const void *dibHeader,
                                       size_t bitsBytes);
/*
     QX7WriteDIB with options. bitsBytes is the length of the pixel array:
   at least height - 1 of the header's padded rows and one row of width
   pixels, else RC_BUFFER_TOO_SMALL. Returns the codes of QX7WriteDIB,
   RC_BAD_OPTIONS, RC_BUFFER_TOO_SMALL or RC_BAD_VALUE.
*/

QX7_API int32_t QX7_CALL QX7WriteBitmapEx(const ImageDesc *image, const WriteParams *params,
                                          const WriteOptions *options, QX7_HANDLE bitmap);
/*
     QX7WriteBitmap with options; the bitmap's size is its own. Returns the
   codes of QX7WriteBitmap, RC_BAD_OPTIONS or RC_BAD_VALUE.
*/

QX7_API int32_t QX7_CALL QX7WriteGetSizeEx(const ImageDesc *image, WriteParams *params,
                                           const WriteOptions *options, SymbolInfo *info);
/*
     QX7WriteGetSize with options: writes rectWidth and rectHeight as the
   original does, and fills info (when not null) with the size chosen and
   the exact physical size in micrometres.
*/

QX7_API int32_t QX7_CALL QX7WriteMatrix(const ImageDesc *image, const WriteParams *params,
                                        const WriteOptions *options, uint8_t *modules,
                                        size_t modulesBytes, SymbolInfo *info);
/*
     The symbol as modules: one byte per module, 1 dark and 0 light, row by
   row from the top, info->rows by info->columns after rotation, without
   the quiet zone. Of image only width, height (or defaultHeight) and the
   resolutions are read, for the extent reported in info; its pixels are
   never touched. With image->width 0 the symbol is placed in a virtual
   image of 65535 by 65535 pixels. modules may be null with modulesBytes 0 to ask for info only;
   otherwise a buffer shorter than rows * columns gives RC_OUTPUT_TOO_SMALL
   with info filled. info may not be null (RC_BAD_OPTIONS).
*/

QX7_API int32_t QX7_CALL QX7WriteSVG(const ImageDesc *image, const WriteParams *params,
                                     const WriteOptions *options, char *buffer,
                                     size_t bufferBytes, size_t *length);
/*
     The symbol as an SVG document: a background rectangle (none with
   WF_TRANSPARENT) and one path of the dark modules' horizontal runs, in
   modules with the quiet zone, its width and height the physical size in
   millimetres (in pixels when the X resolution is 0). Colours are
   foreColor and backColor with WF_COLORS, else black on white. With
   QX7_OPT_ALPHA (which, as for the raster calls, needs pixelFormat RGBA
   or BGRA; the pixel format is otherwise not read here) a colour's high
   byte is its alpha, as RGBA pixels take it: below 255 its fill gets
   fill-opacity="alpha/255" to four decimals, trailing zeros dropped
   (0x80: "0.502"; 0: "0", the rectangle still written, so default black
   is then transparent). Without the flag, or with alpha 255, no
   fill-opacity is written and the document is the opaque one. image is
   read for its resolutions only. *length (required) receives the
   document's length in bytes, without a terminating NUL; the document and
   a NUL are written when bufferBytes exceeds it, else RC_OUTPUT_TOO_SMALL
   (buffer may then be null) and nothing is written.
*/

QX7_API int32_t QX7_CALL QX7WriteGetDetail(char *buffer, int32_t bufferBytes);
/*
     Copies the detail text of the calling thread's last extended call
   ("" after a success), NUL-terminated and cut to fit bufferBytes, and
   returns its full length without the NUL. buffer may be null with
   bufferBytes 0. The original functions leave the text as it was.
*/

QX7_API int32_t QX7_CALL QX7WriteGetSizes(SizeInfo *sizes, int32_t count);
/*
     Fills up to count entries (sizes may be null with count 0) with the
   symbol sizes, the 30 in symbolNumber order and then the 18 DMRE sizes,
   and returns how many there are (48).
   Uses no thread context.
*/

QX7_API int32_t QX7_CALL qxbarw_WriteEx(const ImageDesc *image, const WriteParams *params,
                                        const WriteOptions *options, size_t bitsBytes);
QX7_API int32_t QX7_CALL qxbarw_WriteDibEx(const ImageDesc *image, const WriteParams *params,
                                           const WriteOptions *options, const void *dibHeader,
                                           size_t bitsBytes);
QX7_API int32_t QX7_CALL qxbarw_WriteBitmapEx(const ImageDesc *image, const WriteParams *params,
                                              const WriteOptions *options, QX7_HANDLE bitmap);
QX7_API int32_t QX7_CALL qxbarw_GetSizeEx(const ImageDesc *image, WriteParams *params,
                                          const WriteOptions *options, SymbolInfo *info);
QX7_API int32_t QX7_CALL qxbarw_WriteMatrix(const ImageDesc *image, const WriteParams *params,
                                            const WriteOptions *options, uint8_t *modules,
                                            size_t modulesBytes, SymbolInfo *info);
QX7_API int32_t QX7_CALL qxbarw_WriteSvg(const ImageDesc *image, const WriteParams *params,
                                         const WriteOptions *options, char *buffer,
                                         size_t bufferBytes, size_t *length);
QX7_API int32_t QX7_CALL qxbarw_GetDetail(char *buffer, int32_t bufferBytes);
QX7_API int32_t QX7_CALL qxbarw_GetSizes(SizeInfo *sizes, int32_t count);

/* The name of a result code ("RC_DATA_TOO_LONG"), or "RC_UNKNOWN" for a
   value that is none. Defined here, not in the library, so that it needs no
   export; the string is static and never freed. */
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
    case RC_BAD_OPTIONS:            return "RC_BAD_OPTIONS";
    case RC_BUFFER_TOO_SMALL:       return "RC_BUFFER_TOO_SMALL";
    case RC_BAD_VALUE:              return "RC_BAD_VALUE";
    case RC_OUTPUT_TOO_SMALL:       return "RC_OUTPUT_TOO_SMALL";
    case RC_BAD_GS1:                return "RC_BAD_GS1";
    case RC_CONFLICTING_OPTIONS:    return "RC_CONFLICTING_OPTIONS";
    default:                        return "RC_UNKNOWN";
    }
}

/* One sentence, in English, on what a result code means and, for a
   failure, what to change. Static strings, like QX7ResultName's. */
static inline const char *QX7ResultText(int32_t rc)
{
    switch (rc) {
    case RC_SUCCESS:
        return "The request was carried out.";
    case RC_NO_PARAMS:
        return "No WriteParams record was given, or QX7WriteInit was given a size below 4.";
    case RC_NO_IMAGE:
        return "No ImageDesc record was given.";
    case RC_BAD_WIDTH:
        return "The image width is 0.";
    case RC_BAD_HEIGHT:
        return "The image height and its default height are both 0.";
    case RC_BAD_STRIDE:
        return "The image stride is 0, or a DIB row is too long to address.";
    case RC_NO_DATA:
        return "There is no message: no data pointer and no data handle that can be locked, or a negative length.";
    case RC_BAD_BITS_PER_PIXEL:
        return "The image depth is not 1, 4, 8, 16, 24 or 32 bits per pixel (1, 4, 8 or 24 for a 12-byte DIB header).";
    case RC_BAD_PLANES:
        return "The image does not have exactly one plane.";
    case RC_NO_RESOLUTION:
        return "Hundredths of an inch or millimetres were asked for, but the image's X resolution is 0.";
    case RC_BAD_BITMAP:
        return "The bitmap or DIB header is missing or cannot be read, or the DIB header size is neither 40 nor 12.";
    case RC_TOO_WIDE:
        return "The target rectangle starts at or beyond the image's right edge, or is narrower than the symbol with its quiet zone.";
    case RC_TOO_HIGH:
        return "The target rectangle starts at or below the image's bottom edge, or is lower than the symbol with its quiet zone.";
    case RC_DATA_TOO_LONG:
        return "The message does not fit the requested symbol size, or not even the largest size of its group.";
    case RC_BAD_STRUCTURED_APPEND:
        return "The structured-append count is not 2 to 16, the position not 1 to the count, or a file id not 1 to 254.";
    case RC_NO_MEMORY:
        return "There is no image memory (bits and bitsHandle both null, or the handle cannot be locked), or working memory could not be had.";
    case RC_BAD_OPTIONS:
        return "The options record has an unknown size, a value out of its range, a reserved field or flag set, or a choice the image cannot take.";
    case RC_BUFFER_TOO_SMALL:
        return "The pixel buffer is shorter than the image it describes, or the stride is shorter than a row.";
    case RC_BAD_VALUE:
        return "A rectangle value, the module size or a resolution is negative.";
    case RC_OUTPUT_TOO_SMALL:
        return "The buffer for the modules, the SVG document or the text is too small; the length needed was reported.";
    case RC_BAD_GS1:
        return "The GS1 element string is malformed or breaks a rule of its Application Identifiers; the detail text names the AI and the rule.";
    case RC_CONFLICTING_OPTIONS:
        return "The request asks for what one symbol cannot carry together, such as reader programming with structured append.";
    default:
        return "The value is not one of the library's result codes.";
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

/* The extended records hold no pointers: the same layout on every target. */
QX7_STATIC_ASSERT(offsetof(WriteOptions, flags) == 4, "WriteOptions.flags");
QX7_STATIC_ASSERT(offsetof(WriteOptions, sizing) == 8, "WriteOptions.sizing");
QX7_STATIC_ASSERT(offsetof(WriteOptions, encodation) == 12, "WriteOptions.encodation");
QX7_STATIC_ASSERT(offsetof(WriteOptions, sizeSet) == 16, "WriteOptions.sizeSet");
QX7_STATIC_ASSERT(offsetof(WriteOptions, symbolRows) == 20, "WriteOptions.symbolRows");
QX7_STATIC_ASSERT(offsetof(WriteOptions, symbolColumns) == 22, "WriteOptions.symbolColumns");
QX7_STATIC_ASSERT(offsetof(WriteOptions, quietZone) == 24, "WriteOptions.quietZone");
QX7_STATIC_ASSERT(offsetof(WriteOptions, rotation) == 28, "WriteOptions.rotation");
QX7_STATIC_ASSERT(offsetof(WriteOptions, pixelFormat) == 32, "WriteOptions.pixelFormat");
QX7_STATIC_ASSERT(offsetof(WriteOptions, content) == 36, "WriteOptions.content");
QX7_STATIC_ASSERT(offsetof(WriteOptions, eci) == 40, "WriteOptions.eci");
QX7_STATIC_ASSERT(offsetof(WriteOptions, reserved) == 44, "WriteOptions.reserved");
QX7_STATIC_ASSERT(sizeof(WriteOptions) == 60, "WriteOptions size");
QX7_STATIC_ASSERT(offsetof(SymbolInfo, symbolNumber) == 20, "SymbolInfo.symbolNumber");
QX7_STATIC_ASSERT(offsetof(SymbolInfo, extentLeft) == 48, "SymbolInfo.extentLeft");
QX7_STATIC_ASSERT(offsetof(SymbolInfo, heightMicrometres) == 68, "SymbolInfo.heightMicrometres");
QX7_STATIC_ASSERT(sizeof(SymbolInfo) == 72, "SymbolInfo size");
QX7_STATIC_ASSERT(offsetof(SizeInfo, family) == 12, "SizeInfo.family");
QX7_STATIC_ASSERT(sizeof(SizeInfo) == 16, "SizeInfo size");

#ifdef __cplusplus
}
#endif

#endif /* QXBAR7WU_H */
