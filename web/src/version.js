// SPDX-License-Identifier: MIT
// The package's version (package.json's), kept equal by a test.
export const PACKAGE_VERSION = '1.15.0';
