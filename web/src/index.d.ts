// SPDX-License-Identifier: MIT
/** Data Matrix ECC 200 symbols drawn by the Qxbar7wu library (WebAssembly). */

/** A message: a string is encoded as UTF-8, bytes are taken as they are. */
export type Message = string | Uint8Array | Uint8ClampedArray;

/** The 48 sizes by name, rows x columns (symbolSizes() lists them, from the library); the DMRE ones last. */
export type SymbolSizeName =
  | '10x10' | '12x12' | '14x14' | '16x16' | '18x18' | '20x20' | '22x22' | '24x24' | '26x26' | '32x32'
  | '36x36' | '40x40' | '44x44' | '48x48' | '52x52' | '64x64' | '72x72' | '80x80' | '88x88' | '96x96'
  | '104x104' | '120x120' | '132x132' | '144x144' | '8x18' | '8x32' | '12x26' | '12x36' | '16x36' | '16x48'
  | DmreSizeName;

/** The 18 DMRE sizes (rectangular extensions), asked for by name only. */
export type DmreSizeName =
  | '8x48' | '8x64' | '8x80' | '8x96' | '8x120' | '8x144' | '12x64' | '12x88' | '16x64'
  | '20x36' | '20x44' | '20x64' | '22x48' | '24x48' | '24x64' | '26x40' | '26x48' | '26x64';

/** The 30 sizes that have a number, in the order of symbolSizes() (DMRE sizes have none). */
export type SymbolNumber =
  | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 10 | 11 | 12 | 13 | 14 | 15
  | 16 | 17 | 18 | 19 | 20 | 21 | 22 | 23 | 24 | 25 | 26 | 27 | 28 | 29 | 30;

/** A symbol size by name ('16x16', '8x18', '8x48'), by number (1 to 30) or 'auto'. */
export type SymbolSize = 'auto' | SymbolSizeName | SymbolNumber;

interface StructuredAppendPosition {
  /** Position of this symbol in the sequence, 1 to count. */
  position: number;
  /** Number of symbols in the sequence, 2 to 16. */
  count: number;
}

/** The two file identification bytes (each 1 to 254) as a pair, or as fileId1 and fileId2. */
export type StructuredAppend = StructuredAppendPosition &
  ({ fileId: [number, number]; fileId1?: never; fileId2?: never } | { fileId?: never; fileId1: number; fileId2: number });

