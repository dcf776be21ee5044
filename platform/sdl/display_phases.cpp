/*
 * Works out from the frame number and the VGA state when the cursor or blinking text next flips,
 * and which half of each cycle a frame is in.
 */
#include "platform/sdl/display_phases.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint64_t kCursorPhaseFrames = 8;
constexpr uint64_t kBlinkPhaseFrames = 16;

bool CursorShows(const Vga& vga) {
  return vga.mode == VideoMode::kText80x25 && vga.CursorVisible() && vga.cursorRow < kTextRows &&
         vga.cursorColumn < kTextColumns;
}

bool SomethingBlinks(const Vga& vga) {
  if (vga.mode != VideoMode::kText80x25 || !vga.BlinkEnabled()) return false;
  // Attribute bytes sit at the odd offsets; bit 7 marks a blinking cell.
  for (int i = 1; i < kTextMemorySize; i += 2)
    if (vga.textMemory[i] & 0x80) return true;
  return false;
}

// Strictly after `frame`, even when that is a multiple itself: 8 with step 8 gives 16.
uint64_t NextMultiple(uint64_t frame, uint64_t step) { return (frame / step + 1) * step; }

}  // namespace

uint64_t NextChangingFrame(const Vga& vga, uint64_t frame) {
  uint64_t next = kNoChangingFrame;
  if (CursorShows(vga)) next = NextMultiple(frame, kCursorPhaseFrames);
  if (SomethingBlinks(vga)) next = std::min(next, NextMultiple(frame, kBlinkPhaseFrames));
  return next;
}

uint8_t VisiblePhases(const Vga& vga, uint64_t frame) {
  uint8_t phases = 0;
  if (CursorShows(vga)) phases |= uint8_t(1 + (frame / kCursorPhaseFrames) % 2);
  // The cursor uses bits 0-1 and blinking bits 2-3, so neither hides the other: frame 17 with both
  // gives 1 | 8 = 9.
  if (SomethingBlinks(vga)) phases |= uint8_t(4 << (frame / kBlinkPhaseFrames) % 2);
  return phases;
}

}  // namespace platform
