// SPDX-License-Identifier: MIT
// Builds the native half of the same-pixels test against the native
// library (QX_NATIVE_BUILD, else ../build) and runs it on request lines.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { optionFlags } from '../../src/records.js';

const here = fileURLToPath(new URL('.', import.meta.url));
const root = resolve(here, '../../..');
const build = resolve(process.env.QX_NATIVE_BUILD || join(root, 'build'));

// The helper program's path, or a reason why there is none.
export function nativeHelper() {
  const library = join(build, 'libqxbar7wu.so');
  if (!existsSync(library)) return { reason: `no native library at ${library} (build the library first)` };
  const out = join(mkdtempSync(join(tmpdir(), 'qx-native-')), 'draw_requests');
  execFileSync('cc', ['-std=c99', '-O1', '-Wall', '-Wextra', '-Werror', '-I', join(root, 'include'),
    join(here, '../native/draw_requests.c'), '-o', out, '-L', build, '-lqxbar7wu', `-Wl,-rpath,${build}`]);
  return { program: out };
}

// lines: request lines; sizes: width x height x 4 of each picture, or
// 'svg' for a line of that mode. Each result: the code, the detail text,
// and the pixels or the SVG.
export function runNative(program, lines, sizes) {
  const out = execFileSync(program, { input: lines.join('\n') + '\n', maxBuffer: 1 << 30 });
  const results = [];
  let at = 0;
  for (const bytes of sizes) {
    const rc = out.readInt32LE(at);
    const n = out.readInt32LE(at + 4);
    const detail = out.toString('utf8', at + 8, at + 8 + n);
    at += 8 + n;
    if (bytes === 'svg') {
      const length = out.readInt32LE(at);
      results.push({ rc, detail, svg: out.toString('latin1', at + 4, at + 4 + length) });
      at += 4 + length;
    } else {
      results.push({ rc, detail, pixels: out.subarray(at, at + bytes) });
      at += bytes;
    }
  }
  if (at !== out.length) throw new Error(`native helper wrote ${out.length} bytes, expected ${at}`);
  return results;
}

// The options record's fields of a parsed request, as the helper's line
// carries them after the rectangle.
export function optionFields(request, isString) {
  const r = { ...request, isString };
  return [optionFlags(r, isString), r.sizeSet, r.symbolRows, r.symbolColumns, r.quietZone >= 0 ? r.quietZone : 0, r.rotate,
    r.eci >= 0 ? r.eci : 0, r.encodation, r.content || 0];
}
