// SPDX-License-Identifier: MIT
// The 30 ECC 200 symbol sizes, named everywhere by their index.
#pragma once

#include <cstdint>

namespace qx {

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
};

constexpr int kSymbolCount = 30;
constexpr int kSquareCount = 24;          // indexes 0..23 square, 24..29 rectangular
constexpr int kAutoSquare = -1;
constexpr int kAutoRectangular = -2;
constexpr int kCodewordBufferSize = 2178; // total codewords of 144x144
constexpr int kMaxSquareCapacity = 1558;
constexpr int kMaxRectangularCapacity = 49;

inline constexpr SymbolSize SymbolSizeTable[kSymbolCount] = {
    //  rows cols total data  ecc blk  dpb epb  RR  RC   MR   MC
    {  10,  10,    8,    3,   5,  1,   3,  5,  8,  8,   8,   8},  //  0 10x10
    {  12,  12,   12,    5,   7,  1,   5,  7, 10, 10,  10,  10},  //  1 12x12
    {  14,  14,   18,    8,  10,  1,   8, 10, 12, 12,  12,  12},  //  2 14x14
    {  16,  16,   24,   12,  12,  1,  12, 12, 14, 14,  14,  14},  //  3 16x16
    {  18,  18,   32,   18,  14,  1,  18, 14, 16, 16,  16,  16},  //  4 18x18
    {  20,  20,   40,   22,  18,  1,  22, 18, 18, 18,  18,  18},  //  5 20x20
    {  22,  22,   50,   30,  20,  1,  30, 20, 20, 20,  20,  20},  //  6 22x22
    {  24,  24,   60,   36,  24,  1,  36, 24, 22, 22,  22,  22},  //  7 24x24
    {  26,  26,   72,   44,  28,  1,  44, 28, 24, 24,  24,  24},  //  8 26x26
    {  32,  32,   98,   62,  36,  1,  62, 36, 14, 14,  28,  28},  //  9 32x32
    {  36,  36,  128,   86,  42,  1,  86, 42, 16, 16,  32,  32},  // 10 36x36
    {  40,  40,  162,  114,  48,  1, 114, 48, 18, 18,  36,  36},  // 11 40x40
    {  44,  44,  200,  144,  56,  1, 144, 56, 20, 20,  40,  40},  // 12 44x44
    {  48,  48,  242,  174,  68,  1, 174, 68, 22, 22,  44,  44},  // 13 48x48
    {  52,  52,  288,  204,  84,  2, 102, 42, 24, 24,  48,  48},  // 14 52x52
    {  64,  64,  392,  280, 112,  2, 140, 56, 14, 14,  56,  56},  // 15 64x64
    {  72,  72,  512,  368, 144,  4,  92, 36, 16, 16,  64,  64},  // 16 72x72
    {  80,  80,  648,  456, 192,  4, 114, 48, 18, 18,  72,  72},  // 17 80x80
    {  88,  88,  800,  576, 224,  4, 144, 56, 20, 20,  80,  80},  // 18 88x88
    {  96,  96,  968,  696, 272,  4, 174, 68, 22, 22,  88,  88},  // 19 96x96
    { 104, 104, 1152,  816, 336,  6, 136, 56, 24, 24,  96,  96},  // 20 104x104
    { 120, 120, 1458, 1050, 408,  6, 175, 68, 18, 18, 108, 108},  // 21 120x120
    { 132, 132, 1800, 1304, 496,  8, 163, 62, 20, 20, 120, 120},  // 22 132x132
    { 144, 144, 2178, 1558, 620, 10, 156, 62, 22, 22, 132, 132},  // 23 144x144
    {   8,  18,   12,    5,   7,  1,   5,  7,  6, 16,   6,  16},  // 24 8x18
    {   8,  32,   21,   10,  11,  1,  10, 11,  6, 14,   6,  28},  // 25 8x32
    {  12,  26,   30,   16,  14,  1,  16, 14, 10, 24,  10,  24},  // 26 12x26
    {  12,  36,   40,   22,  18,  1,  22, 18, 10, 16,  10,  32},  // 27 12x36
    {  16,  36,   56,   32,  24,  1,  32, 24, 14, 16,  14,  32},  // 28 16x36
    {  16,  48,   77,   49,  28,  1,  49, 28, 14, 22,  14,  44},  // 29 16x48
};

}  // namespace qx
