// SPDX-License-Identifier: MIT
// The library header's sentence for a result name, so that tests check
// that the package and the page show the library's own words.
import { readFileSync } from 'node:fs';

const header = readFileSync(new URL('../../../include/qxbar7wu.h', import.meta.url), 'utf8');
const texts = header.slice(header.indexOf('QX7ResultText'));

export function sentence(name) {
  return new RegExp(`case ${name}:\\s*return "([^"]*)"`).exec(texts)[1];
}
