// Reader of PC screen fonts (PSF version 1, optionally gzip-compressed), used at
// build time to turn the console font of the system into the built-in VGA font.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::fonts {

struct PsfFont {
  int glyphCount = 0;
  int height = 0;                              // bytes (rows) per glyph, 8 pixels wide
  std::vector<uint8_t> glyphs;                 // glyphCount * height bytes
  std::vector<std::vector<char16_t>> unicode;  // per glyph, the characters it shows
};

// Reads `path`; on failure returns false with `error` saying why.
bool ReadPsf(const std::string& path, PsfFont& font, std::string& error);

// The 256 glyphs of code page 437 in code order, 16 rows each: each code takes the
// glyph that the font's Unicode table gives for its character, or the glyph at
// its own position when the font has no table or no such glyph.
std::array<uint8_t, 4096> Cp437Glyphs(const PsfFont& font);

}  // namespace platform::fonts
