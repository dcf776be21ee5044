#include "platform/machine/compose_frame.h"

#include <array>
#include <cstring>

namespace platform {

namespace {

struct Rgba {
  uint8_t r, g, b;
};

// Six-bit DAC values widen to eight bits as the VGA's DAC resolves them.
Rgba DacColour(const Vga& vga, uint8_t index) {
  const auto& e = vga.dac[index];
  auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  return {widen(e[0]), widen(e[1]), widen(e[2])};
}

// One pixel as the four bytes R, G, B, A in memory order.
uint32_t Pack(Rgba c) {
  const uint8_t bytes[4] = {c.r, c.g, c.b, 0xFF};
  uint32_t word;
  std::memcpy(&word, bytes, 4);
  return word;
}

void Store(uint8_t* p, uint32_t word) { std::memcpy(p, &word, 4); }

// Four dots side by side in one vector (a GCC and Clang extension): the cells are
// drawn four dots at a time.
using Dots4 = uint32_t __attribute__((vector_size(16)));

// Per glyph byte, the masks of its eight dots, left dot first: all ones where a dot is set.
constexpr auto kDotMasks = [] {
  std::array<std::array<Dots4, 2>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    auto dot = [bits](int x) { return (bits >> (7 - x)) & 1 ? 0xFFFFFFFFu : 0u; };
    masks[bits] = {Dots4{dot(0), dot(1), dot(2), dot(3)}, Dots4{dot(4), dot(5), dot(6), dot(7)}};
  }
  return masks;
}();

// A cell of the character row being drawn, with what its 16 glyph lines share.
struct Cell {
  Dots4 bg;
  Dots4 diff;  // foreground ^ background: a dot's colour is bg ^ (diff & its mask)
  const uint8_t* glyph;
  uint32_t ninthDiff;  // diff for the line-drawing codes, whose 9th dot repeats the 8th; else 0
};

// Character row by character row: the cells' colours, blinking included, are found
// once, then each glyph line is drawn across the screen, nine dots a cell, and the
// cursor is laid over the lines it covers.
void ComposeText(const Vga& vga, uint64_t frame, Image& out) {
  out.width = kTextColumns * kCellWidth;
  out.height = kTextRows * kCellHeight;
  out.rgba.resize(size_t(out.width) * out.height * 4);

  uint32_t colour[16];
  for (int i = 0; i < 16; ++i)
    colour[i] = Pack(vga.paletteSourceOn ? DacColour(vga, vga.attribute[i] & 0x3F) : Rgba{0, 0, 0});
  const bool blink = vga.BlinkEnabled();
  const bool lineGraphics = vga.attribute[0x10] & 0x04;
  // The VGA blinks characters every 32 frames and the cursor every 16.
  const bool blinkOn = (frame / 16) % 2 == 0;
  const bool cursorOn = vga.CursorVisible() && (frame / 8) % 2 == 0 && vga.cursorColumn < kTextColumns;
  const int cursorFirst = vga.cursorStart & 0x1F, cursorLast = vga.cursorEnd & 0x1F;
  const size_t cellBytes = kCellWidth * 4, rowBytes = size_t(out.width) * 4;

  Cell cells[kTextColumns];
  uint8_t* line = out.rgba.data();
  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t ch = vga.textMemory[(row * kTextColumns + column) * 2];
      const uint8_t attr = vga.textMemory[(row * kTextColumns + column) * 2 + 1];
      const uint32_t bg = colour[blink ? (attr >> 4) & 0x07 : attr >> 4];
      const uint32_t fg = blink && (attr & 0x80) && !blinkOn ? bg : colour[attr & 0x0F];
      const bool ninth = lineGraphics && ch >= 0xC0 && ch <= 0xDF;
      const uint32_t diff = fg ^ bg;
      cells[column] = {Dots4{bg, bg, bg, bg}, Dots4{diff, diff, diff, diff}, &vga.font[ch * 16], ninth ? diff : 0};
    }
    const bool cursorRow = cursorOn && row == vga.cursorRow;
    for (int y = 0; y < kCellHeight; ++y, line += rowBytes) {
      uint8_t* p = line;
      for (const Cell& cell : cells) {
        const uint8_t bits = cell.glyph[y];
        const Dots4 bg = cell.bg, diff = cell.diff;
        const Dots4 left = bg ^ (diff & kDotMasks[bits][0]), right = bg ^ (diff & kDotMasks[bits][1]);
        const uint32_t ninth = bg[0] ^ (cell.ninthDiff & (0u - (bits & 1u)));
        std::memcpy(p, &left, 16);
        std::memcpy(p + 16, &right, 16);
        Store(p + 32, ninth);
        p += cellBytes;
      }
      if (cursorRow && y >= cursorFirst && y <= cursorLast) {
        const Cell& cell = cells[vga.cursorColumn];
        for (int x = 0; x < kCellWidth; ++x)
          Store(line + vga.cursorColumn * cellBytes + x * 4, cell.bg[0] ^ cell.diff[0]);
      }
    }
  }
}

void ComposePicture(const Vga& vga, Image& out) {
  out.width = kFrameWidth;
  out.height = kFrameHeight;
  out.rgba.resize(size_t(kFrameSize) * 4);
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = Pack(vga.paletteSourceOn ? DacColour(vga, uint8_t(i)) : Rgba{0, 0, 0});
  for (int i = 0; i < kFrameSize; ++i) Store(&out.rgba[size_t(i) * 4], palette[vga.frameMemory[i]]);
}

}  // namespace

void ComposeFrame(const Vga& vga, uint64_t frame, Image& out) {
  if (vga.mode == VideoMode::kText80x25)
    ComposeText(vga, frame, out);
  else
    ComposePicture(vga, out);
}

}  // namespace platform
