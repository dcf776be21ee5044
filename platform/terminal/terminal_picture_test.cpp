#include "platform/terminal/terminal_picture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The intro's 640 x 480 picture in each way of drawing: the way's own sequences,
// placed at the first row of the text screen's cells and centred across them.
TEST(TerminalPicture, EachWayOfDrawing) {
  Image image;
  image.width = kFrameWidth;
  image.height = kFrameHeight;
  image.rgba.resize(size_t(kFrameSize) * 4);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = i % 4 == 3 ? 0xFF : uint8_t(i / 2560);
  struct Case {
    PixelMode mode;
    const char* introducer;
  } cases[] = {
      {PixelMode::kSymbols, "\x1b[38;2;"},
      {PixelMode::kSixels, "\x1bP"},
      {PixelMode::kKitty, "\x1b_G"},
  };
  for (const Case& c : cases) {
    TerminalPicture picture(c.mode, ColourDepth::k24);
    picture.SetCellPixels(10, 20);  // 4:3 in 25 rows of 20 pixels: 67 columns of 10
    std::string out;
    picture.Draw(image, 3, 10, out);
    EXPECT_EQ(out.rfind(c.mode == PixelMode::kKitty ? "\x1b_Ga=d\x1b\\\x1b[4;17H" : "\x1b[4;17H", 0), 0u)
        << int(c.mode);
    EXPECT_NE(out.find(c.introducer), std::string::npos) << int(c.mode);
    if (c.mode == PixelMode::kSymbols) {
      EXPECT_NE(out.find("\x1b[28;17H"), std::string::npos) << "the last row";
    }
  }
}

}  // namespace
}  // namespace platform
