// SPDX-License-Identifier: MIT
// The WebAssembly module and the one region of its memory that every call
// reuses: the two records, the message and the pixels. Nothing here knows
// about options; callers fill the records and read the pixels in place.
// Nothing here fetches or reads files either: the entry points (index.js
// for Node and plain pages, browser.js for bundlers) hand a source to
// start().

// The instance's exports once started, else null.
export let lib = null;

let compiled = null;   // the WebAssembly.Module, kept to start afresh after a trap
let memory = null;

const imports = {
  env: { emscripten_notify_memory_growth() { refreshViews(); } },
  wasi_snapshot_preview1: {
    proc_exit(code) { throw new Error(`qxbar7wu: the module stopped (exit code ${code})`); },
  },
};

const WASM_MAGIC = [0x00, 0x61, 0x73, 0x6d];

// A clear sentence when what arrived is not a module at all, as when a
// dev server answers a missing .wasm with its HTML page.
function checkBytes(bytes, where) {
  const u8 = bytes instanceof Uint8Array ? bytes : new Uint8Array(ArrayBuffer.isView(bytes) ? bytes.buffer : bytes,
    ArrayBuffer.isView(bytes) ? bytes.byteOffset : 0, Math.min(4, bytes.byteLength));
  if (u8.length < 4 || WASM_MAGIC.some((b, i) => u8[i] !== b)) {
    const head = Array.from(u8.subarray(0, 4), (b) => String.fromCharCode(b)).join('');
    throw new Error(`qxbar7wu: ${where} is not a WebAssembly module (it starts with ${JSON.stringify(head)}); ` +
      'see "Using it with a bundler" in the README');
  }
}

async function fromResponse(response, where) {
  if (!response.ok) throw new Error(`qxbar7wu: cannot load ${where} (HTTP ${response.status})`);
  // Any static server will do: the bytes are compiled, which needs no
  // application/wasm content type.
  const bytes = await response.arrayBuffer();
  checkBytes(bytes, where);
  return WebAssembly.compile(bytes);
}

// source: a WebAssembly.Module, a Response (or a promise of one), bytes
// (ArrayBuffer or a typed array), or a URL / URL string, which is fetched
// unless readFile (the Node entry's) reads file: URLs.
export async function compile(source, readFile) {
  source = await source;
  if (source instanceof WebAssembly.Module) return source;
  if (typeof Response !== 'undefined' && source instanceof Response) return fromResponse(source, source.url || 'the Response');
  if (source instanceof ArrayBuffer || ArrayBuffer.isView(source)) {
    checkBytes(source, 'the bytes given');
    return WebAssembly.compile(source);
  }
  if (typeof source === 'string' || source instanceof URL) {
    const url = new URL(String(source), typeof location !== 'undefined' ? location.href : undefined);
    if (url.protocol === 'file:' && readFile) {
      const bytes = await readFile(url);
      checkBytes(bytes, url.href);
      return WebAssembly.compile(bytes);
    }
    return fromResponse(await fetch(url), url.href);
  }
  throw new TypeError('qxbar7wu: init({ wasm }) takes a URL, a Response, bytes or a WebAssembly.Module');
}

function instantiate(module) {
  const instance = new WebAssembly.Instance(module, imports);
  const exp = instance.exports;
  memory = exp.memory;
  exp._initialize();
  lastBuffer = null;
  base = 0;
  messageCap = 0;
  pixelCap = 0;
  lib = exp;
  scratch.at = exp.malloc(SCRATCH_BYTES);
  refreshViews();
  place(INITIAL_MESSAGE, INITIAL_PIXELS);
}

let starting = null;

// Starts the module once; later calls return the same promise. A failed
// start may be tried again.
export function start(source, readFile) {
  if (lib) return Promise.resolve();
  if (!starting) {
    starting = compile(source, readFile).then((module) => {
      compiled = module;
      instantiate(module);
    }, (e) => {
      starting = null;
      throw e;
    });
  }
  return starting;
}

// After the module trapped, its memory cannot be trusted: a fresh
// instance of the same module takes its place.
export function restart() {
  instantiate(compiled);
}

