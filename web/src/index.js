// SPDX-License-Identifier: MIT
// The entry for Node and for pages loaded without a bundler: the module
// is started on import (top-level await), from the .wasm next to this
// file, so every call works straight after the import. init() is there
// too, and does nothing once the module runs.
import { start } from './module.js';

export * from './core.js';

// file: URLs are read from disk (Node); anything else is fetched.
async function readFile(url) {
  const { readFile: read } = await import('node:fs/promises');
  return read(url);
}

const WASM_URL = new URL('./qxbar7wu.wasm', import.meta.url);

export function init(options) {
  return start(options?.wasm ?? WASM_URL, readFile);
}

await init();
