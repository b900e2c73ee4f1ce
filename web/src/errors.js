// SPDX-License-Identifier: MIT
// The package's two errors. Every refusal is a Qxbar7wuError with a code:
// the library's result name (RC_DATA_TOO_LONG), its sentence and the
// library's detail text with the numbers (QX7WriteGetDetail, as every
// surface of the library says it), or one of the package's own (ERR_QX_...). A bad option or argument is an OptionError,
// a TypeError with the code ERR_QX_OPTION that is a Qxbar7wuError as well.
import { lib, cString } from './module.js';
import { detailText } from './records.js';

export class Qxbar7wuError extends Error {
  // code: a result code of the library (its detail text read now, unless
  // given), or the package's own code name with its message.
  constructor(code, message, detail) {
    if (typeof code === 'number') {
      const sentence = cString(lib.qx7js_result_text(code));
      if (detail === undefined) detail = detailText();
      super(detail ? `${sentence} (${detail})` : sentence);
      this.code = cString(lib.qx7js_result_name(code));
      this.result = code;
      this.sentence = sentence;
      this.detail = detail;
    } else {
      super(message);
      this.code = code;
      this.result = -1;
      this.sentence = message;
      this.detail = '';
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
