// SPDX-License-Identifier: MIT
// The C caller's side of bench.py: QX7Write in a plain loop over the same
// messages into the same kind of buffer, timed here so that no Python
// call sits between two draws.
#include <stdint.h>
#include <time.h>

#include "qxbar7wu.h"

// Draws count symbols, cycling through the messages; returns the seconds
// taken, or a negative result code.
double qx_bench_loop(const char* const* messages, const int32_t* lengths, int32_t messageCount,
                     int64_t count, void* pixels, uint32_t width, uint32_t height, int32_t stride,
                     uint16_t bitsPerPixel, int16_t modulePixels) {
    ImageDesc image = {0};
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.planes = 1;
    image.bitsPerPixel = bitsPerPixel;
    image.bits = pixels;
    image.xResolution = 1000;  // modulePixels mil at 1000 dpi: that many pixels
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    params.moduleSize = modulePixels;
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int64_t i = 0; i < count; ++i) {
        int32_t m = (int32_t)(i % messageCount);
        params.data = messages[m];
        params.dataLength = lengths[m];
        int32_t rc = QX7Write(&image, &params);
        if (rc != RC_SUCCESS) return -rc;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    return (double)(end.tv_sec - start.tv_sec) + (double)(end.tv_nsec - start.tv_nsec) * 1e-9;
}
