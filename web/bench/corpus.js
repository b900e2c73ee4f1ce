// SPDX-License-Identifier: MIT
// The benchmark classes a-g of bench/ (bench/corpus.cpp): the same
// generator with the same seeds, so that the same bytes are drawn here as
// in the native benchmark; and p, the GS1 pharma packs of
// bench/gs1_cost.cpp (the same sixteen element strings).

class Rng {
  constructor(seed) { this.state = seed; }
  next() {
    const M = 0xffffffffffffffffn;
    let s = this.state;
    s ^= (s << 13n) & M;
    s ^= s >> 7n;
    s ^= (s << 17n) & M;
    this.state = s;
    return Number((s >> 11n) & 0xffffffffn);
  }
  below(n) { return this.next() % n; }
  pick(set) { return set[this.below(set.length)]; }
}

const CAPITALS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
const SMALL = 'abcdefghijklmnopqrstuvwxyz';
const DIGITS = '0123456789';
const WORDS = ['Order', 'QTY', 'lot', 'Ship-to:', 'REF#', 'batch', '(blue)', 'N/A', 'kg', 'Box', 'ID=',
  'date', '2024-06-30', 'x', 'SN:', 'Widget'];

function repeat(r, count, set) {
  let s = '';
  for (let i = count; i > 0; --i) s += r.pick(set);
  return s;
}

const GENERATORS = {
  a: (r) => repeat(r, 3, CAPITALS) + repeat(r, 3, DIGITS) + '-' + repeat(r, 4, DIGITS),
  b: (r) => {
    let s = '';
    while (s.length < 100) {
      switch (r.below(4)) {
        case 0: s += WORDS[r.below(16)]; break;
        case 1: s += repeat(r, 1 + r.below(5), DIGITS); break;
        case 2: s += repeat(r, 2 + r.below(6), SMALL); break;
        default: s += repeat(r, 2 + r.below(4), CAPITALS); break;
      }
      s += r.below(5) === 0 ? ', ' : ' ';
    }
    return s.slice(0, 100);
  },
  c: (r) => {
    let s = '';
    while (s.length < 500) {
      s += repeat(r, 1 + r.below(9), SMALL);
      const p = r.below(12);
      s += p === 0 ? ', ' : p === 1 ? '. ' : ' ';
    }
    return s.slice(0, 500);
  },
  d: (r) => repeat(r, 1000, DIGITS),
  e: (r) => { let s = ''; while (s.length < 300) s += String.fromCharCode(r.below(256)); return s; },
  f: (r) => {
    let s = '';
    while (s.length < 2250) { s += repeat(r, 2 + r.below(8), CAPITALS); s += ' '; }
    s = s.slice(0, 2250);
    return s.endsWith(' ') ? s.slice(0, -1) + 'Z' : s;
  },
  g: (r, i) => Array.from({ length: 600 }, (_, k) => 'aA1!'[(k + (i % 4)) % 4]).join(''),
};

export const CLASSES = [
  ['a', 'part numbers, 11 B'], ['b', 'mixed text, 100 B'], ['c', 'lower-case prose, 500 B'],
  ['d', 'digits, 1000 B'], ['e', 'binary, 300 B'], ['f', 'upper-case text, 2250 B'], ['g', 'aA1! repeated, 600 B'],
].map(([id, name]) => {
  const r = new Rng(0x9e3779b97f4a7c15n ^ ((BigInt(id.charCodeAt(0)) * 0x100000001b3n) & 0xffffffffffffffffn));
  const texts = Array.from({ length: 16 }, (_, i) => GENERATORS[id](r, i));
  // Each message as its bytes (latin-1: every char is one byte 0-255).
  const bytes = texts.map((t) => Uint8Array.from(t, (c) => c.charCodeAt(0)));
  return { id, name, texts, bytes };
});

// Sixteen packs of one product, GTIN, expiry, batch and serial (four AIs,
// 47 characters): the batches and serials differ, drawn from bench/'s
// generator (a 32-bit linear congruence).
function pharmaStrings() {
  const alnum = 'ABCDEFGHJKLMNPQRSTUVWXYZ0123456789';
  let seed = 12345;
  const next = () => { seed = (Math.imul(seed, 1103515245) + 12345) >>> 0; return seed >>> 16; };
  return Array.from({ length: 16 }, () => {
    let batch = '', serial = '';
    for (let k = 0; k < 4; k++) batch += alnum[next() % 34];
    for (let k = 0; k < 7; k++) serial += alnum[next() % 34];
    return `(01)09506000134352(17)261231(10)${batch}(21)${serial}`;
  });
}

{
  const texts = pharmaStrings();
  CLASSES.push({ id: 'p', name: 'GS1 pharma pack, 47 B', gs1: true, texts, bytes: texts.map((t) => Uint8Array.from(t, (c) => c.charCodeAt(0))) });
}
