// TundraDraw: glyphs and commands that move the cursor or set 24-bit colours.
// The screen has 16 colour slots, so each colour takes a slot of its own while
// one is free and the nearest slot's colour after that.
#include <algorithm>
#include <cstring>

#include "textscreen/art_readers.h"

namespace textscreen {

namespace {

constexpr int32_t kHeaderSize = 9;
constexpr uint8_t kMove = 0x01, kForeground = 0x02, kBackground = 0x04, kBoth = 0x06;
constexpr uint32_t kBlack = 0x000000, kLightGrey = 0xAAAAAA;

class Slots {
 public:
  Slots() { Add(kBlack); }  // slot 0 is black: cells nothing was drawn on are black
  uint8_t Of(uint32_t rgb) {
    for (int i = 0; i < used_; ++i)
      if (colours_[i] == rgb) return uint8_t(i);
    if (used_ < 16) return Add(rgb);
    int best = 0;
    int64_t bestDistance = INT64_MAX;
    for (int i = 0; i < used_; ++i) {
      const int64_t distance = Distance(colours_[i], rgb);
      if (distance < bestDistance) bestDistance = distance, best = i;
    }
    ++approximated_;
    return uint8_t(best);
  }
  void Fill(ArtPalette& palette) const {
    palette = {};
    for (int i = 0; i < used_; ++i)
      palette[size_t(i)] = {uint8_t(colours_[i] >> 18 & 0x3F), uint8_t(colours_[i] >> 10 & 0x3F),
                            uint8_t(colours_[i] >> 2 & 0x3F)};
  }
  int approximated() const { return approximated_; }

 private:
  uint8_t Add(uint32_t rgb) {
    colours_[used_] = rgb;
    return uint8_t(used_++);
  }
  static int64_t Distance(uint32_t a, uint32_t b) {
    int64_t sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int64_t d = int64_t(a >> shift & 0xFF) - int64_t(b >> shift & 0xFF);
      sum += d * d;
    }
    return sum;
  }
  uint32_t colours_[16] = {};
  int used_ = 0, approximated_ = 0;
};

// Where the commands draw: rows of `columns` cells, grown as they are drawn, the
// cursor and the colours.
struct Cursor {
  explicit Cursor(int32_t width) : columns(width) {}

  // A glyph at the cursor in the current colours; the cursor moves on and wraps
  // at the width.
  void Draw(uint8_t c) {
    if (row >= kMaxArtHeight || row < 0 || column < 0 || column >= columns) {
      clipped = true;
    } else {
      const size_t need = size_t(row + 1) * size_t(columns) * 2;
      if (cells.size() < need) cells.resize(need, 0);
      const size_t at = (size_t(row) * size_t(columns) + size_t(column)) * 2;
      cells[at] = c;
      cells[at + 1] = uint8_t(slots.Of(foreground) | slots.Of(background) << 4);
    }
    if (++column >= columns) column = 0, ++row;
  }

  const int32_t columns;
  std::vector<uint8_t> cells;
  Slots slots;
  uint32_t foreground = kLightGrey, background = kBlack;
  int64_t row = 0, column = 0;
  bool clipped = false;  // a glyph fell outside the cells
};

uint32_t BigEndian(const uint8_t* at) { return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | at[2] << 8 | at[3]; }
// The first of the four colour bytes is not used.
uint32_t Colour(const uint8_t* at) { return uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]; }

}  // namespace

ArtImage ReadTundra(const uint8_t* data, int32_t size, int32_t width) {
  ArtImage image;
  image.format = ArtFormat::Tundra;
  image.iceColours = true;
  const int32_t columns = std::clamp(width > 0 ? width : 80, 1, kMaxArtWidth);
  image.Blank(columns, 0);
  if (size < kHeaderSize || data[0] != 24 || std::memcmp(data + 1, "TUNDRA24", 8) != 0) {
    image.note = "no TundraDraw header";
    return image;
  }
  Cursor cursor(columns);
  int32_t at = kHeaderSize;
  while (at < size) {
    const uint8_t command = data[at];
    const int32_t operands = command == kMove                                   ? 8
                             : command == kForeground || command == kBackground ? 5
                             : command == kBoth                                 ? 9
                                                                                : 0;
    if (size - at - 1 < operands) {
      image.note = "the last command is cut short";
      break;
    }
    const uint8_t* op = data + at + 1;
    at += 1 + operands;
    switch (command) {
      case kMove:
        cursor.row = BigEndian(op);
        cursor.column = BigEndian(op + 4);
        break;
      case kForeground:
        cursor.foreground = Colour(op + 1);
        cursor.Draw(op[0]);
        break;
      case kBackground:
        cursor.background = Colour(op + 1);
        cursor.Draw(op[0]);
        break;
      case kBoth:
        cursor.foreground = Colour(op + 1);
        cursor.background = Colour(op + 5);
        cursor.Draw(op[0]);
        break;
      default:
        cursor.Draw(command);
        break;
    }
  }
  image.height = int32_t(cursor.cells.size() / 2 / size_t(columns));
  image.cells = std::move(cursor.cells);
  // Cells no glyph reached stay blank: space on black.
  for (size_t i = 0; i < image.cells.size(); i += 2)
    if (image.cells[i] == 0 && image.cells[i + 1] == 0) image.cells[i] = ' ';
  image.hasPalette = true;
  cursor.slots.Fill(image.palette);
  if (cursor.clipped && image.note.empty())
    image.note = "draws outside its " + std::to_string(columns) + " x " + std::to_string(kMaxArtHeight) +
                 " cells: that part is not shown";
  return image;
}

}  // namespace textscreen
