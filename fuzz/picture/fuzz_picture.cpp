// Fuzz entry point: any bytes as a picture of a pack, through the reader the
// viewer calls (GIF into memory, PNG through libpng, JPEG through libjpeg), the
// quantiser and the fitted copy, then composed for the screen at both sizes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture_view.h"
#include "picture/read_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so that any read past them shows.
  const std::vector<uint8_t> bytes(data, data + size);
  picture::Picture shown;
  picture::ReadPicture(bytes.data(), bytes.size(), shown);
  picture::PictureView view(shown);
  view.Compose();
  view.ToggleFullSize();
  view.Scroll(1 << 20, 1 << 20);
  view.Compose();
  return 0;
}
