// SPDX-License-Identifier: MIT
// Where the modules of a symbol lie: the quiet zone, the frame of each data
// region (solid left column and bottom row, alternating top row and right
// column) and the data modules between. Every painter, PaintModules
// included, walks the symbol with ForEachModuleRow and builds its rows with
// PutModuleRow, so the frame is written down once.
#pragma once

#include <cstdint>

#include "encode/symbol_size_table.h"

namespace qx {

// Light modules on every side of the symbol.
constexpr int kQuietModules = 2;

// The symbol's modules across or down, quiet zone included.
constexpr int WithQuietZone(int modules) { return modules + 2 * kQuietModules; }

constexpr int WidestSymbol() {
    int most = 0;
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.symbolColumns > most) most = s.symbolColumns;
    return most;
}

constexpr int kMostRowModules = WithQuietZone(WidestSymbol());

// The rows of modules from the top, by what they show.
enum class ModuleRowKind {
    Quiet,   // kQuietModules rows of quiet zone
    Top,     // a region's top row: dark at the symbol's even columns
    Data,    // a region's data row: solid left, data, alternating right
    Bottom,  // a region's bottom row: solid
};

// Calls visit(kind, dataRow) for every row of modules from the top: the
// quiet zone above (once, for all its rows), each row of regions (its top
// row, data rows 0 to regionRows - 1, its bottom row), the quiet zone below.
template <typename Visit>
inline void ForEachModuleRow(int symbolRows, int regionRows, Visit&& visit) {
    visit(ModuleRowKind::Quiet, 0);
    for (int rowPos = 0; rowPos < symbolRows; rowPos += regionRows + 2) {
        visit(ModuleRowKind::Top, 0);
        for (int i = 0; i < regionRows; ++i) visit(ModuleRowKind::Data, i);
        visit(ModuleRowKind::Bottom, 0);
    }
    visit(ModuleRowKind::Quiet, 0);
}

// Whether a data module is dark, from its placement entry: every bit of the
// codewords as a byte of 0 or 1, behind the eight entries below 8 (0 light,
// 1 dark, the rest unused), so that an entry is the index of its flag.
constexpr int kFlagsPerCodeword = 8;
constexpr int kMostEntryFlags = kFlagsPerCodeword * (1 + kCodewordBufferSize);

void SpreadCodewords(const uint8_t* codewords, int count, uint8_t* flags);

// Puts the symbol's modules of one row, left to right and without the quiet
// zone, into out: out.Put(d) for each, d 1 dark and 0 light. A data row
// reads its regions' entries from p onwards, in storage order; dark[entry]
// tells whether an entry's module is dark.
template <typename Out, typename Dark>
inline void PutModuleRow(Out& out, ModuleRowKind kind, int dataRow, int symbolColumns,
                         int regionColumns, const int32_t*& p, const Dark& dark) {
    switch (kind) {
    case ModuleRowKind::Quiet:
        for (int m = 0; m < symbolColumns; ++m) out.Put(0);
        return;
    case ModuleRowKind::Top:
        for (int m = 0; m < symbolColumns; ++m) out.Put(~m & 1u);
        return;
    case ModuleRowKind::Bottom:
        for (int m = 0; m < symbolColumns; ++m) out.Put(1);
        return;
    case ModuleRowKind::Data: break;
    }
    // Data row i is region row i + 1: the right column is dark in odd ones.
    const unsigned right = ~dataRow & 1u;
    const int32_t* e = p;
    for (int done = 0; done < symbolColumns; done += regionColumns + 2) {
        out.Put(1);
        int j = 0;
        for (; j + 4 <= regionColumns; j += 4, e += 4) {
            out.Put(dark[e[0]]);
            out.Put(dark[e[1]]);
            out.Put(dark[e[2]]);
            out.Put(dark[e[3]]);
        }
        for (; j < regionColumns; ++j) out.Put(dark[*e++]);
        out.Put(right);
    }
    p = e;
}

