/* Draws one symbol through QX7WriteDIB into a packed DIB and saves it as a
 * BMP file: the shortest complete use of the library.
 *   qxbar7wu_demo [message] [output.bmp] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qxbar7wu.h"

static void put16(unsigned char *p, unsigned v) { p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); }
static void put32(unsigned char *p, unsigned long v)
{
    put16(p, (unsigned)(v & 0xFFFF));
    put16(p + 2, (unsigned)(v >> 16));
}

int main(int argc, char **argv)
{
    const char *message = argc > 1 ? argv[1] : "Qxbar7wu 1.15: Data Matrix ECC 200";
    const char *path = argc > 2 ? argv[2] : "symbol.bmp";
    WriteParams params;
    ImageDesc measure;
    int32_t rc;
    unsigned width, height, rowBytes;
    unsigned char file[14], info[40 + 8];
    unsigned char *pixels;
    FILE *out;

    QX7WriteInit(&params, sizeof params);
    params.data = message;
    params.dataLength = (int32_t)strlen(message);
    params.moduleSize = 20; /* 1/50 inch: 6 pixels at 300 dpi */

    memset(&measure, 0, sizeof measure);
    measure.xResolution = 300;
    rc = QX7WriteGetSize(&measure, &params);
    if (rc != RC_SUCCESS) {
        fprintf(stderr, "QX7WriteGetSize failed with result code %d\n", (int)rc);
        return 1;
    }
    width = (unsigned)params.rectWidth;
    height = (unsigned)params.rectHeight;
    params.rectWidth = 0;
    params.rectHeight = 0;

    rowBytes = (width + 31) / 32 * 4;
    pixels = (unsigned char *)calloc(rowBytes, height);
    if (pixels == NULL) return 1;

    memset(info, 0, sizeof info);
    put32(info, 40);
    put32(info + 4, width);
    put32(info + 8, height); /* positive: stored bottom-up */
    put16(info + 12, 1);
    put16(info + 14, 1);
    put32(info + 20, (unsigned long)rowBytes * height);
    put32(info + 24, 11811); /* 300 dpi in pixels per metre */
    put32(info + 28, 11811);
    /* colour table: 0 black, 1 white */
    info[44] = info[45] = info[46] = 255;

    measure.bits = pixels;
    rc = QX7WriteDIB(&measure, &params, info);
    if (rc != RC_SUCCESS) {
        fprintf(stderr, "QX7WriteDIB failed with result code %d\n", (int)rc);
        free(pixels);
        return 1;
    }

    memset(file, 0, sizeof file);
    file[0] = 'B';
    file[1] = 'M';
    put32(file + 2, 14 + sizeof info + (unsigned long)rowBytes * height);
    put32(file + 10, 14 + sizeof info);
    out = fopen(path, "wb");
    if (out == NULL || fwrite(file, 1, sizeof file, out) != sizeof file ||
        fwrite(info, 1, sizeof info, out) != sizeof info ||
        fwrite(pixels, rowBytes, height, out) != height || fclose(out) != 0) {
        fprintf(stderr, "cannot write %s\n", path);
        free(pixels);
        return 1;
    }
    free(pixels);
    printf("Qxbar7wu %d.%d wrote %s: %u x %u pixels\n", (int)(QX7WriteGetVersion() >> 16),
           (int)(QX7WriteGetVersion() & 0xFFFF), path, width, height);
    return 0;
}
