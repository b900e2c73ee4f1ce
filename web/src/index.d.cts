// SPDX-License-Identifier: MIT
// The CommonJS entry: the ES module's declarations. `await init()` first.
import type * as Q from './index.js' with { 'resolution-mode': 'import' };

export type Message = Q.Message;
export type SymbolSizeName = Q.SymbolSizeName;
export type SymbolNumber = Q.SymbolNumber;
export type SymbolSize = Q.SymbolSize;
export type DmreSizeName = Q.DmreSizeName;
export type StructuredAppend = Q.StructuredAppend;
export type Options = Q.Options;
export type Picture = Q.Picture;
export type ImageDataLike = Q.ImageDataLike;
export type Placement = Q.Placement;
export type Measurement = Q.Measurement;
export type SymbolFacts = Q.SymbolFacts;
export type ModuleMatrix = Q.ModuleMatrix;
export type SymbolSizeInfo = Q.SymbolSizeInfo;
export type WasmSource = Q.WasmSource;
export type InitOptions = Q.InitOptions;
export type CanvasLike = Q.CanvasLike;

export declare const init: typeof Q.init;
export declare const draw: typeof Q.draw;
export declare const drawInto: typeof Q.drawInto;
export declare const drawToCanvas: typeof Q.drawToCanvas;
export declare const measure: typeof Q.measure;
export declare const matrix: typeof Q.matrix;
export declare const toSVG: typeof Q.toSVG;
export declare const toPNG: typeof Q.toPNG;
export declare const toDataURL: typeof Q.toDataURL;
export declare const symbolSizes: typeof Q.symbolSizes;
/** Set once init() has run. */
export declare const Qxbar7wuError: typeof Q.Qxbar7wuError;
export declare const OptionError: typeof Q.OptionError;
export declare const DEFAULTS: typeof Q.DEFAULTS;
export declare const version: typeof Q.version;
export declare const MAX_PICTURE_BYTES: typeof Q.MAX_PICTURE_BYTES;
