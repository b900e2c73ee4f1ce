// SPDX-License-Identifier: MIT
// Before npm pack: the package must carry its module; build it first
// (npm run build, or the cmake workflow preset wasm). The licence is the
// project's, copied in for the tarball.
import { copyFileSync, existsSync, statSync } from 'node:fs';

copyFileSync(new URL('../../LICENSE', import.meta.url), new URL('../LICENSE', import.meta.url));

const wasm = new URL('../src/qxbar7wu.wasm', import.meta.url);
if (!existsSync(wasm)) {
  console.error('qxbar7wu: src/qxbar7wu.wasm is missing; run "npm run build" (needs emscripten) first');
  process.exit(1);
}
console.log(`qxbar7wu.wasm: ${statSync(wasm).size} bytes`);
