// SPDX-License-Identifier: MIT
// The worker: takes a transferred picture back, draws on an OffscreenCanvas.
import { init, drawToCanvas } from 'qxbar7wu';

self.onmessage = async (e) => {
  const { picture, wasm } = e.data;
  await init(wasm === undefined ? undefined : { wasm });
  const canvas = new OffscreenCanvas(1, 1);
  drawToCanvas(canvas, 'IN A WORKER', { moduleSize: 4, rectangular: true, rotate: 90, quietZone: 3 });
  const d = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
  self.postMessage({
    echoed: { width: picture.width, height: picture.height, data: Array.from(picture.data) },
    worker: { width: d.width, height: d.height, data: Array.from(d.data) },
  });
};
