// SPDX-License-Identifier: MIT
// Web benchmark: this package against bwip-js and zxing-wasm's writer in
// one Node process, interleaved, on the classes a-g of bench/ and its GS1
// class p. Every contestant's output is read back before timing, but for
// the owned copy: draw's result alone, which holds no picture (its length
// is checked).
//   node bench/run.js [--reps N] [--slice-ms MS] [--classes abcdefgp] [--module-size PX] [--native]
// --module-size: the package's calls at PX-pixel modules (default 4, the
// package's default, passed as no options at all); the module's own
// QX7Write draws 2-pixel modules as bench/ does.
// --native also runs the native benchmark (bench/run) for QX7Write at
// 32 bpp and sets the module's own QX7Write against it.
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { CLASSES } from './corpus.js';
import { CONTESTANTS, settings } from './contestants.js';
import { measure } from '../src/index.js';

const args = process.argv.slice(2);
const option = (name, fallback) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : fallback; };
const reps = Number(option('--reps', 7));
const sliceMs = Number(option('--slice-ms', 25));
const classes = CLASSES.filter((c) => option('--classes', 'abcdefgp').includes(c.id));
settings.moduleSize = Number(option('--module-size', 4));
const withNative = args.includes('--native');

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

// Milliseconds per symbol over one slice, the 16 messages in turn.
function slice(run, start) {
  let n = 0, i = start;
  const t0 = performance.now();
  let t = t0;
  do { run(i); i = (i + 1) % 16; n++; if ((n & 7) === 0 || n < 8) t = performance.now(); } while (t - t0 < sliceMs);
  return (performance.now() - t0) / n;
}
async function sliceAsync(run, start) {
  let n = 0, i = start;
  const t0 = performance.now();
  do { await run(i); i = (i + 1) % 16; n++; } while (performance.now() - t0 < sliceMs);
  return (performance.now() - t0) / n;
}

const fmt = (perSecond) => perSecond >= 1e6 ? `${(perSecond / 1e6).toFixed(2)}M` : perSecond >= 1e3 ? `${(perSecond / 1e3).toFixed(perSecond >= 1e5 ? 0 : 1)}k` : perSecond.toFixed(perSecond >= 100 ? 0 : 1);
const pad = (s, n) => String(s).padStart(n);

console.log(`Data Matrix in Node ${process.version}: square automatic size, the shortest encodation (qx QX7Write: the look-ahead), ` +
  `${settings.moduleSize}-pixel modules (qx QX7Write: 2), 2-module quiet zone`);
console.log('Contestants:');
for (const c of CONTESTANTS) console.log(`  ${c.name.padEnd(17)} ${c.output}`);

const results = {};  // class -> contestant -> [ms per symbol per rep]
console.log('\nRead back before timing (every message of each class):');
for (const k of classes) {
  const m = measure(k.bytes[0], k.gs1 ? { gs1: true } : undefined);
  const prepared = [];
  for (const c of CONTESTANTS) {
    const p = c.prepare(k);
    if (p) for (let i = 0; i < 16; i++) await p.check(i);
    prepared.push(p);
  }
  console.log(`  ${k.id}  ${k.name.padEnd(24)} ${m.rows}x${m.columns}: ${prepared.filter(Boolean).length} contestants read back`);
  results[k.id] = { prepared, times: CONTESTANTS.map(() => []), size: `${m.rows}x${m.columns}` };
}

for (let rep = 0; rep < reps; rep++) {
  for (const k of classes) {
    const r = results[k.id];
    // A different contestant goes first in every repetition.
    for (let j = 0; j < CONTESTANTS.length; j++) {
      const ci = (j + rep) % CONTESTANTS.length;
      const c = CONTESTANTS[ci];
      if (!r.prepared[ci]) continue;
      const run = r.prepared[ci].run;
      r.times[ci].push(c.async ? await sliceAsync(run, rep) : slice(run, rep));
    }
  }
}

