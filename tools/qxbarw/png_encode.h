// SPDX-License-Identifier: MIT
/* PNG encoding into memory, kept in C: libpng reports errors by longjmp,
 * which must not cross C++ frames. */
#ifndef QXBARW_PNG_ENCODE_H
#define QXBARW_PNG_ENCODE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum QxbarwPngKind {
    QXBARW_PNG_GRAY1 = 0, /* rows of 1-bit pixels, leftmost in the high bit, 1 white */
    QXBARW_PNG_RGB = 1,   /* rows of 4-byte pixels R G B x; x is dropped */
    QXBARW_PNG_RGBA = 2   /* rows of 4-byte pixels R G B A */
};

/* Encodes height rows of `stride` bytes from `pixels`. dpi 0 writes no
 * physical size. On success returns 0 and a malloc'ed buffer in *out. */
int qxbarw_encode_png(const uint8_t *pixels, size_t stride, uint32_t width, uint32_t height,
                      enum QxbarwPngKind kind, int dpi, uint8_t **out, size_t *outSize);

#ifdef __cplusplus
}
#endif

#endif
