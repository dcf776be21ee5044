// The 640 x 480, 256-colour picture screen: VESA mode 101h, frame memory behind the
// 64 KB window, and the two pixel writers that the GIF decoder feeds.
#pragma once

#include <array>
#include <cstdint>

namespace picture {

constexpr uint32_t kScreenWidth = 640;

// Interlace order by pass 1 to 5; index 0 is never used. Pass 5, every row from row
// 0, is reached only by an image whose data holds more pixels than width x height.
constexpr std::array<uint16_t, 6> kInterlaceFirstRow = {0, 0, 4, 2, 1, 0};
constexpr std::array<uint16_t, 6> kInterlaceRowStep = {8, 8, 8, 4, 2, 1};
constexpr uint16_t kLastPass = 5;

// The screen's state: the program keeps one (PictureState); tests make fresh ones.
//
// Pixels are not clipped: an image taller than 480 rows or a plain image of more
// than 307,200 pixels runs on into window positions 4 and up, and the machine drops
// what lies past the visible frame. Nor is the frame offset reset between the images
// of one picture: a later plain image continues behind the previous one's last
// pixel, a later interlaced one starts its first row there. An interlaced image with
// more pixels than width x height goes on to pass 5 and then repeats pass 5 from row
// 0, overwriting its own rows, for as long as its data lasts.
struct PictureScreen {
  // VESA mode 101h, window 0, and all 256 colours black from the next retrace on.
  void InitPictureMode();
  void SelectWindow(uint16_t n);
  // Frame offset 0, window 0: the start of a picture.
  void ResetFrame();
  // Width and height are kept as width - 1 and height - 1, 16 bits (0 gives 65535).
  void BeginImage(uint16_t width, uint16_t height, bool interlaced);

  // The k-th pixel of a plain image goes to frame offset k, whatever the image's
  // width. The window changes only where the offset crosses into the next 64 KB.
  void PutPixelLinear(uint8_t v) { PutPixelsLinear(&v, 1); }
  // Rows in interlace order, each starting at row x 640: narrower images sit at the
  // left edge, the rest of each screen row keeps what it had.
  void PutPixelInterlaced(uint8_t v) { PutPixelsInterlaced(&v, 1); }

  // `n` pixels at once, exactly as `n` calls of the single-pixel writer would place
  // them: the decoder hands over a whole string of pixels in one call.
  void PutPixelsLinear(const uint8_t* pixels, uint32_t n);
  void PutPixelsInterlaced(const uint8_t* pixels, uint32_t n);

  uint16_t currentWindow = 0;  // the window position last selected
  uint32_t frameOffset = 0;
  uint16_t pass = 0;
  uint16_t column = 0;
  uint16_t row = 0;
  uint16_t lastColumn = 0;
  uint16_t lastRow = 0;

 private:
  void NextInterlacedRow();
};

}  // namespace picture