// Byte offsets inside the region. The records have their 32-bit layout
// here (WriteParams, ImageDesc, WriteOptions, SymbolInfo, one size_t);
// the pixel area is 16-byte aligned.
export const PARAMS = 0;
export const IMAGE = 56;
export const OPTIONS = 112;
export const INFO = 176;
export const LENGTH = 248;
const MESSAGE = 256;
// A block of its own for the detail text and the size list, which are
// read between calls and hold nothing of a message.
export const SCRATCH_BYTES = 2048;
export const scratch = { at: 0 };
const INITIAL_MESSAGE = 4096;
const INITIAL_PIXELS = 64 * 1024;
// Above this the region goes back to its first size after the call, so
// that one large picture does not keep a large block for good (the
// module's memory itself never shrinks, but the block is free for reuse).
const KEEP_PIXELS = 8 * 1024 * 1024;

// The largest picture in bytes the module is asked for: 512 MiB of RGBA
// (a square of 11,585 pixels). Larger requests are refused before
// anything is reserved.
export const MAX_PICTURE_BYTES = 512 * 1024 * 1024;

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
let dirty = 0;         // bytes of pixels a call has written
let messageDirty = 0;  // bytes of the message area a call has had
export const region = { base: 0, message: 0, pixels: 0 };

// Sizes are plain numbers here (exact up to 2^53), never 32-bit
// arithmetic: a picture near 2^31 bytes must not wrap to a small one.
const round16 = (n) => Math.ceil(n / 16) * 16;

function place(messageBytes, pixelBytes) {
  const oldBase = base, oldMessage = region.message, oldMessageCap = messageCap;
  const total = MESSAGE + round16(messageBytes) + round16(pixelBytes) + 16;
  if (!(total <= MAX_PICTURE_BYTES + 4 * 1024 * 1024)) throw new RangeError('region too large');
  const at = lib.malloc(total);
  if (!at) return false;
  base = at;
  messageCap = round16(messageBytes);
  pixelCap = round16(pixelBytes);
  refreshViews();
  region.base = Math.ceil(base / 16) * 16;
  region.message = region.base + MESSAGE;
  region.pixels = region.message + messageCap;
  if (oldBase) {
    // The message may already be in place: it moves along.
    heap.u8.copyWithin(region.message, oldMessage, oldMessage + oldMessageCap);
    heap.u8.fill(0, oldMessage, oldMessage + oldMessageCap);
    lib.free(oldBase);
  }
  return true;
}

// Grows the region when a call needs more; false when the module cannot
// give that much. The records are rewritten by every call; the message
// moves with the region, the pixels do not.
export function reserve(messageBytes, pixelBytes) {
  if (messageBytes > messageCap || pixelBytes > pixelCap) {
    if (!place(Math.max(messageBytes, messageCap * 2), Math.max(pixelBytes, Math.min(pixelCap * 2, MAX_PICTURE_BYTES)))) {
      if (!place(Math.max(messageBytes, messageCap), Math.max(pixelBytes, pixelCap))) return false;
    }
  }
  return true;
}

// The pixel bytes a call has written (or handed to the library).
export function touched(pixelBytes) {
  if (pixelBytes > dirty) dirty = Math.min(pixelBytes, pixelCap);
}

// The bytes of the message area a call has reserved (and may write).
export function touchedMessage(messageBytes) {
  if (messageBytes > messageDirty) messageDirty = Math.min(messageBytes, messageCap);
}

// After every call: nothing of its message or its picture stays in the
// module's memory, and a large block goes back.
export function scrub() {
  if (!lib) return;
  const u8 = views().u8;
  // What the call had of the message area and of the pixels, not the
  // whole area each time.
  u8.fill(0, region.message, region.message + messageDirty);
  u8.fill(0, region.pixels, region.pixels + dirty);
  dirty = 0;
  messageDirty = 0;
  if (pixelCap > KEEP_PIXELS) {
    lib.free(base);
    base = 0;
    messageCap = pixelCap = 0;
    place(INITIAL_MESSAGE, INITIAL_PIXELS);
  }
}

// A library call may grow the memory (its working matrix); views made
// before then are detached, and a detached view has length 0.
export function views() {
  if (heap.u8.length === 0) refreshViews();
  return heap;
}

export function cString(pointer) {
  const u8 = views().u8;
  let end = pointer;
  while (u8[end] !== 0) end++;
  return new TextDecoder().decode(u8.subarray(pointer, end));
}
