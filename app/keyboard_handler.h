// The program's own keyboard interrupt: every scan byte becomes the held state
// of its key in the KeyStateTable, which the viewer and the list menu poll.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"
#include "textscreen/list_menu.h"

namespace app {

struct KeyboardState {
  textscreen::KeyStateTable KeyStateTable{};                 // entry n is 1 while key n is held
  uint8_t lastScanByte = 0;                                  // the byte most recently read from port 60h
  platform::InterruptHandler SavedKeyboardVector = nullptr;  // INT 09h as found at install
};

// The program's one keyboard state (a fresh program start, or a test, assigns a new one).
KeyboardState& Keyboard();

// Keeps the INT 09h vector and puts KeyboardHandler there; from then on no key
// reaches the BIOS keyboard buffer.
void InstallKeyboardHandler();
// Puts the kept vector back.
void RestoreKeyboardHandler();
// The INT 09h entry: one scan byte, acknowledged, recorded in the table.
void KeyboardHandler();

}  // namespace app
