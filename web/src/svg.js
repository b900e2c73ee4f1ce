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

// bits: 1 bit per pixel, most significant first, 1 dark, 2 pixels a
// module; columns x rows modules including the quiet zone.
export function svgFromModules(bits, offset, stride, columns, rows, request) {
  let d = '';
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
      d += `M${start} ${y}h${n}v1h-${n}z`;
    }
  }
  const mm = request.moduleMm;
  let svg = `<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="${millimetres(columns * mm)}mm" height="${millimetres(rows * mm)}mm" viewBox="0 0 ${columns} ${rows}" shape-rendering="crispEdges">`;
  if (!request.transparent) svg += `<rect width="${columns}" height="${rows}" fill="${hex(request.back)}"${opacity(request.back)}/>`;
  svg += `<path fill="${hex(request.fore)}"${opacity(request.fore)} d="${d}"/></svg>`;
  return svg;
}
