// The frames at which the text screen changes by itself: the host sleeps until
// then, so a frame too late is a cursor or a blink that stops.
#include "platform/sdl/display_phases.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(DisplayPhasesTest, NextChangingFrame) {
  struct Case {
    const char* name;
    bool cursor, blinkEnabled, blinkingCell, picture;
    uint64_t frame, next;
  };
  const Case cases[] = {
      {"nothing changes by itself", false, false, false, false, 5, kNoChangingFrame},
      {"the cursor flips every 8 frames", true, false, false, false, 5, 8},
      {"at a flip, the next one", true, false, false, false, 8, 16},
      {"blinking on but no cell blinks", false, true, false, false, 5, kNoChangingFrame},
      {"a blinking cell flips every 16", false, true, true, false, 17, 32},
      {"bright backgrounds: bit 7 does not blink", false, false, true, false, 17, kNoChangingFrame},
      {"cursor and blink: the nearer", true, true, true, false, 17, 24},
      {"the picture mode has neither", true, true, true, true, 5, kNoChangingFrame},
  };
  for (const Case& c : cases) {
    Vga vga;
    vga.cursorStart = c.cursor ? 6 : 0x20;
    vga.attribute[0x10] = c.blinkEnabled ? 0x08 : 0x00;
    vga.textMemory[2 * 123 + 1] = c.blinkingCell ? 0x87 : 0x07;
    if (c.picture) vga.SetVesaMode();
    EXPECT_EQ(NextChangingFrame(vga, c.frame), c.next) << c.name;
    // Frames between the two show the same phases; the changing one does not.
    if (c.next != kNoChangingFrame) {
      EXPECT_EQ(VisiblePhases(vga, c.next - 1), VisiblePhases(vga, c.frame)) << c.name;
      EXPECT_NE(VisiblePhases(vga, c.next), VisiblePhases(vga, c.frame)) << c.name;
    }
  }
}

TEST(DisplayPhasesTest, ACursorOffTheScreenShowsNothing) {
  Vga vga;
  vga.cursorRow = kTextRows;
  EXPECT_EQ(NextChangingFrame(vga, 0), kNoChangingFrame);
  EXPECT_EQ(VisiblePhases(vga, 0), VisiblePhases(vga, 8));
}

}  // namespace
}  // namespace platform
