// SPDX-License-Identifier: MIT
// A bundled page: draws on a canvas, hands a drawn picture to a worker
// (which draws on an OffscreenCanvas itself) and shows a data: URL;
// window.result tells the test what came out.
import { init, draw, drawToCanvas, toDataURL } from 'qxbar7wu';

const pixels = (c) => {
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);
  return { width: d.width, height: d.height, data: Array.from(d.data) };
};

// wasm: what init() is given (undefined: the package finds its own).
export async function run(wasm, worker) {
  try {
    await init(wasm === undefined ? undefined : { wasm });
    const canvas = document.getElementById('page');
    drawToCanvas(canvas, 'BUNDLED PAGE', { moduleSize: 4 });
    const picture = draw('TRANSFERRED', { moduleSize: 3 });
    const reply = await new Promise((resolve, reject) => {
      worker.onmessage = (e) => resolve(e.data);
      worker.onerror = (e) => reject(new Error(`worker: ${e.message}`));
      worker.postMessage({ picture, wasm: wasm === undefined ? undefined : String(new URL(wasm, location.href)) }, [picture.data.buffer]);
    });
    const after = draw('AFTER TRANSFER', { moduleSize: 3 });
    const img = document.getElementById('img');
    img.src = toDataURL('DATA URL', { moduleSize: 3 });
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.naturalWidth;
    c.height = img.naturalHeight;
    c.getContext('2d').drawImage(img, 0, 0);
    window.result = {
      page: pixels(canvas), transferred: picture.data.length, echoed: reply.echoed, worker: reply.worker,
      after: { width: after.width, height: after.height, data: Array.from(after.data) }, img: pixels(c),
    };
  } catch (e) {
    window.result = { error: String((e && e.stack) || e) };
  }
}
