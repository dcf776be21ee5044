// ANSI art read into cells: the scene's interpreter on a canvas of the art's
// width and the tallest piece's rows.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "textscreen/art_readers.h"
#include "textscreen/standard_ansi.h"
#include "textscreen/text_canvas.h"

namespace textscreen {

ArtImage ReadAnsiArt(const uint8_t* data, int32_t size, int32_t width) {
  ArtImage image;
  image.format = ArtFormat::Ansi;
  const int32_t columns = std::clamp(width > 0 ? width : 80, 1, kMaxArtWidth);
  TextCanvas canvas;
  canvas.Init(columns, kMaxArtHeight - 50);  // Init adds 50 rows
  canvas.FillRect(0, 0, columns - 1, canvas.height - 1, 0, 0);
  canvas.MoveTo(0, 0);
  image.iceColours = RenderStandardAnsi(data, size, canvas, 0, 0, columns).brightBackgrounds;
  image.width = columns;
  image.drawnRows = std::min(canvas.lastUsedRow + 1, kMaxArtHeight);
  // Rows that an erase coloured below the last glyph still show.
  const size_t rowBytes = size_t(columns) * 2;
  image.height = std::min(canvas.height, kMaxArtHeight);
  auto untouched = [&](int32_t row) {
    const uint8_t* at = &canvas.cells[size_t(row) * rowBytes];
    for (size_t i = 0; i < rowBytes; i += 2)
      if (at[i] != ' ' || at[i + 1] != 0) return false;
    return true;
  };
  while (image.height > image.drawnRows && untouched(image.height - 1)) --image.height;
  image.cells.assign(canvas.cells.begin(), canvas.cells.begin() + std::ptrdiff_t(image.width) * image.height * 2);
  canvas.Done();
  return image;
}

}  // namespace textscreen
