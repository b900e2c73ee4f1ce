// SPDX-License-Identifier: MIT
// The CommonJS entry: require('qxbar7wu'), then `await init()` once; after
// it every call is synchronous, as in the ES module. The functions are
// the ES module's own (one module instance for both).
'use strict';

const { readFile } = require('node:fs/promises');
const { join } = require('node:path');

let api = null;

async function init(options) {
  const m = await import('./browser.js');
  const wasm = options && options.wasm !== undefined ? options.wasm : readFile(join(__dirname, 'qxbar7wu.wasm'));
  await m.init({ wasm });
  api = m;
}

function notReady() {
  const e = new Error('qxbar7wu: the module is not loaded yet; await init() first');
  e.name = 'Qxbar7wuError';
  e.code = 'ERR_QX_NOT_READY';
  return e;
}

exports.init = init;
for (const name of ['draw', 'drawInto', 'drawToCanvas', 'measure', 'matrix', 'toSVG', 'toPNG', 'toDataURL', 'symbolSizes']) {
  exports[name] = function () {
    if (!api) throw notReady();
    return api[name].apply(undefined, arguments);
  };
}
// Known only once init() has run.
for (const name of ['Qxbar7wuError', 'OptionError', 'DEFAULTS', 'version', 'MAX_PICTURE_BYTES']) {
  Object.defineProperty(exports, name, { enumerable: true, get: () => (api ? api[name] : undefined) });
}
