// SPDX-License-Identifier: MIT
// From the command line's units to what the library and the writers take:
// the module edge in mils and pixels and the canvas in pixels, worked out
// once for every symbol drawn. What a module in mils becomes in pixels is
// the library's to say, and it is asked.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "qxbarw.h"

namespace qx::tool {
namespace {

// The module the library draws for `mils` at this resolution, in pixels;
// 0 if it cannot say (a module beyond any picture).
int64_t ModulePixels(int mils, int dpi) {
    WriteParams params;
    QX7WriteInit(&params, sizeof params);
    params.data = "0";
    params.moduleSize = static_cast<int16_t>(mils);
    ImageDesc image = {};
    image.xResolution = dpi;
    image.yResolution = dpi;
    WriteOptions options = {};
    options.cbSize = sizeof options;
    options.flags = QX7_OPT_QUIET_ZONE;  // no quiet zone: the largest module that fits
    SymbolInfo info = {};
    info.cbSize = sizeof info;
    ImageDesc matrixImage = image;
    if (QX7WriteMatrix(&matrixImage, &params, &options, nullptr, 0, &info) != RC_SUCCESS) return 0;
    return info.moduleWidth;
}

// The record takes modules in mils only: find the mils that the library
// turns into exactly `pixels` at this resolution.
bool MilsForPixels(int64_t pixels, int dpi, int& mils) {
    if (dpi == 0) {
        mils = 0;
        return pixels == 2;
    }
    int64_t guess = pixels * 1000 / dpi;
    for (int64_t m = guess - 2; m <= guess + 2; ++m) {
        if (m >= 0 && m <= 32767 && ModulePixels(static_cast<int>(m), dpi) == pixels) {
            mils = static_cast<int>(m);
            return true;
        }
    }
    return false;
}

double Inches(const ModuleSize& m, int dpi) {
    switch (m.unit) {
        case ModuleUnit::Mil: return m.value / 1000;
        case ModuleUnit::Mm: return m.value / 25.4;
        case ModuleUnit::Inch: return m.value;
        case ModuleUnit::Pixel: return dpi > 0 ? m.value / dpi : 0;
    }
    return 0;
}

const char* ModuleUnitName(ModuleUnit unit) {
    switch (unit) {
        case ModuleUnit::Mil: return "mil";
        case ModuleUnit::Mm: return "mm";
        case ModuleUnit::Inch: return "in";
        case ModuleUnit::Pixel: return "px";
    }
    return "";
}

int64_t ToPixels(double value, int units, int dpi) {
    switch (units) {
        case UNITS_HUNDREDTHS_OF_INCH: return std::llround(value * dpi / 100);
        case UNITS_MILLIMETRES: return std::llround(value * dpi / 25.4);
        default: return std::llround(value);
    }
}

}  // namespace

int MakePlan(const Options& o, Plan& plan, std::string& error) {
    const ModuleSize& m = o.module;
    double inches = Inches(m, o.dpi);

    if (m.unit == ModuleUnit::Pixel) {
        if (!MilsForPixels(static_cast<int64_t>(m.value), o.dpi, plan.mils)) {
            error = o.dpi == 0 ? "with --dpi 0 every module is 2 pixels: give --dpi, or --module 2px."
                               : "no module size in mils makes " + Decimal(m.value, 0) +
                                     "-pixel modules at " + std::to_string(o.dpi) +
                                     " dpi: give --module in mils, or a lower --dpi.";
            return kExitUsage;
        }
    } else if (m.unit == ModuleUnit::Mil && m.value == std::floor(m.value)) {
        plan.mils = static_cast<int>(m.value);
    } else {
        // Whole pixels nearest to the size asked for; mils that give them.
        int64_t target = o.dpi == 0 ? 2 : std::max<int64_t>(2, std::llround(inches * o.dpi));
        if (!MilsForPixels(target, o.dpi, plan.mils)) {
            plan.mils = static_cast<int>(std::min(32767.0, std::round(inches * 1000)));
        }
    }
    plan.modulePixels = static_cast<int>(ModulePixels(plan.mils, o.dpi));

    // Vector files keep the drawn module too, so the warning is for all.
    if (plan.modulePixels > 0 && m.unit != ModuleUnit::Pixel && o.dpi > 0) {
        double used = static_cast<double>(plan.modulePixels) / o.dpi;
        double change = used / inches - 1;
        if (std::fabs(change) > 0.10) {
            char percent[32];
            std::snprintf(percent, sizeof percent, "%.0f %%", std::fabs(change) * 100);
            plan.warning = "warning: a module of " + Decimal(m.value, 4) + " " +
                           ModuleUnitName(m.unit) + " comes to " +
                           std::to_string(plan.modulePixels) + " whole pixels at " +
                           std::to_string(o.dpi) + " dpi, that is " + Decimal(used * 25.4, 3) +
                           " mm (" + Decimal(used * 1000, 1) + " mil), " + percent +
                           (change > 0 ? " larger" : " smaller") +
                           "; drawing with " + std::to_string(plan.modulePixels) +
                           "-pixel modules. Give a higher --dpi, or --module in px.";
        }
    }

    if (o.haveCanvas && (o.units == UNITS_PIXELS || o.dpi != 0)) {
        // Without a resolution the library names the fault when asked.
        int64_t w = ToPixels(o.canvasWidth, o.units, o.dpi);
        int64_t h = ToPixels(o.canvasHeight, o.units, o.dpi);
        // The same limit as the symbol's own picture (produce.cpp).
        if (w < 1 || h < 1 || w > 65535 || h > 65535) {
            error = "the canvas comes to " + std::to_string(w) + " x " + std::to_string(h) +
                    " pixels at this resolution, and qxbarw draws at most 65535 pixels each way: "
                    "give a canvas of 1 to 65535 pixels each way.";
            return kExitUsage;
        }
        plan.haveCanvas = true;
        plan.canvasWidth = static_cast<int>(w);
        plan.canvasHeight = static_cast<int>(h);
    }

    mode_t mask = ::umask(0);
    ::umask(mask);
    plan.newFileMode = 0666 & ~mask;
    return kExitOk;
}

}  // namespace qx::tool
