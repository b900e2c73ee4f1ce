// SPDX-License-Identifier: MIT
// The library header's sentence for a result name, so that tests check
// that the package and the page show the library's own words.
import { readFileSync } from 'node:fs';

const header = readFileSync(new URL('../../../include/qxbar7wu.h', import.meta.url), 'utf8');
// From the definition on: the comments before it name the function too.
const texts = header.slice(header.indexOf('const char *QX7ResultText('));

export function sentence(name) {
  return new RegExp(`case ${name}:\\s*return "([^"]*)"`).exec(texts)[1];
}
