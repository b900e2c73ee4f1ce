// SPDX-License-Identifier: MIT
// Everything that the stages of one request share, one per calling thread.
#pragma once

#include <cstdint>

#include "encode/minimal_message.h"
#include "encode/symbol_size_table.h"
#include "platform/platform.h"
#include "raster/color_select.h"
#include "raster/dib.h"

namespace qx {

// How the request is drawn beyond WriteParams: what the original entry
// points ask for, or what an options record asks for.
struct RequestOptions {
    bool minimal = false;     // the shortest encodation instead of the look-ahead
    int32_t quietZone = 2;
    int32_t rotation = 0;     // clockwise degrees
    int32_t pixelFormat = 0;  // PixelFormat
    bool alpha = false;
    bool smallest = false;    // automatic size: the smallest that holds the message
    int32_t sizeSet = 0;      // QX7_SIZES_*: 0 as WriteParams says
    int32_t fixedIndex = -1;  // a size named by rows and columns, 0..47, or -1
    bool eci = false;         // an ECI designator in front of the data
    int32_t eciValue = 0;
    bool utf8Eci = false;     // ECI 26 when a byte is above 127
    bool readerInit = false;  // reader programming
    bool macro = false;       // macro 05/06 recognised
    int32_t content = 0;      // QX7_CONTENT_*: bytes, or a GS1 element string
    bool gs1GsSeparator = false;
    bool gs1NoCheck = false;
    bool extended = false;    // an Ex entry point: strict checks, detail text
};

constexpr int kDetailBytes = 192;

struct ThreadContext {
    platform::Handle bitsHandle;  // locked by validation in this call, else null
    int32_t xResolution;
    int32_t yResolution;
    BitmapInfoHeader dibHeader;   // working header; the palette follows it
    RgbQuad palette[256];
    uint32_t foreColor;
    uint32_t backColor;
    uint32_t backPixel;
    uint32_t forePixel;
    uint32_t flags;
    uint8_t* bits;                // first byte of the top row
    int32_t stride;
    uint32_t imageWidth;
    uint32_t imageHeight;
    uint32_t rectLeft;            // after sizing: the quiet zone's extent
    uint32_t rectTop;
    uint32_t rectWidth;
    uint32_t rectHeight;
    int32_t symbolIndex;
    uint8_t appendHeader[3];
    int32_t structuredAppend;
    int32_t base256Only;
    const uint8_t* data;
    int32_t dataLength;
    uint16_t bitsPerPixel;
    uint16_t planes;
    uint8_t lsbFirst;
    uint8_t codewords[kCodewordBufferSize];  // the CodewordBuffer
    int32_t moduleWidth;
    int32_t moduleHeight;
    int32_t noBackground;
    platform::Handle dataHandle;  // locked by validation in this call, else null
    PixelValueCache colorCache;   // the last search of a caller's colour table
    RequestOptions options;       // set by validation
    int32_t usedCodewords;        // after sizing: before padding
    char detail[kDetailBytes];    // the last extended call's detail text
    MinimalWork minimal;          // the shortest encodation's table and values
};

// The calling thread's context, created on first use; null when it cannot be.
ThreadContext* FetchThreadContext();

// Unlocks the handles that validation locked; neither clears nor frees them.
// Inline: most calls have none.
inline void ReleaseLockedHandles(ThreadContext& context) {
    if (context.bitsHandle != nullptr) platform::GlobalMemUnlock(context.bitsHandle);
    if (context.dataHandle != nullptr) platform::GlobalMemUnlock(context.dataHandle);
}

}  // namespace qx
