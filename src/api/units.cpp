// SPDX-License-Identifier: MIT
#include "api/units.h"

#include "qxbar7wu.h"

namespace qx {

int32_t ToPixels(int32_t value, int32_t units, int32_t resolution) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return ScaleRounded(value, resolution, 100);
        case UNITS_MILLIMETRES: return ScaleRounded(value, int64_t{resolution} * 10, 254);
        default: return value;
    }
}

}  // namespace qx