// Every region is an even number of modules wide, so that the modules of a
// row, quiet zone included, pair up without a pair straddling two regions.
constexpr bool RegionsPairUp() {
    for (const SymbolSize& s : SymbolSizeTable)
        if (s.regionColumns % 2 != 0) return false;
    return kQuietModules % 2 == 0;
}
static_assert(RegionsPairUp(), "the modules of a row must pair up");

// The modules of PutModuleRow two at a time, out.Put2(first, second), d 1
// dark and 0 light: a painter that writes two modules a store saves the
// half of its stores and its steps.
template <typename Out, typename Dark>
inline void PutModulePairs(Out& out, ModuleRowKind kind, int dataRow, int symbolColumns,
                           int regionColumns, const int32_t*& p, const Dark& dark) {
    switch (kind) {
    case ModuleRowKind::Quiet:
        for (int m = 0; m < symbolColumns; m += 2) out.Put2(0, 0);
        return;
    case ModuleRowKind::Top:
        for (int m = 0; m < symbolColumns; m += 2) out.Put2(1, 0);
        return;
    case ModuleRowKind::Bottom:
        for (int m = 0; m < symbolColumns; m += 2) out.Put2(1, 1);
        return;
    case ModuleRowKind::Data: break;
    }
    // The left column pairs with the first data module and the last with
    // the right column.
    const unsigned right = ~dataRow & 1u;
    const int32_t* e = p;
    const int32_t* const rowEnd = e + (symbolColumns / (regionColumns + 2)) * regionColumns;
    while (e < rowEnd) {
        const int32_t* const last = e + regionColumns - 1;  // the region's last data module
        out.Put2(1, dark[*e++]);
        // An even number of data modules lies between the first and the last.
        for (; e + 4 <= last; e += 4) {
            out.Put2(dark[e[0]], dark[e[1]]);
            out.Put2(dark[e[2]], dark[e[3]]);
        }
        for (; e < last; e += 2) out.Put2(dark[e[0]], dark[e[1]]);
        out.Put2(dark[*e++], right);
    }
    p = e;
}

// A module row with its quiet zone, as a flag per module (1 dark, 0 light)
// and as bits, the first module in the most significant bit of byte 0 and
// bits past the row zero. A row is built in one of the two forms.
constexpr int kRowGroups = (kMostRowModules + 7) / 8;

struct ModuleRow {
    uint8_t flag[kMostRowModules];
    uint8_t bits[kRowGroups];
};

struct FlagWriter {
    uint8_t* out;
    void Put(unsigned dark) { *out++ = static_cast<uint8_t>(dark); }
};

struct BitWriter {
    uint8_t* out;
    uint64_t acc = 0;
    int count = 0;

    void Put(unsigned dark) {
        acc = (acc << 1) | dark;
        if (++count == 64) {
            for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(acc >> (56 - 8 * i));
            out += 8;
            acc = 0;
            count = 0;
        }
    }
    void Finish() {
        if (count == 0) return;
        acc <<= 64 - count;
        for (int i = 0; i < (count + 7) / 8; ++i) out[i] = static_cast<uint8_t>(acc >> (56 - 8 * i));
    }
};

// One module row of the symbol with its quiet zones, into row.bits (asBits)
// or row.flag.
template <typename Dark>
inline void BuildModuleRow(ModuleRow& row, bool asBits, ModuleRowKind kind, int dataRow,
                           int symbolColumns, int regionColumns, const int32_t*& p,
                           const Dark& dark) {
    auto put = [&](auto& w) {
        for (int q = 0; q < kQuietModules; ++q) w.Put(0);
        PutModuleRow(w, kind, dataRow, symbolColumns, regionColumns, p, dark);
        for (int q = 0; q < kQuietModules; ++q) w.Put(0);
    };
    if (asBits) {
        BitWriter w{row.bits};
        put(w);
        w.Finish();
    } else {
        FlagWriter w{row.flag};
        put(w);
    }
}

}  // namespace qx
