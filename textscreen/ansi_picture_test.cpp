// A piece of ANSI art all the way to pixels: canvas, ShowRect, text memory, the
// composed text-mode picture, compared with a golden image.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <string>

#include "platform/headless/headless_host.h"
#include "platform/output/png_writer.h"
#include "textscreen/ansi_interpreter.h"

namespace textscreen {
namespace {

constexpr int kGoldenRows = 4;  // text rows compared with the golden image

std::string GoldenPath() {
  const char* root = std::getenv("KORVALE_SOURCE_DIR");
  return std::string(root ? root : "..") + "/textscreen/testdata/ansi_screen.png";
}

bool ReadPng(const std::string& path, platform::Image& image) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGBA;
  image.width = int(png.width);
  image.height = int(png.height);
  image.rgba.resize(PNG_IMAGE_SIZE(png));
  return png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr) != 0;
}

struct Pixel {
  int x, y;
  uint8_t r, g, b;
};

TEST(AnsiPicture, ArtReachesThePixelsAsTheDisplayShowsIt) {
  platform::HeadlessPc pc;
  platform::Vga& vga = pc.machine.vga;
  vga.SetTextMode();
  vga.SetBlink(false);
  vga.SetCursorShape(0x2000);

  // Row 0: a block and a half block (codes in C0h-DFh repeat their 8th column),
  // a shade (blank 9th column), bold text; row 1 starts with a box corner after a
  // cursor move; row 2 comes from an absolute move and a restored position.
  const std::string art =
      "\x1b[1;31;44m\xdb\xdf\xb1\x1b[0;1;32mKorvale\x1b[0m \x1b[33;45m2\r\n"
      "\x1b[s\x1b[2C\x1b[36;40m\xc9\xcd\xbb\x1b[u\x1b[37;41m!\r\n"
      "\x1b[4;2H\x1b[1;34;47mHi\x1b[0;35m\x1b[K";
  TextCanvas canvas;
  canvas.Init(80, 175);
  canvas.FillRect(0, 25, 79, 199, 0, 0);
  RenderAnsi(reinterpret_cast<const uint8_t*>(art.data()), int32_t(art.size()), canvas, 0, 25);
  canvas.scrollY = -25;
  canvas.ShowRect(0, 0, 79, 174);
  EXPECT_EQ(canvas.lastUsedRow, 27);
  EXPECT_EQ(pc.host.TextRow(0).substr(0, 14), "\xdb\xdf\xb1Korvale 2  ");

  platform::Image frame;
  platform::ComposeFrame(vga, 0, frame);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);

  const std::vector<Pixel> pixels = {
      {0, 0, 255, 85, 85}, {8, 15, 255, 85, 85},  // full block, light red, 9th column repeated
      {9, 0, 255, 85, 85}, {17, 0, 255, 85, 85},  // upper half block: top in the foreground
      {17, 15, 0, 0, 170},                        // ... bottom in the blue background
      {26, 0, 0, 0, 170},  {26, 7, 0, 0, 170},    // the shade's 9th column is background
      {719, 399, 0, 0, 0},                        // untouched cells are black
  };
  for (const Pixel& p : pixels) {
    const uint8_t* rgba = &frame.rgba[size_t(p.y * frame.width + p.x) * 4];
    EXPECT_EQ(rgba[0], p.r) << "red at " << p.x << "," << p.y;
    EXPECT_EQ(rgba[1], p.g) << "green at " << p.x << "," << p.y;
    EXPECT_EQ(rgba[2], p.b) << "blue at " << p.x << "," << p.y;
  }

  platform::Image top;
  top.width = frame.width;
  top.height = kGoldenRows * platform::kCellHeight;
  top.rgba.assign(frame.rgba.begin(), frame.rgba.begin() + size_t(top.width) * top.height * 4);
  // Regenerating the golden image is a deliberate step: KORVALE_UPDATE_GOLDEN=1.
  if (std::getenv("KORVALE_UPDATE_GOLDEN")) {
    std::string error;
    ASSERT_TRUE(platform::WritePng(GoldenPath(), top, error)) << error;
  }
  platform::Image golden;
  ASSERT_TRUE(ReadPng(GoldenPath(), golden)) << GoldenPath();
  ASSERT_EQ(golden.width, top.width);
  ASSERT_EQ(golden.height, top.height);
  EXPECT_TRUE(golden.rgba == top.rgba) << "the composed rows differ from " << GoldenPath();
}

}  // namespace
}  // namespace textscreen
