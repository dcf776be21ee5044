// What the display shows, as a pure function of the VGA's state: the SDL host
// uploads it, the headless host and the tools write it as PNG, so a screenshot
// and a headless dump of the same moment are the same pixels.
#pragma once

#include <cstdint>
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

// Everything that ComposeFrame's picture at `frame` depends on, as bytes into
// `out`: where two results are equal, so are the pictures, so a host draws a
// frame only when this changed.
void DisplayInputs(const Vga& vga, uint64_t frame, std::vector<uint8_t>& out);

}  // namespace platform
