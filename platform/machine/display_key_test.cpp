// DisplayKey decides when a host draws: every change of the picture must change
// it, and a screen at rest must not. NextChangingFrame decides how long a host
// sleeps: a frame too late is a cursor or a blink that stops.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/machine/compose_frame.h"

namespace platform {
namespace {

// The baseline of the key tests: blinking is off and the cursor hidden, so nothing on this screen
// depends on the frame number. The one cell set here has attribute 1Eh, with bit 7 clear, so
// turning blinking on later does not make it blink by itself.
Vga TextScreen() {
  Vga vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  vga.SetCursorShape(0x2000);  // hidden
  vga.textMemory[0] = 'A';
  vga.textMemory[1] = 0x1E;
  return vga;
}

// Compares keys, not composed pictures, so a failure points at DisplayKey.
bool SameInputs(const Vga& a, uint64_t frameA, const Vga& b, uint64_t frameB) {
  return DisplayKey(a, frameA) == DisplayKey(b, frameB);
}

TEST(DisplayKey, EveryChangeOfThePictureChangesThem) {
  const struct {
    const char* what;
    std::function<void(Vga&)> change;
  } cases[] = {
      {"a character", [](Vga& v) { v.textMemory[0] = 'B'; }},
      {"an attribute", [](Vga& v) { v.textMemory[1] = 0x1F; }},
      {"a DAC entry", [](Vga& v) { v.dac[1][2] ^= 1; }},
      {"an attribute register", [](Vga& v) { v.attribute[1] ^= 1; }},
      {"a font row", [](Vga& v) { v.font['A' * 16 + 3] ^= 0x10; }},
      {"the display blanked", [](Vga& v) { v.paletteSourceOn = false; }},
      {"the cursor shown", [](Vga& v) { v.SetCursorShape(0x0607); }},
      {"the picture mode", [](Vga& v) { v.SetVesaMode(); }},
      {"8-line characters", [](Vga& v) { v.charHeight = 8; }},
      {"8-dot cells", [](Vga& v) { v.SetEightDotCells(true); }},
      {"a second glyph set", [](Vga& v) { v.SelectCharSets(true); }},
      {"a glyph of the second set", [](Vga& v) { v.secondFont['A' * 16] ^= 1; }},
  };
  // Each case starts from a fresh copy of this screen, so one change cannot hide or cause the
  // effect of another.
  const Vga before = TextScreen();
  for (const auto& c : cases) {
    Vga after = TextScreen();
    c.change(after);
    // Both sides use frame 5, which leaves the device state as the only difference.
    EXPECT_FALSE(SameInputs(before, 5, after, 5)) << c.what;
  }
  // Pixels need a baseline of their own: both screens are in the picture mode, so the mode itself
  // cannot account for different keys.
  Vga picture = TextScreen();
  picture.SetVesaMode();
  Vga drawn = picture;
  // The last pixel of 640 x 480, index 307199, shows that the key covers the frame memory to its
  // end.
  drawn.frameMemory[640 * 479 + 639] = 9;
  EXPECT_FALSE(SameInputs(picture, 5, drawn, 5)) << "a pixel of the picture";
}

TEST(DisplayKey, OnlyBlinkingMakesTheFrameCount) {
  const Vga still = TextScreen();
  EXPECT_TRUE(SameInputs(still, 0, still, 1000)) << "no blinking, no cursor";

  Vga cursor = TextScreen();
  cursor.SetCursorShape(0x0607);
  // Frames 0 to 7 are one cursor phase (7 / 8 = 0) and frame 8 starts the next (8 / 8 = 1).
  EXPECT_TRUE(SameInputs(cursor, 0, cursor, 7));
  EXPECT_FALSE(SameInputs(cursor, 7, cursor, 8)) << "the cursor blinks every 8 frames";

  Vga blink = TextScreen();
  blink.SetBlink(true);
  EXPECT_TRUE(SameInputs(blink, 15, blink, 16)) << "blinking on, but no cell blinks";
  // 9Eh is the baseline's 1Eh with bit 7 set, the blink bit. Frames 15 and 16 lie on either side
  // of a change of the character phase.
  blink.textMemory[1] = 0x9E;
  EXPECT_FALSE(SameInputs(blink, 15, blink, 16)) << "characters blink every 16 frames";
}

TEST(DisplayPhases, NextChangingFrame) {
  // The four flags build the device state; `next` is the frame expected from NextChangingFrame
  // when asked at `frame`.
  struct Case {
    const char* name;
    bool cursor, blinkEnabled, blinkingCell, picture;
    uint64_t frame, next;
  };
  // The result is strictly later than the frame asked about, so frame 8 gives 16 and not 8. At
  // frame 17 the cursor would change at 24 and the characters at 32; with both active the nearer,
  // 24, wins.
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
    // Bit 5 of the VGA's cursor start register hides the cursor.
    vga.cursorStart = c.cursor ? 6 : 0x20;
    // Register 10h of the attribute controller is its mode control; bit 3 makes attribute bit 7
    // mean blinking instead of a bright background.
    vga.attribute[0x10] = c.blinkEnabled ? 0x08 : 0x00;
    // Attributes are the odd bytes of text memory. Cell 123 is row 1, column 43, so a search for
    // blinking cells must look beyond the first row.
    vga.textMemory[2 * 123 + 1] = c.blinkingCell ? 0x87 : 0x07;
    if (c.picture) vga.SetVesaMode();
    EXPECT_EQ(NextChangingFrame(vga, c.frame), c.next) << c.name;
    // Frames between the two show the same phases; the changing one does not.
    if (c.next != kNoChangingFrame) {
      // Testing both sides of the boundary catches a result that is too early as well as one too
      // late: from frame 5 with a cursor, frame 7 must match and frame 8 must differ.
      EXPECT_EQ(VisiblePhases(vga, c.next - 1), VisiblePhases(vga, c.frame)) << c.name;
      EXPECT_NE(VisiblePhases(vga, c.next), VisiblePhases(vga, c.frame)) << c.name;
    }
  }
}

TEST(DisplayPhases, ACursorOffTheScreenShowsNothing) {
  Vga vga;
  // Rows run from 0 to kTextRows - 1, so this is the first one below the screen. Frames 0 and 8
  // would differ if the cursor were visible.
  vga.cursorRow = kTextRows;
  EXPECT_EQ(NextChangingFrame(vga, 0), kNoChangingFrame);
  EXPECT_EQ(VisiblePhases(vga, 0), VisiblePhases(vga, 8));
}

// A host that wakes before the frame starts would only wait again: the wait is
// rounded up, and never 0 (a busy loop) even for a frame already begun.
TEST(DisplayPhases, MsUntilFrameRoundsUp) {
  Vga vga;
  // Taking the start from FrameStartNs keeps the expected waits independent of the frame rate.
  // Exactly 1000000 ns before it is 1 ms; a single nanosecond more must give 2.
  const int64_t start = FrameStartNs(vga, 100);
  EXPECT_EQ(MsUntilFrame(vga, 100, start - 1000000), 1);
  EXPECT_EQ(MsUntilFrame(vga, 100, start - 1000001), 2);
  EXPECT_EQ(MsUntilFrame(vga, 100, start), 1);
  EXPECT_EQ(MsUntilFrame(vga, 100, start + 5000000), 1);
  EXPECT_EQ(MsUntilFrame(vga, kNoChangingFrame, start), -1);
}

}  // namespace
}  // namespace platform
