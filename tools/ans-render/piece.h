// One piece drawn as the viewer draws it and written as a palette PNG (with a
// thumbnail when asked), the cells going straight to the picture's indices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/machine/vga.h"
#include "platform/output/png_stream.h"
#include "textscreen/art_image.h"
#include "textscreen/text_canvas.h"
#include "tools/ans-render/cell_drawing.h"

namespace tools::ansrender {

enum class PieceKind {
  Ansi,          // the program's own ANSI, on the viewer's canvas of 225 rows
  StandardAnsi,  // a folder or ZIP item: the BBS conventions, 2000 rows, SAUCE and iCE
  Text,          // a folder or ZIP text: white on dark grey, up to its end-of-file mark
  Art,           // a folder or ZIP item of the scene's formats, read as the viewer reads it
};

// The rows a piece of this kind may take.
int32_t CanvasRows(PieceKind kind);

struct PieceOptions {
  PieceKind kind = PieceKind::Ansi;
  textscreen::ArtFormat format = textscreen::ArtFormat::Ansi;  // of Art
  std::vector<uint8_t> font;                                   // 256 glyphs of 16 lines; empty for the VGA's own
  int32_t rows = 0;        // rows 0 to rows - 1 (at most CanvasRows); 0 for the used rows
  int thumbnailWidth = 0;  // 0 for none
  bool syncEach = true;    // false: the caller syncs the disk when it is done
};

// A piece on its canvas, with the VGA state that shows it.
struct DrawnPiece {
  textscreen::TextCanvas canvas;
  platform::Vga vga;
  int32_t rows = 0;  // the rows to write

  TextCells Cells() const { return VgaTextCells(vga, canvas.cells.data(), rows); }
};

void DrawPiece(const std::vector<uint8_t>& art, const PieceOptions& options, DrawnPiece& piece);

// Writes the drawn rows to `output` and, when the options' thumbnailWidth is
// not 0, a copy that wide to `thumbnail`. False with `error` ("PATH: reason").
bool WritePiece(const DrawnPiece& piece, const PieceOptions& options, const std::string& output,
                const std::string& thumbnail, std::string& error);

// The cells to `output` with the colours of `palette` that they show, and the
// options' thumbnail to `thumbnail`.
bool WriteCells(const TextCells& text, const std::array<platform::Rgb8, 16>& palette, const PieceOptions& options,
                const std::string& output, const std::string& thumbnail, std::string& error);

// DrawPiece and WritePiece; for Art, the reading of art_file.h and WriteArtPiece.
bool RenderPiece(const std::vector<uint8_t>& art, const PieceOptions& options, const std::string& output,
                 const std::string& thumbnail, std::string& error);

}  // namespace tools::ansrender
