// SPDX-License-Identifier: MIT
// SVG of a symbol from its module matrix: the size in millimetres, one
// unit per module with the 2-module quiet zone included, an optional
// background rectangle and one path of horizontal runs of dark modules.

// Millimetres with at most four decimals, trailing zeros trimmed.
export function millimetres(value) {
  const text = value.toFixed(4);
  return text.indexOf('.') < 0 ? text : text.replace(/\.?0+$/, '');
}

function hex(c) {
  return '#' + (0x1000000 | (c.r << 16) | (c.g << 8) | c.b).toString(16).slice(1).toUpperCase();
}

function opacity(c) {
  return c.a === 255 ? '' : ` fill-opacity="${Number((c.a / 255).toFixed(4))}"`;
}

// The path is written as ASCII bytes into one reused buffer and decoded
// once: far cheaper than joining thousands of small strings.
const ascii = new TextDecoder('latin1');
let out = new Uint8Array(1 << 16);

// Decimal digits of a coordinate or run length (below 1000: a symbol has
// at most 148 modules a side) at out[at]; returns the next position.
function put(at, v) {
  if (v >= 100) {
    out[at] = 48 + ((v / 100) | 0);
    out[at + 1] = 48 + (((v / 10) | 0) % 10);
    out[at + 2] = 48 + (v % 10);
    return at + 3;
  }
  if (v >= 10) {
    out[at] = 48 + ((v / 10) | 0);
    out[at + 1] = 48 + (v % 10);
    return at + 2;
  }
  out[at] = 48 + v;
  return at + 1;
}

// bits: 1 bit per pixel, most significant first, 1 dark, 2 pixels a
// module; columns x rows modules including the quiet zone.
export function svgFromModules(bits, offset, stride, columns, rows, request) {
  // At most one run in every other module, each at most 20 bytes.
  const worst = ((columns + 1) >> 1) * rows * 20 + 64;
  if (out.length < worst) out = new Uint8Array(worst);
  let at = 0;
  for (let y = 0; y < rows; y++) {
    const row = offset + 2 * y * stride;
    let x = 0;
    while (x < columns) {
      // Four modules to a byte: skip light bytes whole.
      const px = 2 * x;
      const byte = bits[row + (px >> 3)];
      if (byte === 0 && (px & 7) === 0) { x += 4; continue; }
      if (((byte >> (7 - (px & 7))) & 1) === 0) { x++; continue; }
      const start = x;
      do x++; while (x < columns && ((bits[row + ((2 * x) >> 3)] >> (7 - ((2 * x) & 7))) & 1) === 1);
      const n = x - start;
      out[at++] = 77;                    // M
      at = put(at, start);
      out[at++] = 32;                    // space
      at = put(at, y);
      out[at++] = 104;                   // h
      at = put(at, n);
      out[at++] = 118; out[at++] = 49;   // v1
      out[at++] = 104; out[at++] = 45;   // h-
      at = put(at, n);
      out[at++] = 122;                   // z
    }
  }
  const d = ascii.decode(out.subarray(0, at));
  const mm = request.moduleMm;
  let svg = `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${millimetres(columns * mm)}mm" height="${millimetres(rows * mm)}mm" viewBox="0 0 ${columns} ${rows}" shape-rendering="crispEdges">\n`;
  if (!request.transparent) svg += `<rect width="${columns}" height="${rows}" fill="${hex(request.back)}"${opacity(request.back)}/>\n`;
  svg += `<path fill="${hex(request.fore)}"${opacity(request.fore)} d="${d}"/>\n</svg>\n`;
  return svg;
}
