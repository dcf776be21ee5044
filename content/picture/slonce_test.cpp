// The intro picture fits an archive entry and reads back through the program's own
// decoder pixel for pixel, in the colours it was painted with.
#include <gtest/gtest.h>

#include <set>

#include "content/picture/slonce_picture.h"
#include "formats/gif_encoder.h"
#include "picture/gif_decoder.h"
#include "picture/picture_screen.h"
#include "platform/headless/headless_host.h"

namespace content {
namespace {

TEST(Slonce, FitsAnEntryAndDecodesAsPainted) {
  const formats::GifImage image = MakeSlonce();
  ASSERT_EQ(image.pixels.size(), 640u * 480u);
  EXPECT_GT(std::set<uint8_t>(image.pixels.begin(), image.pixels.end()).size(), 200u) << "a picture of many colours";
  const std::vector<uint8_t> gif = formats::EncodeGif(image);
  ASSERT_LE(gif.size(), 65535u);

  platform::HeadlessPc pc;
  picture::PictureScreen screen;
  screen.InitPictureMode();
  picture::Palette palette{};
  auto decoder = std::make_unique<picture::GifDecoder>();
  decoder->DecodeGif(gif.data(), uint16_t(gif.size()), screen, palette);
  EXPECT_EQ(pc.machine.vga.frameMemory, image.pixels);
  for (size_t i = 0; i < image.colours.size(); ++i) ASSERT_EQ(palette[i], image.colours[i] >> 2) << "component " << i;
}

}  // namespace
}  // namespace content
