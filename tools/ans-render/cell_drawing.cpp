#include "tools/ans-render/cell_drawing.h"

#include <bit>
#include <cstring>

namespace tools::ansrender {

namespace {

// Per glyph byte, its eight dots as eight bytes in pixel order, 1 where a dot is
// set: background ^ (mask * (foreground ^ background)) colours a line of a cell
// in one step, since an index has only four bits.
constexpr std::array<uint64_t, 256> kDotBytes = [] {
  std::array<uint64_t, 256> table{};
  for (int bits = 0; bits < 256; ++bits)
    for (int x = 0; x < 8; ++x) {
      const int shift = std::endian::native == std::endian::little ? 8 * x : 8 * (7 - x);
      table[size_t(bits)] |= uint64_t((bits >> (7 - x)) & 1) << shift;
    }
  return table;
}();

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

}  // namespace

void DrawCellRow(const TextCells& text, int32_t row, uint8_t* lines) {
  const size_t stride = size_t(text.DotsPerRow());
  const int cellWidth = text.nineDots ? 9 : 8;
  const uint8_t* cell = text.cells + size_t(row) * size_t(text.columns) * 2;
  for (int32_t column = 0; column < text.columns; ++column, cell += 2) {
    const uint8_t ch = cell[0], attr = cell[1];
    uint8_t fg = attr & (text.twoSets ? 0x07 : 0x0F), bg = text.blink ? (attr >> 4) & 0x07 : attr >> 4;
    if (text.indices) {
      fg = text.indices[fg];
      bg = text.indices[bg];
    }
    const uint64_t background = bg * kEveryByte, diff = uint64_t(fg ^ bg);
    const bool repeat = text.lineGraphics && ch >= 0xC0 && ch <= 0xDF;
    const size_t code = ch + (text.twoSets && (attr & 0x08) ? 256u : 0u);
    const uint8_t* glyph = text.font + code * size_t(text.fontHeight);
    uint8_t* p = lines + size_t(column) * size_t(cellWidth);
    for (int y = 0; y < text.fontHeight; ++y, p += stride) {
      const uint64_t dots = background ^ (kDotBytes[glyph[y]] * diff);
      std::memcpy(p, &dots, 8);
      if (text.nineDots) p[8] = repeat && (glyph[y] & 1) ? fg : bg;
    }
  }
}

std::array<platform::Rgb8, 16> TextPalette(const platform::Vga& vga) {
  std::array<platform::Rgb8, 16> palette{};
  // Six-bit DAC values widen to eight bits as the DAC resolves them.
  auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  for (int i = 0; i < 16; ++i) {
    if (!vga.paletteSourceOn) continue;
    const auto& entry = vga.dac[vga.attribute[size_t(i)] & 0x3F];
    palette[size_t(i)] = {widen(entry[0]), widen(entry[1]), widen(entry[2])};
  }
  return palette;
}

TextCells VgaTextCells(const platform::Vga& vga, const uint8_t* cells, int32_t rows) {
  TextCells text;
  text.cells = cells;
  text.columns = platform::kTextColumns;
  text.rows = rows;
  text.font = vga.font.data();
  text.lineGraphics = vga.attribute[0x10] & 0x04;
  text.blink = vga.BlinkEnabled();
  return text;
}

}  // namespace tools::ansrender
