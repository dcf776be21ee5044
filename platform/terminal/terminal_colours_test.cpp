/*
 * Tests the colour choice by tables of cases: the depth picked from two environment strings, the
 * nearest palette index, and the exact SGR bytes written. The last test runs the whole path, since
 * each sequence holds indices that the nearest-colour search had to find.
 */
#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TerminalColours, DepthFromTheEnvironment) {
  struct Case {
    const char* colorterm;
    const char* term;
    ColourDepth depth;
  } cases[] = {
      {"truecolor", "xterm-256color", ColourDepth::k24},
      {"24bit", "screen", ColourDepth::k24},
      {nullptr, "xterm-direct", ColourDepth::k24},
      {nullptr, "tmux-256color", ColourDepth::k256},
      {"yes", "xterm-256color", ColourDepth::k256},
      {nullptr, "xterm", ColourDepth::k16},
      {nullptr, "linux", ColourDepth::k16},
      {nullptr, nullptr, ColourDepth::k16},
  };
  // Unset variables are null in the table, and streaming a null string is not allowed, so the
  // failure message prints "-" for them.
  for (const Case& c : cases)
    EXPECT_EQ(DetectColourDepth(c.colorterm, c.term), c.depth)
        << (c.colorterm ? c.colorterm : "-") << " " << (c.term ? c.term : "-");
}

// The VGA's default text colours, in its own order, each land on their own SGR
// colour (red and blue swap places); colours between go to the closest.
TEST(TerminalColours, NearestOfSixteen) {
  const Rgb vga[16] = {{0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},  {170, 0, 0},   {170, 0, 170},
                       {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},  {85, 255, 85}, {85, 255, 255},
                       {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255}};
  const uint8_t sgr[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Nearest16(vga[i]), sgr[i]) << "VGA colour " << i;
  EXPECT_EQ(Nearest16({200, 10, 20}), 1);    // a red
  EXPECT_EQ(Nearest16({40, 40, 40}), 0);     // dark grey nearer black than grey 85
  EXPECT_EQ(Nearest16({120, 120, 120}), 8);  // between grey 85 and 170
}

// Cube entries are 16 + 36r + 6g + b over the levels 0, 95, 135, 175, 215 and 255: {170, 85, 0}
// goes to levels 3, 1, 0, so 16 + 108 + 6 = 130. Grey 100 is nearer the ramp's 98 (index 241) than
// the cube's 95.
TEST(TerminalColours, NearestOfTwoHundredFiftySix) {
  struct Case {
    Rgb colour;
    int index;
  } cases[] = {
      {{0, 0, 0}, 16},  {{255, 255, 255}, 231}, {{255, 0, 0}, 196},     {{95, 135, 175}, 67},   {{170, 85, 0}, 130},
      {{8, 8, 8}, 232}, {{128, 128, 128}, 244}, {{238, 238, 238}, 255}, {{100, 100, 100}, 241}, {{0, 170, 170}, 37},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Nearest256(c.colour), c.index) << int(c.colour.r) << "," << int(c.colour.g) << "," << int(c.colour.b);
}

TEST(TerminalColours, SgrAtEachDepth) {
  // At 16 colours the bright yellow is index 11, written as 90 + 3, and the blue is index 4,
  // written as 40 + 4.
  const Rgb yellow{255, 255, 85}, blue{0, 0, 170};
  struct Case {
    ColourDepth depth;
    const char* sgr;
  } cases[] = {
      {ColourDepth::k24, "\x1b[38;2;255;255;85;48;2;0;0;170m"},
      {ColourDepth::k256, "\x1b[38;5;227;48;5;19m"},
      {ColourDepth::k16, "\x1b[93;44m"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendSgrColours(out, yellow, blue, c.depth);
    EXPECT_EQ(out, c.sgr);
  }
}

}  // namespace
}  // namespace platform
