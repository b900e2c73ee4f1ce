// SPDX-License-Identifier: MIT
// Debian's chromium (found on PATH, or QX_CHROMIUM) driven by
// playwright-core, headless; sandboxed unless run as root, where chromium
// refuses its sandbox.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

function chromiumPath() {
  if (process.env.QX_CHROMIUM) return process.env.QX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try { return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim(); } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (Debian package chromium), and QX_CHROMIUM is not set');
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
    // Quiet on a machine without network: no background connections.
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}
