#include "platform/machine/compose_frame.h"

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
  const bool cursorOn = (frame / 8) % 2 == 0;
  const size_t rowBytes = size_t(out.width) * 4;

  for (int row = 0; row < kTextRows; ++row) {
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t ch = vga.textMemory[(row * kTextColumns + column) * 2];
      const uint8_t attr = vga.textMemory[(row * kTextColumns + column) * 2 + 1];
      uint32_t fg = colour[attr & 0x0F];
      const uint32_t bg = colour[blink ? (attr >> 4) & 0x07 : attr >> 4];
      if (blink && (attr & 0x80) && !blinkOn) fg = bg;
      const bool ninthRepeats = lineGraphics && ch >= 0xC0 && ch <= 0xDF;
      const bool cursorHere = vga.CursorVisible() && cursorOn && row == vga.cursorRow && column == vga.cursorColumn;
      const uint8_t* glyph = &vga.font[ch * 16];
      uint8_t* p = &out.rgba[size_t(row) * kCellHeight * rowBytes + size_t(column) * kCellWidth * 4];
      for (int y = 0; y < kCellHeight; ++y, p += rowBytes) {
        const bool cursorLine = cursorHere && y >= (vga.cursorStart & 0x1F) && y <= (vga.cursorEnd & 0x1F);
        // Nine dots: the glyph's eight, then the 8th again for the line-drawing codes.
        unsigned bits = unsigned(glyph[y]) << 1 | (ninthRepeats ? glyph[y] & 1 : 0);
        if (cursorLine) bits = 0x1FF;
        for (int x = 0; x < kCellWidth; ++x) {
          const uint32_t mask = 0u - ((bits >> (8 - x)) & 1u);
          Store(p + x * 4, bg ^ ((fg ^ bg) & mask));
        }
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

void DisplayInputs(const Vga& vga, uint64_t frame, std::vector<uint8_t>& out) {
  auto append = [&out](const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
  };
  out.clear();
  out.push_back(uint8_t(vga.mode == VideoMode::kText80x25));
  out.push_back(uint8_t(vga.paletteSourceOn));
  append(vga.dac.data(), sizeof vga.dac);
  if (vga.mode == VideoMode::kText80x25) {
    append(vga.textMemory.data(), vga.textMemory.size());
    append(vga.font.data(), vga.font.size());
    append(vga.attribute.data(), vga.attribute.size());
    const uint8_t cursor[] = {vga.cursorStart,
                              vga.cursorEnd,
                              vga.cursorColumn,
                              vga.cursorRow,
                              uint8_t(vga.CursorVisible() ? (frame / 8) % 2 : 0),
                              uint8_t(vga.BlinkEnabled() ? (frame / 16) % 2 : 0)};
    append(cursor, sizeof cursor);
  } else {
    append(vga.frameMemory.data(), vga.frameMemory.size());
  }
}

}  // namespace platform
