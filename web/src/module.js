// SPDX-License-Identifier: MIT
// The WebAssembly module and the one region of its memory that every call
// reuses: the two records, the message and the pixels. Nothing here knows
// about options; callers fill the records and read the pixels in place.

const WASM_URL = new URL('./qxbar7wu.wasm', import.meta.url);

async function wasmBytes() {
  if (WASM_URL.protocol === 'file:') {
    const { readFile } = await import('node:fs/promises');
    return readFile(WASM_URL);
  }
  // Any static server will do: no streaming compile, which needs the
  // application/wasm content type.
  const response = await fetch(WASM_URL);
  if (!response.ok) throw new Error(`qxbar7wu: cannot load ${WASM_URL} (${response.status})`);
  return response.arrayBuffer();
}

const imports = {
  env: { emscripten_notify_memory_growth() { refreshViews(); } },
  wasi_snapshot_preview1: {
    proc_exit(code) { throw new Error(`qxbar7wu: the module stopped (exit code ${code})`); },
  },
};

const { instance } = await WebAssembly.instantiate(await wasmBytes(), imports);
const exp = instance.exports;
exp._initialize();

export const lib = exp;

// Byte offsets inside the region. The records have their 32-bit layout
// here; the pixel area is 16-byte aligned.
export const PARAMS = 0;
export const IMAGE = 56;
const MESSAGE = 112;

let memory = exp.memory;
export const heap = { u8: null, clamped: null, i32: null, u32: null, u16: null, i16: null };
let lastBuffer = null;

function refreshViews() {
  const buffer = memory.buffer;
  if (buffer === lastBuffer) return;
  lastBuffer = buffer;
  heap.u8 = new Uint8Array(buffer);
  heap.clamped = new Uint8ClampedArray(buffer);
  heap.i32 = new Int32Array(buffer);
  heap.u32 = new Uint32Array(buffer);
  heap.u16 = new Uint16Array(buffer);
  heap.i16 = new Int16Array(buffer);
}

let base = 0;          // start of the region in wasm memory
let messageCap = 0;    // bytes for the message and its terminating zero
let pixelCap = 0;      // bytes for pixels
export const region = { base: 0, message: 0, pixels: 0 };

function place(messageBytes, pixelBytes) {
  const oldBase = base, oldMessage = region.message, oldMessageCap = messageCap;
  messageCap = (messageBytes + 15) & ~15;
  pixelCap = (pixelBytes + 15) & ~15;
  base = exp.malloc(MESSAGE + messageCap + pixelCap + 16);
  if (!base) throw new Error('qxbar7wu: out of WebAssembly memory');
  refreshViews();
  region.base = (base + 15) & ~15;
  region.message = region.base + MESSAGE;
  region.pixels = region.message + messageCap;
  if (oldBase) {
    // The message may already be in place: it moves along.
    heap.u8.copyWithin(region.message, oldMessage, oldMessage + oldMessageCap);
    exp.free(oldBase);
  }
}

// Grows the region when a call needs more. The records are rewritten by
// every call; the message moves with the region, the pixels do not.
export function reserve(messageBytes, pixelBytes) {
  if (messageBytes > messageCap || pixelBytes > pixelCap) {
    place(Math.max(messageBytes, messageCap * 2), Math.max(pixelBytes, pixelCap * 2));
  }
}

// A library call may grow the memory (its working matrix); views made
// before then are detached, and a detached view has length 0.
export function views() {
  if (heap.u8.length === 0) refreshViews();
  return heap;
}

place(4096, 64 * 1024);

export function cString(pointer) {
  const u8 = views().u8;
  let end = pointer;
  while (u8[end] !== 0) end++;
  return new TextDecoder().decode(u8.subarray(pointer, end));
}
