// SPDX-License-Identifier: MIT
// esbuild: the .wasm imported with the file loader, handed to init().
import wasm from 'qxbar7wu/qxbar7wu.wasm';
import { run } from './app.js';

run(wasm, new Worker(new URL('./worker.js', import.meta.url), { type: 'module' }));
