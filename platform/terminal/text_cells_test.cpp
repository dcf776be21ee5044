#include "platform/terminal/text_cells.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The characters of code page 437 that a terminal shows, where it matters most:
// 00h blank, the glyphs of the control codes and 7Fh, the letters at 80h-9Fh
// (never C1 controls), shades, lines and blocks, and FFh.
TEST(TextCells, CodePage437Characters) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A}, {0x1A, 0x2192},
      {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E}, {0x7F, 0x2302},
      {0x80, 0x00C7}, {0x9B, 0x00A2}, {0x9F, 0x0192}, {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC9, 0x2554},
      {0xCD, 0x2550}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDD, 0x258C}, {0xDF, 0x2580}, {0xE1, 0x00DF},
      {0xE6, 0x00B5}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
  };
  for (const auto& [code, character] : cases)
    EXPECT_EQ(unsigned(CellCharacter(code)), unsigned(character)) << int(code);
}

TEST(TextCells, Utf8Encoding) {
  const std::pair<char32_t, const char*> cases[] = {
      {U'A', "A"}, {0xA0, "\xC2\xA0"}, {0x2591, "\xE2\x96\x91"}, {0x1F600, "\xF0\x9F\x98\x80"}};
  for (const auto& [character, bytes] : cases) {
    std::string out;
    AppendUtf8(out, character);
    EXPECT_EQ(out, bytes);
  }
}

}  // namespace
}  // namespace platform
