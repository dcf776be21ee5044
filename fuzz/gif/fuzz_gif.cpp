// Fuzz entry point: any bytes as a picture, decoded by a fresh decoder on a fresh machine.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "picture/gif_decoder.h"
#include "picture/picture_screen.h"
#include "platform/headless/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::HeadlessPc pc;
  picture::PictureScreen screen;
  screen.InitPictureMode();
  picture::Palette palette{};
  auto decoder = std::make_unique<picture::GifDecoder>();
  // A picture holds at most 65535 bytes; a copy of exactly that many, so that any
  // read past them shows.
  const std::vector<uint8_t> bytes(data, data + (size < 65535 ? size : 65535));
  decoder->DecodeGif(bytes.data(), uint16_t(bytes.size()), screen, palette);
  return 0;
}
