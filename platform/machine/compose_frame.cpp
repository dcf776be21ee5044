#include "platform/machine/compose_frame.h"

#include <algorithm>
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

// The VGA blinks the cursor every 8 frames and characters every 16: a phase lasts
// that long, a full blink twice as long.
constexpr uint64_t kCursorPhaseFrames = 8;
constexpr uint64_t kBlinkPhaseFrames = 16;

bool CursorShows(const Vga& vga) {
  return vga.mode == VideoMode::kText80x25 && vga.CursorVisible() && vga.cursorRow < vga.TextRows() &&
         vga.cursorColumn < kTextColumns;
}

bool SomethingBlinks(const Vga& vga) {
  if (vga.mode != VideoMode::kText80x25 || !vga.BlinkEnabled()) return false;
  for (int i = 1; i < vga.TextRows() * kTextColumns * 2; i += 2)
    if (vga.textMemory[i] & 0x80) return true;
  return false;
}

uint64_t NextMultiple(uint64_t frame, uint64_t step) { return (frame / step + 1) * step; }

// Four dots side by side in one vector (a GCC and Clang extension): the cells are
// drawn four dots at a time.
using Dots4 = uint32_t __attribute__((vector_size(16)));

// Per glyph byte, the masks of its nine dots (all ones where a dot is set) as dots
// 0-3, 4-7 and 5-8. The 9th dot is background, or [1] for the line-drawing codes
// repeats the 8th.
using DotMasks = std::array<std::array<Dots4, 3>, 256>;
constexpr std::array<DotMasks, 2> kDotMasks = [] {
  std::array<DotMasks, 2> masks{};
  for (int repeat = 0; repeat < 2; ++repeat)
    for (int bits = 0; bits < 256; ++bits) {
      const int dots = bits << 1 | (repeat ? bits & 1 : 0);
      auto dot = [dots](int x) { return (dots >> (8 - x)) & 1 ? 0xFFFFFFFFu : 0u; };
      masks[repeat][bits] = {Dots4{dot(0), dot(1), dot(2), dot(3)}, Dots4{dot(4), dot(5), dot(6), dot(7)},
                             Dots4{dot(5), dot(6), dot(7), dot(8)}};
    }
  return masks;
}();

