// Telling the picture's kind, decoding it, and fitting it to the screen.
#include "picture/read_picture.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "picture/gif_decoder.h"
#include "picture/palette.h"
#include "picture/picture_fit.h"
#ifndef KORVALE_GIF_PICTURES_ONLY
#include "picture/jpeg_picture.h"
#include "picture/png_picture.h"
#include "picture/quantise.h"
#endif

namespace picture {

namespace {

// Chooses a decoder by the file's leading bytes and brings every kind to the same result: an
// indexed image, a palette and perhaps a fitted copy. A GIF arrives indexed already, while PNG and
// JPEG pass through the quantiser. ReadPicture makes the fitted copy last, unless the true-colour
// path has done so.
bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

#ifndef KORVALE_GIF_PICTURES_ONLY
void ReadTrueColour(const RgbImage& image, Picture& out) {
  Quantiser quantiser(image);
  out.palette = quantiser.palette();
  out.full = quantiser.Map(image);
  const Size fitted = FittedSize(image.width, image.height);
  // Shrinking starts from the true colours, so that pixels can be averaged before they are mapped
  // to the palette; indices cannot be averaged. Otherwise `fitted` stays empty for ReadPicture to
  // fill.
  if (fitted.width < image.width) out.fitted = quantiser.Map(ShrinkRgb(image, fitted));
}
#endif

}  // namespace

bool ReadPicture(const uint8_t* data, size_t size, Picture& out) {
  out = {};
  bool shown = false;
  if (size > kMaxPictureFileBytes) {
    out.note = "the file is too large (" + std::to_string(size) + " bytes)";
  } else if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    const auto decoder = std::make_unique<GifDecoder>();
    shown = decoder->DecodeFirstImage(data, uint32_t(size), out.full, out.palette, out.note);
  } else if (StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8) || StartsWith(data, size, "\xFF\xD8\xFF", 3)) {
#ifdef KORVALE_GIF_PICTURES_ONLY
    out.note = "PNG and JPEG pictures are shown by the window program, not here";
#else
    RgbImage image;
    // One byte is enough here, since only these two signatures reach this branch.
    shown = data[0] == 0x89 ? ReadPng(data, size, image, out.note) : ReadJpeg(data, size, image, out.note);
    if (shown) ReadTrueColour(image, out);
#endif
  } else {
    out.note = "not a GIF, PNG or JPEG picture";
  }
  if (!shown) {
    // A failed decoder may have left part of its output behind.
    out.full = {};
    out.palette.fill(0);
    std::copy(BaseTextPalette.begin(), BaseTextPalette.end(), out.palette.begin());
    return false;
  }
  // A picture that already has its fitted size gets no second copy, and PictureView::Shown then
  // uses the full one.
  const Size fitted = FittedSize(out.full.width, out.full.height);
  if (out.fitted.pixels.empty() && !(fitted == Size{out.full.width, out.full.height}))
    out.fitted = ResizeIndexed(out.full, fitted);
  return true;
}

}  // namespace picture
