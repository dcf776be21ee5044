// Test helpers: GIF bytes put together by hand, and a fresh decoder on a fresh
// machine that shows what a picture drew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/gif_decoder.h"
#include "picture/picture_screen.h"
#include "platform/headless/headless_host.h"

namespace tests {

struct Code {
  int value;
  int width;
};

// GIF bytes in file order, appended piece by piece.
struct GifBytes {
  std::vector<uint8_t> bytes;

  // 13 header bytes; the screen size is arbitrary, the decoder does not use it.
  GifBytes& Header(const std::string& signature, uint8_t flags) {
    bytes.insert(bytes.end(), signature.begin(), signature.end());
    return Raw({0x80, 0x02, 0xE0, 0x01, flags, 0, 0});
  }
  GifBytes& Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  // 2Ch and the image descriptor.
  GifBytes& Image(uint16_t width, uint16_t height, uint8_t flags) {
    return Raw({0x2C, 1, 0, 2, 0, uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), flags});
  }
  // The minimum code size, the codes packed lowest bit first into one sub-block
  // (or several of at most 255 bytes), and the closing length byte 0.
  GifBytes& Data(uint8_t minimumCodeSize, const std::vector<Code>& codes, bool close = true) {
    bytes.push_back(minimumCodeSize);
    std::vector<uint8_t> packed;
    uint32_t bits = 0;
    int count = 0;
    for (const Code& code : codes) {
      bits |= uint32_t(code.value) << count;
      count += code.width;
      for (; count >= 8; count -= 8, bits >>= 8) packed.push_back(uint8_t(bits));
    }
    if (count > 0) packed.push_back(uint8_t(bits));
    return SubBlocks(packed, close);
  }
  GifBytes& SubBlocks(const std::vector<uint8_t>& data, bool close = true) {
    for (size_t at = 0; at < data.size(); at += 255) {
      const size_t n = std::min<size_t>(255, data.size() - at);
      bytes.push_back(uint8_t(n));
      bytes.insert(bytes.end(), data.begin() + at, data.begin() + at + n);
    }
    if (close) bytes.push_back(0);
    return *this;
  }
};

// Codes of one width.
inline std::vector<Code> Codes(int width, const std::vector<int>& values) {
  std::vector<Code> codes;
  for (int v : values) codes.push_back({v, width});
  return codes;
}

inline std::vector<uint8_t> Rgb(const std::vector<int>& values) { return {values.begin(), values.end()}; }

constexpr uint8_t kUntouched = 0xEE;  // frame bytes the picture did not write
constexpr uint8_t kOldColour = 0x2B;  // palette values the picture did not write

// A fresh machine, screen, palette and decoder. The frame and the palette start out
// filled with markers, so that whatever a picture leaves alone shows.
struct DecoderHarness {
  DecoderHarness() {
    pc.machine.vga.SetVesaMode();
    std::fill(pc.machine.vga.frameMemory.begin(), pc.machine.vga.frameMemory.end(), kUntouched);
    palette.fill(kOldColour);
  }
  void Decode(const std::vector<uint8_t>& gif) {
    decoder->DecodeGif(gif.data(), uint16_t(gif.size()), screen, palette);
  }
  const std::vector<uint8_t>& Frame() const { return pc.machine.vga.frameMemory; }
  // The first `n` frame bytes.
  std::vector<uint8_t> FrameStart(size_t n) const { return {Frame().begin(), Frame().begin() + n}; }
  // How many frame bytes the picture wrote.
  size_t Written() const {
    return size_t(std::count_if(Frame().begin(), Frame().end(), [](uint8_t b) { return b != kUntouched; }));
  }

  platform::HeadlessPc pc;
  picture::PictureScreen screen;
  picture::Palette palette{};
  std::unique_ptr<picture::GifDecoder> decoder = std::make_unique<picture::GifDecoder>();
};

}  // namespace tests
