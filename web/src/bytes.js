// SPDX-License-Identifier: MIT
// A caller's Uint8Array or Uint8ClampedArray seen through a view of our
// own: the typed array's own getters are called, not the caller's (a
// subclass may redefine length, a Proxy any property), so that what is
// checked is what is read.
const TypedArray = Object.getPrototypeOf(Uint8Array.prototype);
const getter = (name) => Object.getOwnPropertyDescriptor(TypedArray, name).get;
const tagOf = getter(Symbol.toStringTag);
const bufferOf = getter('buffer');
const offsetOf = getter('byteOffset');
const lengthOf = getter('length');
const { set: setOf } = TypedArray;

// Whether value is a Uint8Array or a Uint8ClampedArray, by its own tag.
export function isBytes(value) {
  if (!ArrayBuffer.isView(value)) return false;
  const tag = tagOf.call(value);
  return tag === 'Uint8Array' || tag === 'Uint8ClampedArray';
}

// A Uint8Array over the same bytes, or null when value is none of the two
// (a Proxy, a plain array, another typed array). A detached array has no
// bytes.
export function bytesOf(value) {
  if (!ArrayBuffer.isView(value)) return null;
  const tag = tagOf.call(value);
  if (tag !== 'Uint8Array' && tag !== 'Uint8ClampedArray') return null;
  const length = lengthOf.call(value);
  if (length === 0) return new Uint8Array(0);
  return new Uint8Array(bufferOf.call(value), offsetOf.call(value), length);
}

// The length of a Uint8Array or Uint8ClampedArray by its own getter, or
// -1 for anything else (a detached array has 0).
export function bytesLength(value) {
  if (!ArrayBuffer.isView(value)) return -1;
  const tag = tagOf.call(value);
  return tag === 'Uint8Array' || tag === 'Uint8ClampedArray' ? lengthOf.call(value) : -1;
}

// Whether value (one that bytesLength accepted) is a Uint8ClampedArray:
// copies between arrays of one kind are a plain memmove in every engine.
export const isClamped = (value) => tagOf.call(value) === 'Uint8ClampedArray';

// Copies from (a view of ours, of bytes' kind) into bytes (one that
// bytesLength accepted) at offset, or the other way round, by the typed
// arrays' own set: what is written is what was checked, and no view of
// the caller's bytes is made for it.
export function copyInto(bytes, from, offset) {
  setOf.call(bytes, from, offset);
}
export function copyFrom(into, bytes, offset) {
  setOf.call(into, bytes, offset);
}