// The native QX7Write at 32 bpp (bench/run), in rounds that alternate
// with the module's own QX7Write on the same classes, so that both see the
// machine in the same state; the ratio is taken within each round.
let native = null, nativeRatio = null;
// The native contestant that makes the module's direct call: QX7Write at
// 32 bits per pixel with WF_COLORS, top-down.
const NATIVE = 'w32c';
// The rates of NATIVE in bench/run's table of symbols per second, whose
// columns are the classes: [[class, per second], ...].
function nativeRates(out) {
  const unit = { M: 1e6, k: 1e3, '': 1 };
  const lines = out.slice(out.indexOf('Symbols per second')).split('\n');
  const head = lines[1].trim().split(/\s+/);
  const row = lines.find((line) => line.trim().split(/\s+/)[0] === NATIVE);
  if (!row || !head.every((id) => /^[a-g8]$/.test(id))) throw new Error(`bench/run: no ${NATIVE} row in its table of symbols per second`);
  return row.trim().split(/\s+/).slice(1).map((v, k) => {
    const m = /^([\d.]+)([Mk]?)$/.exec(v);
    return [head[k], m ? Number(m[1]) * unit[m[2]] : NaN];
  }).filter(([, v]) => v > 0);
}
if (withNative) {
  const root = fileURLToPath(new URL('../..', import.meta.url));
  const direct = CONTESTANTS.findIndex((c) => c.direct);
  const nativeClasses = classes.filter((k) => results[k.id].prepared[direct]);
  const ids = nativeClasses.map((c) => c.id).join('');
  native = {};
  nativeRatio = {};
  for (const k of nativeClasses) { native[k.id] = []; nativeRatio[k.id] = []; }
  const wasmBefore = {};
  for (let round = 0; round < reps; round++) {
    // The module's QX7Write just before and just after the native run.
    for (const k of nativeClasses) {
      const run = results[k.id].prepared[direct].run;
      slice(run, round);
      wasmBefore[k.id] = slice(run, round) + slice(run, round + 1) + slice(run, round + 2) + slice(run, round + 3);
    }
    const out = execFileSync(`${root}bench/run`, ['--only', NATIVE, '--threads', '1', '--reps', '1',
      '--slice-ms', String(sliceMs * 4), '--classes', ids], { encoding: 'utf8', maxBuffer: 1 << 24 });
    for (const [id, perSecond] of nativeRates(out)) {
      if (!native[id]) continue;
      const run = results[id].prepared[direct].run;
      const wasmMs = (wasmBefore[id] + slice(run, round) + slice(run, round + 1) + slice(run, round + 2) + slice(run, round + 3)) / 8;
      native[id].push(perSecond);
      nativeRatio[id].push(wasmMs * perSecond / 1000);
    }
  }
}

const idx = Object.fromEntries(CONTESTANTS.map((c, i) => [c.name, i]));
console.log(`\nSymbols per second, one thread (median of ${reps} repetitions)`);
console.log('    size    ' + CONTESTANTS.map((c) => pad(c.name, 17)).join('') + (native ? pad('native QX7Write', 17) : ''));
for (const k of classes) {
  const r = results[k.id];
  const med = r.times.map((t) => (t.length ? fmt(1000 / median(t)) : '-'));
  console.log(`${k.id}   ${r.size.padEnd(8)}` + med.map((v) => pad(v, 17)).join('') + (native ? pad(native[k.id]?.length ? fmt(median(native[k.id])) : '-', 17) : ''));
}

// Ratios within each repetition, then their median: like output against like output.
const ratio = (r, slow, fast) => median(r.times[idx[slow]].map((t, i) => t / r.times[idx[fast]][i]));
const columns = [
  ['drawInto/bwip raw', 'bwip-js raw', 'qx drawInto', 300],
  ['draw/bwip raw', 'bwip-js raw', 'qx draw', 200],
  ['drawInto/zxing', 'zxing-wasm write', 'qx drawInto', 100],
  ['draw/zxing', 'zxing-wasm write', 'qx draw', 100],
  ['toSVG/bwip SVG', 'bwip-js toSVG', 'qx toSVG', 50],
];
console.log('\nSpeed-ups, one thread (median over repetitions of the ratio within each repetition)');
console.log('    ' + columns.map(([n]) => pad(n, 19)).join('') + (native ? pad('native/wasm time', 19) : ''));
for (const k of classes) {
  const r = results[k.id];
  let line = `${k.id}   ` + columns.map(([, slow, fast]) => pad(`${ratio(r, slow, fast).toFixed(0)}x`, 19)).join('');
  if (native && nativeRatio[k.id]?.length) line += pad(`${median(nativeRatio[k.id]).toFixed(2)}x`, 19);
  console.log(line);
}
console.log('  goals: drawInto >= 300x and draw >= 200x bwip-js raw, both >= 100x zxing-wasm, toSVG >= 50x bwip-js toSVG');

// draw is drawInto and a result of its own; the owned copy alone is that
// result's part. The best draw/zxing any such draw reaches: zxing-wasm's
// time over drawInto's and the copy's together, within each repetition.
console.log('\nThe floor of draw: its result\'s own memory (the owned copy row: a fresh Uint8ClampedArray of the picture, copied out of the module)');
console.log('    ' + ['owned copy', 'draw - drawInto', '(drawInto+copy)/draw', 'zxing/(drawInto+copy)'].map((n) => pad(n, 23)).join(''));
const us = (ms) => `${(ms * 1000).toFixed(2)} us`;
for (const k of classes) {
  const r = results[k.id];
  const [into, drawn, copy, zx] = ['qx drawInto', 'qx draw', 'owned copy', 'zxing-wasm write'].map((n) => r.times[idx[n]]);
  const reps = copy.map((_, i) => i);
  const cells = [us(median(copy)), us(median(reps.map((i) => drawn[i] - into[i]))),
    median(reps.map((i) => (into[i] + copy[i]) / drawn[i])).toFixed(2), `${median(reps.map((i) => zx[i] / (into[i] + copy[i]))).toFixed(0)}x`];
  console.log(`${k.id}   ` + cells.map((v) => pad(v, 23)).join(''));
}
if (native) console.log('  native/wasm time: how many times longer the module\'s QX7Write takes than the native one, in alternating rounds (goal <= 1.3)');
