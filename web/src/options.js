// SPDX-License-Identifier: MIT
// JavaScript options to the fields of the library's records. The library
// takes module sizes in thousandths of an inch (mils) at the caller's
// resolution (dpi, in whole dots per inch), and so knows the physical
// size that measure() and toSVG() report: millimetres are turned into
// mils, pixels into the mils that the library turns back into exactly
// those pixels.
import {
  WF_STRUCTURED_APPEND, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER, WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER,
  WF_BASE256, WF_COLORS, WF_TRANSPARENT, WF_RECTANGULAR,
} from './records.js';
import { sizeNamed, symbolSizes } from './sizes.js';
import { OptionError, Qxbar7wuError } from './errors.js';

export const DEFAULTS = Object.freeze({
  size: 'auto', rectangular: false, base256: false, structuredAppend: null,
  moduleSize: 4, unit: 'px', dpi: 96,
  color: '#000000', background: '#ffffff', transparent: false,
  align: 'left', valign: 'top', allowEmpty: false, quietZone: 2, rotate: 0,
  sizes: 'default', eci: null, utf8Eci: true, readerInit: false, macro: true,
  encodation: 'minimal', gs1: false, gs1Separator: 'fnc1', gs1Check: true,
});

export { OptionError };

// A value as an error message shows it: never throws (BigInt, symbols,
// objects with hostile toString).
export function show(value) {
  switch (typeof value) {
    case 'string': return JSON.stringify(value.length > 40 ? value.slice(0, 40) + '…' : value);
    case 'number': case 'boolean': case 'undefined': return String(value);
    case 'bigint': return `${value}n`;
    case 'symbol': return 'a symbol';
    case 'function': return 'a function';
    default: return value === null ? 'null' : Array.isArray(value) ? 'an array' : 'an object';
  }
}

// The option names, each with the nearest known one for a typo.
export const OPTION_KEYS = ['size', 'rectangular', 'base256', 'structuredAppend', 'moduleSize', 'unit', 'dpi',
  'color', 'background', 'transparent', 'align', 'valign', 'rect', 'allowEmpty', 'quietZone', 'rotate',
  'sizes', 'eci', 'utf8Eci', 'readerInit', 'macro', 'encodation',
  'gs1', 'gs1Separator', 'gs1Check'];
const APPEND_KEYS = ['position', 'count', 'fileId', 'fileId1', 'fileId2'];
const RECT_KEYS = ['left', 'top', 'width', 'height'];

