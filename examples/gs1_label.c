/* SPDX-License-Identifier: MIT */
/* Draws a GS1 element string, checked against the AI table, as a GS1 Data
 * Matrix symbol and saves it as a PGM file; a string that fails is
 * reported with the rule it breaks.
 *   qxbar7wu_gs1_example ['(01)09506000134352(17)261231(10)ABC123(21)XYZ987'] [label.pgm] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qxbar7wu.h"

int main(int argc, char **argv)
{
    const char *text = argc > 1 ? argv[1] : "(01)09506000134352(17)261231(10)ABC123(21)XYZ987";
    const char *path = argc > 2 ? argv[2] : "label.pgm";
    WriteParams params;
    WriteOptions options;
    ImageDesc image;
    unsigned char *pixels;
    char detail[256];
    int32_t rc;
    FILE *out;

    QX7WriteInit(&params, sizeof params);
    params.data = text;
    params.dataLength = (int32_t)strlen(text);
    params.moduleSize = 10; /* 3 pixels at 300 dpi */
    memset(&options, 0, sizeof options);
    options.cbSize = sizeof options;
    options.content = QX7_CONTENT_GS1;     /* the bracketed form; FNC1 first and between */
    options.sizing = QX7_SIZING_SMALLEST;
    options.pixelFormat = QX7_PIXELS_GREY; /* 8 bits: grey levels, as a PGM file wants */

    memset(&image, 0, sizeof image);
    image.xResolution = 300;
    rc = QX7WriteGetSizeEx(&image, &params, &options, NULL);
    if (rc != RC_SUCCESS) {
        QX7WriteGetDetail(detail, sizeof detail);
        fprintf(stderr, "%s: %s\n", QX7ResultName(rc), detail); /* e.g. RC_BAD_GS1: AI (17): month 13 */
        return 1;
    }
    image.width = (uint32_t)params.rectWidth;
    image.height = (uint32_t)params.rectHeight;
    image.stride = params.rectWidth;
    image.planes = 1;
    image.bitsPerPixel = 8;
    pixels = (unsigned char *)malloc((size_t)image.width * image.height);
    if (pixels == NULL) return 1;
    image.bits = pixels;
    params.rectWidth = 0;
    params.rectHeight = 0;
    rc = QX7WriteEx(&image, &params, &options, (size_t)image.width * image.height);
    if (rc != RC_SUCCESS) {
        QX7WriteGetDetail(detail, sizeof detail);
        fprintf(stderr, "%s: %s\n", QX7ResultName(rc), detail);
        free(pixels);
        return 1;
    }
    out = fopen(path, "wb");
    if (out == NULL) {
        perror(path);
        free(pixels);
        return 1;
    }
    fprintf(out, "P5\n%u %u\n255\n", (unsigned)image.width, (unsigned)image.height);
    fwrite(pixels, 1, (size_t)image.width * image.height, out);
    fclose(out);
    free(pixels);
    return 0;
}
