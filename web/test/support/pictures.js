// SPDX-License-Identifier: MIT
// Small helpers on RGBA pictures for the tests.

// The picture as it shows over white: alpha composited away.
export function overWhite({ width, height, data }) {
  const out = new Uint8ClampedArray(data.length);
  for (let k = 0; k < data.length; k += 4) {
    const a = data[k + 3];
    for (let c = 0; c < 3; c++) out[k + c] = Math.round((data[k + c] * a + 255 * (255 - a)) / 255);
    out[k + 3] = 255;
  }
  return { width, height, data: out };
}

export function pixel({ width, data }, x, y) {
  const k = (y * width + x) * 4;
  return [data[k], data[k + 1], data[k + 2], data[k + 3]];
}

// Dark (true) or light modules, one sample per module, quiet zone included.
export function modulesOf(picture, modulePixels, darkTest) {
  const columns = picture.width / modulePixels, rows = picture.height / modulePixels;
  const m = [];
  for (let y = 0; y < rows; y++) {
    const row = [];
    for (let x = 0; x < columns; x++) row.push(darkTest(pixel(picture, x * modulePixels, y * modulePixels)));
    m.push(row);
  }
  return m;
}

// The picture on a white margin of `margin` pixels, as it would sit on a
// page: a symbol drawn without a quiet zone needs one to be found.
export function onWhite({ width, height, data }, margin = 8) {
  const W = width + 2 * margin, H = height + 2 * margin;
  const out = new Uint8ClampedArray(W * H * 4).fill(255);
  for (let y = 0; y < height; y++) out.set(data.subarray(y * width * 4, (y + 1) * width * 4), ((y + margin) * W + margin) * 4);
  return { width: W, height: H, data: out };
}
