/* SPDX-License-Identifier: MIT */
/* A program outside the project: built against the installed package. */
#include <stdio.h>
#include <string.h>

#include <qxbar7wu.h>

int main(void)
{
    WriteParams params;
    ImageDesc image;
    unsigned char pixels[36 * 36];
    int32_t rc;

    QX7WriteInit(&params, sizeof params);
    params.data = "ABCDEF";
    memset(&image, 0, sizeof image);
    rc = QX7WriteGetSize(&image, &params);
    if (rc != RC_SUCCESS || params.rectWidth != 36 || params.rectHeight != 36) {
        fprintf(stderr, "GetSize: %d, %d x %d\n", (int)rc, (int)params.rectWidth, (int)params.rectHeight);
        return 1;
    }
    image.width = 36;
    image.height = 36;
    image.stride = 36;
    image.planes = 1;
    image.bitsPerPixel = 8;
    image.bits = pixels;
    params.rectWidth = params.rectHeight = 0;
    rc = qxbarw_Write(&image, &params);
    if (rc != RC_SUCCESS || pixels[0] != 255 || pixels[4 * 36 + 4] != 0) {
        fprintf(stderr, "Write: %d\n", (int)rc);
        return 1;
    }
    printf("consumer: Qxbar7wu %d.%d\n", (int)(QX7WriteGetVersion() >> 16),
           (int)(QX7WriteGetVersion() & 0xFFFF));
    return 0;
}
