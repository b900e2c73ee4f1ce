// SPDX-License-Identifier: MIT
// The placement walk itself, usable by the compiler: placement.cpp keeps
// and walks matrices with it, and the word-row painters derive where each
// codeword's bits lie from it.
#pragma once

#include <cstdint>

#include "ecc/placement.h"

namespace qx {
namespace placement_walk {

// Everything one placement call works on; never shared between calls.
struct Placement {
    int32_t* matrix;
    int nrow;
    int ncol;

    constexpr int32_t& At(int row, int col) const { return matrix[row * ncol + col]; }
};

// Where a module meant for (row, col) lies when the shape runs off the top
// or the left edge: the row wraps first, then the column.
struct Cell {
    int row, col;
};

constexpr Cell Wrapped(int nrow, int ncol, int row, int col) {
    if (row < 0) {
        row += nrow;
        col += 4 - ((nrow + 4) % 8);
    }
    if (col < 0) {
        col += ncol;
        row += 4 - ((ncol + 4) % 8);
    }
    // Only 26x40 and 26x48 (24 rows, columns 4 past a multiple of 8) wrap a
    // module below the last row: it belongs at the top, where their corner
    // is left free. No other size comes here.
    if (row >= nrow) row -= nrow;
    return {row, col};
}

// b counts the codeword's bits from 1 (most significant) to 8.
constexpr void PlaceBit(const Placement& p, int row, int col, int n, int b) {
    const Cell c = Wrapped(p.nrow, p.ncol, row, col);
    p.At(c.row, c.col) = 8 * n + (b - 1);
}

// The standard shape, its lower-right module at (row, col).
constexpr void PlaceUtah(const Placement& p, int row, int col, int n) {
    if (row >= 2 && col >= 2) {
        // Away from the top and left edges nothing wraps: the eight modules
        // are written straight, in the same order.
        int32_t* top = p.matrix + (row - 2) * p.ncol + col;
        int32_t* mid = top + p.ncol;
        int32_t* low = mid + p.ncol;
        const int32_t v = 8 * n;
        top[-2] = v;
        top[-1] = v + 1;
        mid[-2] = v + 2;
        mid[-1] = v + 3;
        mid[0] = v + 4;
        low[-2] = v + 5;
        low[-1] = v + 6;
        low[0] = v + 7;
        return;
    }
    PlaceBit(p, row - 2, col - 2, n, 1);
    PlaceBit(p, row - 2, col - 1, n, 2);
    PlaceBit(p, row - 1, col - 2, n, 3);
    PlaceBit(p, row - 1, col - 1, n, 4);
    PlaceBit(p, row - 1, col, n, 5);
    PlaceBit(p, row, col - 2, n, 6);
    PlaceBit(p, row, col - 1, n, 7);
    PlaceBit(p, row, col, n, 8);
}

constexpr void PlaceCorner1(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 1, 0, n, 1);
    PlaceBit(p, r - 1, 1, n, 2);
    PlaceBit(p, r - 1, 2, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 1, n, 6);
    PlaceBit(p, 2, c - 1, n, 7);
    PlaceBit(p, 3, c - 1, n, 8);
}

constexpr void PlaceCorner2(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 3, 0, n, 1);
    PlaceBit(p, r - 2, 0, n, 2);
    PlaceBit(p, r - 1, 0, n, 3);
    PlaceBit(p, 0, c - 4, n, 4);
    PlaceBit(p, 0, c - 3, n, 5);
    PlaceBit(p, 0, c - 2, n, 6);
    PlaceBit(p, 0, c - 1, n, 7);
    PlaceBit(p, 1, c - 1, n, 8);
}

constexpr void PlaceCorner3(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 3, 0, n, 1);
    PlaceBit(p, r - 2, 0, n, 2);
    PlaceBit(p, r - 1, 0, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 1, n, 6);
    PlaceBit(p, 2, c - 1, n, 7);
    PlaceBit(p, 3, c - 1, n, 8);
}

constexpr void PlaceCorner4(const Placement& p, int n) {
    const int r = p.nrow, c = p.ncol;
    PlaceBit(p, r - 1, 0, n, 1);
    PlaceBit(p, r - 1, c - 1, n, 2);
    PlaceBit(p, 0, c - 3, n, 3);
    PlaceBit(p, 0, c - 2, n, 4);
    PlaceBit(p, 0, c - 1, n, 5);
    PlaceBit(p, 1, c - 3, n, 6);
    PlaceBit(p, 1, c - 2, n, 7);
    PlaceBit(p, 1, c - 1, n, 8);
}

// matrix: all PM_EMPTY.
constexpr void PlaceOnEmpty(int nrow, int ncol, int32_t* matrix) {
    const Placement p{matrix, nrow, ncol};

    int n = 1;
    int row = 4;
    int col = 0;
    do {
        if (row == nrow && col == 0) PlaceCorner1(p, n++);
        if (row == nrow - 2 && col == 0 && ncol % 4 != 0) PlaceCorner2(p, n++);
        if (row == nrow - 2 && col == 0 && ncol % 8 == 4) PlaceCorner3(p, n++);
        if (row == nrow + 4 && col == 2 && ncol % 8 == 0) PlaceCorner4(p, n++);

        do {  // up and to the right
            if (row < nrow && col >= 0 && p.At(row, col) == PM_EMPTY) PlaceUtah(p, row, col, n++);
            row -= 2;
            col += 2;
        } while (row >= 0 && col < ncol);
        row += 1;
        col += 3;

        do {  // down and to the left
            if (row >= 0 && col < ncol && p.At(row, col) == PM_EMPTY) PlaceUtah(p, row, col, n++);
            row += 2;
            col -= 2;
        } while (row < nrow && col >= 0);
        row += 3;
        col += 1;
    } while (row < nrow || col < ncol);

    // Four modules are left over when 8 does not divide the area evenly.
    if (p.At(nrow - 1, ncol - 1) == PM_EMPTY) {
        p.At(nrow - 1, ncol - 1) = PM_FIXED_DARK;
        p.At(nrow - 2, ncol - 2) = PM_FIXED_DARK;
    }
}

}  // namespace placement_walk
}  // namespace qx
