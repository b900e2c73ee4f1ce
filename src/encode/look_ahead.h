// SPDX-License-Identifier: MIT
// Which encodation mode the next bytes of a message should use.
#pragma once

#include <cstdint>

#include "encode/modes.h"

namespace qx {

// count >= 1 bytes from the encoder's position to the end of the message.
int LookAheadMode(int currentMode, const uint8_t* bytes, int count);
bool X12TerminatorAhead(const uint8_t* bytes, int count);

// LookAheadMode without its shortcut from ASCII, for the tests, and the
// shortcut's test alone (true only where the whole scan answers ASCII).
int LookAheadModeScanned(int currentMode, const uint8_t* bytes, int count);
int LookAheadModeScanned(int currentMode, const uint16_t* values, int count);
bool LookAheadProvesAscii(const uint8_t* bytes, int count);
bool LookAheadProvesAscii(const uint16_t* values, int count);

// The same over a value stream (bytes 0..255 and kValueFnc1).
int LookAheadMode(int currentMode, const uint16_t* values, int count);
bool X12TerminatorAhead(const uint16_t* values, int count);

}  // namespace qx
