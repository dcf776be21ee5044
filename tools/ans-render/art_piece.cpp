/*
 * Turns a decoded piece into the cell, font and palette description that WriteCells draws as a
 * picture. ChooseFont may first put another font into the image; WriteArtPiece then reads whatever
 * font the image holds, so a caller that wants the choice to count must make it before. The cells
 * are copied and cut or padded to the rows asked for, and the colours are widened from 6 to 8
 * bits.
 */
#include "tools/ans-render/art_piece.h"

#include <algorithm>

#include "pack/bundled.h"
#include "platform/fonts/rom_font.h"
#include "tools/ans-render/cell_drawing.h"

namespace tools::ansrender {

namespace {

constexpr size_t kFontBytes = 256 * 16;

textscreen::ArtFont Font16(const uint8_t* bits) { return {16, 256, std::vector<uint8_t>(bits, bits + kFontBytes)}; }

}  // namespace

void ChooseFont(textscreen::ArtImage& image, const std::vector<uint8_t>& font) {
  if (image.amigaFont)
    for (const pack::BundledFile& file : pack::BundledFiles())
      if (std::string(file.name) == "AMIGAL1.AFN" && file.size >= kFontBytes) {
        image.font = Font16(file.data);
        image.hasFont = true;
      }
  // Runs after the Amiga choice so that the caller's font replaces it; a font shorter than 4096
  // bytes is ignored.
  if (font.size() >= kFontBytes) {
    image.font = Font16(font.data());
    image.hasFont = true;
  }
}

bool WriteArtPiece(const textscreen::ArtImage& image, const PieceOptions& options, const std::string& output,
                   const std::string& thumbnail, std::string& error) {
  int32_t rows = options.rows;
  // At least one row is drawn, even for an empty piece.
  if (rows <= 0) rows = std::max(image.DrawnRows(), 1);
  // The rows asked for below the piece are blank.
  std::vector<uint8_t> cells(image.cells.begin(),
                             image.cells.begin() + std::ptrdiff_t(std::min(rows, image.height)) * image.width * 2);
  // Two bytes a cell: 80 columns and 25 rows give 4000 bytes, and asking for 30 rows pads them
  // with zeros to 4800.
  cells.resize(size_t(rows) * size_t(image.width) * 2, 0);

  TextCells text;
  // Taken after the resize, which may move the bytes; `cells` must live until WriteCells returns.
  text.cells = cells.data();
  text.columns = image.width;
  text.rows = rows;
  text.font = image.hasFont ? image.font.bits.data() : platform::fonts::kRomFont.data();
  text.fontHeight = image.hasFont ? image.font.height : 16;
  text.twoSets = image.hasFont && image.font.glyphs == 512;
  text.nineDots = image.nineDots;
  text.blink = !image.iceColours;
  std::array<platform::Rgb8, 16> palette{};
  const textscreen::ArtPalette colours = image.hasPalette ? image.palette : textscreen::StandardPalette();
  // Repeats the top two bits at the bottom so that the range is filled: 63 becomes 252 | 3 = 255,
  // and 32 becomes 128 | 2 = 130.
  auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
  for (size_t i = 0; i < 16; ++i) palette[i] = {widen(colours[i][0]), widen(colours[i][1]), widen(colours[i][2])};

  return WriteCells(text, palette, options, output, thumbnail, error);
}

}  // namespace tools::ansrender
