// What the display shows, as a pure function of the VGA's state: the SDL host
// uploads it, the headless host and the tools write it as PNG, so a screenshot
// and a headless dump of the same moment are the same pixels.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/machine/vga.h"

namespace platform {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height pixels, bytes R, G, B, A
};

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;

// Mode 3: 720 x 400 with 9-pixel cells; mode 101h: 640 x 480. `frame` counts
// displayed frames and sets the phases of the blinking text and cursor.
void ComposeFrame(const Vga& vga, uint64_t frame, Image& out);

// A key of everything that ComposeFrame's picture at `frame` depends on: where
// two keys are equal, so are the pictures, so a host draws a frame only when the
// key changed.
uint64_t DisplayKey(const Vga& vga, uint64_t frame);

// The text screen's picture changes by itself only where the VGA blinks: the
// cursor every 8 frames while it shows, blinking characters every 16 while
// blinking is on and a cell blinks. Everything else needs a write to the device,
// so a host that has shown the device state can sleep until the next such frame.
constexpr uint64_t kNoChangingFrame = std::numeric_limits<uint64_t>::max();

// The first frame after `frame` whose picture may differ from `frame`'s while the
// device state stays as it is; kNoChangingFrame when there is none.
uint64_t NextChangingFrame(const Vga& vga, uint64_t frame);

// The blink phases that the picture of `frame` shows, as bits (0 when none shows):
// two frames with the same state and phases have the same picture.
uint8_t VisiblePhases(const Vga& vga, uint64_t frame);

// The display's frame clock: the frame shown at `ns`, and the time a frame starts.
uint64_t FrameAt(const Vga& vga, int64_t ns);
int64_t FrameStartNs(const Vga& vga, uint64_t frame);
// A host's wait: the milliseconds from `nowNs` to the start of `frame`, rounded up
// and at least 1; -1 for kNoChangingFrame (no frame to wait for).
int MsUntilFrame(const Vga& vga, uint64_t frame, int64_t nowNs);

}  // namespace platform
