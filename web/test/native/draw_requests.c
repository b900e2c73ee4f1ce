// SPDX-License-Identifier: MIT
// The native half of the package's same-pixels test: reads one request a
// line from stdin, draws it with the native library at 32 bits per pixel
// into a picture of the pattern the test fills its own with, and writes
// the result code and the whole picture to stdout.
//
// Line: width height seed flags symbolNumber moduleSize xResolution
//       foreColor backColor appendPosition appendCount fileId1 fileId2
//       rectLeft rectTop rectWidth rectHeight messageHex|-
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qxbar7wu.h"

static int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

int main(void) {
    static char line[1 << 16];
    while (fgets(line, sizeof line, stdin)) {
        unsigned width, height, seed, flags;
        int symbolNumber, moduleSize, xResolution, appendPosition, appendCount, fileId1, fileId2;
        long foreColor, backColor;
        int rectLeft, rectTop, rectWidth, rectHeight;
        static char hex[1 << 16];
        if (sscanf(line, "%u %u %u %u %d %d %d %ld %ld %d %d %d %d %d %d %d %d %65535s", &width,
                   &height, &seed, &flags, &symbolNumber, &moduleSize, &xResolution, &foreColor,
                   &backColor, &appendPosition, &appendCount, &fileId1, &fileId2, &rectLeft,
                   &rectTop, &rectWidth, &rectHeight, hex) != 18) {
            fprintf(stderr, "bad request line: %s", line);
            return 2;
        }
        size_t length = strcmp(hex, "-") == 0 ? 0 : strlen(hex) / 2;
        uint8_t* message = calloc(length + 1, 1);
        for (size_t i = 0; i < length; ++i)
            message[i] = (uint8_t)(hexValue(hex[2 * i]) * 16 + hexValue(hex[2 * i + 1]));

        size_t bytes = (size_t)width * height * 4;
        uint8_t* pixels = malloc(bytes ? bytes : 1);
        // Seed 256: a clear picture, as draw() starts from.
        for (size_t k = 0; k < bytes; ++k) pixels[k] = seed < 256 ? (uint8_t)(k * 31 + seed) : 0;

        ImageDesc image;
        memset(&image, 0, sizeof image);
        image.width = width;
        image.height = height;
        image.stride = (int32_t)(width * 4);
        image.planes = 1;
        image.bitsPerPixel = 32;
        image.bits = pixels;
        image.defaultHeight = height;
        image.xResolution = xResolution;
        image.size = 46;

        WriteParams params;
        QX7WriteInit(&params, sizeof params);
        params.flags = flags;
        params.symbolNumber = (int16_t)symbolNumber;
        params.moduleSize = (int16_t)moduleSize;
        params.foreColor = (uint32_t)foreColor;
        params.backColor = (uint32_t)backColor;
        params.appendPosition = (int8_t)appendPosition;
        params.appendCount = (int8_t)appendCount;
        params.appendFileId1 = (uint8_t)fileId1;
        params.appendFileId2 = (uint8_t)fileId2;
        params.rectLeft = rectLeft;
        params.rectTop = rectTop;
        params.rectWidth = rectWidth;
        params.rectHeight = rectHeight;
        params.data = message;
        params.dataLength = (int32_t)length;

        int32_t rc = QX7Write(&image, &params);
        fwrite(&rc, sizeof rc, 1, stdout);
        fwrite(pixels, 1, bytes, stdout);
        free(pixels);
        free(message);
    }
    return 0;
}
