#include "tools/ans-render/piece.h"

#include <algorithm>

#include "textscreen/ansi_interpreter.h"
#include "textscreen/art_file.h"
#include "textscreen/sauce.h"
#include "textscreen/standard_ansi.h"
#include "tools/ans-render/art_piece.h"
#include "tools/ans-render/thumbnail.h"

namespace tools::ansrender {

namespace {

constexpr int32_t kOwnCanvasRows = 175;  // the viewer's Init(80, 175): 225 rows in all
constexpr uint8_t kWhite = 15, kDarkGrey = 8;

// What FillRect over the whole canvas leaves, written straight into the cells:
// a PutChar each would cost more than drawing most pieces.
void Clear(textscreen::TextCanvas& canvas, uint8_t foreground, uint8_t background) {
  canvas.SetForeground(foreground);
  canvas.SetBackground(background);
  for (size_t i = 0; i + 1 < canvas.cells.size(); i += 2) {
    canvas.cells[i] = ' ';
    canvas.cells[i + 1] = canvas.attribute;
  }
  canvas.lastUsedRow = canvas.height - 1;
}

// Draws the piece as the viewer's loaders do, from column 0, row 0; the VGA's
// blink setting follows what the piece asks for.
void Draw(const std::vector<uint8_t>& art, PieceKind kind, textscreen::TextCanvas& canvas, platform::Vga& vga) {
  const int32_t size = int32_t(art.size());
  if (kind == PieceKind::Text) {
    Clear(canvas, kWhite, kDarkGrey);
    canvas.MoveTo(0, 0);
    canvas.lastUsedRow = 0;
    const int32_t shown = textscreen::ContentSize(art.data(), size);
    for (int32_t i = 0; i < shown; ++i) canvas.PutChar(art[size_t(i)]);
    return;
  }
  Clear(canvas, 0, 0);
  canvas.MoveTo(0, 0);
  if (kind == PieceKind::Ansi) {
    textscreen::RenderAnsi(art.data(), size, canvas, 0, 0);
    return;
  }
  // Its SAUCE flag or its own request decides between blinking and bright backgrounds.
  textscreen::Sauce sauce;
  const bool ice = textscreen::ReadSauce(art.data(), size, sauce) && sauce.IceColours();
  if (!textscreen::RenderStandardAnsi(art.data(), size, canvas, 0, 0).brightBackgrounds && !ice) vga.SetBlink(true);
}

}  // namespace

int32_t CanvasRows(PieceKind kind) {
  return (kind == PieceKind::Ansi ? kOwnCanvasRows : textscreen::kStandardItemRows - 50) + 50;
}

void DrawPiece(const std::vector<uint8_t>& art, const PieceOptions& options, DrawnPiece& piece) {
  piece.vga.SetTextMode();
  piece.vga.SetBlink(false);
  if (!options.font.empty()) piece.vga.LoadFont(options.font.data(), options.font.size());
  piece.canvas.Init(platform::kTextColumns, CanvasRows(options.kind) - 50);
  Draw(art, options.kind, piece.canvas, piece.vga);
  piece.rows = options.rows > 0 ? std::min(options.rows, piece.canvas.height) : piece.canvas.lastUsedRow + 1;
}

namespace {

// The colours that the cells show, each different cell drawn once on its own
// (a cell's dots depend on nothing but the cell).
std::array<bool, 16> ShownColours(const TextCells& text) {
  std::array<bool, 16> shows{};
  std::vector<bool> drawn(65536);
  TextCells one = text;
  one.indices = nullptr;
  one.columns = 1;
  one.rows = 1;
  std::vector<uint8_t> dots(size_t(one.DotsPerRow()) * size_t(text.fontHeight));
  const size_t cells = size_t(text.columns) * size_t(text.rows);
  for (size_t i = 0; i < cells; ++i) {
    const uint8_t* cell = text.cells + i * 2;
    const size_t key = size_t(cell[0]) << 8 | cell[1];
    if (drawn[key]) continue;
    drawn[key] = true;
    one.cells = cell;
    DrawCellRow(one, 0, dots.data());
    for (const uint8_t index : dots) shows[index & 0x0F] = true;
  }
  return shows;
}

}  // namespace

bool WriteCells(const TextCells& text, const std::array<platform::Rgb8, 16>& palette, const PieceOptions& options,
                const std::string& output, const std::string& thumbnail, std::string& error) {
  const int width = text.DotsPerRow(), height = text.rows * text.fontHeight;
  std::vector<uint8_t> lines(size_t(width) * size_t(text.fontHeight));

  // The colours the picture shows, and only those in its palette: a piece of
  // two or four colours (a text, many logos) takes 1 or 2 bits a pixel, which
  // leaves deflate a half or a quarter of the bytes.
  const std::array<bool, 16> shows = ShownColours(text);
  std::array<uint8_t, 16> index{};
  std::vector<platform::Rgb8> shown;
  for (size_t i = 0; i < 16; ++i)
    if (shows[i]) {
      index[i] = uint8_t(shown.size());
      shown.push_back(palette[i]);
    }
  TextCells drawn = text;
  drawn.indices = index.data();

  platform::PngStream png;
  if (!png.Open(output, width, height, shown, error)) return false;
  png.set_sync_each(options.syncEach);
  const bool small = options.thumbnailWidth > 0;
  Thumbnail copy;
  // A picture narrower than the copy is copied at its own width.
  if (small && !copy.Open(thumbnail, width, height, std::min(options.thumbnailWidth, width), shown, error))
    return false;
  copy.set_sync_each(options.syncEach);

  for (int32_t row = 0; row < text.rows; ++row) {
    DrawCellRow(drawn, row, lines.data());
    png.WriteLines(lines.data(), text.fontHeight);
    if (small) copy.AddLines(lines.data(), text.fontHeight);
  }
  if (!png.Commit(error)) return false;
  return !small || copy.Commit(error);
}

bool WritePiece(const DrawnPiece& piece, const PieceOptions& options, const std::string& output,
                const std::string& thumbnail, std::string& error) {
  return WriteCells(piece.Cells(), TextPalette(piece.vga), options, output, thumbnail, error);
}

bool RenderPiece(const std::vector<uint8_t>& art, const PieceOptions& options, const std::string& output,
                 const std::string& thumbnail, std::string& error) {
  if (options.kind == PieceKind::Art) {
    textscreen::ArtImage image = textscreen::ReadArt(options.format, art.data(), int32_t(art.size()));
    ChooseFont(image, options.font);
    return WriteArtPiece(image, options, output, thumbnail, error);
  }
  DrawnPiece piece;
  DrawPiece(art, options, piece);
  return WritePiece(piece, options, output, thumbnail, error);
}

}  // namespace tools::ansrender
