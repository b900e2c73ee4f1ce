/* SPDX-License-Identifier: MIT */
#include "png_encode.h"

#include <png.h>
#include <stdlib.h>
#include <string.h>

struct Sink {
    uint8_t *data;
    size_t size;
    size_t capacity;
    int failed;
};

static void SinkWrite(png_structp png, png_bytep bytes, png_size_t length)
{
    struct Sink *sink = (struct Sink *)png_get_io_ptr(png);
    if (sink->failed) return;
    if (sink->size + length > sink->capacity) {
        size_t capacity = sink->capacity ? sink->capacity : 4096;
        uint8_t *grown;
        while (capacity < sink->size + length) capacity *= 2;
        grown = (uint8_t *)realloc(sink->data, capacity);
        if (grown == NULL) {
            sink->failed = 1;
            png_error(png, "out of memory");
        }
        sink->data = grown;
        sink->capacity = capacity;
    }
    memcpy(sink->data + sink->size, bytes, length);
    sink->size += length;
}

static void SinkFlush(png_structp png) { (void)png; }

int qxbarw_encode_png(const uint8_t *pixels, size_t stride, uint32_t width, uint32_t height,
                      enum QxbarwPngKind kind, int dpi, uint8_t **out, size_t *outSize)
{
    /* volatile: these are read again after a longjmp back into setjmp. */
    struct Sink sink = {NULL, 0, 0, 0};
    struct Sink *volatile sinkp = &sink;
    png_structp png;
    png_infop info = NULL;
    uint32_t y;

    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    if (png == NULL) return -1;
    info = png_create_info_struct(png);
    if (info == NULL) {
        png_destroy_write_struct(&png, NULL);
        return -1;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        free(sinkp->data);
        return -1;
    }
    png_set_write_fn(png, sinkp, SinkWrite, SinkFlush);
    switch (kind) {
    case QXBARW_PNG_GRAY1:
        png_set_IHDR(png, info, width, height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        break;
    case QXBARW_PNG_RGB:
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        break;
    case QXBARW_PNG_RGBA:
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        break;
    }
    if (dpi > 0) {
        png_uint_32 perMetre = (png_uint_32)((dpi * 10000.0) / 254.0 + 0.5);
        png_set_pHYs(png, info, perMetre, perMetre, PNG_RESOLUTION_METER);
    }
    png_write_info(png, info);
    if (kind == QXBARW_PNG_RGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (y = 0; y < height; ++y) png_write_row(png, (png_const_bytep)(pixels + (size_t)y * stride));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    *out = sink.data;
    *outSize = sink.size;
    return 0;
}
