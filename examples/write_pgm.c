/* SPDX-License-Identifier: MIT */
/* Draws a message as a Data Matrix symbol into an image of its own and
 * saves it as a PGM file: measure, allocate, draw, save.
 *   qxbar7wu_example [message] [output.pgm] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qxbar7wu.h"

int main(int argc, char **argv)
{
    const char *message = argc > 1 ? argv[1] : "Hello from Qxbar7wu";
    const char *path = argc > 2 ? argv[2] : "example.pgm";
    WriteParams params;
    ImageDesc image;
    unsigned char *pixels;
    int32_t rc;
    FILE *out;
    int written;

    QX7WriteInit(&params, sizeof params); /* automatic square size, black on white */
    params.data = message;
    params.dataLength = (int32_t)strlen(message);
    params.moduleSize = 10; /* 1/100 inch: 3 pixels at 300 dpi */

    /* 1. Measure. Only the image's resolution counts here; the size of the
     *    symbol with its quiet zone comes back in rectWidth and rectHeight. */
    memset(&image, 0, sizeof image);
    image.xResolution = 300;
    rc = QX7WriteGetSize(&image, &params);
    if (rc != RC_SUCCESS) {
        fprintf(stderr, "cannot measure the symbol: %s (%d): %s\n", QX7ResultName(rc), (int)rc,
                QX7ResultText(rc));
        return 1;
    }

    /* 2. Allocate an image of exactly that size, one byte per pixel. */
    image.width = (uint32_t)params.rectWidth;
    image.height = (uint32_t)params.rectHeight;
    image.stride = params.rectWidth;
    image.planes = 1;
    image.bitsPerPixel = 8;
    pixels = (unsigned char *)malloc((size_t)image.width * image.height);
    if (pixels == NULL) {
        fprintf(stderr, "out of memory\n");
        return 1;
    }
    image.bits = pixels;

    /* 3. Draw. A rectangle of 0 by 0 is the whole image. At 8 bits per
     *    pixel black and white become indexes 0 and 255 of the library's
     *    default palette, which are also the grey levels a PGM file wants. */
    params.rectWidth = 0;
    params.rectHeight = 0;
    rc = QX7Write(&image, &params);
    if (rc != RC_SUCCESS) {
        fprintf(stderr, "cannot draw the symbol: %s (%d): %s\n", QX7ResultName(rc), (int)rc,
                QX7ResultText(rc));
        free(pixels);
        return 1;
    }

    /* 4. Save. */
    out = fopen(path, "wb");
    written = out != NULL &&
              fprintf(out, "P5\n%u %u\n255\n", (unsigned)image.width, (unsigned)image.height) > 0 &&
              fwrite(pixels, image.width, image.height, out) == image.height;
    if (out != NULL && fclose(out) != 0) written = 0;
    free(pixels);
    if (!written) {
        fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    printf("%s: %u x %u pixels\n", path, (unsigned)image.width, (unsigned)image.height);
    return 0;
}
