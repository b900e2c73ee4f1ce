// SPDX-License-Identifier: MIT
// The package's two errors. Every refusal is a Qxbar7wuError with a code:
// the library's result name (RC_DATA_TOO_LONG) and sentence, or one of the
// package's own (ERR_QX_...). A bad option or argument is an OptionError,
// a TypeError with the code ERR_QX_OPTION that is a Qxbar7wuError as well.
import { lib, cString } from './module.js';

export class Qxbar7wuError extends Error {
  // code: a result code of the library, or the package's own code name
  // with its message.
  constructor(code, message) {
    if (typeof code === 'number') {
      super(cString(lib.qx7js_result_text(code)));
      this.code = cString(lib.qx7js_result_name(code));
      this.result = code;
    } else {
      super(message);
      this.code = code;
      this.result = -1;
    }
    this.name = 'Qxbar7wuError';
  }

  static [Symbol.hasInstance](value) {
    return Function.prototype[Symbol.hasInstance].call(this, value) ||
      (this === Qxbar7wuError && value instanceof OptionError);
  }
}

export class OptionError extends TypeError {
  constructor(message) {
    super(`qxbar7wu: ${message}`);
    this.name = 'TypeError';
    this.code = 'ERR_QX_OPTION';
    this.result = -1;
  }
}

export function fail(rc) {
  throw new Qxbar7wuError(rc);
}
