// SPDX-License-Identifier: MIT
/** Data Matrix ECC 200 symbols drawn by the Qxbar7wu library (WebAssembly). */

/** A message: a string is encoded as UTF-8, bytes are taken as they are. */
export type Message = string | Uint8Array | Uint8ClampedArray;

/** A symbol size by name ('16x16', '8x18'), by number (1 to 30) or 'auto'. */
export type SymbolSize = 'auto' | string | number;

export interface StructuredAppend {
  /** Position of this symbol in the sequence, 1 to count. */
  position: number;
  /** Number of symbols in the sequence, 2 to 16. */
  count: number;
  /** The two file identification bytes, each 1 to 254. */
  fileId?: [number, number];
  fileId1?: number;
  fileId2?: number;
}

export interface Options {
  /** 'auto' (default), a size name such as '24x24' or '12x36', or 1 to 30. */
  size?: SymbolSize;
  /** Automatic sizing among the rectangular sizes. Default false. */
  rectangular?: boolean;
  /** Encode the whole message as one Base 256 field. Default false. */
  base256?: boolean;
  /** This symbol is one of a structured-append sequence. */
  structuredAppend?: StructuredAppend | null;
  /** Edge of one module in `unit`s. Default 4 (pixels). Never less than 2 pixels. */
  moduleSize?: number;
  /** Unit of moduleSize: 'px' (default), 'mm' or 'mils' (thousandths of an inch). */
  unit?: 'px' | 'mm' | 'mils';
  /** Resolution in dots per inch for mm and mils, and for the physical sizes reported. Default 96. */
  dpi?: number;
  /** Dark modules: '#rgb', '#rgba', '#rrggbb' or '#rrggbbaa'. Default '#000000'. */
  color?: string;
  /** Light modules and quiet zone. Default '#ffffff'. */
  background?: string;
  /** Paint only the dark modules. Default false. */
  transparent?: boolean;
  /** drawInto: horizontal place of the symbol in the target rectangle. Default 'left'. */
  align?: 'left' | 'center' | 'right';
  /** drawInto: vertical place of the symbol in the target rectangle. Default 'top'. */
  valign?: 'top' | 'middle' | 'bottom';
  /** drawInto: the target rectangle in pixels; width or height 0 (default) reach the picture's edge. */
  rect?: { left?: number; top?: number; width?: number; height?: number };
}

export interface Picture {
  width: number;
  height: number;
  /** RGBA pixels, row by row: usable as `new ImageData(data, width, height)`. */
  data: Uint8ClampedArray;
}

/** An ImageData, or anything shaped like one. */
export interface ImageDataLike {
  width: number;
  height: number;
  data: Uint8ClampedArray | Uint8Array;
}

export interface Placement {
  /** Where the symbol with its quiet zone was drawn, in pixels. */
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface Measurement {
  /** Size of the symbol with its quiet zone, in pixels. */
  width: number;
  height: number;
  /** Modules of the symbol, quiet zone not included. */
  columns: number;
  rows: number;
  /** The pixel size at options.dpi. */
  widthMm: number;
  heightMm: number;
  widthIn: number;
  heightIn: number;
}

export interface SymbolSizeInfo {
  number: number;
  rows: number;
  columns: number;
  name: string;
  rectangular: boolean;
}

/** The library refused the request; nothing was drawn. */
export class Qxbar7wuError extends Error {
  /** The result name, e.g. 'RC_DATA_TOO_LONG'. */
  code: string;
  /** The numeric result code. */
  result: number;
}

/** The symbol as a new RGBA picture of exactly its size. */
export function draw(message: Message, options?: Options): Picture;
/** Draws into an existing picture; only the symbol's pixels change. */
export function drawInto(imageData: ImageDataLike, message: Message, options?: Options): Placement;
export function drawInto(imageData: ImageDataLike, options: Options & { message: Message }): Placement;
export function measure(message: Message, options?: Options): Measurement;
/** An SVG document of the symbol at its physical size. */
export function toSVG(message: Message, options?: Options): string;
export function symbolSizes(): readonly SymbolSizeInfo[];
export const version: string;
export const DEFAULTS: Readonly<Required<Omit<Options, 'rect' | 'structuredAppend'>>> & { structuredAppend: null };
