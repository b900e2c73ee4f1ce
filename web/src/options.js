// SPDX-License-Identifier: MIT
// JavaScript options to the fields of the library's request record.
// Module sizes in pixels or millimetres are handed to the library as
// pixels (1000 dots per inch makes a thousandth of an inch one pixel);
// sizes in mils go to it as they are, with the caller's resolution.
import {
  WF_STRUCTURED_APPEND, WF_ALIGN_RIGHT, WF_ALIGN_HCENTER, WF_ALIGN_BOTTOM, WF_ALIGN_VCENTER,
  WF_BASE256, WF_COLORS, WF_TRANSPARENT, WF_RECTANGULAR,
} from './records.js';
import { symbolNumberOf } from './sizes.js';

export const DEFAULTS = Object.freeze({
  size: 'auto', rectangular: false, base256: false, structuredAppend: null,
  moduleSize: 4, unit: 'px', dpi: 96,
  color: '#000000', background: '#ffffff', transparent: false,
  align: 'left', valign: 'top',
});

export class OptionError extends TypeError {
  constructor(message) {
    super(`qxbar7wu: ${message}`);
    this.name = 'TypeError';
    this.code = 'ERR_QX_OPTION';
  }
}

const HEX = /^#([0-9a-f]{3,4}|[0-9a-f]{6}|[0-9a-f]{8})$/i;

// '#rgb', '#rgba', '#rrggbb' or '#rrggbbaa'.
export function parseColor(text, what) {
  const m = typeof text === 'string' && HEX.exec(text);
  if (!m) throw new OptionError(`${what} must be a CSS hex colour such as '#1a2b3c', not ${JSON.stringify(text)}`);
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
    throw new OptionError(`${what} must be a positive number, not ${JSON.stringify(value)}`);
  }
  return value;
}

function integer(value, what, fallback) {
  if (value === undefined || value === null) return fallback;
  if (!Number.isInteger(value)) throw new OptionError(`${what} must be an integer, not ${JSON.stringify(value)}`);
  return value;
}

// A field the record holds in one byte; values it cannot hold become 0,
// which the library refuses as it refuses any value out of its range.
function byteField(value, min, max) {
  return Number.isInteger(value) && value >= min && value <= max ? value : 0;
}

function symbolNumber(size) {
  if (size === undefined || size === null || size === 'auto') return -1;
  if (Number.isInteger(size) && size >= 1 && size <= 30) return size;
  const n = typeof size === 'string' ? symbolNumberOf(size) : 0;
  if (!n) throw new OptionError(`size must be 'auto', a size such as '16x16' or '8x18', or 1 to 30, not ${JSON.stringify(size)}`);
  return n;
}

const H_ALIGN = Object.assign(Object.create(null), { left: 0, center: WF_ALIGN_HCENTER, right: WF_ALIGN_RIGHT });
const V_ALIGN = Object.assign(Object.create(null), { top: 0, middle: WF_ALIGN_VCENTER, center: WF_ALIGN_VCENTER, bottom: WF_ALIGN_BOTTOM });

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

export function parseOptions(options) {
  if (options === undefined) options = DEFAULTS;
  else if (options === null || typeof options !== 'object') throw new OptionError('options must be an object');
  const o = options;
  let flags = WF_COLORS;
  if (o.rectangular) flags |= WF_RECTANGULAR;
  if (o.base256) flags |= WF_BASE256;
  if (o.transparent) flags |= WF_TRANSPARENT;

  let appendPosition = 0, appendCount = 0, fileId1 = 0, fileId2 = 0;
  if (o.structuredAppend) {
    const sa = o.structuredAppend;
    flags |= WF_STRUCTURED_APPEND;
    appendPosition = byteField(sa.position, -128, 127);
    appendCount = byteField(sa.count, -128, 127);
    const ids = Array.isArray(sa.fileId) ? sa.fileId : [sa.fileId1, sa.fileId2];
    fileId1 = byteField(ids[0], 0, 255);
    fileId2 = byteField(ids[1], 0, 255);
  }

  const dpi = positive(pick(o.dpi, DEFAULTS.dpi), 'dpi');
  const size = positive(pick(o.moduleSize, DEFAULTS.moduleSize), 'moduleSize');
  const unit = pick(o.unit, DEFAULTS.unit);
  let moduleSize, xResolution, moduleMm;
  switch (unit) {
    case 'px':
      moduleSize = Math.round(size);
      xResolution = 1000;
      moduleMm = (size * 25.4) / dpi;
      break;
    case 'mm':
      moduleSize = Math.round((size * dpi) / 25.4);
      xResolution = 1000;
      moduleMm = size;
      break;
    case 'mils':
      moduleSize = Math.round(size);
      xResolution = Math.round(dpi);
      moduleMm = (moduleSize * 254) / 10000;
      break;
    default:
      throw new OptionError(`unit must be 'px', 'mm' or 'mils', not ${JSON.stringify(unit)}`);
  }
  if (moduleSize > 32767) throw new OptionError(`moduleSize ${size} ${unit} is too large`);
  if (xResolution > 0x1fffffff) throw new OptionError(`dpi ${dpi} is too large`);

  const align = pick(o.align, DEFAULTS.align), valign = pick(o.valign, DEFAULTS.valign);
  const h = H_ALIGN[align], v = V_ALIGN[valign];
  if (typeof align !== 'string' || h === undefined) throw new OptionError(`align must be 'left', 'center' or 'right', not ${JSON.stringify(align)}`);
  if (typeof valign !== 'string' || v === undefined) throw new OptionError(`valign must be 'top', 'middle' or 'bottom', not ${JSON.stringify(valign)}`);

  const fore = cachedColor(pick(o.color, DEFAULTS.color), 'color');
  const back = cachedColor(pick(o.background, DEFAULTS.background), 'background');
  const rect = o.rect;
  return {
    flags, alignFlags: h | v, transparent: !!o.transparent,
    appendPosition, appendCount, fileId1, fileId2,
    symbolNumber: symbolNumber(o.size), moduleSize, xResolution, dpi, moduleMm,
    fore, back, foreColor: fore.word, backColor: back.word,
    rectLeft: rect ? integer(rect.left, 'rect.left', 0) : 0, rectTop: rect ? integer(rect.top, 'rect.top', 0) : 0,
    rectWidth: rect ? integer(rect.width, 'rect.width', 0) : 0, rectHeight: rect ? integer(rect.height, 'rect.height', 0) : 0,
  };
}
