// SPDX-License-Identifier: MIT
// The 30 symbol sizes, read from the library itself (a one-byte message
// measured at each fixed size with 2-pixel modules), so that the package
// carries no copy of the size table.
import { reserve, views, region } from './module.js';
import { setParams, setImage, getSize, RC_SUCCESS } from './records.js';

let table = null;

export function symbolSizes() {
  if (table) return table;
  const probe = {
    appendPosition: 0, appendCount: 0, fileId1: 0, fileId2: 0,
    symbolNumber: 0, moduleSize: 2, foreColor: 0, backColor: -1, xResolution: 1000,
  };
  const size = [0, 0];
  const sizes = [];
  reserve(2, 0);
  views().u8[region.message] = 0x41;
  for (let number = 1; number <= 30; number++) {
    probe.symbolNumber = number;
    setParams(probe, 1, 0, 0, 0, 0, 0);
    setImage(probe, 1, 1, 4, 32);
    if (getSize(size) !== RC_SUCCESS) throw new Error(`qxbar7wu: cannot measure symbol size ${number}`);
    const columns = size[0] / 2 - 4;
    const rows = size[1] / 2 - 4;
    sizes.push(Object.freeze({ number, rows, columns, name: `${rows}x${columns}`, rectangular: rows !== columns }));
  }
  table = Object.freeze(sizes);
  return table;
}

export function symbolNumberOf(name) {
  const key = String(name).toLowerCase().replace(/\s+/g, '').replace('×', 'x');
  const found = symbolSizes().find((s) => s.name === key);
  return found ? found.number : 0;
}

// Pixels a module for a request's moduleSize and resolution, as the
// library rounds them, measured once per pair on a 10x10 symbol. It uses
// the message area: call it before the message is put in place.
const modulePixelCache = new Map();
const probeRequest = {
  appendPosition: 0, appendCount: 0, fileId1: 0, fileId2: 0,
  symbolNumber: 1, moduleSize: 0, foreColor: 0, backColor: -1, xResolution: 0,
};

export function modulePixels(request) {
  const key = request.moduleSize * 0x40000000 + request.xResolution;
  let m = modulePixelCache.get(key);
  if (m === undefined) {
    probeRequest.moduleSize = request.moduleSize;
    probeRequest.xResolution = request.xResolution;
    reserve(2, 0);
    views().u8[region.message] = 0x41;
    setParams(probeRequest, 1, 0, 0, 0, 0, 0);
    setImage(probeRequest, 1, 1, 4, 32);
    const size = [0, 0];
    m = getSize(size) === RC_SUCCESS ? size[0] / (symbolSizes()[0].columns + 4) : 0;
    if (modulePixelCache.size > 64) modulePixelCache.clear();
    modulePixelCache.set(key, m);
  }
  return m;
}

// The widths and heights in modules, quiet zone included, that a symbol
// can have, in increasing order.
let extents = null;
export function symbolExtents() {
  if (!extents) {
    const sizes = symbolSizes();
    const unique = (values) => Int32Array.from(new Set(values)).sort();
    extents = {
      widths: unique(sizes.map((s) => s.columns + 4)),
      heights: unique(sizes.map((s) => s.rows + 4)),
    };
  }
  return extents;
}
