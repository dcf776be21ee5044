// Pieces of art of our own making, one or more per format of the scene: a
// block-letter logo over shaded backgrounds, as such pieces look, written in
// each format's own way (runs, commands, colour codes), with SAUCE records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tests {

using ArtBytes = std::vector<uint8_t>;

inline ArtBytes operator+(ArtBytes a, const ArtBytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
inline ArtBytes Text(const std::string& text) { return ArtBytes(text.begin(), text.end()); }

// 1Ah and a SAUCE record: title, data type, file type, TInfo1, TInfo2, flags, font name.
inline ArtBytes SauceRecord(const std::string& title, uint8_t dataType, uint8_t fileType, uint16_t width, uint16_t rows,
                            uint8_t flags, const std::string& font) {
  auto field = [](const std::string& text, size_t size) {
    return text.substr(0, size) + std::string(size - std::min(size, text.size()), ' ');
  };
  std::string record = "\x1aSAUCE00" + field(title, 35) + field("Morvik", 20) + field("Korvale", 20) + "19970314";
  record += std::string(4, '\0');
  record += char(dataType);
  record += char(fileType);
  record += {char(width & 0xFF), char(width >> 8), char(rows & 0xFF), char(rows >> 8)};
  record += std::string(4, '\0');
  record += '\0';
  record += char(flags);
  record += font.substr(0, 22) + std::string(22 - std::min<size_t>(22, font.size()), '\0');
  return Text(record);
}

// A 3 x 5 block font for the logo's letters: each row of a letter is 3 bits.
inline bool LogoDot(char letter, int x, int y) {
  static const char* const kLetters = "KORVALE";
  static const uint16_t kGlyphs[7][5] = {{5, 6, 4, 6, 5}, {2, 5, 5, 5, 2}, {6, 5, 6, 5, 5}, {5, 5, 5, 5, 2},
                                         {2, 5, 7, 5, 5}, {4, 4, 4, 4, 7}, {7, 4, 6, 4, 7}};
  for (int i = 0; i < 7; ++i)
    if (kLetters[i] == letter) return (kGlyphs[i][y] >> (2 - x)) & 1;
  return false;
}

// The logo's cells on a canvas of width x height: each letter dot is two full
// blocks wide, its colour by row; the background is shaded in half-tone blocks
// that darken to the right. Cells are (character, attribute) pairs.
inline ArtBytes LogoCells(int width, int height, int left, int top, uint8_t hue) {
  ArtBytes cells;
  const std::string word = "KORVALE";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int lx = x - left, ly = y - top, letter = lx / 8, inLetter = lx % 8;
      const bool dot = lx >= 0 && ly >= 0 && ly < 5 && letter < int(word.size()) && inLetter < 6 &&
                       LogoDot(word[size_t(letter)], inLetter / 2, ly);
      if (dot) {
        cells.push_back(0xDB);
        cells.push_back(uint8_t(ly < 2 ? hue + 8 : hue));
      } else {
        const uint8_t shade[] = {0xB0, 0xB1, 0xB2, ' '};
        cells.push_back(shade[(x * 4 / width + y) % 4]);
        cells.push_back(uint8_t(0x01 | (y % 3) << 4));
      }
    }
  return cells;
}

// The logo as ANSI: cursor moves, colours, blocks and a saved position.
inline ArtBytes LogoAnsi(int width, int height) {
  const ArtBytes cells = LogoCells(width, height, 4, 2, 2);
  std::string ansi = "\x1b[0m\x1b[2J";
  int lastAttribute = -1;
  for (int y = 0; y < height; ++y) {
    ansi += "\x1b[" + std::to_string(y + 1) + ";1H";
    for (int x = 0; x < width; ++x) {
      const uint8_t c = cells[size_t(y * width + x) * 2], a = cells[size_t(y * width + x) * 2 + 1];
      if (a != lastAttribute) {
        static const char kAnsi[] = "04261537";
        ansi += std::string("\x1b[0;") + (a & 8 ? "1;" : "") + "3" + kAnsi[a & 7] + ";4" + kAnsi[(a >> 4) & 7] + "m";
        lastAttribute = a;
      }
      ansi += char(c);
    }
  }
  return Text(ansi + "\x1b[0m");
}

}  // namespace tests
