// SPDX-License-Identifier: MIT
// Vite: the package finds its .wasm through new URL(..., import.meta.url).
import { run } from './app.js';

run(undefined, new Worker(new URL('./worker.js', import.meta.url), { type: 'module' }));
