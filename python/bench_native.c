// SPDX-License-Identifier: MIT
// The C caller's side of bench.py: QX7Write, and QX7WriteEx with the
// options the module gives by default, in a plain loop over the same
// messages into the same kind of buffer, timed here so that no Python call
// sits between two draws.
#include <stdint.h>
#include <time.h>

#include "qxbar7wu.h"

// Draws count symbols, cycling through the messages; returns the seconds
// taken, or a negative result code. With `asModule`, through QX7WriteEx
// as draw_into calls it for a target of that depth (smallest size, the
// minimal encodation, macros, colours as grey levels or raw words), so
// that the difference from draw_into is the binding's own cost.
double qx_bench_loop(const char* const* messages, const int32_t* lengths, int32_t messageCount,
                     int64_t count, void* pixels, uint32_t width, uint32_t height, int32_t stride,
                     uint16_t bitsPerPixel, int16_t modulePixels, int32_t asModule) {
    ImageDesc image = {0};
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.planes = 1;
    image.bitsPerPixel = bitsPerPixel;
    image.bits = pixels;
    image.xResolution = 1000;  // modulePixels mil at 1000 dpi: that many pixels
    image.yResolution = 1000;
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    params.moduleSize = modulePixels;
    WriteOptions options = {0};
    options.cbSize = sizeof options;
    options.sizing = QX7_SIZING_SMALLEST;
    options.encodation = QX7_ENCODATION_MINIMAL;
    options.flags = QX7_OPT_MACRO;
    if (asModule) {
        params.flags |= WF_COLORS;
        if (bitsPerPixel == 8) {
            options.pixelFormat = QX7_PIXELS_GREY;
            params.foreColor = 0;
            params.backColor = 0xFFFFFF;
        } else {
            options.pixelFormat = QX7_PIXELS_NATIVE;
            params.foreColor = 0xFF000000u;
            params.backColor = 0xFFFFFFFFu;
        }
    }
    const size_t bytes = (size_t)(height - 1) * (size_t)stride + (size_t)width * bitsPerPixel / 8;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int64_t i = 0; i < count; ++i) {
        int32_t m = (int32_t)(i % messageCount);
        params.data = messages[m];
        params.dataLength = lengths[m];
        int32_t rc = asModule ? QX7WriteEx(&image, &params, &options, bytes) : QX7Write(&image, &params);
        if (rc != RC_SUCCESS) return -rc;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
}

// The largest extent QX7Write gives the messages, in pixels: its own size
// choice can differ from the smallest one that draw_into makes.
void qx_bench_extent(const char* const* messages, const int32_t* lengths, int32_t messageCount,
                     int16_t modulePixels, int32_t* width, int32_t* height) {
    ImageDesc image = {0};
    image.xResolution = 1000;
    image.yResolution = 1000;
    *width = *height = 0;
    for (int32_t m = 0; m < messageCount; ++m) {
        WriteParams params;
        QX7WriteInit(&params, sizeof params);
        params.moduleSize = modulePixels;
        params.data = messages[m];
        params.dataLength = lengths[m];
        if (QX7WriteGetSize(&image, &params) != RC_SUCCESS) continue;
        if (params.rectWidth > *width) *width = params.rectWidth;
        if (params.rectHeight > *height) *height = params.rectHeight;
    }
}
