// The program's own keyboard interrupt: every scan byte becomes the held state
// of its key in the KeyStateTable, which the viewer and the list menu poll.
#pragma once

#include <cstdint>

#include "platform/machine/machine.h"
#include "textscreen/list_menu.h"

namespace app {

// The handler's state: one for the running program, the handler's context.
struct KeyboardState {
  textscreen::KeyStateTable KeyStateTable{};       // entry n is 1 while key n is held
  uint8_t lastScanByte = 0;                        // the byte most recently read from port 60h
  platform::InterruptHandler SavedKeyboardVector;  // INT 09h as found at install
};

// Keeps the INT 09h vector and puts KeyboardHandler there, working on `keyboard`;
// from then on no key reaches the BIOS keyboard buffer.
void InstallKeyboardHandler(KeyboardState& keyboard);
// Puts the kept vector back.
void RestoreKeyboardHandler(const KeyboardState& keyboard);
// The INT 09h entry, with the KeyboardState as its context: one scan byte,
// acknowledged, recorded in the table.
void KeyboardHandler(void* keyboard);

}  // namespace app
