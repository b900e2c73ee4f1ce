// SPDX-License-Identifier: MIT
// The 48 ECC 200 symbol sizes, named everywhere by their index: the 30 that
// the original records can name (0..29, symbol number = index + 1), then the
// 18 rectangular extension (DMRE) sizes, reached only by their dimensions.
#pragma once

#include <cstdint>

namespace qx {

enum SizeFamily : int32_t {
    kFamilySquare = 0,
    kFamilyRectangular = 1,
    kFamilyDmre = 2,
};

struct SymbolSize {
    int32_t symbolRows;
    int32_t symbolColumns;
    int32_t totalCodewords;
    int32_t dataCodewords;
    int32_t eccCodewords;
    int32_t blockCount;
    int32_t dataPerBlock;  // 144x144 states 156 though blocks 8 and 9 hold 155
    int32_t eccPerBlock;
    int32_t regionRows;
    int32_t regionColumns;
    int32_t mappingRows;
    int32_t mappingColumns;
    int32_t family;        // SizeFamily
};

// The original sizes keep indexes 0..29, and every use of kSymbolCount
// means them: the original records name no other size, and a symbol number
// above 30 stays automatic there.
constexpr int kOriginalSymbolCount = 30;
constexpr int kSymbolCount = kOriginalSymbolCount;
constexpr int kDmreCount = 18;            // indexes 30..47
constexpr int kFirstDmre = kOriginalSymbolCount;
constexpr int kAllSymbolCount = kOriginalSymbolCount + kDmreCount;
constexpr int kSquareCount = 24;          // indexes 0..23 square, 24..29 rectangular
constexpr int kAutoSquare = -1;
constexpr int kAutoRectangular = -2;
constexpr int kCodewordBufferSize = 2178; // total codewords of 144x144
constexpr int kMaxSquareCapacity = 1558;
constexpr int kMaxRectangularCapacity = 49;

inline constexpr SymbolSize SymbolSizeTable[kAllSymbolCount] = {
    //  rows cols total data  ecc blk  dpb epb  RR  RC   MR   MC  family
    {  10,  10,    8,    3,   5,  1,   3,  5,  8,  8,   8,   8, kFamilySquare},  //  0 10x10
    {  12,  12,   12,    5,   7,  1,   5,  7, 10, 10,  10,  10, kFamilySquare},  //  1 12x12
    {  14,  14,   18,    8,  10,  1,   8, 10, 12, 12,  12,  12, kFamilySquare},  //  2 14x14
    {  16,  16,   24,   12,  12,  1,  12, 12, 14, 14,  14,  14, kFamilySquare},  //  3 16x16
    {  18,  18,   32,   18,  14,  1,  18, 14, 16, 16,  16,  16, kFamilySquare},  //  4 18x18
    {  20,  20,   40,   22,  18,  1,  22, 18, 18, 18,  18,  18, kFamilySquare},  //  5 20x20
    {  22,  22,   50,   30,  20,  1,  30, 20, 20, 20,  20,  20, kFamilySquare},  //  6 22x22
    {  24,  24,   60,   36,  24,  1,  36, 24, 22, 22,  22,  22, kFamilySquare},  //  7 24x24
    {  26,  26,   72,   44,  28,  1,  44, 28, 24, 24,  24,  24, kFamilySquare},  //  8 26x26
    {  32,  32,   98,   62,  36,  1,  62, 36, 14, 14,  28,  28, kFamilySquare},  //  9 32x32
    {  36,  36,  128,   86,  42,  1,  86, 42, 16, 16,  32,  32, kFamilySquare},  // 10 36x36
    {  40,  40,  162,  114,  48,  1, 114, 48, 18, 18,  36,  36, kFamilySquare},  // 11 40x40
    {  44,  44,  200,  144,  56,  1, 144, 56, 20, 20,  40,  40, kFamilySquare},  // 12 44x44
    {  48,  48,  242,  174,  68,  1, 174, 68, 22, 22,  44,  44, kFamilySquare},  // 13 48x48
    {  52,  52,  288,  204,  84,  2, 102, 42, 24, 24,  48,  48, kFamilySquare},  // 14 52x52
    {  64,  64,  392,  280, 112,  2, 140, 56, 14, 14,  56,  56, kFamilySquare},  // 15 64x64
    {  72,  72,  512,  368, 144,  4,  92, 36, 16, 16,  64,  64, kFamilySquare},  // 16 72x72
    {  80,  80,  648,  456, 192,  4, 114, 48, 18, 18,  72,  72, kFamilySquare},  // 17 80x80
    {  88,  88,  800,  576, 224,  4, 144, 56, 20, 20,  80,  80, kFamilySquare},  // 18 88x88
    {  96,  96,  968,  696, 272,  4, 174, 68, 22, 22,  88,  88, kFamilySquare},  // 19 96x96
    { 104, 104, 1152,  816, 336,  6, 136, 56, 24, 24,  96,  96, kFamilySquare},  // 20 104x104
    { 120, 120, 1458, 1050, 408,  6, 175, 68, 18, 18, 108, 108, kFamilySquare},  // 21 120x120
    { 132, 132, 1800, 1304, 496,  8, 163, 62, 20, 20, 120, 120, kFamilySquare},  // 22 132x132
    { 144, 144, 2178, 1558, 620, 10, 156, 62, 22, 22, 132, 132, kFamilySquare},  // 23 144x144
    {   8,  18,   12,    5,   7,  1,   5,  7,  6, 16,   6,  16, kFamilyRectangular},  // 24 8x18
    {   8,  32,   21,   10,  11,  1,  10, 11,  6, 14,   6,  28, kFamilyRectangular},  // 25 8x32
    {  12,  26,   30,   16,  14,  1,  16, 14, 10, 24,  10,  24, kFamilyRectangular},  // 26 12x26
    {  12,  36,   40,   22,  18,  1,  22, 18, 10, 16,  10,  32, kFamilyRectangular},  // 27 12x36
    {  16,  36,   56,   32,  24,  1,  32, 24, 14, 16,  14,  32, kFamilyRectangular},  // 28 16x36
    {  16,  48,   77,   49,  28,  1,  49, 28, 14, 22,  14,  44, kFamilyRectangular},  // 29 16x48
    // The rectangular extension, as ISO/IEC 21471 gives it: one row of
    // regions, one Reed-Solomon block each.
    {   8,   48,   33,   18,  15,  1,  18, 15,  6, 22,   6,  44, kFamilyDmre},  // 30 8x48
    {   8,   64,   42,   24,  18,  1,  24, 18,  6, 14,   6,  56, kFamilyDmre},  // 31 8x64
    {   8,   80,   54,   32,  22,  1,  32, 22,  6, 18,   6,  72, kFamilyDmre},  // 32 8x80
    {   8,   96,   66,   38,  28,  1,  38, 28,  6, 22,   6,  88, kFamilyDmre},  // 33 8x96
    {   8,  120,   81,   49,  32,  1,  49, 32,  6, 18,   6, 108, kFamilyDmre},  // 34 8x120
    {   8,  144,   99,   63,  36,  1,  63, 36,  6, 22,   6, 132, kFamilyDmre},  // 35 8x144
    {  12,   64,   70,   43,  27,  1,  43, 27, 10, 14,  10,  56, kFamilyDmre},  // 36 12x64
    {  12,   88,  100,   64,  36,  1,  64, 36, 10, 20,  10,  80, kFamilyDmre},  // 37 12x88
    {  16,   64,   98,   62,  36,  1,  62, 36, 14, 14,  14,  56, kFamilyDmre},  // 38 16x64
    {  20,   36,   72,   44,  28,  1,  44, 28, 18, 16,  18,  32, kFamilyDmre},  // 39 20x36
    {  20,   44,   90,   56,  34,  1,  56, 34, 18, 20,  18,  40, kFamilyDmre},  // 40 20x44
    {  20,   64,  126,   84,  42,  1,  84, 42, 18, 14,  18,  56, kFamilyDmre},  // 41 20x64
    {  22,   48,  110,   72,  38,  1,  72, 38, 20, 22,  20,  44, kFamilyDmre},  // 42 22x48
    {  24,   48,  121,   80,  41,  1,  80, 41, 22, 22,  22,  44, kFamilyDmre},  // 43 24x48
    {  24,   64,  154,  108,  46,  1, 108, 46, 22, 14,  22,  56, kFamilyDmre},  // 44 24x64
    {  26,   40,  108,   70,  38,  1,  70, 38, 24, 18,  24,  36, kFamilyDmre},  // 45 26x40
    {  26,   48,  132,   90,  42,  1,  90, 42, 24, 22,  24,  44, kFamilyDmre},  // 46 26x48
    {  26,   64,  168,  118,  50,  1, 118, 50, 24, 14,  24,  56, kFamilyDmre},  // 47 26x64
};

namespace size_table_detail {

constexpr bool EntryIsConsistent(int i) {
    const SymbolSize& s = SymbolSizeTable[i];
    // 144x144 states 156 per block for blocks that hold 156 and 155.
    const int blockData = i == 23 ? 8 * s.dataPerBlock + 2 * (s.dataPerBlock - 1)
                                  : s.blockCount * s.dataPerBlock;
    const int family = i < kSquareCount ? kFamilySquare
                       : i < kOriginalSymbolCount ? kFamilyRectangular : kFamilyDmre;
    return s.totalCodewords == s.dataCodewords + s.eccCodewords &&
           s.eccCodewords == s.blockCount * s.eccPerBlock && s.dataCodewords == blockData &&
           s.mappingRows % s.regionRows == 0 && s.mappingColumns % s.regionColumns == 0 &&
           s.symbolRows == s.mappingRows + 2 * (s.mappingRows / s.regionRows) &&
           s.symbolColumns == s.mappingColumns + 2 * (s.mappingColumns / s.regionColumns) &&
           s.totalCodewords <= kCodewordBufferSize && s.family == family;
}

constexpr bool EveryEntryIsConsistent() {
    for (int i = 0; i < kAllSymbolCount; ++i)
        if (!EntryIsConsistent(i)) return false;
    return true;
}

}  // namespace size_table_detail

static_assert(size_table_detail::EveryEntryIsConsistent(),
              "codewords, blocks, regions and families agree in every entry, and every "
              "size fits the codeword buffer");

}  // namespace qx
