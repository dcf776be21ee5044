// A picture of a pack on the picture screen: fitted, or at full size with the
// part in view chosen by scrolling; a picture smaller than the screen in either
// direction sits in its middle on the palette's darkest colour. A note about a
// damaged picture is written over its last 16 screen rows in the palette's
// brightest colour.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_image.h"
#include "picture/picture_screen.h"

namespace picture {

constexpr uint32_t kPictureScreenHeight = 480;

struct PictureView {
  explicit PictureView(const Picture& shown) : picture(&shown) {}

  const IndexedImage& Shown() const;
  // Between fitted and full size; the full-size view starts at the top left.
  void ToggleFullSize();
  // Moves the part in view, kept inside the image.
  void Scroll(int64_t dx, int64_t dy);
  // The 640 x 480 colour indices the screen shows.
  std::vector<uint8_t> Compose() const;

  const Picture* picture;
  bool fullSize = false;
  uint32_t left = 0, top = 0;  // the image pixel at the screen's top left, where the image is larger
};

// Writes a whole 640 x 480 frame through the 64 KB window.
void ShowFrame(PictureScreen& screen, const std::vector<uint8_t>& frame);
// The palette's 256 colours into the DAC at the next retrace.
void ShowPalette(const Palette& palette);

}  // namespace picture
