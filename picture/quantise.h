// True-colour pictures brought to the 256 colours of the VGA palette.
//
// Every colour is first cut to the DAC's six bits per component (the top six, as
// the GIF decoder takes a GIF's colours). A picture with at most 256 such colours
// keeps exactly those. Otherwise the palette comes from median cut: all colours
// start in one box; the box holding the most pixels (of those with more than one
// colour) is split across its longest side, behind the first value of that
// component by which half its pixels are counted, until there are 256 boxes; each
// box gives the mean of its pixels' colours. Every pixel then takes the nearest palette colour (squared distance,
// the lowest index among equals). No dithering.
#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_image.h"

namespace picture {

class Quantiser {
 public:
  // The palette of `image`: entries past those it needs stay black.
  explicit Quantiser(const RgbImage& image);

  // `image` (this one or another, such as a smaller copy) in the palette's colours.
  IndexedImage Map(const RgbImage& image);

  const Palette& palette() const { return palette_; }
  // Six-bit colours of the image, counted up to 257.
  uint32_t colours() const { return colours_; }

 private:
  uint8_t Nearest(uint32_t colour);

  Palette palette_{};
  uint32_t entries_ = 0;  // palette entries in use
  uint32_t colours_ = 0;
  std::vector<uint16_t> nearest_;  // by six-bit colour: palette index + 1, 0 not yet known
  std::vector<uint8_t> boxOf_;     // by six-bit colour of the image: the box it went to
};

}  // namespace picture
