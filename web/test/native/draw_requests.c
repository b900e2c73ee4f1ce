// SPDX-License-Identifier: MIT
// The native half of the package's same-output tests: reads one request a
// line from stdin and, with the package's options record (smallest sizing,
// RGBA, the quiet zone, rotation, encodation and content of the line), draws it with the native
// library at 32 bits per pixel into a picture of the pattern the test
// fills its own with (mode "draw"), or writes its SVG (mode "svg"). Writes
// the result code, the detail text's length and text, and the picture's
// bytes or the SVG's length and text to stdout. Mode "write" draws with
// the original QX7Write at any depth instead (a line of its own, below),
// into a picture of stride x height bytes filled with 0x5a first.
//
// Line: mode width height seed flags symbolNumber moduleSize xResolution
//       foreColor backColor appendPosition appendCount fileId1 fileId2
//       rectLeft rectTop rectWidth rectHeight optionFlags sizeSet
//       symbolRows symbolColumns quietZone rotation eci encodation content
//       messageHex|-
// Line "write": write width height bitsPerPixel stride rectLeft rectTop
//       moduleSize flags foreColor backColor messageHex (1000 dpi, the
//       automatic size)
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

static uint8_t* fromHex(const char* hex, size_t* length) {
    *length = strcmp(hex, "-") == 0 ? 0 : strlen(hex) / 2;
    uint8_t* message = calloc(*length + 1, 1);
    for (size_t i = 0; i < *length; ++i)
        message[i] = (uint8_t)(hexValue(hex[2 * i]) * 16 + hexValue(hex[2 * i + 1]));
    return message;
}

/* The result code and the detail text, as every answer starts. */
static void putCodeAndDetail(int32_t rc) {
    static char detail[1024];
    int32_t detailLength = QX7WriteGetDetail(detail, sizeof detail);
    if (detailLength >= (int32_t)sizeof detail) detailLength = (int32_t)sizeof detail - 1;
    fwrite(&rc, sizeof rc, 1, stdout);
    fwrite(&detailLength, sizeof detailLength, 1, stdout);
    fwrite(detail, 1, (size_t)detailLength, stdout);
}

static void putResult(int32_t rc, const uint8_t* pixels, size_t bytes) {
    putCodeAndDetail(rc);
    fwrite(pixels, 1, bytes, stdout);
}

// The original call at any depth, with the default palettes below 16 bits.
static int writeLine(const char* line) {
    unsigned width, height, bitsPerPixel, flags;
    int stride, rectLeft, rectTop, moduleSize;
    long foreColor, backColor;
    static char hex[1 << 16];
    if (sscanf(line, "write %u %u %u %d %d %d %d %u %ld %ld %65535s", &width, &height, &bitsPerPixel,
               &stride, &rectLeft, &rectTop, &moduleSize, &flags, &foreColor, &backColor, hex) != 11) {
        fprintf(stderr, "bad write line: %s", line);
        return 0;
    }
    size_t length;
    uint8_t* message = fromHex(hex, &length);
    size_t bytes = (size_t)stride * height;
    uint8_t* pixels = malloc(bytes ? bytes : 1);
    memset(pixels, 0x5a, bytes);

    ImageDesc image;
    memset(&image, 0, sizeof image);
    image.width = width;
    image.height = height;
    image.stride = stride;
    image.planes = 1;
    image.bitsPerPixel = (uint16_t)bitsPerPixel;
    image.bits = pixels;
    image.defaultHeight = height;
    image.xResolution = 1000;
    image.size = 46;

    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    params.flags = flags;
    params.symbolNumber = -1;
    params.moduleSize = (int16_t)moduleSize;
    params.foreColor = (uint32_t)foreColor;
    params.backColor = (uint32_t)backColor;
    params.rectLeft = rectLeft;
    params.rectTop = rectTop;
    params.data = message;
    params.dataLength = (int32_t)length;
    putResult(QX7Write(&image, &params), pixels, bytes);
    free(pixels);
    free(message);
    return 1;
}

int main(void) {
    static char line[1 << 16];
    while (fgets(line, sizeof line, stdin)) {
        if (strncmp(line, "write ", 6) == 0) {
            if (!writeLine(line)) return 2;
            continue;
        }
        char mode[8];
        unsigned optionFlags;
        int sizeSet, symbolRows, symbolColumns, quietZone, rotation, eci, encodation, content;
        unsigned width, height, seed, flags;
        int symbolNumber, moduleSize, xResolution, appendPosition, appendCount, fileId1, fileId2;
        long foreColor, backColor;
        int rectLeft, rectTop, rectWidth, rectHeight;
        static char hex[1 << 16];
        if (sscanf(line,
                   "%7s %u %u %u %u %d %d %d %ld %ld %d %d %d %d %d %d %d %d %u %d %d %d %d %d %d %d %d %65535s",
                   mode, &width, &height, &seed, &flags, &symbolNumber, &moduleSize, &xResolution,
                   &foreColor, &backColor, &appendPosition, &appendCount, &fileId1, &fileId2,
                   &rectLeft, &rectTop, &rectWidth, &rectHeight, &optionFlags, &sizeSet, &symbolRows,
                   &symbolColumns, &quietZone, &rotation, &eci, &encodation, &content, hex) != 28) {
            fprintf(stderr, "bad request line: %s", line);
            return 2;
        }
        size_t length;
        uint8_t* message = fromHex(hex, &length);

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

        WriteOptions options;
        memset(&options, 0, sizeof options);
        options.cbSize = sizeof options;
        options.sizing = QX7_SIZING_SMALLEST;
        options.pixelFormat = QX7_PIXELS_RGBA;
        options.flags = optionFlags;
        options.sizeSet = sizeSet;
        options.symbolRows = (int16_t)symbolRows;
        options.symbolColumns = (int16_t)symbolColumns;
        options.quietZone = quietZone;
        options.rotation = rotation;
        options.eci = eci;
        options.encodation = encodation;
        options.content = content;

        int32_t rc;
        static char svg[1 << 22];
        size_t svgLength = 0;
        if (strcmp(mode, "svg") == 0)
            rc = QX7WriteSVG(&image, &params, &options, svg, sizeof svg, &svgLength);
        else
            rc = QX7WriteEx(&image, &params, &options, bytes);
        putCodeAndDetail(rc);
        if (strcmp(mode, "svg") == 0) {
            int32_t n = rc == RC_SUCCESS ? (int32_t)svgLength : 0;
            fwrite(&n, sizeof n, 1, stdout);
            fwrite(svg, 1, (size_t)n, stdout);
        } else {
            fwrite(pixels, 1, bytes, stdout);
        }
        free(pixels);
        free(message);
    }
    return 0;
}
