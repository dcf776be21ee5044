// The text screen drawn into a terminal emulator: blinking at the VGA's rate,
// only what changed sent, the cursor where the program put it.
#include "platform/terminal/terminal_screen.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "tests/support/terminal_emulator.h"

namespace platform {
namespace {

struct Fixture {
  Fixture() {
    vga.SetTextMode();
    vga.SetCursorShape(0x2000);
    for (int i = 0; i < kTextColumns * kTextRows; ++i) {
      vga.textMemory[size_t(i) * 2] = uint8_t('A' + i % 26);
      vga.textMemory[size_t(i) * 2 + 1] = uint8_t(0x17);
    }
  }
  std::string Draw(uint64_t frame) {
    std::string out;
    screen.DrawText(vga, frame, out);
    term.Feed(out);
    return out;
  }
  HeadlessPc pc;
  Vga& vga = pc.machine.vga;
  TerminalScreen screen{ColourDepth::k24};
  tests::TerminalEmulator term{kTextRows, kTextColumns};
};

// A blinking cell is drawn in its background in the off phase (16 frames on, 16
// off), by the host, not by the terminal's blink attribute; with blinking off
// the same attribute is a bright background.
TEST(TerminalScreen, BlinksAtTheVgaRate) {
  Fixture f;
  f.vga.textMemory[1] = 0x9E;  // yellow on blue, blinking
  for (const uint64_t frame : {0, 15, 16, 31, 32}) {
    f.Draw(frame);
    EXPECT_EQ(tests::CompareWithTextScreen(f.term, 0, 0, f.vga, frame), "") << "frame " << frame;
    const tests::EmulatorCell cell = f.term.Cell(0, 0);
    EXPECT_FALSE(cell.blink);
    EXPECT_EQ(cell.foreground == cell.background, (frame / 16) % 2 == 1) << "frame " << frame;
  }
  f.vga.SetBlink(false);
  f.Draw(48);
  EXPECT_EQ(tests::CompareWithTextScreen(f.term, 0, 0, f.vga, 48), "");
  EXPECT_EQ(f.term.Cell(0, 0).background, (Rgb{85, 85, 255}));
}

// After the first frame only the changed cells go out; a palette change that
// touches every cell goes out whole, and nothing goes out when nothing changed.
TEST(TerminalScreen, OnlyChangedCellsAreSent) {
  Fixture f;
  const size_t full = f.Draw(0).size();
  EXPECT_EQ(f.Draw(1), "");
  f.vga.Cell(40, 10)[0] = 0xDB;
  f.vga.Cell(41, 10)[0] = 0xB1;
  const std::string two = f.Draw(2);
  EXPECT_LT(two.size(), 50u) << two;
  EXPECT_EQ(tests::CompareWithTextScreen(f.term, 0, 0, f.vga, 2), "");
  // Colour 1's DAC entry: every background.
  f.vga.dac[1] = {10, 20, 30};
  const size_t all = f.Draw(3).size();
  EXPECT_GT(all, full / 2);
  EXPECT_EQ(tests::CompareWithTextScreen(f.term, 0, 0, f.vga, 3), "");
  // A blank's foreground never shows: it is not drawn again for it.
  f.vga.textMemory[0] = ' ';
  f.Draw(4);
  f.vga.textMemory[1] = 0x1E;
  EXPECT_EQ(f.Draw(5), "");
}

TEST(TerminalScreen, TheCursorShowsWhereTheProgramPutsIt) {
  Fixture f;
  f.Draw(0);
  EXPECT_FALSE(f.term.CursorVisible());
  f.vga.SetCursorShape(0x0607);
  f.vga.cursorRow = 7;
  f.vga.cursorColumn = 33;
  f.Draw(1);
  EXPECT_TRUE(f.term.CursorVisible());
  EXPECT_EQ(f.term.CursorRow(), 7);
  EXPECT_EQ(f.term.CursorColumn(), 33);
  // A cell drawn elsewhere leaves the cursor where it was.
  f.vga.textMemory[0] = '#';
  f.Draw(2);
  EXPECT_EQ(f.term.CursorRow(), 7);
  EXPECT_EQ(f.term.CursorColumn(), 33);
  f.vga.SetCursorShape(0x2000);
  f.Draw(3);
  EXPECT_FALSE(f.term.CursorVisible());
}

}  // namespace
}  // namespace platform
