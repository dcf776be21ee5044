// The text screen's picture changes by itself only where the VGA blinks: the
// cursor every 8 frames while it shows, blinking characters every 16 while
// blinking is on and a cell blinks. Everything else needs a write to the device,
// so a host that has shown the device state can sleep until the next such frame.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/machine/vga.h"

namespace platform {

constexpr uint64_t kNoChangingFrame = std::numeric_limits<uint64_t>::max();

// The first frame after `frame` whose picture may differ from `frame`'s while the
// device state stays as it is; kNoChangingFrame when there is none.
uint64_t NextChangingFrame(const Vga& vga, uint64_t frame);

// The blink phases that the picture of `frame` shows, as bits (0 when none shows):
// two frames with the same state and phases have the same picture.
uint8_t VisiblePhases(const Vga& vga, uint64_t frame);

}  // namespace platform
