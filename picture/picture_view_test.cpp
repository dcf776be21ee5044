// What the picture screen shows of a picture: fitted and in the middle, at full
// size scrolled within the picture, on the palette's darkest colour, with a note
// over its last rows; and the frame through the 64 KB window.
#include "picture/picture_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_host.h"

namespace picture {
namespace {

// Pixel (x, y) of the full picture has colour index (x + 3 y) mod 200 + 10; the
// fitted copy is all colour 7. Entry 3 is the darkest, 250 the brightest.
Picture TestPicture(uint32_t width, uint32_t height, uint32_t fittedWidth, uint32_t fittedHeight) {
  Picture shown;
  shown.full = {width, height, std::vector<uint8_t>(size_t(width) * height)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) shown.full.pixels[size_t(y) * width + x] = uint8_t((x + 3 * y) % 200 + 10);
  if (fittedWidth)
    shown.fitted = {fittedWidth, fittedHeight, std::vector<uint8_t>(size_t(fittedWidth) * fittedHeight, 7)};
  shown.palette.fill(20);
  for (int c = 0; c < 3; ++c) {
    shown.palette[3 * 3 + c] = 1;
    shown.palette[3 * 250 + c] = 60;
  }
  return shown;
}

uint8_t At(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y) { return frame[size_t(y) * 640 + x]; }

TEST(PictureView, FittedThenFullSizeScrolled) {
  const Picture shown = TestPicture(1000, 900, 533, 480);
  PictureView view(shown);
  std::vector<uint8_t> frame = view.Compose();
  ASSERT_EQ(frame.size(), 640u * 480u);
  const uint32_t left = (640 - 533) / 2;  // 53
  EXPECT_EQ(At(frame, left - 1, 0), 3) << "the border takes the darkest colour";
  EXPECT_EQ(At(frame, left, 0), 7);
  EXPECT_EQ(At(frame, left + 532, 479), 7);
  EXPECT_EQ(At(frame, left + 533, 479), 3);

  view.ToggleFullSize();
  frame = view.Compose();
  EXPECT_EQ(At(frame, 0, 0), 10) << "full size from the top left";
  EXPECT_EQ(At(frame, 639, 479), uint8_t((639 + 3 * 479) % 200 + 10));

  struct Step {
    int64_t dx, dy;
    uint32_t left, top;
  };
  for (const Step& step : std::vector<Step>{
           {8, 16, 8, 16}, {-100, 0, 0, 16}, {0, 10000, 0, 420}, {10000, -8, 360, 412}, {-480, -480, 0, 0}}) {
    view.Scroll(step.dx, step.dy);
    EXPECT_EQ(view.left, step.left) << step.dx << ", " << step.dy;
    EXPECT_EQ(view.top, step.top) << step.dx << ", " << step.dy;
  }
  view.Scroll(360, 420);
  frame = view.Compose();
  EXPECT_EQ(At(frame, 0, 0), uint8_t((360 + 3 * 420) % 200 + 10));
  EXPECT_EQ(At(frame, 639, 479), uint8_t((999 + 3 * 899) % 200 + 10)) << "the bottom right corner";

  view.ToggleFullSize();
  EXPECT_EQ(view.left, 0u);
  EXPECT_EQ(At(view.Compose(), left, 0), 7) << "back to the fitted copy";
}

// A picture narrower than the screen but taller scrolls up and down only, in the
// middle across.
TEST(PictureView, ATallPictureScrollsDownInTheMiddle) {
  const Picture shown = TestPicture(200, 1000, 96, 480);
  PictureView view(shown);
  view.ToggleFullSize();
  view.Scroll(50, 30);
  EXPECT_EQ(view.left, 0u);
  EXPECT_EQ(view.top, 30u);
  const std::vector<uint8_t> frame = view.Compose();
  EXPECT_EQ(At(frame, 219, 0), 3);
  EXPECT_EQ(At(frame, 220, 0), uint8_t((0 + 3 * 30) % 200 + 10));
  EXPECT_EQ(At(frame, 419, 479), uint8_t((199 + 3 * 509) % 200 + 10));
  EXPECT_EQ(At(frame, 420, 479), 3);
}

TEST(PictureView, ANoteOverTheLastRows) {
  Picture shown = TestPicture(640, 480, 0, 0);
  shown.note = "I";
  const std::vector<uint8_t> frame = PictureView(shown).Compose();
  EXPECT_EQ(At(frame, 0, 463), uint8_t((0 + 3 * 463) % 200 + 10)) << "the picture above the note";
  size_t ink = 0, paper = 0;
  for (uint32_t y = 464; y < 480; ++y)
    for (uint32_t x = 0; x < 640; ++x) {
      ink += At(frame, x, y) == 250;
      paper += At(frame, x, y) == 3;
      if (x < 4 || x >= 12) {
        EXPECT_EQ(At(frame, x, y), 3) << x << ", " << y << ": one glyph at column 4";
      }
    }
  EXPECT_GT(ink, 10u) << "an I in the brightest colour";
  EXPECT_EQ(ink + paper, 640u * 16u);
}

TEST(PictureView, TheFrameGoesThroughTheWindowAndThePaletteAtTheRetrace) {
  platform::HeadlessPc pc;
  PictureScreen screen;
  screen.InitPictureMode();
  std::vector<uint8_t> frame(640 * 480);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint8_t(i * 7 + i / 640);
  ShowFrame(screen, frame);
  EXPECT_EQ(pc.machine.vga.frameMemory, frame);
  Palette palette{};
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i % 64);
  ShowPalette(palette);
  for (int e = 0; e < 256; ++e)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(pc.machine.vga.dac[size_t(e)][size_t(c)], palette[size_t(3 * e + c)]);
}

}  // namespace
}  // namespace picture
