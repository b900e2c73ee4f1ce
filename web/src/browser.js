// SPDX-License-Identifier: MIT
// The entry bundlers take (the "browser" condition): no top-level await
// and nothing of Node. `await init()` first; the .wasm is found by the
// new URL(..., import.meta.url) pattern that Vite, webpack and Rollup
// follow and copy, or given as init({ wasm }).
import { start } from './module.js';

export * from './core.js';

export function init(options) {
  return start(options?.wasm ?? new URL('./qxbar7wu.wasm', import.meta.url));
}
