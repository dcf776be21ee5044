// The intro picture: load, decode while black, fade in, hold, fade to white.
#include "picture/intro_picture.h"

#include <cstdint>
#include <vector>

#include "picture/gif_decoder.h"
#include "picture/palette.h"
#include "picture/picture_screen.h"
#include "platform/machine/pc.h"
#include "platform/machine/ports.h"

namespace picture {

namespace {

constexpr const char* kIntroPictureName = "SLONCE.AGF";
constexpr uint32_t kBeforeFadeInMs = 700;
constexpr uint32_t kHoldMs = 2000;
constexpr int kFadeSteps = 64;

// One fade step: all 256 DAC entries from index 0, each component shifted by `offset`.
void WriteShiftedPalette(const Palette& palette, int16_t offset) {
  platform::Machine& pc = platform::Pc();
  pc.OutPort(platform::kDacWriteIndex, 0);
  for (uint8_t c : palette) pc.OutPort(platform::kDacData, ClampDac(int16_t(c + offset)));
}

}  // namespace

void ShowIntroPicture(PictureState& picture, archive::ResourceArchive& archive) {
  std::vector<uint8_t> buffer;
  int32_t size = 0;
  archive.LoadEntry(kIntroPictureName, buffer, size);
  picture.Screen.InitPictureMode();
  picture.Decoder->DecodeGif(buffer.data(), uint16_t(size), picture.Screen, picture.PicturePalette);
}

void FadeIntroPicture(const Palette& palette) {
  platform::Pc().DelayMs(kBeforeFadeInMs);
  for (int i = 0; i < kFadeSteps; ++i) {
    WaitRetraceStart();
    WriteShiftedPalette(palette, int16_t(i - 63));
  }
  platform::Pc().DelayMs(kHoldMs);
  for (int i = 0; i < kFadeSteps; ++i) {
    WaitRetraceStart();
    WriteShiftedPalette(palette, int16_t(i));
  }
}

}  // namespace picture
