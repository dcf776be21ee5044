// The PC keyboard as SDL reports it, turned into the bytes of scan code set 1
// that the keyboard controller delivers: make and break codes, the E0h prefix of
// the grey keys and the six-byte Pause sequence.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Appends the bytes for a key going down (`released` false, also for the
// keyboard's own repeat) or up. False for a key the PC keyboard does not have.
bool AppendScanBytes(SDL_Scancode key, bool released, std::vector<uint8_t>& out);

}  // namespace platform
