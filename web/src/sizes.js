// SPDX-License-Identifier: MIT
// The symbol sizes as the library lists them (QX7WriteGetSizes), so that
// the package carries no copy of the size table, and the module size in
// pixels as the library rounds it.
import { reserve, touchedMessage, views, region } from './module.js';
import { setParams, setImage, setOptions, getSizeEx, readInfo, sizeList, RC_SUCCESS } from './records.js';

const FAMILIES = ['square', 'rectangular', 'dmre'];
const DMRE = 2;
let table = null;

export function symbolSizes() {
  if (table) return table;
  // Only the sizes the record can ask for by number have one (1 to 30).
  const numbered = sizeList().filter((s) => s.family !== DMRE).length;
  table = Object.freeze(sizeList().map((s, k) => Object.freeze({
    number: k < numbered ? k + 1 : 0, rows: s.rows, columns: s.columns, name: `${s.rows}x${s.columns}`,
    rectangular: s.rows !== s.columns, dataCodewords: s.dataCodewords, family: FAMILIES[s.family] || 'other',
  })));
  return table;
}

// The size of a name such as '16x16', '12 x 36' or '8×48', or null.
export function sizeNamed(name) {
  const key = String(name).toLowerCase().replace(/\s+/g, '').replace('×', 'x');
  return symbolSizes().find((s) => s.name === key) || null;
}

// Pixels a module for a request's moduleSize and resolution, as the
// library rounds them, measured once per pair on the smallest symbol. It
// uses the message area: call it before the message is put in place.
const modulePixelCache = new Map();
// The library's own quiet zone, seen on the way (2 modules today).
let libraryQuietZone = -1;
export const quietZoneOf = (request) => (request.quietZone >= 0 ? request.quietZone : libraryQuietZone);
const probeRequest = {
  appendPosition: 0, appendCount: 0, fileId1: 0, fileId2: 0, quietZone: -1, rotate: 0, alpha: false,
  symbolRows: 0, symbolColumns: 0, sizeSet: 0, eci: -1, utf8Eci: false, readerInit: false, macro: false,
  symbolNumber: 1, moduleSize: 0, foreColor: 0, backColor: -1, xResolution: 0,
};

export function modulePixels(request) {
  const key = request.moduleSize * 0x40000000 + request.xResolution;
  let m = modulePixelCache.get(key);
  if (m === undefined) {
    probeRequest.moduleSize = request.moduleSize;
    probeRequest.xResolution = request.xResolution;
    reserve(2, 0);
    touchedMessage(2);
    views().u8[region.message] = 0x41;
    setParams(probeRequest, 1, 0, 0, 0, 0, 0);
    setImage(probeRequest, 1, 1, 4, 32);
    setOptions(probeRequest);
    m = 0;
    if (getSizeEx() === RC_SUCCESS) {
      const info = readInfo();
      m = info.moduleWidth;
      libraryQuietZone = info.quietZone;
    }
    if (modulePixelCache.size > 64) modulePixelCache.clear();
    modulePixelCache.set(key, m);
  }
  return m;
}

// The widths and heights in modules, quiet zone included, that a symbol
// of a request's quiet zone and rotation can have, in increasing order.
const extentCache = new Map();
export function symbolExtents(quietZone, rotate) {
  const turned = rotate === 90 || rotate === 270;
  const key = quietZone * 2 + (turned ? 1 : 0);
  let extents = extentCache.get(key);
  if (!extents) {
    const sizes = symbolSizes();
    const unique = (values) => Int32Array.from(new Set(values)).sort();
    const across = sizes.map((s) => (turned ? s.rows : s.columns) + 2 * quietZone);
    const down = sizes.map((s) => (turned ? s.columns : s.rows) + 2 * quietZone);
    extents = { widths: unique(across), heights: unique(down) };
    extentCache.set(key, extents);
  }
  return extents;
}