// Cell by cell, each cell's colours (blinking included) found once and its glyph
// lines drawn nine dots at a time (eight in 8-dot cells); the cursor is laid
// over the lines it covers. Lines below the last whole row are black.
void ComposeText(const Vga& vga, uint64_t frame, Image& out) {
  const int cellWidth = vga.eightDotCells ? 8 : kCellWidth;
  const int lines = std::clamp<int>(vga.charHeight, 1, kCellHeight), rows = vga.TextRows();
  out.width = kTextColumns * cellWidth;
  out.height = kTextLines;
  out.rgba.resize(size_t(out.width) * out.height * 4);

  uint32_t colour[16];
  for (int i = 0; i < 16; ++i)
    colour[i] = Pack(vga.paletteSourceOn ? DacColour(vga, vga.attribute[i] & 0x3F) : Rgba{0, 0, 0});
  const bool blink = vga.BlinkEnabled();
  const bool lineGraphics = vga.attribute[0x10] & 0x04;
  const bool blinkOn = (frame / kBlinkPhaseFrames) % 2 == 0;
  const bool cursorOn = CursorShows(vga) && (frame / kCursorPhaseFrames) % 2 == 0;
  const uint8_t foregroundBits = vga.twoCharSets ? 0x07 : 0x0F;
  const size_t cellBytes = size_t(cellWidth) * 4, rowBytes = size_t(out.width) * 4;
  uint8_t* const pixels = out.rgba.data();
  auto background = [&](uint8_t attr) { return colour[blink ? (attr >> 4) & 0x07 : attr >> 4]; };
  auto foreground = [&](uint8_t attr) {
    return blink && (attr & 0x80) && !blinkOn ? background(attr) : colour[attr & foregroundBits];
  };
  auto cellAt = [&](int row, int column) {
    return pixels + size_t(row) * size_t(lines) * rowBytes + size_t(column) * cellBytes;
  };

  const uint32_t black = Pack({0, 0, 0});
  for (size_t at = size_t(rows) * size_t(lines) * rowBytes; at < out.rgba.size(); at += 4) Store(pixels + at, black);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < kTextColumns; ++column) {
      const uint8_t* cell = vga.Cell(column, row);
      const uint8_t ch = cell[0], attr = cell[1];
      const uint32_t bg = background(attr), diff = foreground(attr) ^ bg;
      // A dot's colour is bg ^ (diff & its mask).
      const Dots4 bg4 = {bg, bg, bg, bg}, diff4 = {diff, diff, diff, diff};
      const DotMasks& masks = kDotMasks[lineGraphics && ch >= 0xC0 && ch <= 0xDF];
      const uint8_t* glyph = &(vga.twoCharSets && (attr & 0x08) ? vga.secondFont : vga.font)[ch * 16];
      uint8_t* p = cellAt(row, column);
      for (int y = 0; y < lines; ++y, p += rowBytes) {
        const auto& m = masks[glyph[y]];
        const Dots4 left = bg4 ^ (diff4 & m[0]), middle = bg4 ^ (diff4 & m[1]), right = bg4 ^ (diff4 & m[2]);
        std::memcpy(p, &left, 16);
        std::memcpy(p + 16, &middle, 16);
        if (cellWidth == kCellWidth) std::memcpy(p + 20, &right, 16);  // over dots 5-7 again, with the same colours
      }
    }

  if (cursorOn) {
    const uint32_t fg = foreground(vga.Cell(vga.cursorColumn, vga.cursorRow)[1]);
    uint8_t* const cell = cellAt(vga.cursorRow, vga.cursorColumn);
    for (int y = vga.cursorStart & 0x1F; y <= std::min(vga.cursorEnd & 0x1F, lines - 1); ++y)
      for (int x = 0; x < cellWidth; ++x) Store(cell + size_t(y) * rowBytes + size_t(x) * 4, fg);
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

// The key hashes the state eight bytes at a time; a change that left it equal
// would take a collision of a 64-bit hash.
uint64_t DisplayKey(const Vga& vga, uint64_t frame) {
  uint64_t key = 0x84222325CBF29CE4ull;
  auto mix = [&key](const void* data, size_t size) {
    auto bytes = static_cast<const uint8_t*>(data);
    for (; size >= 8; bytes += 8, size -= 8) {
      uint64_t word;
      std::memcpy(&word, bytes, 8);
      key = (key ^ word) * 0x9E3779B97F4A7C15ull;
      key ^= key >> 29;
    }
    for (; size > 0; ++bytes, --size) key = (key ^ *bytes) * 0x100000001B3ull;
  };
  const uint8_t modes[] = {uint8_t(vga.mode == VideoMode::kText80x25), uint8_t(vga.paletteSourceOn)};
  mix(modes, sizeof modes);
  mix(vga.dac.data(), sizeof vga.dac);
  if (vga.mode == VideoMode::kText80x25) {
    mix(vga.textMemory.data(), vga.textMemory.size());
    mix(vga.font.data(), vga.font.size());
    mix(vga.secondFont.data(), vga.secondFont.size());
    mix(vga.attribute.data(), vga.attribute.size());
    const uint8_t cursor[] = {
        vga.cursorStart,           vga.cursorEnd,  vga.cursorColumn,           vga.cursorRow,
        VisiblePhases(vga, frame), vga.charHeight, uint8_t(vga.eightDotCells), uint8_t(vga.twoCharSets)};
    mix(cursor, sizeof cursor);
  } else {
    mix(vga.frameMemory.data(), vga.frameMemory.size());
  }
  return key;
}

uint64_t NextChangingFrame(const Vga& vga, uint64_t frame) {
  uint64_t next = kNoChangingFrame;
  if (CursorShows(vga)) next = NextMultiple(frame, kCursorPhaseFrames);
  if (SomethingBlinks(vga)) next = std::min(next, NextMultiple(frame, kBlinkPhaseFrames));
  return next;
}

uint8_t VisiblePhases(const Vga& vga, uint64_t frame) {
  uint8_t phases = 0;
  if (CursorShows(vga)) phases |= uint8_t(1 + (frame / kCursorPhaseFrames) % 2);
  if (SomethingBlinks(vga)) phases |= uint8_t(4 << (frame / kBlinkPhaseFrames) % 2);
  return phases;
}

uint64_t FrameAt(const Vga& vga, int64_t ns) { return uint64_t(double(ns) * vga.FrameHz() / 1e9); }

int64_t FrameStartNs(const Vga& vga, uint64_t frame) { return int64_t(double(frame) * 1e9 / vga.FrameHz()); }

int MsUntilFrame(const Vga& vga, uint64_t frame, int64_t nowNs) {
  if (frame == kNoChangingFrame) return -1;
  const int64_t ns = FrameStartNs(vga, frame) - nowNs;
  return int(std::clamp<int64_t>((ns + 999999) / 1000000, 1, 1 << 30));
}

}  // namespace platform
