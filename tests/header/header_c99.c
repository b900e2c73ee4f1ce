/* SPDX-License-Identifier: MIT */
#include "qxbar7wu.h"
#include "qxbar7wu_version.h"

/* Every name a C caller needs, used without struct tags. */
int qx_header_c99_use(void);
int qx_header_c99_use(void)
{
    WriteParams params;
    ImageDesc image;
    int32_t (QX7_CALL *init)(WriteParams *, uint32_t) = QX7WriteInit;
    int32_t (QX7_CALL *write)(const ImageDesc *, const WriteParams *) = qxbarw_Write;
    (void)init;
    (void)write;
    params.flags = WF_STRUCTURED_APPEND | WF_ALIGN_RIGHT | WF_ALIGN_HCENTER | WF_ALIGN_BOTTOM |
                   WF_ALIGN_VCENTER | WF_BASE256 | WF_COLORS | WF_TRANSPARENT | WF_RECTANGULAR;
    params.units = UNITS_PIXELS + UNITS_HUNDREDTHS_OF_INCH + UNITS_MILLIMETRES;
    image.bitsPerPixel = 1;
    return (int)params.flags + params.units + image.bitsPerPixel + RC_SUCCESS + RC_NO_PARAMS +
           RC_NO_IMAGE + RC_BAD_WIDTH + RC_BAD_HEIGHT + RC_BAD_STRIDE + RC_NO_DATA +
           RC_BAD_BITS_PER_PIXEL + RC_BAD_PLANES + RC_NO_RESOLUTION + RC_BAD_BITMAP +
           RC_TOO_WIDE + RC_TOO_HIGH + RC_DATA_TOO_LONG + RC_BAD_STRUCTURED_APPEND +
           RC_NO_MEMORY + (QX7ResultName(RC_NO_DATA)[0] == 'R') +
           (QX7ResultText(RC_NO_DATA)[0] == 'T') + (QX7_VERSION > 0) + QX7_VERSION_MAJOR +
           QX7_VERSION_MINOR;
}