export interface Options {
  /**
   * 'auto' (default): the smallest size that holds the message (the library's smallest sizing,
   * not the original functions' choice, which is sometimes one size larger); a size name such as
   * '24x24' or '12x36', or 1 to 30.
   */
  size?: SymbolSize;
  /** Automatic sizing among the rectangular sizes (without DMRE). Default false. */
  rectangular?: boolean;
  /**
   * The sizes an automatic size is chosen from: 'default' (square, or rectangular with
   * `rectangular`), 'square', 'rectangular', 'rectangular-dmre' (with the DMRE sizes) or 'all'.
   * Of equal areas a square or original rectangular size comes before a DMRE one.
   */
  sizes?: 'default' | 'square' | 'rectangular' | 'rectangular-dmre' | 'all';
  /** An ECI designator (0 to 999999) in front of the data, telling the reader how to read the bytes (3 Latin-1, 26 UTF-8). Default none. */
  eci?: number | null;
  /**
   * A string message with characters beyond ASCII is marked as UTF-8 (ECI 26), so that readers
   * decode it as UTF-8; bytes are never marked. Default true; false writes the UTF-8 bytes unmarked.
   */
  utf8Eci?: boolean;
  /** A reader-programming symbol (not with structuredAppend: RC_CONFLICTING_OPTIONS). Default false. */
  readerInit?: boolean;
  /** A message of the form "[)>" RS "05"/"06" GS ... RS EOT is written as one macro codeword and its inner part. Default true. */
  macro?: boolean;
  /**
   * 'minimal' (default): the fewest codewords any way of switching modes gives, with the end
   * written for the size, so the smallest symbol (as zint gives it); never more codewords or a
   * larger size than 'original'. 'original': the look-ahead of the C API's original functions,
   * which keep it, for the symbols those functions draw.
   */
  encodation?: 'minimal' | 'original';
  /**
   * The message is GS1 data: true, a bracketed element string such as
   * '(01)09506000134352(17)261231(10)ABC123' or '[01]...' (a backslash makes the next ( ) [ ] or
   * backslash literal), or a GS1 Digital Link URI (https://...: plain text, its AIs checked);
   * 'raw', the element string with GS (0x1D) after each element of variable length, as readers
   * report it. Written with FNC1 first and between elements; readers report ]d2. A string that
   * breaks a rule: RC_BAD_GS1 with the library's detail ('AI (01): check digit is 3, should be 2').
   * Not with eci or readerInit (RC_CONFLICTING_OPTIONS), nor base256. Default false.
   */
  gs1?: boolean | 'raw';
  /** With gs1: the separator between elements, FNC1 ('fnc1', default) or the GS byte ('gs'). */
  gs1Separator?: 'fnc1' | 'gs';
  /** With gs1: false checks only the syntax (no AI table, check digits, dates or AI pairs), for test labels. Default true. */
  gs1Check?: boolean;
  /** Encode the whole message as one Base 256 field. Default false. */
  base256?: boolean;
  /** This symbol is one of a structured-append sequence. */
  structuredAppend?: StructuredAppend | null;
  /**
   * Edge of one module in `unit`s. Default 4 (pixels). The library turns it into whole pixels at
   * `dpi`, never less than 2; measure(), toSVG() and the pictures all have that module.
   */
  moduleSize?: number;
  /** Unit of moduleSize: 'px' (default), 'mm' or 'mils' (thousandths of an inch). */
  unit?: 'px' | 'mm' | 'mils';
  /**
   * Resolution in dots per inch, taken in whole dots: for mm and mils, and for the physical size
   * that measure() and toSVG() state. Default 96.
   */
  dpi?: number;
  /** The light margin on every side, in modules, an integer 0 to 16. Default 2. */
  quietZone?: number;
  /** The symbol turned clockwise by 0 (default), 90, 180 or 270 degrees; quiet zone, rect and alignment apply to the turned symbol. */
  rotate?: 0 | 90 | 180 | 270;
  /**
   * Dark modules: '#rgb', '#rgba', '#rrggbb' or '#rrggbbaa'. Default '#000000'. Pixels are opaque
   * unless a colour has alpha; toSVG() writes that alpha as the fill's fill-opacity.
   */
  color?: string;
  /** Light modules and quiet zone. Default '#ffffff'. */
  background?: string;
  /** Paint only the dark modules. Default false. */
  transparent?: boolean;
  /** drawInto: horizontal place of the symbol in the target rectangle. Default 'left'. */
  align?: 'left' | 'center' | 'right';
  /** drawInto: vertical place of the symbol in the target rectangle. Default 'top'. */
  valign?: 'top' | 'middle' | 'bottom';
  /**
   * drawInto: the target rectangle in pixels, integers; width or height 0 (default) reach the
   * picture's edge. A corner at or beyond the picture's edge is refused (RC_TOO_WIDE, RC_TOO_HIGH),
   * a negative corner too (RC_BAD_VALUE), a negative width or height is an option error.
   */
  rect?: { left?: number; top?: number; width?: number; height?: number };
  /** Draw a symbol for an empty message; without it an empty message is refused (ERR_QX_EMPTY). Default false. */
  allowEmpty?: boolean;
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

/** What the library settled for a request: the size, the module and the codewords. */
export interface SymbolFacts {
  /** Modules down and across as drawn (after rotation), quiet zone not included. */
  rows: number;
  columns: number;
  /** The symbol size, unrotated, such as '12x12' or '16x48'. */
  size: string;
  /** One module in pixels. */
  moduleSize: number;
  /** The quiet zone in modules. */
  quietZone: number;
  /** The size's data capacity in codewords, and how many of them the message takes (before padding). */
  dataCodewords: number;
  usedCodewords: number;
  /** Error-correction codewords. */
  eccCodewords: number;
}

export interface Measurement extends SymbolFacts {
  /** Size of the symbol with its quiet zone, in pixels. */
  width: number;
  height: number;
  /** The physical size at options.dpi, as the library states it (to the micrometre); toSVG() states the same. */
  widthMm: number;
  heightMm: number;
  widthIn: number;
  heightIn: number;
}

/** The module matrix: rows x columns bytes, row by row, 1 dark and 0 light, as drawn (turned), without the quiet zone. */
export interface ModuleMatrix extends SymbolFacts {
  modules: Uint8Array;
}

export interface SymbolSizeInfo {
  number: number;
  rows: number;
  columns: number;
  name: string;
  rectangular: boolean;
  /** Data capacity in codewords. */
  dataCodewords: number;
  family: 'square' | 'rectangular' | 'dmre';
}

/**
 * The request was refused; nothing was drawn. Every error the package throws is one (an
 * OptionError too, through instanceof).
 */
export class Qxbar7wuError extends Error {
  /**
   * The library's result name ('RC_DATA_TOO_LONG', 'RC_BAD_GS1', ...), with the message "sentence (detail)", or
   * the package's own: 'ERR_QX_OPTION' (an OptionError), 'ERR_QX_EMPTY' (empty message without
   * allowEmpty), 'ERR_QX_TOO_LARGE' (picture above MAX_PICTURE_BYTES, or a module larger than the
   * library's largest at that dpi), 'ERR_QX_NOT_READY' (a call before init() finished),
   * 'ERR_QX_TRAPPED' (the module failed and was started afresh).
   */
  code: string;
  /** The library's numeric result code, or -1 for the package's own codes. */
  result: number;
  /** The library's sentence for the code (for the package's own codes, the message). */
  sentence: string;
  /**
   * The library's detail text with the numbers, as every surface of the library says it, such as
   * 'needs at least 1,600 data codewords; 144x144 holds 1,558'; '' for the package's own codes.
   */
  detail: string;
}

/** A bad option or argument: a TypeError with code 'ERR_QX_OPTION' that names the option. */
export class OptionError extends TypeError {
  code: 'ERR_QX_OPTION';
  result: -1;
}

/** Where the .wasm comes from: a URL, a fetch Response, its bytes, or a compiled module. */
export type WasmSource =
  | string | URL | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module
  | Promise<string | URL | Response | ArrayBuffer | ArrayBufferView | WebAssembly.Module>;

export interface InitOptions {
  /** Default: the qxbar7wu.wasm beside the package's module file. */
  wasm?: WasmSource;
}

/**
 * Loads and starts the WebAssembly module; every other call needs it done. The Node entry (and a
 * page loading src/index.js itself) has already awaited it on import; bundled code must call it.
 * Later calls return the first call's promise.
 */
export function init(options?: InitOptions): Promise<void>;

/**
 * The symbol as a new RGBA picture of exactly its size. The picture owns its memory: keep it,
 * transfer its buffer to a worker, hand it to ImageData. To reuse pixels, use drawInto.
 */
export function draw(message: Message, options?: Options): Picture;
/** Draws into an existing picture; only the symbol's pixels change. No memory is allocated for the result. */
export function drawInto(imageData: ImageDataLike, message: Message, options?: Options): Placement;
export function drawInto(imageData: ImageDataLike, options: Options & { message: Message }): Placement;
export function measure(message: Message, options?: Options): Measurement;
/** The symbol's module matrix (the library's), with what measure() reports of the symbol. */
export function matrix(message: Message, options?: Options): ModuleMatrix;
/** The library's SVG document of the symbol at its physical size (the size measure() reports), in modules with the quiet zone. */
export function toSVG(message: Message, options?: Options): string;
/** The symbol as the bytes of a PNG file, two colours (their alpha kept), at its pixel size. */
export function toPNG(message: Message, options?: Options): Uint8Array;
/** The PNG as a data: URL, for an <img>. */
export function toDataURL(message: Message, options?: Options): string;

/** Something drawToCanvas can draw on: an HTMLCanvasElement or an OffscreenCanvas. */
export interface CanvasLike {
  width: number;
  height: number;
  getContext(kind: '2d'): { putImageData(data: ImageData, dx: number, dy: number): void } | null;
}
/** Draws the symbol on a canvas (page or worker), which is resized to the symbol. */
export function drawToCanvas(canvas: CanvasLike, message: Message, options?: Options): { width: number; height: number };

export function symbolSizes(): readonly SymbolSizeInfo[];
/** The package's version, e.g. '1.15.0'; its major and minor are the library's. */
export const version: string;
/** The largest picture in bytes (RGBA) drawn; larger requests throw ERR_QX_TOO_LARGE. */
export const MAX_PICTURE_BYTES: number;
export const DEFAULTS: Readonly<Required<Omit<Options, 'rect' | 'structuredAppend' | 'size' | 'eci'>>> &
  { readonly structuredAppend: null; readonly size: 'auto'; readonly eci: null };
