// The picture side of the running program: the screen's pixel writers, the GIF
// decoder and the colours it leaves for the fade. One for a run, owned by the
// program; tests make fresh ones.
#pragma once

#include <memory>

#include "picture/gif_decoder.h"
#include "picture/picture_image.h"
#include "picture/picture_screen.h"

namespace picture {

struct PictureState {
  PictureScreen Screen;
  // Large and fixed in size: on the heap, so that the state fits a small stack
  // (the page's).
  std::unique_ptr<GifDecoder> Decoder = std::make_unique<GifDecoder>();
  Palette PicturePalette{};  // the colours the picture should have: filled by the decoder, faded in by the intro
};

}  // namespace picture
