// Text cells drawn straight into palette indices, a row of cells at a time, as
// the VGA text mode shows them: index i is text colour i (see TextPalette).
#pragma once

#include <array>
#include <cstdint>

#include "platform/machine/vga.h"
#include "platform/output/png_stream.h"

namespace tools::ansrender {

struct TextCells {
  const uint8_t* cells = nullptr;  // columns x rows (character, attribute) pairs, row after row
  int32_t columns = 80, rows = 0;
  const uint8_t* font = nullptr;  // 256 glyphs of fontHeight lines, bit 7 the leftmost dot
  bool twoSets = false;           // 512 glyphs: attribute bit 3 picks the second 256 and is no colour
  int fontHeight = 16;
  bool nineDots = true;      // a 9th dot column: background, or the 8th again for C0h-DFh
  bool lineGraphics = true;  // (that repeat happens only with the VGA's line graphics on)
  // Attribute bit 7 blinks, showing its foreground as the first phase does and
  // a dark background; without blinking it brightens the background.
  bool blink = false;
  const uint8_t* indices = nullptr;  // 16: the index each text colour is drawn as; none: its own

  int32_t DotsPerRow() const { return columns * (nineDots ? 9 : 8); }
};

// Cell row `row` as fontHeight lines of DotsPerRow() indices each into `lines`.
void DrawCellRow(const TextCells& text, int32_t row, uint8_t* lines);

// The 16 text colours as the VGA's attribute palette and DAC show them.
std::array<platform::Rgb8, 16> TextPalette(const platform::Vga& vga);

// `rows` rows of 80 cells drawn as the VGA's text mode draws them: its font, its
// line graphics and its blink setting.
TextCells VgaTextCells(const platform::Vga& vga, const uint8_t* cells, int32_t rows);

}  // namespace tools::ansrender
