// The text mode's shapes beyond 80 x 25 in 9 x 16 cells: 8-dot cells, shorter
// characters (more rows in the same 400 lines), a second glyph set picked by
// attribute bit 3, and the user fonts that set them.
#include <gtest/gtest.h>

#include <array>

#include "platform/machine/compose_frame.h"
#include "platform/machine/vga.h"

namespace platform {
namespace {

uint32_t PixelAt(const Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kLightGrey = 0xAAAAAA;

TEST(TextModes, CellWidthRowsAndGlyphSets) {
  Vga vga;
  vga.SetBlink(false);
  std::array<uint8_t, 256 * 8> glyphs{};
  glyphs['X' * 8 + 0] = 0x80;  // the top-left dot
  glyphs['X' * 8 + 7] = 0x01;  // the bottom-right dot
  vga.LoadUserFont(glyphs.data(), 8, 0);
  EXPECT_EQ(vga.charHeight, 8);
  ASSERT_EQ(vga.TextRows(), 50);
  vga.SetEightDotCells(true);
  vga.Cell(79, 49)[0] = 'X';  // the last cell of row 50
  vga.Cell(79, 49)[1] = 0x0F;
  Image image;
  ComposeFrame(vga, 0, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(PixelAt(image, 632, 392), kWhite) << "row 50's top line";
  EXPECT_EQ(PixelAt(image, 639, 399), kWhite) << "its 8th dot is the cell's last";
  EXPECT_EQ(PixelAt(image, 633, 392), kBlack);

  // 14-line characters: 28 rows; the 8 lines below them are black.
  std::array<uint8_t, 256 * 14> tall{};
  tall.fill(0xFF);
  vga.LoadUserFont(tall.data(), 14, 0);
  EXPECT_EQ(vga.TextRows(), 28);
  vga.Cell(0, 27)[0] = 'A';
  vga.Cell(0, 27)[1] = 0x07;
  ComposeFrame(vga, 0, image);
  EXPECT_EQ(PixelAt(image, 0, 391), kLightGrey);
  EXPECT_EQ(PixelAt(image, 0, 392), kBlack);

  // Two sets: bit 3 picks block 1 and leaves colours 0 to 7.
  vga.RestoreRomFont();
  EXPECT_EQ(vga.charHeight, 16);
  std::array<uint8_t, 256 * 16> second{};
  second['B' * 16] = 0xFF;
  vga.LoadUserFont(second.data(), 16, 1);
  vga.SelectCharSets(true);
  vga.textMemory[0] = 'B';
  vga.textMemory[1] = 0x0F;  // set 2, colour 7
  ComposeFrame(vga, 0, image);
  EXPECT_EQ(PixelAt(image, 0, 0), kLightGrey);
  EXPECT_EQ(PixelAt(image, 7, 0), kLightGrey);
  vga.SelectCharSets(false);
  ComposeFrame(vga, 0, image);
  EXPECT_EQ(PixelAt(image, 0, 0), kBlack) << "the VGA's own B has a blank top line";

  vga.SetTextMode();
  EXPECT_FALSE(vga.eightDotCells || vga.twoCharSets);
  EXPECT_EQ(vga.charHeight, 16);
  ComposeFrame(vga, 0, image);
  EXPECT_EQ(image.width, 720);
}

}  // namespace
}  // namespace platform
