// DisplayInputs decides when a host draws: every change of the picture must
// change it, and a screen at rest must not.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/machine/compose_frame.h"

namespace platform {
namespace {

// The common starting picture: nothing blinks and the cursor is hidden, so a test adds just the
// change it is about. The cell holds 'A' on background colour 1, which is why the cases below that
// alter attribute[1] or a font row of 'A' concern something on the screen.
Vga TextScreen() {
  Vga vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  vga.SetCursorShape(0x2000);  // hidden
  vga.textMemory[0] = 'A';
  vga.textMemory[1] = 0x1E;
  return vga;
}

bool SameInputs(const Vga& a, uint64_t frameA, const Vga& b, uint64_t frameB) {
  std::vector<uint8_t> x, y;
  DisplayInputs(a, frameA, x);
  DisplayInputs(b, frameB, y);
  return x == y;
}

TEST(DisplayInputs, EveryChangeOfThePictureChangesThem) {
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
  };
  const Vga before = TextScreen();
  for (const auto& c : cases) {
    // A fresh screen for each case, so that changes do not add up and hide one that has no effect.
    Vga after = TextScreen();
    c.change(after);
    EXPECT_FALSE(SameInputs(before, 5, after, 5)) << c.what;
  }
  Vga picture = TextScreen();
  picture.SetVesaMode();
  Vga drawn = picture;
  // Offset 307199 is the last pixel of 640 x 480, so inputs that stop short of the end of the
  // picture fail here.
  drawn.frameMemory[640 * 479 + 639] = 9;
  EXPECT_FALSE(SameInputs(picture, 5, drawn, 5)) << "a pixel of the picture";
}

TEST(DisplayInputs, OnlyBlinkingMakesTheFrameCount) {
  const Vga still = TextScreen();
  EXPECT_TRUE(SameInputs(still, 0, still, 1000)) << "no blinking, no cursor";

  Vga cursor = TextScreen();
  cursor.SetCursorShape(0x0607);
  // Frames 0 to 7 are one cursor phase; frame 8 begins the next.
  EXPECT_TRUE(SameInputs(cursor, 0, cursor, 7));
  EXPECT_FALSE(SameInputs(cursor, 7, cursor, 8)) << "the cursor blinks every 8 frames";

  Vga blink = TextScreen();
  blink.SetBlink(true);
  // Turning blinking on is enough here: the cell's attribute 1Eh has bit 7 clear, yet the inputs
  // must differ between frames 15 and 16.
  EXPECT_FALSE(SameInputs(blink, 15, blink, 16)) << "characters blink every 16 frames";
}

}  // namespace
}  // namespace platform