function distance(a, b) {
  a = a.toLowerCase();
  b = b.toLowerCase();
  let row = Array.from({ length: b.length + 1 }, (_, i) => i);
  for (let i = 1; i <= a.length; i++) {
    const next = [i];
    for (let j = 1; j <= b.length; j++) {
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    row = next;
  }
  return row[b.length];
}

export function nearest(key, known) {
  let best = known[0], d = Infinity;
  for (const k of known) {
    const e = distance(key, k);
    if (e < d) { d = e; best = k; }
  }
  return best;
}

// The caller's object read once into a plain record of known keys: a
// getter is called once, an unknown key is an error that names the
// nearest known one.
function record(value, known, what) {
  if (value === null || typeof value !== 'object' || Array.isArray(value)) {
    throw new OptionError(`${what} must be an object, not ${show(value)}`);
  }
  const out = Object.create(null);
  for (const key of Object.keys(value)) {
    if (!known.includes(key)) {
      throw new OptionError(`unknown ${what === 'options' ? 'option' : what + ' field'} ${show(key)}; did you mean ${show(nearest(key, known))}?`);
    }
    out[key] = value[key];
  }
  return out;
}

function boolean(value, what) {
  if (value === undefined) return false;
  if (typeof value !== 'boolean') throw new OptionError(`${what} must be true or false, not ${show(value)}`);
  return value;
}

const HEX = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// '#rgb', '#rgba', '#rrggbb' or '#rrggbbaa'.
export function parseColor(text, what) {
  const m = typeof text === 'string' && HEX.exec(text);
  if (!m) throw new OptionError(`${what} must be a CSS hex colour such as '#1a2b3c', not ${show(text)}`);
  let h = m[1];
  if (h.length <= 4) h = h.replace(/./g, '$&$&');
  const v = parseInt(h.slice(0, 6), 16);
  return { r: v >>> 16, g: (v >>> 8) & 255, b: v & 255, a: h.length === 8 ? parseInt(h.slice(6), 16) : 255 };
}

// The colour word the library writes at 32 bits per pixel: 0xAABBGGRR
// lands in memory as the bytes R, G, B, A, which is canvas RGBA.
function colorWord(c) {
  return (c.r | (c.g << 8) | (c.b << 16) | (c.a << 24)) | 0;
}

function positive(value, what) {
  if (typeof value !== 'number' || !(value > 0) || !Number.isFinite(value)) {
    throw new OptionError(`${what} must be a positive number, not ${show(value)}`);
  }
  return value;
}

// An integer from min to max (the record's 32-bit fields).
function integer(value, what, fallback, min = -0x80000000, max = 0x7fffffff) {
  if (value === undefined) return fallback;
  if (!Number.isInteger(value) || value < min || value > max) {
    throw new OptionError(`${what} must be an integer from ${min} to ${max}, not ${show(value)}`);
  }
  return value;
}

// A field the record holds in one byte; integers it cannot hold become 0,
// which the library refuses as it refuses any value out of its range.
function byteField(value, min, max, what) {
  if (!Number.isInteger(value)) throw new OptionError(`${what} must be an integer, not ${show(value)}`);
  return value >= min && value <= max ? value : 0;
}

// A size: { number } for the record's symbolNumber (-1 automatic), or
// { rows, columns } for a size the record reaches only by dimensions (DMRE).
function symbolSize(size) {
  if (size === undefined || size === null || size === 'auto') return { number: -1, rows: 0, columns: 0 };
  const count = symbolSizes().filter((s) => s.number > 0).length;
  if (Number.isInteger(size) && size >= 1 && size <= count) return { number: size, rows: 0, columns: 0 };
  const found = typeof size === 'string' ? sizeNamed(size) : null;
  if (!found) throw new OptionError(`size must be 'auto', a size such as '16x16', '8x18' or '8x48', or 1 to ${count}, not ${show(size)}`);
  return found.number > 0 ? { number: found.number, rows: 0, columns: 0 } : { number: -1, rows: found.rows, columns: found.columns };
}

// The sets an automatic size is chosen from, as the options record numbers them.
const SIZE_SETS = Object.assign(Object.create(null), { default: 0, square: 1, rectangular: 2, 'rectangular-dmre': 3, all: 4 });

// The mils the library turns into exactly `pixels` at `dpi` (its rounding:
// half up), else the nearest (above 1000 dpi not every pixel count is a
// whole number of mils).
function milsFor(pixels, dpi) {
  const guess = Math.round((pixels * 1000) / dpi);
  for (const m of [guess, guess - 1, guess + 1]) {
    if (m >= 1 && Math.floor((m * dpi) / 1000 + 0.5) === pixels) return m;
  }
  return Math.max(guess, 1);
}

const ROTATIONS = [0, 90, 180, 270];

// The options record's encodation: the shortest stream by default, as
// zint gives it; the C API's original functions keep the look-ahead.
const ENCODATIONS = Object.assign(Object.create(null), { original: 0, minimal: 1 });

// The options record's content: the message's bytes, a bracketed GS1
// element string (or a Digital Link URI), or one with GS separators.
const CONTENT_BYTES = 0, CONTENT_GS1 = 1, CONTENT_GS1_RAW = 2;

function gs1Content(o) {
  const gs1 = o.gs1;
  const content = gs1 === undefined || gs1 === false ? CONTENT_BYTES : gs1 === true ? CONTENT_GS1 : gs1 === 'raw' ? CONTENT_GS1_RAW : -1;
  if (content < 0) throw new OptionError(`gs1 must be true (a bracketed element string), 'raw' (GS-separated) or false, not ${show(gs1)}`);
  const separator = pick(o.gs1Separator, 'fnc1');
  if (separator !== 'fnc1' && separator !== 'gs') throw new OptionError(`gs1Separator must be 'fnc1' or 'gs', not ${show(separator)}`);
  const check = o.gs1Check === undefined ? true : boolean(o.gs1Check, 'gs1Check');
  if (content === CONTENT_BYTES && (separator === 'gs' || !check)) {
    throw new OptionError(`${separator === 'gs' ? "gs1Separator: 'gs'" : 'gs1Check: false'} needs gs1: true or 'raw'`);
  }
  if (content !== CONTENT_BYTES && o.base256 === true) throw new OptionError('base256 cannot hold a GS1 element string (its FNC1s); leave one of them out');
  return { content, gs1Separator: separator === 'gs', gs1NoCheck: !check };
}

const H_ALIGN = Object.assign(Object.create(null), { left: 0, center: WF_ALIGN_HCENTER, right: WF_ALIGN_RIGHT });
const V_ALIGN = Object.assign(Object.create(null), { top: 0, middle: WF_ALIGN_VCENTER, bottom: WF_ALIGN_BOTTOM });

// Colours already parsed: labels are drawn again and again in few colours.
const colorCache = new Map();
function cachedColor(text, what) {
  let c = colorCache.get(text);
  if (c === undefined) {
    c = parseColor(text, what);
    c.word = colorWord(c);
    if (colorCache.size > 256) colorCache.clear();
    colorCache.set(text, c);
  }
  return c;
}

const pick = (value, fallback) => (value === undefined ? fallback : value);

// options: the caller's object (or undefined); extraKeys: keys a call
// takes besides the options (drawInto's message). Returns the request
// the records are filled from, with `extra` holding those keys' values.
export function parseOptions(options, extraKeys = NO_KEYS) {
  if (extraKeys !== NO_KEYS) return parseRecord(record(options, OPTION_KEYS.concat(extraKeys), 'options'), extraKeys);
  if (options === undefined) return defaultRequest || (defaultRequest = parseRecord(record(DEFAULTS, OPTION_KEYS, 'options'), NO_KEYS));
  return cachedRequest(options);
}

// The request of the defaults, made once: most calls pass no options.
let defaultRequest = null;

// The last request of each options object, reused while the object holds
// the same keys with the same values: labels are drawn again and again
// with one options object. The object is still read once a call (each
// getter called once) and compared value by value; a nested object
// (structuredAppend, rect) may have changed inside, so such options are
// parsed every time. Requests are never changed by the calls that use them.
const requestCache = new WeakMap();
const KNOWN_KEY = Object.assign(Object.create(null), Object.fromEntries(OPTION_KEYS.map((k) => [k, true])));

function cachedRequest(options) {
  if (options === null || typeof options !== 'object' || Array.isArray(options)) return parseRecord(record(options, OPTION_KEYS, 'options'), NO_KEYS);
  const keys = Object.keys(options);
  const values = new Array(keys.length);
  let plain = true;
  for (let k = 0; k < keys.length; k++) {
    const key = keys[k];
    if (KNOWN_KEY[key] !== true) record({ [key]: undefined }, OPTION_KEYS, 'options');
    const value = options[key];
    if (value !== null && (typeof value === 'object' || typeof value === 'function')) plain = false;
    values[k] = value;
  }
  const cached = requestCache.get(options);
  if (plain && cached !== undefined && cached.keys.length === keys.length &&
      cached.keys.every((key, k) => key === keys[k] && Object.is(cached.values[k], values[k]))) {
    return cached.request;
  }
  const o = Object.create(null);
  for (let k = 0; k < keys.length; k++) o[keys[k]] = values[k];
  const request = parseRecord(o, NO_KEYS);
  if (plain) requestCache.set(options, { keys, values, request });
  return request;
}

// o: the caller's options read once into a record of known keys.
function parseRecord(o, extraKeys) {
  const rectangular = boolean(o.rectangular, 'rectangular');
  const base256 = boolean(o.base256, 'base256');
  const transparent = boolean(o.transparent, 'transparent');
  const allowEmpty = boolean(o.allowEmpty, 'allowEmpty');
  let flags = WF_COLORS;
  if (rectangular) flags |= WF_RECTANGULAR;
  if (base256) flags |= WF_BASE256;
  if (transparent) flags |= WF_TRANSPARENT;

  let appendPosition = 0, appendCount = 0, fileId1 = 0, fileId2 = 0;
  if (o.structuredAppend !== undefined && o.structuredAppend !== null) {
    const sa = record(o.structuredAppend, APPEND_KEYS, 'structuredAppend');
    flags |= WF_STRUCTURED_APPEND;
    appendPosition = byteField(sa.position, -128, 127, 'structuredAppend.position');
    appendCount = byteField(sa.count, -128, 127, 'structuredAppend.count');
    let ids;
    if (sa.fileId !== undefined) {
      const f = sa.fileId;
      if (!Array.isArray(f) || f.length !== 2 || sa.fileId1 !== undefined || sa.fileId2 !== undefined) {
        throw new OptionError(`structuredAppend.fileId must be a pair [a, b] (or give fileId1 and fileId2), not ${show(f)}`);
      }
      ids = [f[0], f[1]];
    } else if (sa.fileId1 !== undefined && sa.fileId2 !== undefined) {
      ids = [sa.fileId1, sa.fileId2];
    } else {
      throw new OptionError('structuredAppend needs fileId: [a, b] (or fileId1 and fileId2)');
    }
    fileId1 = byteField(ids[0], 0, 255, 'structuredAppend.fileId');
    fileId2 = byteField(ids[1], 0, 255, 'structuredAppend.fileId');
  }

  const dpi = positive(pick(o.dpi, DEFAULTS.dpi), 'dpi');
  const size = positive(pick(o.moduleSize, DEFAULTS.moduleSize), 'moduleSize');
  const unit = pick(o.unit, DEFAULTS.unit);
  const xResolution = Math.round(dpi);
  if (xResolution < 1) throw new OptionError(`dpi must be at least 0.5 (it is taken in whole dots per inch), not ${show(dpi)}`);
  if (xResolution > 0x1fffffff) throw new OptionError(`dpi ${dpi} is too large`);
  let moduleSize;
  switch (unit) {
    case 'px': moduleSize = milsFor(Math.round(size), xResolution); break;
    case 'mm': moduleSize = Math.round((size * 1000) / 25.4); break;
    case 'mils': moduleSize = Math.round(size); break;
    default:
      throw new OptionError(`unit must be 'px', 'mm' or 'mils', not ${show(unit)}`);
  }
  if ((unit === 'mm' ? (size * dpi) / 25.4 : size) > 32767) throw new OptionError(`moduleSize ${size} ${unit} is too large`);
  if (moduleSize > 32767) {
    throw new Qxbar7wuError('ERR_QX_TOO_LARGE', `qxbar7wu: moduleSize ${size} ${unit} at ${xResolution} dpi is more than 32,767 thousandths of an inch, the largest module`);
  }
  const quietZone = o.quietZone === undefined ? -1 : integer(o.quietZone, 'quietZone', -1, 0, 16);
  const rotate = pick(o.rotate, 0);
  if (!ROTATIONS.includes(rotate)) throw new OptionError(`rotate must be 0, 90, 180 or 270, not ${show(rotate)}`);

  const align = pick(o.align, DEFAULTS.align), valign = pick(o.valign, DEFAULTS.valign);
  const h = typeof align === 'string' ? H_ALIGN[align] : undefined;
  const v = typeof valign === 'string' ? V_ALIGN[valign] : undefined;
  if (h === undefined) throw new OptionError(`align must be 'left', 'center' or 'right', not ${show(align)}`);
  if (v === undefined) throw new OptionError(`valign must be 'top', 'middle' or 'bottom', not ${show(valign)}${valign === 'center' ? " (the vertical centre is 'middle')" : ''}`);

  const fore = cachedColor(pick(o.color, DEFAULTS.color), 'color');
  const back = cachedColor(pick(o.background, DEFAULTS.background), 'background');
  let rectLeft = 0, rectTop = 0, rectWidth = 0, rectHeight = 0;
  if (o.rect !== undefined && o.rect !== null) {
    const rect = record(o.rect, RECT_KEYS, 'rect');
    rectLeft = integer(rect.left, 'rect.left', 0);
    rectTop = integer(rect.top, 'rect.top', 0);
    rectWidth = integer(rect.width, 'rect.width', 0, 0);
    rectHeight = integer(rect.height, 'rect.height', 0, 0);
  }
  const sizeSet = SIZE_SETS[typeof o.sizes === 'string' ? o.sizes : ''];
  if (o.sizes !== undefined && sizeSet === undefined) {
    throw new OptionError(`sizes must be 'default', 'square', 'rectangular', 'rectangular-dmre' or 'all', not ${show(o.sizes)}`);
  }
  const eci = o.eci === undefined || o.eci === null ? -1 : integer(o.eci, 'eci', -1, 0, 999999);
  const utf8Eci = o.utf8Eci === undefined ? true : boolean(o.utf8Eci, 'utf8Eci');
  const readerInit = boolean(o.readerInit, 'readerInit');
  const macro = o.macro === undefined ? true : boolean(o.macro, 'macro');
  const encodation = ENCODATIONS[typeof o.encodation === 'string' ? o.encodation : ''];
  if (o.encodation !== undefined && encodation === undefined) {
    throw new OptionError(`encodation must be 'minimal' or 'original', not ${show(o.encodation)}`);
  }
  const { content, gs1Separator, gs1NoCheck } = gs1Content(o);
  const symbol = symbolSize(o.size);
  const extra = Object.create(null);
  for (const key of extraKeys) extra[key] = o[key];
  return {
    flags, alignFlags: h | v, transparent, allowEmpty,
    appendPosition, appendCount, fileId1, fileId2,
    symbolNumber: symbol.number, symbolRows: symbol.rows, symbolColumns: symbol.columns, sizeSet: sizeSet || 0,
    eci, utf8Eci, readerInit, macro, encodation: encodation === undefined ? 1 : encodation,
    content, gs1Separator, gs1NoCheck, moduleSize, xResolution, dpi, quietZone, rotate,
    fore, back, foreColor: fore.word, backColor: back.word, alpha: fore.a !== 255 || back.a !== 255,
    rectLeft, rectTop, rectWidth, rectHeight, extra,
    guess: -1, extents: null,  // paint.js's, worked out on first use
  };
}

const NO_KEYS = [];
