// The PC keyboard as SDL reports it, turned into the bytes of scan code set 1
// that the keyboard controller delivers, through the one encoder (pc_key.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/machine/pc_key.h"

namespace platform {

// Appends the bytes for a key going down (`released` false, also for the
// keyboard's own repeat) or up. False for a key the PC keyboard does not have.
bool AppendScanBytes(SDL_Scancode key, bool released, std::vector<uint8_t>& out);

}  // namespace platform
