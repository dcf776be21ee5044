// BinaryText: nothing but cells, row after row.
#include <algorithm>
#include <cstring>

#include "textscreen/art_readers.h"

namespace textscreen {

// A short last row is shown with blanks after it; a file wider than the
// widest piece shows its first columns.
ArtImage ReadBinaryText(const uint8_t* data, int32_t size, int32_t width) {
  ArtImage image;
  image.format = ArtFormat::BinaryText;
  const int64_t stride = std::max(width, 1);
  const int64_t cells = std::max(size, 0) / 2;
  int64_t rows = (cells + stride - 1) / stride;
  if (rows > kMaxArtHeight) {
    image.note = "taller than " + std::to_string(kMaxArtHeight) + " rows: the rest is not shown";
    rows = kMaxArtHeight;
  }
  if (stride > kMaxArtWidth)
    image.note = "wider than " + std::to_string(kMaxArtWidth) + " columns: the rest is not shown";
  const int32_t columns = int32_t(std::min<int64_t>(stride, kMaxArtWidth));
  image.Blank(columns, int32_t(rows));
  for (int64_t y = 0; y < rows; ++y) {
    const int64_t count = std::min<int64_t>(columns, cells - y * stride);
    std::memcpy(image.Cell(0, int32_t(y)), data + y * stride * 2, size_t(count) * 2);
  }
  return image;
}

}  // namespace textscreen
