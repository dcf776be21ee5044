// A piece of the scene's art as its file describes it, whatever the format:
// the cells, and where the file carries them its own font and palette. Every
// reader turns bytes into one of these; the viewer and ans-render show it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace textscreen {

// The widest piece a reader accepts: wider files keep their first columns.
constexpr int32_t kMaxArtWidth = 1000;
// The tallest: the viewer's item area (a taller piece keeps its first rows).
constexpr int32_t kMaxArtHeight = 2000;
constexpr int kMaxFontHeight = 32;

enum class ArtFormat { Ansi, BinaryText, XBin, ArtWorx, IceDraw, Tundra, PcBoard, Avatar };

// A font of 256 or 512 glyphs, `height` rows of 8 dots each, bit 7 leftmost.
struct ArtFont {
  int height = 16;
  int glyphs = 256;
  std::vector<uint8_t> bits;  // glyphs * height bytes
};

using Rgb6 = std::array<uint8_t, 3>;  // VGA DAC values, 0 to 63
using ArtPalette = std::array<Rgb6, 16>;

struct ArtImage {
  ArtFormat format = ArtFormat::Ansi;
  int32_t width = 80, height = 0;
  std::vector<uint8_t> cells;  // width * height (character, attribute) pairs, row after row
  bool hasFont = false, hasPalette = false;
  ArtFont font;             // when hasFont
  ArtPalette palette;       // when hasPalette, text colours 0 to 15
  bool iceColours = false;  // attribute bit 7 is a bright background, not blink
  bool nineDots = true;     // 9-dot cells (the 9th repeats the 8th for C0h-DFh); else 8
  bool amigaFont = false;   // SAUCE asks for the Amiga font (the cells are already CP437)
  std::string note;         // one line when the file was damaged: what went wrong
  // ANSI art may erase rows below its last glyph: they are cells too, but the
  // piece ends (and scrolls no further than) its last drawn row.
  int32_t drawnRows = -1;  // -1: all `height` rows

  int32_t DrawnRows() const { return drawnRows < 0 ? height : drawnRows; }

  uint8_t* Cell(int32_t x, int32_t y) { return &cells[(size_t(y) * size_t(width) + size_t(x)) * 2]; }
  const uint8_t* Cell(int32_t x, int32_t y) const { return &cells[(size_t(y) * size_t(width) + size_t(x)) * 2]; }
  // width x rows of blanks (space, light grey on black).
  void Blank(int32_t columns, int32_t rows);
};

// The VGA's 16 text colours as the BIOS sets them.
ArtPalette StandardPalette();

}  // namespace textscreen
