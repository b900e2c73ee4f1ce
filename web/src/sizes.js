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
